// The loading screen: the data is loaded over the first frames, one step at
// a given progress value per frame, while the splash picture shows a progress
// bar; after 101 frames the first menu page comes in.
#include <cstdio>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_texture.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/program_end.h"
#include "screen/u_Effects.h"
#include "screen/u_FontSet.h"
#include "shell/u_Leave.h"
#include "shell/u_Loading.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuHooks.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"

namespace shell {

namespace {

// Bar layout in reference pixels.
constexpr double kBarRight = 757;
constexpr double kBarTop = 497;
constexpr double kBarHeight = 36;
constexpr double kPixelsPerPoint = 3.95;

// Comes after step 40, where ReadSettings sets the FontIndex that this step loads.
constexpr std::uint8_t kFontSetStep = 98;

// Null without an engine; both callers test for it and then skip their sprite calls.
engine::TKWSpriteEngine* Sprites() { return engine::Engine != nullptr ? engine::Engine->Sprites.get() : nullptr; }

void LoadPicture(std::string_view gamePath, engine::TKWTexture& into) {
  engine::LoadTexture(gamePath, 0, 1, into, engine::kModeUnscramble, FileKey, false, true);
}

void SetUpLoadingScreen() {
  LoadPicture(platform::FileExists("GRAPHICS\\SPLASH.R7G") ? "GRAPHICS\\SPLASH.R7G" : "GRAPHICS\\DEFAULT.R7G",
              screen::BackgroundPicture);
  if (platform::FileExists("GRAPHICS\\SPLASHB.R7G")) LoadPicture("GRAPHICS\\SPLASHB.R7G", screen::TransitionPicture);
  if (engine::Engine != nullptr) {
    // The reference size must be non-zero here. ReadDefaultResolution, run from ChooseStartupMode,
    // replaces a zero with the default size.
    ScaleX = static_cast<float>(engine::Engine->ScreenWidth) / static_cast<float>(DisplaySetup.ReferenceWidth);
    ScaleY = static_cast<float>(engine::Engine->ScreenHeight) / static_cast<float>(DisplaySetup.ReferenceHeight);
  }
  GameMode = gmLoading;
  // Takes LoadingFrame past its set-up branch, so the first progress value drawn is 2.
  LoadProgress = 1;
}

void DrawLoadingScreen(std::uint8_t p) {
  screen::TEngineEffectsBackend{}.DrawFull(screen::TPictureSlot::Background, screen::kOpaque);
  // The second picture hides the part of the bar not reached yet. Its right edge stays put while
  // its left edge moves right, so the bar seems to grow. Without that picture's texture only the
  // background appears.
  const auto cover = LoadingCover(p, ScaleX, ScaleY);
  auto* sprites = Sprites();
  if (!cover || sprites == nullptr || !screen::TransitionPicture.Texture) return;
  sprites->DrawScaled(static_cast<std::uint16_t>(cover->X), static_cast<std::uint16_t>(cover->Y),
                      static_cast<float>(cover->Width), static_cast<float>(cover->Height), screen::TransitionPicture,
                      false, screen::kOpaque);
}

// A first start with several languages begins on the language page.
void ShowFirstPage() {
  auto start = [](std::string_view picture, std::uint8_t kind, std::uint32_t duration, std::uint8_t sound) {
    // The existence test needs the folder prefix, but Effects gets the bare name. A missing
    // picture falls back to DEFAULT.R7G.
    const std::string name = platform::FileExists("GRAPHICS\\" + std::string(picture)) ? std::string(picture)
                                                                                       : std::string("DEFAULT.R7G");
    if (screen::Effects) screen::Effects->Start(name, kind, duration, sound, false);
  };
  if (platform::FileExists("FIRSTINT.CFG") || LanguageCount == 1) {
    CurrentPage = mpMainMenu;
    start("G-1.R7G", screen::trCrossFade, 500, 6);
  } else {
    CurrentPage = mpLanguageChoice;
    start("LANGUAGE.R7G", screen::trSwing, 1500, 4);
  }
  // CurrentPage has to be set before this call, and GameMode leaves gmLoading only once the page
  // has been built.
  MenuText.BuildPage(true);
  if (screen::TransitionKind != 0 && screen::Effects) PlayMenuSound(screen::Effects->Sound);
  GameMode = gmMenu;
}

void LoadFontSetOrEnd() {
  std::string problem;
  if (LoadFontSetOrFirst(&problem)) return;
  platform::NoteOnStderr("no font set of FONTS.TXT could be loaded: " + problem);
  platform::ShowMessageBox("The font set could not be loaded.\r\n\r\nProgram terminates...", ProductTitle,
                           platform::MB_OK | platform::MB_ICONERROR);
  if (engine::Engine != nullptr) engine::Engine->RequestQuit();
  EndProcess(1);
}

}  // namespace

std::optional<TCoverRect> LoadingCover(std::uint8_t p, float scaleX, float scaleY) {
  if (p < 1 || p > 100) return std::nullopt;
  // At p 60 and scale 1 the rest is 40 * 3.95 = 158, giving a cover at X 599, Y 497, 158 wide and
  // 36 high. At p 100 the width is 0, and outside 1..100 there is no rectangle at all.
  const double rest = (100 - p) * kPixelsPerPoint;
  return TCoverRect{static_cast<std::int32_t>(platform::Round((kBarRight - rest) * scaleX)),
                    static_cast<std::int32_t>(platform::Round(kBarTop * scaleY)),
                    static_cast<std::int32_t>(platform::Round(rest * scaleX)),
                    static_cast<std::int32_t>(platform::Round(kBarHeight * scaleY))};
}

bool LoadFontSetOrFirst(std::string* problem) {
  const std::uint8_t wanted = FontIndex;
  std::string chosen;
  if (screen::LoadFontSet(wanted, &chosen)) return true;
  std::string first;
  if (wanted != 0 && screen::LoadFontSet(0, &first)) {
    platform::NoteOnStderr("font set " + std::to_string(wanted + 1) + " not loaded, the first set used: " + chosen);
    return true;
  }
  if (problem != nullptr) *problem = first.empty() || first == chosen ? chosen : chosen + "; " + first;
  return false;
}

void RunLoadStep(std::uint8_t p) {
  std::string hiscore;
  // The order matters. ReadListFiles supplies the counts that ReadSettings clamps against,
  // InitMenuDefaults settles SoundDeviceOk before the settings and sounds use it, and LoadSounds
  // starts the music with the mode and volume just read. Values without a case only let the bar
  // advance.
  switch (p) {
    case 10: Menu.ReadListFiles(); break;
    case 20: Menu.InitMenuDefaults(); break;
    case 30: Menu.LoadCursor(); break;
    case 35: game::MainGame.InitDefaults(); break;
    case 40: Menu.ReadSettings(); break;
    case 50: Menu.LoadSounds(); break;
    case 60: game::MainGame.LoadSelectedMachine(); break;
    case 70: game::MainGame.LoadSaveMachineState(true); break;
    case 80: game::MainGame.LoadSaveHiscore(true, hiscore); break;
    case 97:
      if (engine::Engine != nullptr && engine::Engine->Device) {
        engine::Engine->Device->SetRenderState(platform::D3DRS_NORMALIZENORMALS, 1);
      }
      break;
    case kFontSetStep: LoadFontSetOrEnd(); break;
    default: break;
  }
}

void TMenu::LoadingFrame() {
  // The first call only prepares the pictures and scales and draws nothing.
  if (LoadProgress == 0) {
    SetUpLoadingScreen();
    return;
  }
  auto* sprites = Sprites();
  if (sprites != nullptr) sprites->BeginDraw();
  const auto p = static_cast<std::uint8_t>(LoadProgress + 1);
  // Stored before the step runs, so code called from it sees the current value; WriteSettings, for
  // one, does nothing up to 99.
  LoadProgress = p;
  DrawLoadingScreen(p);
  if (LoadStep) LoadStep(p);
  // Reached at p 101, when LoadingCover returns nothing and the bar is fully uncovered.
  if (p > 100) ShowFirstPage();
  if (sprites != nullptr) sprites->EndDraw();
}

}  // namespace shell
