#include "tests/support/game_screen.h"

#include <algorithm>
#include <filesystem>

#include "engine/u_camera.h"
#include "engine/u_music.h"
#include "game/u_GameHooks.h"
#include "game/u_MachineAssets.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/recording_audio.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuText.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/program_data.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/skip_reasons.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// These are globals that would outlive the GameScreen, so the destructor empties them while
// engine_ still exists.
void ReleaseScreenObjects() {
  screen::FontTexture = {};
  screen::BackgroundPicture = {};
  screen::TransitionPicture = {};
  shell::CursorPicture = {};
  screen::Effects.reset();
  engine::MusicEngine.reset();
}

}  // namespace

GameScreen::GameScreen(platform::UINT width, platform::UINT height) {
  if (!HaveDisplay()) {
    problem_ = kSkipNoDisplay;
    return;
  }
  if (!fs::exists(BuiltDataSet() / "FILELIST.TXT")) {
    problem_ = "the data set is not built";
    return;
  }
  standIns_ = CopyDataSet(dir_.Path());
  ResetShellState();
  ResetGameState();
  platform::SetMessageBoxInteractive(false);
  platform::MessageQueue().Clear();
  shell::InstallGameHooks();
  screen::Effects = std::make_unique<screen::TEffects>();
  shell::StartupChecks(dir_.Path());
  shell::Menu.ChooseStartupMode();

  engine_ = std::make_unique<engine::TKWEngine>();
  engine_->PresentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;  // many frames
  auto& e = *engine_;
  e.WindowTitle = "game screen test";
  e.ScreenWidth = width;
  e.ScreenHeight = height;
  e.WindowLeft = e.WindowTop = 0;
  e.Fullscreen = false;
  e.ShowCursor = false;
  e.OnRestoreDeviceObjects = shell::AppOnRestoreDeviceObjects;
  e.OnRender = [this] {
    shell::AppOnRender();
    if (!shot_.empty()) capture_ = CaptureBackBuffer(*engine_->Device, shot_ == "-" ? std::string() : shot_);
  };
  if (engine::Failed(e.Init())) {
    problem_ = "no OpenGL device";
    return;
  }
  shell::CheckSystem.ReadMaxTextureSize();
  engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
  engine::MusicEngine->Initialize(std::make_unique<platform::RecordingAudioBackend>(), 128, 8);
  shell::Menu.ApplyVideoMode("", true);

  shell::GameMode = shell::gmLoading;
  shell::LoadProgress = 0;
  for (int frame = 0; frame < 200 && shell::GameMode == shell::gmLoading; ++frame) Frame();
  if (shell::GameMode != shell::gmMenu) problem_ = "the loading frames did not reach the menu";
  if (problem_.empty() && !SettleTransitions()) problem_ = "the first page's transition does not end";
}

// Runs on a partly built object too, as resetting empty pointers does nothing. The pictures and
// the music engine go before the engine, and the shell state is reset last.
GameScreen::~GameScreen() {
  ResetGameState();
  ReleaseScreenObjects();
  engine_.reset();
  engine::Camera.reset();
  game::GameHooks = game::DefaultGameHooks();
  platform::MessageQueue().Clear();
  ResetShellState();
}

Capture GameScreen::Frame(const std::string& name) {
  // An empty shot_ means no capture, so "-" stands for a capture without a file. Clearing capture_
  // first means a frame whose callback does not run returns an empty picture, not the previous
  // one.
  shot_ = name.empty() ? "-" : name;
  capture_ = {};
  engine_->Render3DEnvironment();
  shot_.clear();
  return capture_;
}

bool GameScreen::FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < deadline) Frame();
  return done();
}

bool GameScreen::SettleTransitions(std::chrono::milliseconds limit) {
  return FramesUntil([] { return screen::TransitionKind == 0; }, limit);
}

// Exactly one line is left hovered, so a hover from an earlier click cannot count. b indexes
// MenuLines unchecked and must be a valid line.
void GameScreen::ClickLine(int b) {
  for (auto& line : screen::MenuLines) line.Hovered = 0;
  screen::MenuLines[b].Hovered = 1;
  shell::HoveredLine = static_cast<std::uint8_t>(b);
  shell::MouseState.LeftClick = 1;
  shell::Menu.HandleClicks();
}

bool GameScreen::StartMachine(std::string_view entry) {
  const auto& list = shell::MachineList;
  const auto found = std::find(list.begin(), list.end(), entry);
  if (found == list.end()) return false;
  const auto index = static_cast<std::size_t>(found - list.begin());
  // The main menu's line to the chooser.
  shell::PreviousPage = shell::CurrentPage;
  shell::CurrentPage = shell::mpMachineChooser;
  shell::HoveredLine = 0;
  shell::MenuText.BuildPage(true);
  if (!SettleTransitions()) return false;
  // One click per list entry is the limit: with 5 machines at most 5 clicks are tried, and the
  // check after the loop reports a machine that was not reached. Each click's transition must end
  // before the next click.
  for (std::size_t step = 0; step < list.size() && shell::MachineIndex != index; ++step) {
    ClickLine(3);  // the machine line steps to the next machine
    if (!SettleTransitions()) return false;
  }
  if (shell::MachineIndex != index) return false;
  ClickLine(2);  // START GAME
  if (!SettleTransitions()) return false;
  // Both must hold: play mode alone does not show that the game start page is up.
  return shell::GameMode == shell::gmPlay && shell::CurrentPage == shell::mpGameStart;
}

}  // namespace testsupport
