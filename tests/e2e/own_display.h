// An X server of the test's own (Xvfb), with or without a window manager
// (openbox); DISPLAY names it while it lives. Every e2e test runs on one of
// 800 x 600 without a window manager; a test that needs another desktop makes
// its own for its run.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "tests/e2e/game_process.h"

namespace e2e {

class OwnDisplay {
 public:
  struct Options {
    int Width = 800;
    int Height = 600;
    bool WindowManager = false;  // openbox, started and waited for
  };
  explicit OwnDisplay(Options options);
  ~OwnDisplay();  // ends the server and the window manager, gives DISPLAY back
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

  // Empty when the desktop stands; else what went wrong.
  const std::string& Problem() const { return problem_; }
  // Ends the X server at once, as a crash or a logout does (the window manager goes with it).
  void KillServer();

 private:
  void StartWindowManager();

  std::optional<OwnXServer> server_;
  pid_t manager_ = -1;
  std::optional<DisplayVariable> variable_;  // names the server while it lives
  std::string problem_;
};

}  // namespace e2e
