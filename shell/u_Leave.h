// Leaving the program: the exit half that YES on the exit question and a
// close of the window share (exit slides or quit, the music stops), the close
// handler's work, and the immediate end of the process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace shell {

// Ends the process at once with the status: no clean-up, no settings file.
// Tests put a recorder here.
inline std::function<void(int status)> EndProcess = [](int status) {
  std::fflush(nullptr);
  std::_Exit(status);
};

// The exit slides when SPLASH.TXT lists any (due at once; pending clicks are
// dropped so that none skips the first slide), else QuitRequested. The
// background music stops and MusicTrack becomes 0 either way, so the music
// watcher starts nothing under the slides. RebuildPage: the page that is
// current then is built again (the close of the window does this).
void StartExitSlidesOrQuit(bool RebuildPage);

// The close of the window (the close handler refuses it and calls this): a
// running game is left by the one leave routine (game/u_LeaveGame.h says what
// that saves), the machine chooser becomes current, then the exit half above;
// ClosedFromWindow := 1 and every sound stops.
void CloseFromWindow();

}  // namespace shell
