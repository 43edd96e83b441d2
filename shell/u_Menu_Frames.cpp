// The menu frame with its hotkeys, and the exit slides shown before the
// program ends.
#include <cmath>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_camera.h"
#include "game/u_MainGame.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "screen/u_Cursor.h"
#include "screen/u_DrawLines.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuHooks.h"
#include "shell/u_MenuText.h"
#include "shell/u_Slides.h"
#include "state/u_Variables.h"

namespace shell {

namespace {

// These are keyboard scan codes, not character codes. Escape and space also serve as indexes into
// KeyHit.
constexpr int kKeyEscape = 1;
constexpr int kKeySpace = 57;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54;
constexpr int kKeyI = 23;
constexpr std::uint32_t kMachineShowThrough = 0xAAFFFFFFu;
constexpr std::int64_t kHeldSlideWaitMs = 500;

// Null until the engine and its part exist. The helpers below check for that, so without an engine
// drawing batches do nothing and every key reads as up.
engine::TKWSpriteEngine* Sprites() { return engine::Engine != nullptr ? engine::Engine->Sprites.get() : nullptr; }
engine::TKWInputEngine* Input() { return engine::Engine != nullptr ? engine::Engine->Input.get() : nullptr; }
bool KeyDown(int key) { return Input() != nullptr && Input()->IsKeyDown(key); }

void BeginBatch() {
  if (auto* s = Sprites()) s->BeginDraw();
}
void EndBatch() {
  if (auto* s = Sprites()) s->EndDraw();
}

void DrawBackground(std::uint32_t colour = screen::kOpaque) {
  screen::TEngineEffectsBackend{}.DrawFull(screen::TPictureSlot::Background, colour);
}

screen::TEffects* Effects() { return screen::Effects.get(); }

// The machine chooser's machine turns slowly behind the page picture, which
// is drawn over it once more half transparent.
void DrawChooserMachine() {
  // The sprite batch is closed around the machine's own rendering and opened again after it, so
  // the caller must have a batch open and still has one afterwards.
  EndBatch();
  if (engine::Camera) {
    const double t = static_cast<double>(FrameTick);
    auto& c = *engine::Camera;
    // It is the eye that moves, while the point looked at stays fixed. With ticks in milliseconds
    // it swings sideways between -150 and 150 in about 6.3 seconds and up and down between -50 and
    // 90 in about 15.
    c.Eye = {static_cast<float>(150 * std::sin(t / 1000)), static_cast<float>(70 * std::sin(t / 2400) + 20), -350};
    c.LookAt = {0, static_cast<float>(MachineState.MenuLookAtHeight), 0};
    c.UpdateView();
  }
  game::MainGame.RenderMachine();
  BeginBatch();
  DrawBackground(kMachineShowThrough);
}

void DrawPage() {
  DrawBackground();
  if (CurrentPage == mpMachineChooser) DrawChooserMachine();
  screen::DrawLines();
  if (ShowHints != 0) screen::DrawHintPanel();
}

void PlayTransitionSound() {
  const auto* fx = Effects();
  // The kind is tested so that the sound plays only if a transition is really under way.
  if (screen::TransitionKind != 0 && fx != nullptr) PlayMenuSound(fx->Sound);
}

void ShowSlide(std::uint8_t n) {
  const TSlideTransition t = SlideTransition(n, ClosedFromWindow != 0);
  if (auto* fx = Effects()) fx->Start(SlidePicture(n, Language), t.Kind, t.Duration, t.Sound, false);
  PlayTransitionSound();
}

}  // namespace

void DrawMenuCursor() {
  screen::Cursor.Draw(MouseState.HotSpotX, MouseState.HotSpotY, ScaleX, MouseState.CursorColour);
}

TSlideTransition SlideTransition(std::uint8_t n, bool closedFromWindow) {
  switch (n) {
    case 3: return {closedFromWindow ? screen::trImmediate : screen::trSwing, 1500, 4};
    case 2: return {screen::trCrossFade, 800, 5};
    case 1: return {screen::trCrossFade, 800, 2};
    default: return {screen::trCrossFade, 800, 5};
  }
}

std::string SlidePicture(std::uint8_t n, std::uint8_t language) {
  // A picture for the language wins over the common one: slide 2 in language 1 takes SPLASH2-1.R7G
  // if it is in the GRAPHICS folder, else SPLASH2.R7G. The name is returned without the folder.
  const std::string own = "SPLASH" + std::to_string(n) + "-" + std::to_string(language) + ".R7G";
  if (platform::FileExists("GRAPHICS\\" + own)) return own;
  return "SPLASH" + std::to_string(n) + ".R7G";
}

// A hit is a key that was up before the update and is down after it, so it lasts one frame however
// long the key is held. Another input update elsewhere in the frame would swallow it.
void TMenu::ReadKeyEdges() {
  const bool escapeBefore = KeyDown(kKeyEscape);
  const bool spaceBefore = KeyDown(kKeySpace);
  if (auto* in = Input()) in->Update();
  KeyHit[kKeyEscape] = KeyDown(kKeyEscape) && !escapeBefore ? 1 : 0;
  KeyHit[kKeySpace] = KeyDown(kKeySpace) && !spaceBefore ? 1 : 0;
}

void TMenu::HandleHotkeys() {
  const bool shift = KeyDown(kKeyLeftShift) || KeyDown(kKeyRightShift);
  if (shift && KeyDown(kKeyI)) ShowFps = 1;
  if (!shift) ShowFps = 0;
  if (KeyHit[kKeyEscape] != 0 && CurrentPage != mpLanguageChoice) {
    // A running transition is dropped first, because ShowPageBackground starts nothing while one
    // is set. PreviousPage has to be taken before CurrentPage changes. Escape leads from the main
    // menu to the exit question and from any other page, the question included, to the main menu.
    screen::TransitionKind = 0;
    PreviousPage = CurrentPage;
    ClickedLineFont = 0;
    CurrentPage = CurrentPage == mpMainMenu ? mpExitConfirm : mpMainMenu;
    MenuText.BuildPage(true);
  }
}

void TMenu::MenuFrame() {
  ReadKeyEdges();
  HandleHotkeys();
  BeginBatch();
  auto* fx = Effects();
  // A fade lies over the live page, so the page is drawn and hovering works, but clicks are not
  // handled until it ends.
  if (screen::TransitionKind == screen::trFade) {
    DrawPage();
    if (fx != nullptr) fx->Render(255, 1, 1);
    DrawMenuCursor();
    EndBatch();
    UpdateHover();
    return;
  }
  if (screen::TransitionKind != 0) {
    // Other transitions replace the page. When Render reports the end, the follow-up effect is
    // started at once, and the background is drawn so that this frame is not left empty.
    if (fx != nullptr && fx->Render(0, 1, 1)) {
      if (screen::PageEffect.FollowUpKind != 0) {
        fx->Start("X", screen::PageEffect.FollowUpKind, screen::PageEffect.FollowUpDuration, 0, false);
      }
      DrawBackground();
    }
    DrawMenuCursor();
    EndBatch();
    return;
  }
  DrawPage();
  DrawMenuCursor();
  EndBatch();
  UpdateHover();
  HandleClicks();
  if (ShowFps != 0) screen::DrawFps();
}

void TMenu::SkipSlideOnInput() {
  if (screen::TransitionKind != 0) return;
  const bool click = MouseState.LeftClick != 0 || MouseState.RightClick != 0 || MouseState.MiddleClick != 0;
  const bool escapeHeld = KeyDown(kKeyEscape) && KeyHit[kKeyEscape] == 0;
  const bool spaceHeld = KeyDown(kKeySpace) && KeyHit[kKeySpace] == 0;
  if (click || escapeHeld || spaceHeld) SlideDueTick = FrameTick;
  // One click brings one slide forward: it is used up here.
  if (click) MouseState.ClearClicks();
}

void TMenu::ExitSlideFrame() {
  ReadKeyEdges();
  SkipSlideOnInput();
  BeginBatch();
  if (screen::TransitionKind != 0) {
    auto* fx = Effects();
    const bool ended = fx != nullptr && (ExitSlideCount == 2 ? fx->Render(1, 1, 1) : fx->Render(0, 0, 1));
    if (ended) DrawBackground();
    EndBatch();
    MouseState.ClearClicks();
    return;
  }
  DrawBackground();
  if (FrameTick >= SlideDueTick) {
    if (ExitSlideCount == 0) {
      if (HoldLastSlide != 0) {
        platform::Clock().Sleep(kHeldSlideWaitMs);
      } else {
        QuitRequested = 1;
      }
    } else {
      ShowSlide(ExitSlideCount);
      ExitSlideCount = static_cast<std::uint8_t>(ExitSlideCount - 1);
      if (ExitSlideCount == 0) SlideSeconds = LastSlideSeconds;
      SlideDueTick = FrameTick + static_cast<std::int64_t>(SlideSeconds) * 1000;
    }
  }
  EndBatch();
}

}  // namespace shell
