// The e2e tests run on an X server of their own whose screen is the size of
// the game's first-start mode: without a window manager a full-screen window
// keeps the size it was made with, so the desktop must match it. The
// server's own messages go to build/<tree>/e2e-runs/xvfb-<test pid>.log,
// kept when a test failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace e2e {
namespace {

class OwnDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string runs = std::string(SLOT_BINARY_DIR) + "/e2e-runs";
    ::mkdir(runs.c_str(), 0755);
    log_ = runs + "/xvfb-" + std::to_string(::getpid()) + ".log";
    const std::string log = log_;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) ::dup2(out, 2);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) ::setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    // Kept only beside a failure.
    if (!log_.empty() && ::testing::UnitTest::GetInstance()->Passed()) ::unlink(log_.c_str());
  }

 private:
  pid_t pid_ = -1;
  std::string log_;
};

const auto* const kOwnDisplay = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

}  // namespace
}  // namespace e2e
