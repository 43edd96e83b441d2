#include "shell/u_Program.h"

#include <exception>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/u_Encrypt.h"
#include "engine/u_music.h"
#include "game/u_GameHooks.h"
#include "game/u_LeaveGame.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/message_box.h"
#include "platform/program_end.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "platform/x_errors.h"
#include "screen/u_Cursor.h"
#include "screen/u_Effects.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Leave.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuSettings.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"

namespace shell {

std::vector<std::string> CommandLine;

namespace {

// What the trace reports: a line whenever one of these changes.
struct TTraceState {
  std::uint64_t Frame = 0;
  int Mode = -1;
  int Page = -1;
  int PlayState = -1;
  std::int64_t Credit = -1;  // the credit the counters move toward
  int Transition = -1;
};
TTraceState TraceState;

std::function<void(std::uint64_t)> BeforeFrame;

// Set once the shut-down has run: only that way out ends with status 0.
bool CleanShutdown = false;

void TraceChanges() {
  if (!platform::TraceOn()) return;
  auto note = [](auto& last, auto now, std::string_view what) {
    if (last == now) return;
    last = now;
    platform::TraceLine(std::string(what) + " " + std::to_string(now));
  };
  // The transition first: a page's line then follows the start of its picture.
  note(TraceState.Transition, int{screen::TransitionKind}, "effect");
  note(TraceState.Mode, int{GameMode}, "mode");
  note(TraceState.Page, int{CurrentPage}, "page");
  note(TraceState.PlayState, int{game::MachineState.PlayState}, "state");
  note(TraceState.Credit, std::int64_t{game::MachineState.CreditTarget}, "credit");
}

void AppOnEndSession();
void AppOnDeactivate();

platform::D3DCOLORVALUE ColourValue(const std::array<float, 4>& c) { return {c[0], c[1], c[2], c[3]}; }

void ConfigureEngine(engine::TKWEngine& e) {
  e.WindowTitle = ProductTitle;
  e.ScreenWidth = DisplaySetup.StartupWidth;
  e.ScreenHeight = DisplaySetup.StartupHeight;
  e.WindowLeft = CentredOrigin(DesktopWidth, e.ScreenWidth);
  e.WindowTop = CentredOrigin(DesktopHeight, e.ScreenHeight);
  e.BitDepth = DisplaySetup.StartupDepth;
  e.Fullscreen = DisplaySetup.StartupFullscreen != 0;
  e.ShowCursor = false;
  e.OnCreate = [] {};
  e.OnFinalCleanup = [] {};
  e.OnRender = AppOnRender;
  e.OnInvalidateDeviceObjects = [] {};
  e.OnRestoreDeviceObjects = AppOnRestoreDeviceObjects;
  e.OnInitDeviceObjects = [] {};
  e.OnMouseDown = AppOnMouseDown;
  e.OnMouseMove = AppOnMouseMove;
  e.OnMouseUp = AppOnMouseUp;
  e.OnClose = AppOnClose;
  e.OnEndSession = AppOnEndSession;
  e.OnDeactivate = AppOnDeactivate;
}

// The end through the shut-down: the settings are written, the loop ends
// after the message or frame in hand. It runs once.
void EndThroughShutdown(engine::TKWEngine& e) {
  if (CleanShutdown) return;
  ShutdownCleanup();
  e.RequestQuit();
}

// The end without another frame (the slides skipped): what the frame's look
// at QuitRequested would have done.
void EndAtOnce(engine::TKWEngine& e) {
  QuitRequested = 1;
  TraceChanges();
  EndThroughShutdown(e);
}

// A running game is left as a close of the window leaves it: its machine
// state and a beaten hiscore are saved.
void LeaveRunningGame() {
  if (GameMode >= gmPlay && GameMode != gmExitSlides) game::LeaveGame(game::TWayOut::Close);
}

// The session wants the end now (a signal, the window destroyed by another
// client): no slides, everything saved.
void AppOnEndSession() {
  LeaveRunningGame();
  EndAtOnce(*engine::Engine);
}

// An inactive or minimised window renders no frames: a close or a quit that
// waits for one (the exit slides, QuitRequested) ends here instead.
void AppOnDeactivate() {
  if (GameMode == gmExitSlides || QuitRequested == 1) EndAtOnce(*engine::Engine);
}

// The display is gone: no frame and no X call follows. What the shut-down
// would have saved is saved here.
void SaveWithoutTheDisplay() {
  if (CleanShutdown) return;
  LeaveRunningGame();
  Menu.SaveSettingsOnExit();
}

}  // namespace

// The shell operations the game frames call.
void InstallGameHooks() {
  game::TGameHooks& h = game::GameHooks;
  // Starting from the defaults keeps every hook that is not replaced below callable as before.
  h = game::DefaultGameHooks();
  h.BuildPage = [](bool newPage) { MenuText.BuildPage(newPage); };
  h.UpdateHover = [] { Menu.UpdateHover(); };
  h.HandleClicks = [] { Menu.HandleClicks(); };
  h.DrawCursor = [](std::int32_t dx, std::int32_t dy, float scale, std::uint32_t colour) {
    // The offsets narrow to signed 8 bits, so callers have to stay within -128..127.
    screen::Cursor.Draw(static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy), scale, colour);
  };
}

