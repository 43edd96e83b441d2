// The frame of free play: the machine, the game screen lines and the game
// keys, and the frame steps the calculation and the simulation share.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "game/u_GameFrame.h"
#include "game/u_GameHooks.h"
#include "game/u_LeaveGame.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace game {

namespace {

// Null while there is no engine, so each caller tests the result and draws nothing in that case.
engine::TKWSpriteEngine* Sprites() {
  return engine::Engine != nullptr ? engine::Engine->Sprites.get() : nullptr;
}

float ScreenW() { return engine::Engine != nullptr ? static_cast<float>(engine::Engine->ScreenWidth) : 0.0f; }
float ScreenH() { return engine::Engine != nullptr ? static_cast<float>(engine::Engine->ScreenHeight) : 0.0f; }

// Starts at the top left corner and spans the full screen width; only the height varies, so the
// same helper serves whole pictures and strips.
void DrawOverScreen(const engine::TKWTexture& picture, float height, std::uint32_t colour) {
  if (auto* s = Sprites()) s->DrawScaled(0, 0, ScreenW(), height, picture, false, colour);
}

void DrawBackground() {
  if (MachineState.WallLoaded == 0) DrawOverScreen(screen::BackgroundPicture, ScreenH(), screen::kOpaque);
}

void RenderEffects(int a) {
  if (screen::Effects) screen::Effects->Render(a, 1, 1);
}

// Scan codes of the game-screen keys.
constexpr int kKeyEscape = 1;
constexpr int kKeyI = 23;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54;
constexpr int kKeyF9 = 67;
constexpr int kKeyUp = 200;
constexpr int kKeyPageUp = 201;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDown = 208;
constexpr int kKeyPageDown = 209;

}  // namespace

// ---- Steps the three game frames share -------------------------------------

void BeginSpriteBatch() {
  // Calls must be paired with EndSpriteBatch. The 3D machine is rendered between two batches, not
  // inside one.
  if (auto* s = Sprites()) s->BeginDraw();
}
void EndSpriteBatch() {
  if (auto* s = Sprites()) s->EndDraw();
}

// Returns true when it has drawn the whole frame and closed its batch; the caller must then stop.
// Returns false when no transition runs, and the batch is still open: the caller has to close it,
// as RunGameFrame does through DrawBackgroundAndEndBatch.
bool DrawTransitionFrame() {
  if (engine::Engine != nullptr) engine::Engine->SetLighting(true);
  BeginSpriteBatch();
  if (screen::TransitionKind == 0) return false;
  if (screen::TransitionKind == screen::trFade) {
    DrawBackground();
    if (shell::ShowHints != 0) DrawHintPanel();
    EndSpriteBatch();
    // The machine goes between two batches so that it covers the background while the effect and
    // the cursor lie over it.
    if (GameHooks.RenderMachine) GameHooks.RenderMachine();
    BeginSpriteBatch();
    RenderEffects(255);
    DrawCursor(GameCursorColour);
    EndSpriteBatch();
    UpdateHover();
    return true;
  }
  RenderEffects(0);
  // The kind was not 0 a few lines above, so this is true only when the render call has just ended
  // the transition.
  if (screen::TransitionKind == 0) {
    const auto& effect = screen::PageEffect;
    // A page effect may chain a second one; a FollowUpKind of 0 means there is none.
    if (effect.FollowUpKind != 0 && screen::Effects) {
      screen::Effects->Start("X", effect.FollowUpKind, effect.FollowUpDuration, 0, false);
    }
    // Draws the picture whatever WallLoaded says, unlike DrawBackground, so the last transition
    // frame shows the finished page.
    DrawOverScreen(screen::BackgroundPicture, ScreenH(), screen::kOpaque);
  }
  EndSpriteBatch();
  BeginSpriteBatch();
  DrawCursor(shell::MouseState.CursorColour);
  EndSpriteBatch();
  return true;
}

// Relies on the batch that DrawTransitionFrame leaves open when it returns false.
void DrawBackgroundAndEndBatch() {
  DrawBackground();
  EndSpriteBatch();
}

// Advances the play by one tick. Both machine kinds keep their state in MachineState.PlayState, so
// only the matching update may run on it.
void TickPlayStates() {
  if (MachineState.IsLeverMachine != 0) {
    MainGame.UpdateLeverMachine();
  } else {
    MainGame.UpdateDiscMachine();
  }
}

