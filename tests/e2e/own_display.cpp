// The e2e tests run on an X server of their own. The default one has the size
// of the game's first-start mode and no window manager; a test that asks for
// another desktop (1024 x 768, openbox) gets it for its own run.
#include "tests/e2e/own_display.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
bool WindowManagerRunning() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  bool running = false;
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success) {
      running = type == XA_WINDOW && count == 1;
    }
    if (data != nullptr) XFree(data);
  }
  XCloseDisplay(d);
  return running;
}

std::string Contents(const char* path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DefaultDisplay : public ::testing::Environment {
 public:
  void SetUp() override { display_ = std::make_unique<OwnDisplay>(OwnDisplay::Options{}); }
  void TearDown() override { display_.reset(); }

 private:
  std::unique_ptr<OwnDisplay> display_;
};

const auto* const kDefaultDisplay = ::testing::AddGlobalTestEnvironment(new DefaultDisplay);

}  // namespace

OwnDisplay::OwnDisplay(Options options) {
  server_.emplace(std::to_string(options.Width) + "x" + std::to_string(options.Height) + "x24");
  if (server_->Display().empty()) {
    problem_ = "Xvfb did not start";
    return;
  }
  variable_.emplace(server_->Display());
  if (options.WindowManager) StartWindowManager();
}

OwnDisplay::~OwnDisplay() {
  if (manager_ > 0) {
    ::kill(manager_, SIGTERM);
    ::waitpid(manager_, nullptr, 0);
  }
  server_.reset();
  variable_.reset();
}

void OwnDisplay::KillServer() {
  if (server_) server_->Kill();
}

void OwnDisplay::StartWindowManager() {
  char log[] = "/tmp/slot-openbox-XXXXXX";
  const int logFd = ::mkstemp(log);
  manager_ = ::fork();
  if (manager_ == 0) {
    if (logFd >= 0) {
      ::dup2(logFd, 1);
      ::dup2(logFd, 2);
    }
    ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!WindowManagerRunning()) {
    int status = 0;
    if (::waitpid(manager_, &status, WNOHANG) == manager_) {
      manager_ = -1;
      problem_ = "openbox did not start (is it installed?): " + Contents(log);
      break;
    }
    if (std::chrono::steady_clock::now() >= end) {
      problem_ = "openbox started but manages no windows: " + Contents(log);
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  if (logFd >= 0) ::close(logFd);
  ::unlink(log);
}

}  // namespace e2e
