/*
 * Appends frame-stamped lines to a file named by the environment, through one shared state that
 * opens it on first use.
 */
#include "platform/trace.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct TraceFile {
  std::unique_ptr<std::FILE, FileCloser> file;
  std::uint64_t frame = 0;
};

TraceFile& Trace() {
  // The initialiser runs once, so later changes to the variable have no effect. A failed open
  // leaves the file null, which counts as off.
  static TraceFile trace = [] {
    TraceFile t;
    const char* name = std::getenv("SLOT_TRACE");
    if (name != nullptr && *name != '\0') t.file.reset(std::fopen(name, "ab"));
    return t;
  }();
  return trace;
}

}  // namespace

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