// The hook may be unset, in which case no machine is drawn but the pick ray still follows the
// mouse.
void RenderMachineAndPickRay() {
  if (GameHooks.RenderMachine) GameHooks.RenderMachine();
  if (engine::Engine != nullptr) engine::Engine->UpdatePickRay({shell::MouseState.X, shell::MouseState.Y});
}

void EndGameFrame() {
  if (shell::ShowFps != 0) DrawFps();
  // Clicks last one frame: whatever reacts to them must run before this point.
  shell::MouseState.LeftClick = 0;
  shell::MouseState.RightClick = 0;
}

void EndCalculationFrame(std::uint32_t cursorColour) {
  BeginSpriteBatch();
  const auto& s = MachineState;
  if (s.Credit == 0 && s.CreditTarget == 0 && s.PlayState == dsReady) DrawLines();
  if (shell::ShowHints != 0) DrawHintPanel();
  DrawCursor(cursorColour);
  EndSpriteBatch();
  EndGameFrame();
}

// Language 0 is English; every other value gives the German text.
const char* ByLanguage(const char* english, const char* german) { return shell::Language == 0 ? english : german; }

// Fills up with spaces on the right and never shortens: the 18 characters of " NO NEW HISCORE..."
// padded to 54 gain 36 spaces, while a text of 54 or more comes back unchanged.
std::string PadTo(std::string text, std::size_t n) {
  if (text.size() < n) text.append(n - text.size(), ' ');
  return text;
}

// ---- Free play --------------------------------------------------------------

