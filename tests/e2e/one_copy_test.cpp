// The real program's ends before any window, without a display: a second copy
// on a data folder another holds, and output nobody can take (a full disk, a
// pipe whose reader has gone). Each ends with its status and one line on
// stderr, never with a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/e2e/game_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

enum class TOutput { File, Full, ClosedPipe };

struct TEnd {
  int status = -1;  // the exit status, or -1
  int signal = 0;   // the signal that ended the process, or 0
  std::string err;
};

// Opens what the stream goes to; the read end of a pipe is closed at once.
int OpenOutput(TOutput output, const fs::path& file) {
  if (output == TOutput::Full) return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (output == TOutput::File) return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  ::close(fds[0]);
  return fds[1];
}

// Runs the copy's program with no display and the given stdout and stderr.
TEnd RunWithout(const ProgramCopy& copy, const std::vector<std::string>& args, TOutput out, TOutput err) {
  const fs::path errFile = copy.Folder() / "stderr.txt";
  const fs::path outFile = copy.Folder() / "stdout.txt";
  const int outFd = OpenOutput(out, outFile);
  const int errFd = OpenOutput(err, errFile);
  std::vector<std::string> argv = copy.CommandLine(args);
  const std::vector<char*> cargs = ExecArgs(argv);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    std::signal(SIGPIPE, SIG_DFL);
    ::execv(cargs[0], cargs.data());
    ::_exit(127);
  }
  ::close(outFd);
  ::close(errFd);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  TEnd end;
  if (WIFEXITED(raw)) end.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) end.signal = WTERMSIG(raw);
  end.err = FileBytes(errFile);
  return end;
}

const std::string kNoDisplay = "quentara: no display to show the game on";

TEST(OneCopy, EndsBeforeAnyWindowWithOneLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    TOutput out, err;
    bool holdTheFolder;  // another copy holds DATAS
    int status;
    std::string line;  // the start of the one line on stderr (nothing when the stream is no file)
  };
  const Case cases[] = {
      {"HelpToAFullDisk", {"--help"}, TOutput::Full, TOutput::File, false, 1,
       "quentara: cannot write to the standard output: No space left on device\n"},
      {"HelpToAReaderThatHasGone", {"--help"}, TOutput::ClosedPipe, TOutput::File, false, 1,
       "quentara: cannot write to the standard output: Broken pipe\n"},
      {"AnUnknownParameterToAReaderThatHasGone", {"-X"}, TOutput::File, TOutput::ClosedPipe, false, 2, ""},
      {"ADisplayErrorToAReaderThatHasGone", {}, TOutput::File, TOutput::ClosedPipe, false, 1, ""},
      {"ASecondCopyOnTheSameDataFolder", {}, TOutput::File, TOutput::File, true, 1,
       "quentara: the game is running already on the data folder "},
      {"TheFirstCopyHasEnded", {}, TOutput::File, TOutput::File, false, 1, kNoDisplay},
  };
  const ProgramCopy copy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<platform::TFolderLock> other;
    if (c.holdTheFolder) other.emplace(copy.Datas());
    const TEnd end = RunWithout(copy, c.args, c.out, c.err);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.status, c.status) << end.err;
    if (c.err == TOutput::File) {
      EXPECT_EQ(end.err.substr(0, c.line.size()), c.line);
      EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << end.err;
    }
    if (c.holdTheFolder) {
      EXPECT_EQ(end.err, c.line + fs::canonical(copy.Datas()).string() + "\n");
    }
  }
}

}  // namespace
}  // namespace e2e
