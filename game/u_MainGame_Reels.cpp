// The reels of both families and the discs: one common spin angle while they
// spin, a blurred strip or disc, the stop wobble and the lever's nudges.
#include <cmath>
#include <numbers>

#include "engine/kw_engine.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Reels.h"
#include "state/u_Variables.h"

namespace game {

namespace {

// Draws the reels or discs of a machine, each with a texture window, an angle and a place. Each
// draw method first calls AdvanceSpinAngle, which moves the one angle shared by everything that
// spins and, in likelihood mode, clears the reel pick flags. It then goes through its reels: the
// window is set, the model is drawn, and the pointer test may set a flag. Standing reels use their
// own stop angle plus a wobble, and spinning ones switch to a separate, blurred part of the
// texture.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
constexpr float k512 = 1.0f / 512.0f;

bool Likelihood() { return shell::GameMode == shell::gmLikelihood; }

// A standing reel's wobble, advanced by one frame, in radians; 0 once it has
// died away.
float Wobble(int reel, bool allowed) {
  // Each call moves the swing on by the frame's elapsed time, so calling it twice in a frame makes
  // the wobble run twice as fast. While not allowed, the swing is held and not used up.
  TReelSpinAnim& r = ReelSpinAnim.at(static_cast<std::size_t>(reel));
  if (!allowed || r.SwingsLeft < 1) return 0.0f;
  return AdvanceStopWobble(r, Elapsed()) * kDegree;
}

bool Spinning(int reel) { return MachineState.ReelSpinning.at(static_cast<std::size_t>(reel)) != 0; }

// placeIndex picks the position only. On the disc machine it is the visible reel, which can differ
// from the logical reel that supplies the angle.
void DrawReelModel(std::size_t slot, int placeIndex, float rotX, float rotZ) {
  const auto& s = MachineState;
  const auto p = static_cast<std::size_t>(placeIndex);
  platform::D3DMATRIX m{};
  engine::MakeWorldMatrix(m, s.ReelX.at(p), s.ReelY.at(p), s.ReelZ.at(p), rotX, 0, rotZ);
  DrawSlot(slot, m);
}

// Only ever sets the flag, so reels sharing one do not erase each other's hit; clearing is left to
// AdvanceSpinAngle.
void PickInLikelihood(std::size_t slot, std::size_t flag) {
  if (Likelihood() && PickSlot(slot)) MachineState.PickFlags.at(flag) = 1;
}

}  // namespace

void AdvanceSpinAngle() {
  auto& s = MachineState;
  s.SpinAngle += static_cast<float>(s.SpinSpeed) * Elapsed();
  // The absolute value makes the limit hold for a negative spin speed too. The angle restarts at 0
  // rather than keeping the remainder.
  if (std::abs(s.SpinAngle) > kSpinAngleWrap) s.SpinAngle = 0;
  if (Likelihood()) {
    for (std::size_t i = kReelPickFlag; i < kReelPickFlag + 5; ++i) s.PickFlags[i] = 0;
  }
}

// ---- Lever machine ---------------------------------------------------------

int LeverReelsDrawn() {
  const int n = MachineState.LeverReelCount;
  // Counts below 3 still draw three reels and counts above 5 draw five.
  return n >= 5 ? 5 : n > 3 ? 4 : 3;
}

TTextureWindow LeverReelWindow(int k) {
  // Standing strips fill five rows of 51, and the blurred ones start right below at 255. Reel 2
  // stands at row 102 and spins at row 357, both divided by 512.
  const float row = Spinning(k) ? 255.0f + 51.0f * static_cast<float>(k) : 51.0f * static_cast<float>(k);
  return {504 * k512, 51 * k512, 0, row * k512};
}

float LeverReelAngle(int k) {
  const auto& s = MachineState;
  if (Spinning(k)) return s.SpinAngle;
  const auto i = static_cast<std::size_t>(k);
  float angle = s.ReelAngles.at(i) - s.AngleOrigin;
  // The stop wobble comes before a nudge: the nudge offset, in degrees, counts only once no swings
  // are left and the reel has a direction.
  if (ReelSpinAnim.at(i).SwingsLeft >= 1) return angle + Wobble(k, true);
  if (NudgeState.NudgeDirection.at(i) != 0) angle += NudgeState.NudgeOffset.at(i) * kDegree;
  return angle;
}

void TMainGame::DrawLeverReels() {
  AdvanceSpinAngle();
  for (int k = 0; k < LeverReelsDrawn(); ++k) {
    SetTextureWindow(LeverReelWindow(k));
    DrawReelModel(kSlotReel, k, LeverReelAngle(k), MachineState.ReelTilt);
    PickInLikelihood(kSlotReel, kReelPickFlag + static_cast<std::size_t>(k));
  }
}

// ---- Discs -----------------------------------------------------------------

TTextureWindow DiscWindow(int i) {
  static constexpr TTextureWindow kStanding[3] = {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 0}};
  // The standing discs take three quarters of the texture. The spinning ones share the fourth, at
  // half the size in each direction.
  static constexpr TTextureWindow kSpinning[3] = {
      {0.2490234375f, 0.2490234375f, 0.5009765625f, 0.5009765625f},
      {0.2490234375f, 0.2509765625f, 0.5009765625f, 0.7490234375f},
      {0.2509765625f, 0.2490234375f, 0.7490234375f, 0.5009765625f},
  };
  const auto d = static_cast<std::size_t>(i);
  return Spinning(i) ? kSpinning[d] : kStanding[d];
}

