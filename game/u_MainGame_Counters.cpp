// The counter drums and LED digits. Each pass runs its counter's step (the
// only place where a counter moves in a frame) and draws the digits it
// gives back, on the LICHTER atlas bound by the scene.
#include <cstddef>
#include <cstdint>

#include "engine/u_helperfunctions.h"
#include "game/u_Counters.h"
#include "game/u_MainGame.h"
#include "game/u_PartDraw.h"

namespace game {

namespace {

constexpr std::size_t kDrumSlot = 11;     // WALZE
constexpr std::size_t kBigDrumSlot = 12;  // WALZEBIG
constexpr std::size_t kUnitLedSlot = 17;  // ElDM
constexpr std::size_t kCentLedSlot = 18;  // ELPF

constexpr float kPx = 1.0f / 512.0f;

// Drum faces: digit d stands in front at d x 36 - 72 degrees.
float DrumDegrees(int digit) { return static_cast<float>(digit) * 36.0f - 72.0f; }
// The special games' tens drum has eleven faces 0..10.
float TensDrumDegrees(int t) {
  const auto f = static_cast<float>(t);
  // Eleven faces lie 360/11 degrees apart, with a third of a degree more per face: face 0 stands
  // at -74 degrees, face 10 at about 256.6.
  return f * 360.0f / 11.0f - 74.0f + f / 3.0f;
}

void DrawDrum(std::size_t slot, float x, float y, float z, float degrees) {
  platform::D3DMATRIX m;
  engine::MakeWorldMatrix(m, x, y, z, degrees * kRadiansPerDegree, 0, 0);
  DrawSlot(slot, m);
}

// One LED digit: its window on the digit strip, then the mesh.
void DrawLed(std::size_t slot, int digit, float x, float y, float z) {
  // Each digit moves the window by 1/16 of the texture, 32 pixels, so digit 3 gives 5 + 96 = 101.
  // The window must be set before the mesh is drawn.
  SetTextureWindow({33 * kPx, 47 * kPx, 5 * kPx + static_cast<float>(digit) / 16.0f, 329 * kPx});
  DrawSlotAt(slot, x, y, z);
}

// Decimal digit i (from 0, the least significant) of a non-negative value.
int DigitOf(std::int64_t value, int i) {
  // For 1250 and i = 2 the loop leaves 12, so 2 goes to StripDigit; places above the number pass
  // 0.
  for (int k = 0; k < i; ++k) value /= 10;
  return StripDigit(value % 10);
}

}  // namespace

void TMainGame::DrawCreditDrums() {
  const auto& s = MachineState;
  // Call the step once per frame: it moves the counter, so a second call would run the drums
  // ahead.
  const TDrumRoll roll = StepCreditDrums();
  for (std::size_t k = 0; k < 3; ++k) {
    if (k == 0) {
      SetTextureWindow({460 * kPx, 49 * kPx, 47 * kPx, 328 * kPx});
    } else {
      SetTextureWindow({460 * kPx, 34 * kPx, 47 * kPx, 379 * kPx});
    }
    // The resting angle of the digit plus the roll still under way: digit 5 rests at 180 - 72 =
    // 108 degrees.
    DrawDrum(kDrumSlot, s.DisplayX[k], s.DisplayY[k], s.DisplayZ[0], DrumDegrees(roll.Digit[k]) + roll.Degrees[k]);
  }
}

void TMainGame::DrawSpecialGamesDrums() {
  const auto& s = MachineState;
  const TSpecialDrumRoll roll = StepSpecialGamesDrums();
  SetTextureWindow({460 * kPx, 34 * kPx, 47 * kPx, 379 * kPx});
  DrawDrum(kDrumSlot, s.DisplayX[3], s.DisplayY[3], s.DisplayZ[1], DrumDegrees(roll.Units) + roll.Degrees[0]);
  SetTextureWindow({502 * kPx, 34 * kPx, 5 * kPx, 379 * kPx});
  const float tens = TensDrumDegrees(roll.Tens) + roll.Degrees[1];
  // The big drum needs both its flag and a filled model slot; otherwise the ordinary drum stands
  // in with the same tens angle.
  if (BigTensDrumPresent != 0 && ModelSlotFilled(kBigDrumSlot)) {
    DrawDrum(kBigDrumSlot, s.DisplayX[4], s.DisplayY[4], s.DisplayZ[1] + 2, tens);
  } else {
    DrawDrum(kDrumSlot, s.DisplayX[4], s.DisplayY[4], s.DisplayZ[1], tens);
  }
}

void TMainGame::DrawSpecialGamesWheel() {
  const auto& s = MachineState;
  // The step comes first because s refers to the live state: the angle below then uses the count
  // just moved.
  StepSpecialGamesWheel();
  SetTextureWindow({506 * kPx, 67 * kPx, 0, 416 * kPx});
  platform::D3DMATRIX m;
  // Each special game turns the wheel 3.6 degrees, so 25 games give -90 and 100 games a full turn.
  engine::MakeWorldMatrix(m, s.DisplayX[3], s.DisplayY[3], s.DisplayZ[1],
                          -static_cast<float>(s.SpecialGamesCurrent) * 3.6f * kRadiansPerDegree, 0,
                          3.0f * 3.14159265358979f / 2.0f);
  DrawSlot(kDrumSlot, m);
}

void TMainGame::DrawCreditDisplay() {
  const auto& s = MachineState;
  const auto digits = StepLeverCreditDisplay();
  for (std::size_t k = 0; k < 5; ++k) {
    DrawLed(k < 2 ? kCentLedSlot : kUnitLedSlot, digits[k], s.DisplayX[k], s.DisplayY[k], s.DisplayZ[0]);
  }
}

void TMainGame::DrawBetDisplay() {
  const auto& s = MachineState;
  const std::int64_t bet = s.Bet;
  // Entry 5 of the display positions is an offset here, added to the credit digit's place to find
  // the bet digit's.
  auto at = [](std::size_t k) {
    const auto& m = MachineState;
    return std::pair{m.DisplayX[k] + m.DisplayX[5], m.DisplayY[k] + m.DisplayY[5]};
  };
  // No counter runs here; the bet shows directly. With both groups offered, 250 goes out as 0, 5
  // and 2, from the lowest place up.
  if (s.LowBetLevelsOffered != 0) {
    const auto [x0, y0] = at(0);
    DrawLed(kCentLedSlot, DigitOf(bet, 0), x0, y0, s.DisplayZ[1]);
    const auto [x1, y1] = at(1);
    DrawLed(kCentLedSlot, DigitOf(bet, 1), x1, y1, s.DisplayZ[1]);
  }
  if (s.HighBetLevelsOffered != 0) {
    const auto [x2, y2] = at(2);
    DrawLed(kUnitLedSlot, DigitOf(bet, 2), x2, y2, s.DisplayZ[1]);
  }
}

void TMainGame::DrawJackpotDisplay() {
  const auto& s = MachineState;
  const std::int64_t value = s.JackpotCurrent;
  for (int i = 1; i <= s.JackpotDigits; ++i) {
    const int digit = DigitOf(value, i - 1);
    if (i <= 2) {
      const auto k = static_cast<std::size_t>(i - 1);
      DrawLed(kCentLedSlot, digit, s.DisplayX[k] + s.DisplayX[6], s.DisplayY[k] + s.DisplayY[6], s.DisplayZ[2]);
    } else {
      // Places from the third on continue the spacing between positions 1 and 2: with X at 330 and
      // 300, the fifth place lies at 300 - 60 = 240 before the offset.
      const float x = s.DisplayX[2] + static_cast<float>(i - 3) * (s.DisplayX[2] - s.DisplayX[1]) + s.DisplayX[6];
      DrawLed(kUnitLedSlot, digit, x, s.DisplayY[2] + s.DisplayY[6], s.DisplayZ[2]);
    }
  }
}

void TMainGame::DrawDiscDisplays() {
  const auto& s = MachineState;
  const TDiscLedDigits digits = StepDiscLedDisplays();
  for (std::size_t k = 0; k < 4; ++k) {
    DrawLed(k < 2 ? kCentLedSlot : kUnitLedSlot, digits.Credit[k], s.DisplayX[k], s.DisplayY[k], s.DisplayZ[0]);
  }
  for (std::size_t k = 0; k < 3; ++k) {
    DrawLed(kUnitLedSlot, digits.Special[k], s.DisplayX[4 + k], s.DisplayY[4 + k], s.DisplayZ[1]);
  }
}

}  // namespace game