namespace {

int RunEngine(const std::filesystem::path& programFolder, TProgramServices& services) {
  Variables = TVariables();
  InstallGameHooks();
  screen::Effects = std::make_unique<screen::TEffects>();
  const platform::TDesktopMode desktop = platform::DesktopMode();
  DesktopWidth = static_cast<std::uint16_t>(desktop.Width);
  DesktopHeight = static_cast<std::uint16_t>(desktop.Height);
  DisplaySetup.StartupWidth = 640;
  DisplaySetup.StartupHeight = 480;
  DisplaySetup.StartupDepth = 16;
  DisplaySetup.StartupFullscreen = 1;

  const TStartupResult checks = StartupChecks(programFolder);
  Menu.ChooseStartupMode();

  auto engine = std::make_unique<engine::TKWEngine>();
  engine->Services = services.Scene;
  ConfigureEngine(*engine);
  if (engine::Failed(engine->Init())) platform::EndProgram("the graphics could not be started", kExitEngineFailed);
  CheckSystem.ReadMultisampleCaps();
  CheckSystem.FitActiveAntiAliasLevel();
  CheckSystem.ReadMaxTextureSize();

  engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
  if (services.OpenAudio) {
    engine::MusicEngine->Initialize(services.OpenAudio(), 128, 8);
  } else {
    engine::MusicEngine->Initialize(128, 8);
  }
  Menu.ApplyVideoMode("", true);

  const int loopStatus = engine->Run();
  if (checks.ExitStatus != 0) return checks.ExitStatus;  // a version box ended the start
  if (CleanShutdown) return kExitOk;
  // Only the end through the shut-down is a success: a loop that ended any
  // other way saved nothing.
  if (loopStatus == 0) {
    platform::NoteOnStderr("the frame loop ended without the shut-down");
    return kExitFatal;
  }
  platform::NoteOnStderr("the graphics device failed (status " + std::to_string(loopStatus) + ")");
  return loopStatus;
}

}  // namespace

void AppOnRender() {
  engine::TKWEngine& e = *engine::Engine;
  platform::SetTraceFrame(++TraceState.Frame);
  if (BeforeFrame) BeforeFrame(TraceState.Frame);
  FrameTick = platform::TickCount();
  if (e.ElapsedTime == 0.0f) e.ElapsedTime = 1e-8f;
  Menu.MusicTick();
  switch (GameMode) {
    case gmStartup:
    case gmLoading: Menu.LoadingFrame(); break;
    case gmMenu: Menu.MenuFrame(); break;
    case gmPlay: game::MainGame.RunGameFrame(); break;
    case gmLikelihood: game::MainGame.RunCalculationFrame(); break;
    case gmSimulation: game::MainGame.RunSimulationFrame(); break;
    case gmExitSlides: Menu.ExitSlideFrame(); break;
    default: break;
  }
  if (Brightness != 0) e.DrawBrightnessOverlay();
  TraceChanges();
  if (QuitRequested == 1) EndThroughShutdown(e);
}

