// The game as a player reaches it, on the OpenGL device (under Xvfb): the
// built data set copied into a temporary program folder, the start-up checks,
// the engine in a window, the loading frames run through the program's frame
// handler up to the first menu page, and from there a machine chosen on the
// chooser page and started with its START GAME line. Sound goes to the
// recording audio back end.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_engine.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/skip_reasons.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class GameScreen {
 public:
  GameScreen(platform::UINT width, platform::UINT height);
  ~GameScreen();
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  // Empty when the menu stands; else why not (no display, no data set, no
  // engine, no menu).
  const std::string& Problem() const { return problem_; }
  bool NoDisplay() const { return problem_ == kSkipNoDisplay; }
  engine::TKWEngine& Engine() { return *engine_; }
  // The pictures and meshes the data set lacked, stood in for by plain ones.
  const std::vector<std::string>& StandIns() const { return standIns_; }

  // One frame of the program; the back buffer, written as a screenshot when
  // a name is given.
  Capture Frame(const std::string& name = {});
  // Frames until no page transition runs; false when one still runs after
  // the limit. Transitions follow the clock, not the frame count, so the
  // limit is time: fast frames and a busy machine both settle.
  bool SettleTransitions(std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Frames until done() holds, for at most the limit of wall-clock time;
  // whether it holds at the end.
  bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Line b of the current page hovered and clicked with the left button, as
  // the menu's click pass sees it.
  void ClickLine(int b);
  // The chooser page, the machine of the list entry (e.g. "CROWN.txt")
  // chosen on it and its START GAME line clicked; false when the entry is
  // not in the machine list or the game page does not stand afterwards.
  bool StartMachine(std::string_view entry);

 private:
  TempDir dir_;
  std::unique_ptr<engine::TKWEngine> engine_;
  std::string problem_;
  std::vector<std::string> standIns_;
  std::string shot_;  // the name of the frame to capture, if any
  Capture capture_;
};

}  // namespace testsupport
