#include "tests/support/program_state.h"

#include <memory>
#include <type_traits>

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
#include "screen/u_Cursor.h"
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

namespace {

// Every program-wide variable that the state and screen layers declare, as
// X(namespace, name): the shell's (state/u_Variables.h) ...
#define SLOT_SHELL_VARIABLES(X)                                                                                    \
  X(shell, Variables)                                                                                              \
  X(shell, GameMode) X(shell, LoadProgress) X(shell, QuitRequested) X(shell, ClosedFromWindow) X(shell, FrameTick) \
  X(shell, ProductTitle)                                                                                           \
  X(shell, CurrentPage) X(shell, PreviousPage) X(shell, ClickedLineFont) X(shell, HoveredLine) X(shell, InfoKind)  \
  X(shell, InfoSubPage) X(shell, ShowHints)                                                                        \
  X(shell, MouseState) X(shell, KeyHit) X(shell, ShowFps)                                                          \
  X(shell, DisplaySetup) X(shell, DesktopWidth) X(shell, DesktopHeight) X(shell, DesktopDepth)                     \
  X(shell, ResolutionList) X(shell, ResolutionIndex) X(shell, AntiAliasCaps) X(shell, ScaleX) X(shell, ScaleY)     \
  X(shell, FontScaleX) X(shell, FontScaleY) X(shell, MaxTextureWidth) X(shell, MaxTextureHeight)                   \
  X(shell, WidescreenFix)                                                                                          \
  X(shell, Language) X(shell, ObjectDetail) X(shell, TextureQuality) X(shell, PreviousTextureQuality)              \
  X(shell, MusicMode) X(shell, MusicTrack) X(shell, SavedMusicMode) X(shell, MusicVolume) X(shell, SoundEffectsOn) \
  X(shell, FontIndex)                                                                                              \
  X(shell, Brightness) X(shell, MachineIndex)                                                                      \
  X(shell, MachineList) X(shell, LeftOutMachines) X(shell, MachineReadLast) X(shell, LanguageCount)                \
  X(shell, MusicTrackCount) X(shell, DetailLevelCount)                                                             \
  X(shell, TextureQualityCount) X(shell, FontCount) X(shell, SoundCount) X(shell, LastMachineSound)                \
  X(shell, SoundDeviceOk)                                                                                          \
  X(shell, ExitSlideCount) X(shell, SlideSeconds) X(shell, LastSlideSeconds) X(shell, HoldLastSlide)               \
  X(shell, SlideDueTick)                                                                                           \
  X(shell, CursorPicture)

// ... and the machine state's (state/u_MachineState.h) and the screen's.
#define SLOT_GAME_AND_SCREEN_VARIABLES(X)                                                                            \
  X(game, MachineState) X(game, NudgeState) X(game, ReelSpinAnim) X(game, LikelihoodState) X(game, CameraOrbit)     \
  X(game, SceneLight) X(game, MachineTextureMipLevels)                                                              \
  X(game, CompetitionMode) X(game, CompetitionIntro) X(game, CompetitionRunning) X(game, CompetitionNewHiscore)     \
  X(game, CompetitionGameNo) X(game, CompetitionPoints) X(game, CompetitionFinalMoney) X(game, HiscorePoints)       \
  X(game, BestBalance) X(game, NewBestBalance) X(game, SimulationMoney) X(game, SimulationGames)                    \
  X(game, ProtocolsOn) X(game, MouseButtonWasDown) X(game, CoinKeyWasDown) X(game, ReturnKeyWasDown)                \
  X(game, MoneyTrayPresent) X(game, BigTensDrumPresent) X(game, GameCursorColour) X(game, GameCursorAltColour)      \
  X(screen, Cursor)                                                                                                 \
  X(screen, TransitionKind) X(screen, TransitionStart) X(screen, TransitionDuration) X(screen, TransitionRange)     \
  X(screen, BackgroundName) X(screen, BackgroundPicture) X(screen, TransitionPicture) X(screen, Effects)            \
  X(screen, MenuFonts) X(screen, FontRowStart) X(screen, FontRowHeight) X(screen, FontPercent) X(screen, GlyphTrim) \
  X(screen, FontKerning) X(screen, FontPageWidth) X(screen, FontSetList) X(screen, FontTexture)                     \
  X(screen, MenuLines) X(screen, MenuLineCount) X(screen, HintPanel) X(screen, PageEffect) X(screen, LineStyles)    \
  X(screen, ScreenWidth) X(screen, ScreenHeight)

// A variable's value as the process started; an object the program owns
// through a pointer starts as none.
template <class T>
class Fresh {
 public:
  explicit Fresh(const T& atStart) : value_(atStart) {}
  void Restore(T& variable) const { variable = value_; }

 private:
  T value_;
};

template <class T>
class Fresh<std::unique_ptr<T>> {
 public:
  explicit Fresh(const std::unique_ptr<T>&) {}
  void Restore(std::unique_ptr<T>& variable) const { variable.reset(); }
};

#define SLOT_FRESH_MEMBER(ns, name) Fresh<std::remove_cvref_t<decltype(ns::name)>> name{ns::name};
#define SLOT_RESTORE(ns, name) name.Restore(ns::name);
#define SLOT_NAME(ns, name) #ns "::" #name,

struct FreshShellVariables {
  SLOT_SHELL_VARIABLES(SLOT_FRESH_MEMBER)
  void Restore() const { SLOT_SHELL_VARIABLES(SLOT_RESTORE) }
};

struct FreshGameAndScreenVariables {
  SLOT_GAME_AND_SCREEN_VARIABLES(SLOT_FRESH_MEMBER)
  void Restore() const { SLOT_GAME_AND_SCREEN_VARIABLES(SLOT_RESTORE) }
};

// Copied the first time they are asked for: NoteFreshProgramState does that
// before the first test.
const FreshShellVariables& FreshShell() {
  static const FreshShellVariables fresh;
  return fresh;
}
const FreshGameAndScreenVariables& FreshGameAndScreen() {
  static const FreshGameAndScreenVariables fresh;
  return fresh;
}

// What a fresh process holds beside the state and screen variables: the
// fixtures' game reset (models, textures, noted damage, reported saves) and
// the game's own globals.
void ResetGameGlobals() {
  ResetGameState();
  game::ModelPickHit = {};
  game::GameHooks = game::DefaultGameHooks();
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

void NoteFreshProgramState() {
  FreshShell();
  FreshGameAndScreen();
}

std::vector<std::string> ResetVariableNames() {
  return {SLOT_SHELL_VARIABLES(SLOT_NAME) SLOT_GAME_AND_SCREEN_VARIABLES(SLOT_NAME)};
}

void ResetShellVariables() {
  FreshShell().Restore();
  shell::CommandLine.clear();
}

void ResetProgramState() {
  ResetShellVariables();
  ResetGameGlobals();
  FreshGameAndScreen().Restore();
  ResetEngine();
}

}  // namespace testsupport