float DiscAngle(int i) {
  const auto& s = MachineState;
  // Discs turn about z, against the sign of the common angle, and unlike the reels they do not
  // subtract AngleOrigin.
  if (Spinning(i)) return -s.SpinAngle;
  return s.ReelAngles.at(static_cast<std::size_t>(i)) + Wobble(i, s.PlayState >= 50);
}

void TMainGame::DrawDiscs() {
  AdvanceSpinAngle();
  auto draw = [](int i) {
    SetTextureWindow(DiscWindow(i));
    DrawReelModel(kSlotDisc, i, 0, DiscAngle(i));
    PickInLikelihood(kSlotDisc, kReelPickFlag + static_cast<std::size_t>(i));
  };
  // Disc 1 is the one shown when a machine has a single disc; the other two join it from two
  // visible reels up.
  draw(1);
  if (MachineState.VisibleReels > 1) {
    draw(0);
    draw(2);
  }
}

// ---- Disc machine reels ----------------------------------------------------

int LogicalReel(int v) {
  // Five visible reels show three logical ones: 0 and 1 follow reel 0, 2 follows reel 1, and 3 and
  // 4 follow reel 2.
  static constexpr int kLogical[5] = {0, 0, 1, 2, 2};
  return kLogical[static_cast<std::size_t>(v)];
}

// With three visible reels, places 0, 2 and 3 are used, one for each logical reel. Places 1 and 4
// need a count of exactly 5.
bool DiscMachineReelVisible(int v) {
  const int n = MachineState.VisibleReels;
  if (v == 0) return true;
  if (v == 1 || v == 4) return n == 5;
  return n >= 3;
}

TTextureWindow DiscMachineReelWindow(int v) {
  const int l = LogicalReel(v);
  const bool spinning = Spinning(l);
  // Untilted reels at places 0, 2 and 3 take their row by logical reel, so place 3 stands at row
  // 171. Otherwise the row follows the visible reel: place 3 stands at row 186, or spins at 310 +
  // 93 = 403.
  if (MachineState.ReelTilt == 0 && v != 1 && v != 4) {
    static constexpr float kStanding[3] = {1, 86, 171};
    static constexpr float kSpinning[3] = {256, 341, 426};
    const auto i = static_cast<std::size_t>(l);
    return {504 * k512, 83 * k512, 0, (spinning ? kSpinning[i] : kStanding[i]) * k512};
  }
  const auto fv = static_cast<float>(v);
  if (spinning) return {250 * k512, 31 * k512, 0, (310 + 31 * fv) * k512};
  return {500 * k512, 62 * k512, 0, 62 * fv * k512};
}

float DiscMachineReelAngle(int v) {
  const auto& s = MachineState;
  const int l = LogicalReel(v);
  if (Spinning(l)) return s.SpinAngle;
  // Visible reels 0 and 1 share logical reel 0's wobble, 3 and 4 reel 2's:
  // a shared wobble advances once per visible reel.
  return s.ReelAngles.at(static_cast<std::size_t>(l)) - s.AngleOrigin + Wobble(l, s.PlayState >= 50);
}

std::size_t DiscMachineReelPickFlag(int v) {
  const bool three = MachineState.VisibleReels == 3;
  static constexpr std::size_t kFive[5] = {25, 26, 27, 28, 29};
  // With three reels shown, places 2 and 3 get flags 26 and 27, so flags 25 to 27 match logical
  // reels 0 to 2.
  if (three && (v == 2 || v == 3)) return static_cast<std::size_t>(v) + 24;
  return kFive[static_cast<std::size_t>(v)];
}

// Reduces five flags to one per logical reel: 25 for places 0 and 1, 26 for place 2, 27 for places
// 3 and 4. Flag 26 must be merged into 25 before it is reused. A hit on the middle reel cancels
// the others, while a lone 29 ends up as 27.
void FoldReelPicks() {
  auto& f = MachineState.PickFlags;
  if (f[26] != 0) f[25] = 1;
  if (f[27] != 0) {
    f[26] = 1;
    f[25] = f[27] = f[28] = f[29] = 0;
  } else {
    f[26] = 0;
  }
  f[27] = (f[28] != 0 || f[29] != 0) ? 1 : 0;
  f[28] = f[29] = 0;
}

void TMainGame::DrawDiscMachineReels() {
  AdvanceSpinAngle();
  for (int v = 0; v < 5; ++v) {
    if (!DiscMachineReelVisible(v)) continue;
    SetTextureWindow(DiscMachineReelWindow(v));
    DrawReelModel(kSlotReel, v, DiscMachineReelAngle(v), MachineState.ReelTilt);
    PickInLikelihood(kSlotReel, DiscMachineReelPickFlag(v));
  }
  // Runs after the loop because it needs the hits of all places; folding earlier would mix old and
  // new numbering.
  if (MachineState.DiscLayout == 2) FoldReelPicks();
}

}  // namespace game
