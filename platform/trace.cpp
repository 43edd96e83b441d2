#include "platform/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/numbers.h"
#include "platform/program_end.h"

namespace platform {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct TraceFile {
  std::unique_ptr<std::FILE, FileCloser> file;
  std::uint64_t frame = 0;
};

// The trace file at path, appended to; null (and a line on stderr) when it
// cannot be opened.
std::unique_ptr<std::FILE, FileCloser> OpenTrace(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "ab"));
  if (!file) {
    const int error = errno;
    NoteOnStderr("SLOT_TRACE: cannot open " + QuoteValue(path, kShownPathLength) + " for appending (" + std::strerror(error) +
                 "), no trace is written");
  }
  return file;
}

TraceFile& Trace() {
  static TraceFile trace = [] {
    TraceFile t;
    const char* name = std::getenv("SLOT_TRACE");
    if (name != nullptr && *name != '\0') t.file = OpenTrace(name);
    return t;
  }();
  return trace;
}

}  // namespace

bool SetTraceFile(std::string_view path) {
  TraceFile& t = Trace();
  t.file.reset();
  if (path.empty()) return true;
  t.file = OpenTrace(std::string(path));
  return t.file != nullptr;
}

bool TraceOn() { return Trace().file != nullptr; }

void TraceLine(std::string_view text) {
  TraceFile& t = Trace();
  if (!t.file) return;
  const std::string line = std::to_string(t.frame) + " " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), t.file.get());
  std::fflush(t.file.get());
}

void SetTraceFrame(std::uint64_t frame) { Trace().frame = frame; }

}  // namespace platform
