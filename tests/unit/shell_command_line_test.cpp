// The command line: what starts the game, what prints the usage and with
// which exit status, and the trace file that cannot be opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "shell/u_CommandLine.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
  return text;
}

TEST(CommandLine, StartsTheGameOnlyForKnownParameters) {
  struct Row {
    std::vector<std::string> args;
    std::optional<int> status;  // nothing: the game starts
    const char* out;
    const char* err;
  };
  const Row rows[] = {
      {{}, std::nullopt, "", ""},
      {{"-E"}, std::nullopt, "", ""},
      {{"-g"}, std::nullopt, "", ""},
      {{"-G", "-e"}, std::nullopt, "", ""},
      {{"--help"}, 0, "usage: quentara [-E | -G]", ""},
      {{"-h"}, 0, "  -G          German", ""},
      {{"-E", "-?"}, 0, "  -E          English", ""},
      {{"-X"}, 2, "", "quentara: unknown parameter \"-X\"\nusage: quentara [-E | -G]"},
      {{"-E", "--fullscreen"}, 2, "", "unknown parameter \"--fullscreen\""},
      {{""}, 2, "", "unknown parameter \"\""},
      {{"\x1b[31m"}, 2, "", "unknown parameter \"\\x1B[31m\""},
      {{"--bogus", "--help"}, 0, "usage:", ""},  // asking for help is never an error
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args.empty() ? std::string("(none)") : r.args.front());
    const File out(std::tmpfile()), err(std::tmpfile());
    ASSERT_TRUE(out && err);
    EXPECT_EQ(shell::CheckCommandLine(r.args, out.get(), err.get()), r.status);
    const std::string o = Contents(out.get()), e = Contents(err.get());
    if (*r.out == '\0') EXPECT_EQ(o, ""); else EXPECT_THAT(o, HasSubstr(r.out));
    if (*r.err == '\0') EXPECT_EQ(e, ""); else EXPECT_THAT(e, HasSubstr(r.err));
  }
}

TEST(CommandLine, UsageNamesBothLanguageSwitches) {
  const std::string usage = shell::UsageText();
  EXPECT_THAT(usage, HasSubstr("-E"));
  EXPECT_THAT(usage, HasSubstr("-G"));
  EXPECT_EQ(usage.back(), '\n');
}

TEST(TraceFile, OneThatCannotBeOpenedIsNamedOnStderrAndTheTraceStaysOff) {
  testsupport::TempDir dir;
  const std::string missing = (dir.Path() / "no-such-folder" / "trace.txt").string();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::SetTraceFile(missing));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(platform::TraceOn());
  EXPECT_THAT(err, HasSubstr("quentara: SLOT_TRACE: cannot open \"" + missing + "\" for appending ("));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  platform::TraceLine("mode 10");  // off: nothing happens

  const std::string good = (dir.Path() / "trace.txt").string();
  ASSERT_TRUE(platform::SetTraceFile(good));
  platform::TraceLine("mode 10");
  EXPECT_TRUE(platform::SetTraceFile(""));
  EXPECT_FALSE(platform::TraceOn());
  const File f(std::fopen(good.c_str(), "rb"));
  ASSERT_TRUE(f);
  EXPECT_THAT(Contents(f.get()), HasSubstr("mode 10\n"));
}

}  // namespace