void AppOnRestoreDeviceObjects() {
  engine::TKWEngine& e = *engine::Engine;
  const auto& d = SceneLight.LightDirection;
  e.SetDirectionalLight(ColourValue(SceneLight.DiffuseColour), ColourValue(SceneLight.AmbientColour), {0, 0, 0, 0},
                        {d[0], d[1], d[2]}, 0.0f, 0);
  ApplyCameraAspect(WidescreenFix != 0);
}

// The click flag outlives the release, so a press and release between two frames still reaches the
// next one.
void AppOnMouseDown(engine::TMouseButton Button, engine::TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  switch (Button) {
    case engine::mbLeft: MouseState.LeftClick = 1; MouseState.LeftDown = 1; break;
    case engine::mbRight: MouseState.RightClick = 1; MouseState.RightDown = 1; break;
    case engine::mbMiddle: MouseState.MiddleClick = 1; MouseState.MiddleDown = 1; break;
  }
}

void AppOnMouseUp(engine::TMouseButton Button, engine::TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  switch (Button) {
    case engine::mbLeft: MouseState.LeftDown = 0; break;
    case engine::mbRight: MouseState.RightDown = 0; break;
    case engine::mbMiddle: MouseState.MiddleDown = 0; break;
  }
}

void AppOnMouseMove(engine::TShiftState /*Shift*/, int X, int Y) {
  MouseState.X = X;
  MouseState.Y = Y;
}

void AppOnClose(bool& CanClose) {
  CanClose = false;
  CloseFromWindow();
  // A window in the background (or one whose device waits for a reset)
  // renders no frames: neither the exit slides nor the frame's look at
  // QuitRequested would ever come, so the program ends here, slides skipped.
  engine::TKWEngine* e = engine::Engine;
  if (e != nullptr && !(e->Active && e->Ready)) EndAtOnce(*e);
}

void ShutdownCleanup() {
  MachineList.clear();
  game::MachineState.CheatList.clear();
  ResolutionList.clear();
  if (engine::MusicEngine) {
    engine::MusicEngine->StopMusic(1);
    // Covers the last machine sound and eight numbers beyond it: 20 stops 1 to 28. The int counter
    // can pass 255, which the 8-bit variable could not.
    for (int i = 1; i <= LastMachineSound + 8; ++i) engine::MusicEngine->StopSound(i);
  }
  engine::MusicEngine.reset();
  Menu.SaveSettingsOnExit();
  game::MainGame.Shutdown();
  for (auto& model : game::MachineModels) model.reset();
  // Set last, so it is reached only when every step above has returned.
  CleanShutdown = true;
}

int RunProgram(const std::filesystem::path& programFolder, std::span<const std::string> args,
               TProgramServices services) {
  CommandLine.assign(args.begin(), args.end());
  // A fatal finding deep inside a frame unwinds to here (until the run ends).
  auto endBefore = std::exchange(EndProcess, [](int status) { throw platform::ProgramEnd(status, "the program ends"); });
  if (services.Checks) SetCheckServices(*services.Checks);
  CleanShutdown = false;
  TraceState = {};
  if (services.Clock != nullptr) platform::SetClock(services.Clock);
  BeforeFrame = services.BeforeFrame;
  platform::SetDisplayLostSave(SaveWithoutTheDisplay);
  int status = kExitFatal;
  try {
    status = RunEngine(programFolder, services);
  } catch (const platform::ProgramEnd& end) {
    status = end.Status();  // its reason is on stderr already
  } catch (const std::exception& error) {
    // The top-level error handler: an error box, no save.
    platform::NoteOnStderr(error.what());
    platform::ShowMessageBox(error.what(), ProductTitle.empty() ? "QUENTARA" : ProductTitle, platform::MB_ICONERROR);
    status = kExitFatal;
  }
  engine::MusicEngine.reset();
  screen::Effects.reset();
  if (services.Clock != nullptr) platform::SetClock(nullptr);
  BeforeFrame = nullptr;
  platform::SetDisplayLostSave(nullptr);
  game::GameHooks = game::DefaultGameHooks();
  if (services.Checks) SetCheckServices(PlatformCheckServices());
  EndProcess = std::move(endBefore);
  platform::TraceLine("exit " + std::to_string(status));
  return status;
}

}  // namespace shell