namespace {

// Hands out a reference, so assigning to the result changes the menu line itself.
std::string& LineText(int line) { return screen::MenuLines[line].Text; }

// Must run before HandleGameInput polls again: the input engine still holds the last frame's state
// here. Later code compares these flags with the new state to tell a fresh press from a held key
// or button.
void SetPreviousPollFlags() {
  const engine::TKWInputEngine* in = engine::Engine != nullptr ? engine::Engine->Input.get() : nullptr;
  const auto key = [in](int k) { return in != nullptr && in->IsKeyDown(k); };
  const auto button = [in](int b) { return in != nullptr && in->IsMouseButtonDown(b); };
  MouseButtonWasDown = (button(0) || button(1)) ? 1 : 0;
  ReturnKeyWasDown = key(kKeyReturn) ? 1 : 0;
  bool coin = false;
  // Covers five consecutive scan codes, kKeyF1 to kKeyF1 + 4; one flag stands for all of them.
  for (int k = kKeyF1; k < kKeyF1 + 5; ++k) coin = coin || key(k);
  CoinKeyWasDown = coin ? 1 : 0;
}

bool StandsReadyWithoutCredit() {
  const auto& s = MachineState;
  return s.PlayState == dsReady && s.CostPerGame > s.Credit;
}

// Runs in each frame while the result is on screen, so anything that must happen once needs a
// guard.
void ShowCompetitionResult() {
  const std::string points = std::to_string(CompetitionPoints);
  LineText(1) = ByLanguage(" POINTS: ", " PUNKTE: ") + points + std::string(24, ' ');
  LineText(2) = ByLanguage(" HISCORE POINTS: ", " REKORD-PUNKTE: ") + std::to_string(HiscorePoints) + std::string(24, ' ');
  if (CompetitionPoints > HiscorePoints) {
    // The flag is still 0 only in the first frame of a new record, so the sound plays once.
    // LeaveGame reads the same flag to decide on the hiscore call.
    if (CompetitionNewHiscore == 0) PlaySlot(1);
    CompetitionNewHiscore = 1;
    LineText(3) = shell::Language == 0 ? PadTo(" CONGRATULATIONS! NEW HISCORE!!", 53)
                                       : PadTo(" GRATULATION! NEUER REKORD!!", 50);
  } else {
    CompetitionNewHiscore = 0;
    LineText(3) = shell::Language == 0 ? PadTo(" NO NEW HISCORE...", 54) : PadTo(" KEIN NEUER REKORD...", 51);
  }
  DrawLines();
  UpdateHover();
  HandleClicks();
}

// Picks the text by phase: the intro, the running games, the last game still being played out, and
// the result once the machine is ready again and the credit does not pay for a game.
void ShowCompetitionLines() {
  auto& s = MachineState;
  const std::string game = std::to_string(CompetitionGameNo);
  if (CompetitionIntro != 0) {
    DrawLines();
  } else if (CompetitionRunning != 0) {
    LineText(1) = ByLanguage(" GAME NO: ", " SPIEL NR: ") + game + std::string(24, ' ');
    LineText(2) = ByLanguage(" POINTS: ", " PUNKTE: ") + std::to_string(CompetitionPoints) + std::string(24, ' ');
    DrawLines();
    if (StandsReadyWithoutCredit()) {
      // The credit no longer covers a game, so the competition ends here. The remaining credit is
      // noted in the same step as the cash-out is requested, before the next tick can act on that
      // request.
      s.PayoutRequested = 1;
      CompetitionRunning = 0;
      CompetitionFinalMoney = s.Credit;
    }
  } else if (StandsReadyWithoutCredit()) {
    ShowCompetitionResult();
  } else {
    // Running has ended but the machine is not yet standing ready without credit, so this game is
    // announced as the last one.
    LineText(1) = shell::Language == 0 ? " GAME NO: " + game + " (LAST GAME)....." + std::string(7, ' ')
                                       : " SPIEL NR: " + game + " (LETZES SPIEL)....." + std::string(3, ' ');
    DrawLines();
  }
}

// A money-mode lever machine dims the screen while the credit does not cover
// the bet, and otherwise darkens the strip of the statistics line at the top.
// A coin that covers the bet has put the statistics up already: they stay
// while the credit counts up to it.
void DrawMoneyModeShade() {
  const auto& s = MachineState;
  if (s.MoneyMode == 0) return;
  const engine::TKWTexture& back = MachineTextures[mtBack];
  // Depends on the order of the lever states: only those numbered below lsDebit count as waiting
  // for money. From lsDebit on, the bet has been taken and a low credit must not dim the screen.
  if (s.Credit < s.Bet && s.PlayState < lsDebit) {
    // With a bet of 20, a credit of 0 and a target of 50, the screen is dimmed but the help lines
    // are not set, because the coin on its way covers the bet.
    if (screen::MenuLines[1].DrawLength == 0 && s.CreditTarget < s.Bet) MainGame.SetHelpLines();
    DrawOverScreen(back, ScreenH(), 0x55000000u);
  } else {
    // Scales with the font to keep covering the text line: a FontScaleY of 2 gives a strip of 70
    // pixels.
    DrawOverScreen(back, 35.0f * shell::FontScaleY, 0xAA000000u);
  }
}

void DrawGameLines() {
  const auto& s = MachineState;
  if (s.IsLeverMachine != 0) {
    DrawLines();
    UpdateHover();
  } else if (s.PlayState == dsReady && (s.Credit < s.CostPerGame || (s.Credit == 0 && s.CreditTarget == 0))) {
    // A disc machine shows its lines only while it waits for money. The test for credit and target
    // both 0 matters when CostPerGame is 0, since the credit can then not be below the cost.
    DrawLines();
  }
  if (shell::ShowHints != 0) DrawHintPanel();
}

// Decides which cursor colour RunGameFrame uses. Flags 8 to 18 are the nudge controls (8 ends the
// round, 9 to 13 and 14 to 18 move a reel) and count only on machines with nudges.
bool PointerOverClickablePart() {
  const auto& s = MachineState;
  // Both bounds are inclusive, hence the + 1 that turns the upper one into an end iterator.
  const auto any = [&](std::size_t from, std::size_t to) {
    return std::any_of(s.PickFlags.begin() + static_cast<std::ptrdiff_t>(from),
                       s.PickFlags.begin() + static_cast<std::ptrdiff_t>(to) + 1, [](std::uint8_t f) { return f != 0; });
  };
  return any(0, 7) || s.PointerOverCoinSlot != 0 || s.PointerOverCashOut != 0 || s.PointerOverPlayCoin != 0 ||
         s.PointerOverLever != 0 || (NudgeState.MaxNudges > 0 && any(8, 18));
}

// ---- Game input ---------------------------------------------------------------

// value moves toward 0 by step without passing it.
float TowardZero(float value, float step) {
  if (value > 0) return std::max(0.0f, value - step);
  // A value of exactly 0 comes here too and stays 0, as the smaller of 0 and step is 0.
  return std::min(0.0f, value + step);
}

// Corrects by one turn only, which is enough for the small steps of a frame: 190 becomes -170.
float Wrapped(float angle) {
  if (angle > 180.0f) return angle - 360.0f;
  if (angle < -180.0f) return angle + 360.0f;
  return angle;
}

// The camera keys; true when the orbit moved.
bool MoveCamera() {
  auto& c = CameraOrbit;
  const float dt = Elapsed();
  bool moved = false;
  // Glides back to the home view: yaw 0, the farthest distance, and a pitch of 0 for disc machines
  // or 17 for lever machines.
  if (KeyDown(kKeyF9)) {
    c.OrbitYaw = TowardZero(c.OrbitYaw, 150.0f * dt);
    if (MachineState.IsLeverMachine == 0) {
      c.OrbitPitch = TowardZero(c.OrbitPitch, 150.0f * dt);
    } else if (c.OrbitPitch < 17.0f) {
      c.OrbitPitch = std::min(17.0f, c.OrbitPitch + 150.0f * dt);
    }
    if (c.OrbitDistance < c.DistanceMax) c.OrbitDistance = std::min(c.DistanceMax, c.OrbitDistance + 290.0f * dt);
    moved = true;
  }
  if (KeyDown(kKeyRight)) {
    // Wraps before limiting. With a YawMax of 180 the orbit can therefore go all the way round:
    // 179.5 plus 1 becomes -179.5, which is below the limit.
    c.OrbitYaw = std::min(Wrapped(c.OrbitYaw + 50.0f * dt), c.YawMax);
    moved = true;
  }
  if (KeyDown(kKeyLeft)) {
    c.OrbitYaw = std::max(Wrapped(c.OrbitYaw - 50.0f * dt), c.YawMin);
    moved = true;
  }
  if (KeyDown(kKeyUp)) {
    c.OrbitPitch = std::min(Wrapped(c.OrbitPitch + 50.0f * dt), c.PitchMax);
    moved = true;
  }
  if (KeyDown(kKeyDown)) {
    c.OrbitPitch = std::max(Wrapped(c.OrbitPitch - 50.0f * dt), c.PitchMin);
    moved = true;
  }
  const float wheel = engine::Engine != nullptr && engine::Engine->Input ? engine::Engine->Input->WheelDelta() : 0.0f;
  if (wheel != 0.0f) {
    // std::clamp requires the lower bound not to exceed the upper one, so the upper bound is
    // raised to DistanceMin if the machine's limits are reversed.
    c.OrbitDistance = std::clamp(c.OrbitDistance + 0.2f * wheel, c.DistanceMin, std::max(c.DistanceMin, c.DistanceMax));
    moved = true;
  }
  if (KeyDown(kKeyPageUp)) {
    c.OrbitDistance = std::max(c.OrbitDistance - 90.0f * dt, c.DistanceMin);
    moved = true;
  }
  if (KeyDown(kKeyPageDown)) {
    c.OrbitDistance = std::min(c.OrbitDistance + 90.0f * dt, c.DistanceMax);
    moved = true;
  }
  return moved;
}

}  // namespace

