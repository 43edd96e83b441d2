// A headless game frame: the play harness's engine and recording audio, a
// keyboard and mouse with a wheel, a transition object on a recording
// backend, and recorders in place of the shell's hooks. Frame() runs the
// frame procedure of the current GameMode as the render callback does.
//
// Header-only, so that the benchmarks can run game frames too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_input.h"
#include "game/u_GameHooks.h"
#include "game/u_MainGame.h"
#include "screen/u_Effects.h"
#include "state/u_Variables.h"
#include "tests/support/effects_log.h"
#include "tests/support/play_harness.h"

namespace testsupport {

class FrameHarness {
 public:
  FrameHarness() {
    engine::Engine->Input = std::make_unique<engine::TKWInputEngine>(nullptr, std::make_unique<HarnessInput>(input_));
    screen::Effects = std::make_unique<screen::TEffects>(effects_);
    screen::TransitionKind = 0;
    screen::TransitionRange = 0;
    screen::PageEffect = {};
    auto& h = game::GameHooks;
    h.BuildPage = [this](bool newPage) {
      calls.push_back("BuildPage " + std::to_string(shell::CurrentPage) + (newPage ? "" : " same"));
    };
    h.UpdateHover = [this] { calls.emplace_back("UpdateHover"); };
    h.HandleClicks = [this] {
      calls.emplace_back("HandleClicks");
      if (onClicks) onClicks();
    };
    h.DrawCursor = [this](std::int32_t, std::int32_t, float, std::uint32_t colour) {
      calls.push_back("Cursor " + std::to_string(colour));
    };
    h.DrawLines = [this] { calls.emplace_back("DrawLines"); };
    h.DrawHintPanel = [this] { calls.emplace_back("HintPanel"); };
    h.DrawFps = [this] { calls.emplace_back("Fps"); };
    // The scripted pick records stay as the test set them.
    h.RenderMachine = [this] { calls.emplace_back("RenderMachine"); };
    game::GameCursorColour = kCursor;
    game::GameCursorAltColour = kAltCursor;
    shell::MouseState.CursorColour = kMenuCursor;
    shell::ShowFps = 0;
    shell::ShowHints = 0;
    shell::Language = 0;
    game::CompetitionMode = game::CompetitionIntro = game::CompetitionRunning = 0;
    game::SimulationGames = game::SimulationMoney = 0;
  }
  ~FrameHarness() {
    game::GameHooks = game::DefaultGameHooks();
    screen::Effects.reset();
    screen::TransitionKind = 0;
  }
  FrameHarness(const FrameHarness&) = delete;
  FrameHarness& operator=(const FrameHarness&) = delete;

  static constexpr std::uint32_t kCursor = 0xFF00FF00u;
  static constexpr std::uint32_t kAltCursor = 0xFFFF0000u;
  static constexpr std::uint32_t kMenuCursor = 0xFF0000FFu;

  // --- input ---
  void Hold(int key) { input_.keys[static_cast<std::size_t>(key)] = 0x80; }
  void Release(int key) { input_.keys[static_cast<std::size_t>(key)] = 0; }
  void HoldButton(int b) { input_.buttons[static_cast<std::size_t>(b)] = true; }
  void ReleaseButton(int b) { input_.buttons[static_cast<std::size_t>(b)] = false; }
  void Wheel(std::int32_t delta) { input_.wheel = delta; }
  // A click event before the next frame, as the mouse handler sets it.
  void Click(int b = 0) { (b == 0 ? shell::MouseState.LeftClick : shell::MouseState.RightClick) = 1; }

  // --- frames ---
  int frameMs = 10;
  bool instantCounters = false;  // the counters reach their targets after each frame
  std::function<void()> onClicks;  // what the page's click pass does (BACK, START)

  // One frame of the current game mode; false when the mode runs no game frame.
  bool Frame() {
    now_ += frameMs;
    shell::FrameTick = now_;
    engine::Engine->ElapsedTime = static_cast<float>(frameMs) / 1000.0f;
    calls.clear();
    bool ran = true;
    switch (shell::GameMode) {
      case shell::gmPlay: game::MainGame.RunGameFrame(); break;
      case shell::gmLikelihood: game::MainGame.RunCalculationFrame(); break;
      case shell::gmSimulation: game::MainGame.RunSimulationFrame(); break;
      default: ran = false;
    }
    if (instantCounters) {
      auto& s = game::MachineState;
      s.Credit = s.CreditTarget;
      s.SpecialGamesCurrent = s.SpecialGamesTarget;
    }
    ++frames_;
    return ran;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A key held for one frame.
  void Tap(int key) {
    Hold(key);
    Frame();
    Release(key);
  }
  std::int64_t Now() const { return now_; }
  std::int64_t FrameCount() const { return frames_; }
  bool Called(std::string_view what) const {
    return std::find(calls.begin(), calls.end(), what) != calls.end();
  }
  int Count(std::string_view what) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
  }
  static std::string CursorCall(std::uint32_t colour) { return "Cursor " + std::to_string(colour); }

  PlayHarness play;  // the engine, the machine sounds and their recording
  std::vector<std::string> calls;  // the hooks run by the last frame, in order
  PictureLog effects_;  // the transitions draw nothing and run against the frame tick

 private:
  HarnessInput::State input_;
  std::int64_t now_ = 100000;
  std::int64_t frames_ = 0;
};

}  // namespace testsupport
