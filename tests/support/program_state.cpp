#include "tests/support/program_state.h"

#include "engine/kw_engine.h"
#include "engine/u_Encrypt.h"
#include "engine/u_camera.h"
#include "engine/u_error.h"
#include "engine/u_music.h"
#include "game/u_GameHooks.h"
#include "game/u_MachineAssets.h"
#include "game/u_Play.h"
#include "game/u_SceneHelpers.h"
#include "platform/clock.h"
#include "platform/program_end.h"
#include "screen/u_Effects.h"
#include "screen/u_FontSet.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Program.h"
#include "state/u_MachineState.h"
#include "state/u_Variables.h"
#include "tests/support/machine_fixtures.h"

namespace testsupport {

void ResetShellVariables() {
  using namespace shell;
  GameMode = LoadProgress = QuitRequested = ClosedFromWindow = 0;
  FrameTick = 0;
  ProductTitle.clear();
  CurrentPage = PreviousPage = ClickedLineFont = HoveredLine = InfoKind = InfoSubPage = ShowHints = 0;
  MouseState = {};
  KeyHit = {};
  ShowFps = 0;
  DisplaySetup = {};
  DesktopWidth = DesktopHeight = DesktopDepth = 0;
  ResolutionList.clear();
  ResolutionIndex = 0;
  AntiAliasCaps = {};
  ScaleX = ScaleY = FontScaleX = FontScaleY = 0;
  MaxTextureWidth = MaxTextureHeight = 0;
  WidescreenFix = 0;
  Language = ObjectDetail = TextureQuality = PreviousTextureQuality = 0;
  MusicMode = MusicTrack = SavedMusicMode = MusicVolume = SoundEffectsOn = FontIndex = 0;
  Brightness = 0;
  MachineIndex = 0;
  MachineList.clear();
  LeftOutMachines.clear();
  MachineReadLast.clear();
  LanguageCount = MusicTrackCount = DetailLevelCount = TextureQualityCount = FontCount = 0;
  SoundCount = LastMachineSound = SoundDeviceOk = 0;
  ExitSlideCount = SlideSeconds = LastSlideSeconds = HoldLastSlide = 0;
  SlideDueTick = 0;
  CursorPicture = {};
  CommandLine.clear();
}

namespace {

// The fixtures' reset, and what only a fresh process would have cleared too.
void ResetAllGameState() {
  using namespace game;
  ResetGameState();
  CompetitionMode = CompetitionIntro = CompetitionRunning = 0;
  SimulationMoney = SimulationGames = 0;
  MouseButtonWasDown = CoinKeyWasDown = ReturnKeyWasDown = 0;
  GameCursorColour = GameCursorAltColour = 0;
  ModelPickHit = {};
  GameHooks = DefaultGameHooks();
}

void ResetScreen() {
  using namespace screen;
  ScreenWidth = ScreenHeight = 0;
  MenuFonts = {};
  FontRowStart = {};
  FontRowHeight = FontPercent = 0;
  GlyphTrim = 0;
  FontKerning = {};
  FontPageWidth = 0;
  FontSetList.clear();
  FontTexture = {};
  MenuLines = {};
  MenuLineCount = 0;
  HintPanel = {};
  PageEffect = {};
  LineStyles = {};
  Effects.reset();
  TransitionKind = 0;
  TransitionStart = 0;
  TransitionDuration = TransitionRange = 0;
  BackgroundName.clear();
  BackgroundPicture = {};
  TransitionPicture = {};
}

// What the engine layer keeps beside its objects: the tests own the objects.
void ResetEngine() {
  engine::MusicEngine.reset();
  engine::Camera.reset();
  engine::Engine = nullptr;
  engine::FileKey = engine::kDefaultFileKey;
  platform::ForgetReports();
  platform::SetClock(nullptr);
  shell::SetCheckServices(shell::PlatformCheckServices());
}

}  // namespace

void ResetProgramState() {
  ResetShellVariables();
  ResetAllGameState();
  ResetScreen();
  ResetEngine();
}

}  // namespace testsupport