// Runs one frame in a fixed order: transition, background, input, play tick, machine, then the 2D
// layers. A transition replaces all the rest, so the play stands still while it runs.
void TMainGame::RunGameFrame() {
  if (DrawTransitionFrame()) return;
  DrawBackgroundAndEndBatch();
  SetPreviousPollFlags();
  HandleGameInput();
  // The input step may just have left the game, so the mode is tested after it, not before. The
  // competition intro holds the play until it is dismissed.
  if (shell::GameMode != shell::gmMenu && CompetitionIntro == 0) TickPlayStates();
  RenderMachineAndPickRay();
  if (CompetitionMode != 0 && shell::GameMode != shell::gmMenu) ShowCompetitionLines();
  BeginSpriteBatch();
  // The shade comes before the lines and the cursor, so that it darkens only what lies behind
  // them.
  DrawMoneyModeShade();
  DrawGameLines();
  DrawCursor(PointerOverClickablePart() ? GameCursorAltColour : GameCursorColour);
  EndSpriteBatch();
  EndGameFrame();
}

void TMainGame::HandleGameInput() {
  RepollInput();
  if (CompetitionIntro != 0 && KeyDown(kKeySpace)) {
    CompetitionIntro = 0;
    shell::HoveredLine = 1;
    screen::TransitionKind = 0;
    BuildPage(true);
  }
  if (KeyDown(kKeyEscape)) {
    LeaveGame(TWayOut::Escape);
    return;
  }
  const bool shift = KeyDown(kKeyLeftShift) || KeyDown(kKeyRightShift);
  if (!shift) {
    shell::ShowFps = 0;
  } else if (KeyDown(kKeyI)) {
    shell::ShowFps = 1;
  }
  if (MoveCamera()) PlaceOrbitCamera();
}

}  // namespace game
