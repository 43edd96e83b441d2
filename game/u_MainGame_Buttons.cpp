// The machine's buttons and lamp fields: hold, stop, risk, start, bet and
// light-run buttons, the nudge panel, the coin-acceptor lamps and the lamps
// of the special games, the series, the light run and the risk ladder. Each
// lit or unlit picture is a window on the bound atlas.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/u_LeverButtons.h"
#include "game/u_MainGame.h"
#include "game/u_PartDraw.h"
#include "game/u_Play.h"

namespace game {

namespace {

// Slot numbers handed to the part drawing calls. Some numbers serve both machine families, so a
// value must be read together with the machine type.
enum TButtonSlot : std::size_t {
  kEndNudge = 4,   // ENDNUDGE (lever machine)
  kTaster = 5,     // TASTER: hold and stop buttons
  kRisiko = 6,     // RISIKO: risk, start, bet and light-run buttons
  kLadderLamp = 13,  // ZRISIKO
  kRunLamp = 14,   // ZRISKRN (disc machine)
  kSeriesLamp = 15,  // ZGOLD (disc machine)
  kCoinLamp = 19,  // MUNZAEIN
  kNudgeUp = 20,   // NUDGEUP (lever machine); Z9, Z2, Z100 from here on a disc machine
  kNudgeDown = 21, // NUDGEDN
  kNudgeLamp = 22, // NUDGE
};

// Converts positions on a 512-pixel atlas to texture coordinates. Sizes written as fractions use
// the same scale: 0.1875 is 96 pixels.
constexpr float kPx = 1.0f / 512.0f;
// Flags 9 to 13 and 14 to 18 are written by the nudge buttons, so the held flags start at 19 and
// end at 23 for five reels.
constexpr std::size_t kHoldFlag = 19;  // PickFlags[19 + i]: reel i is held

// True while Now() is 0 to 199, false from 200 to 399, and so on.
bool Blink200() { return (Now() / 200) % 2 == 0; }

bool ReelHeld(std::size_t i) { return MachineState.PickFlags[kHoldFlag + i] != 0; }

// A button at its place in the button layout, drawn and picked.
std::uint8_t DrawButton(std::size_t slot, std::size_t b) {
  const auto& s = MachineState;
  return DrawPickSlotAt(slot, s.ButtonX[b], s.ButtonY[b], s.ButtonZ);
}

// The offer of the two-button risk ladder stands in its first lamp column.
bool OfferInFirstColumn() {
  const auto& s = MachineState;
  // The sign is dropped because a pending offer has a negative position. With 12 steps, -6 is
  // still in the first column and -7 is in the second.
  return std::abs(static_cast<int>(s.RiskPosition)) <= s.LadderStepCount / 2;
}

// Draws the risk button at layout place 5 and, unless single is set, the second one at place 6. A
// single button leaves PickFlags[6] untouched.
void DrawRiskButtons(float litU, float unlitU, bool single, bool firstLit, bool secondLit) {
  auto& s = MachineState;
  SetTextureWindow({0.1875f, 0.1875f, firstLit ? litU : unlitU, 415 * kPx});
  s.PickFlags[5] = DrawButton(kRisiko, 5);
  if (single) return;
  SetTextureWindow({0.1875f, 0.1875f, secondLit ? litU : unlitU, 415 * kPx});
  s.PickFlags[6] = DrawButton(kRisiko, 6);
}

// A layout position of (0, 0) means the machine has no button there; one coordinate away from zero
// is enough to count as placed.
bool HoldButtonPlaced(std::size_t i) {
  const auto& s = MachineState;
  return std::fabs(s.ButtonX[i]) > 0.01f || std::fabs(s.ButtonY[i]) > 0.01f;
}

}  // namespace

void TMainGame::DrawLeverButtons() {
  auto& s = MachineState;
  const std::size_t holds = std::min<std::size_t>(s.HoldButtonCount, 5);
  bool offer = true;
  if (s.OneReelStaysUnheld != 0) {
    // When exactly one reel is still free, its button must not blink as an offer. With three
    // buttons and two reels held, free is 1 and the third button stays dark.
    std::size_t free = 0;
    for (std::size_t i = 0; i < holds; ++i) free += ReelHeld(i) ? 0 : 1;
    offer = free != 1;
  }
  // Picks are gathered first and handed over in one call after the loop, so the pictures of this
  // frame all use the held flags from before that call. Buttons without a place stay false.
  std::array<bool, 5> picked{};
  for (std::size_t i = 0; i < holds; ++i) {
    if (!HoldButtonPlaced(i)) continue;
    bool lit = false;
    // The order of these tests is the priority: a risk game lights every placed button, then a
    // changed bet that cancels holds darkens even held reels, then held reels glow steadily, and
    // only the remaining ones can blink.
    if (s.PlayState == lsRisk) {
      lit = true;
    } else if (s.BetLevel != s.PreviousBetLevel && s.HoldsSurviveBetChange == 0) {
      lit = false;
    } else if (ReelHeld(i)) {
      lit = true;
    } else {
      // The comparison relies on the order of the lever play states: values from lsReelStop
      // upwards stop the blinking.
      lit = s.HoldsAllowed != 0 && Blink200() && offer && s.PlayState < lsReelStop;
    }
    SetTextureWindow({0.1875f, 0.1875f, lit ? 100 * kPx : 1 * kPx, 415 * kPx});
    picked[i] = DrawButton(kTaster, i) != 0;
  }
  UpdateLeverHoldButtons(picked);

  if (s.HasRiskLadder != 0) {
    if (s.TwoRiskButtons == 0) {
      // Position 0 is dark in both cases; with the option on, a negative position is dark too.
      const bool lit = s.RiskButtonAfterStepOnly != 0 ? s.RiskPosition > 0 : s.RiskPosition != 0;
      DrawRiskButtons(298 * kPx, 199 * kPx, true, lit, false);
    } else {
      const bool q2 = OfferInFirstColumn();
      // At most one of the two buttons is lit, the one for the column of the offer; a position of
      // 0 or above lights neither.
      DrawRiskButtons(298 * kPx, 199 * kPx, false, s.RiskPosition < 0 && q2, s.RiskPosition < 0 && !q2);
    }
  }
  if (s.HasStartButton != 0) {
    const bool lit = s.PlayState == lsReady && s.Credit >= s.Bet;
    SetTextureWindow({0.18640625f, 0.18640625f, lit ? 0.19585937f : 0.0025f, 0.06304687f});
    // The pick is stored whether or not the button is lit, so a set flag does not mean that a game
    // can start.
    s.PickFlags[7] = DrawButton(kRisiko, 7);
  }
  if (s.MoneyMode != 0) {
    const bool lit = s.PlayState == lsReady && s.Credit > 0;
    SetTextureWindow({0.18640625f, 0.18640625f, lit ? 0.19585937f : 0.0025f, 0.25640625f});
    // Layout place 8 reports to its own field because PickFlags[8] belongs to the nudge panel's
    // end button.
    s.PointerOverPlayCoin = DrawButton(kRisiko, 8);
  }
}

// Maps the three discs onto one, two or three stop buttons, so that PickFlags[0] to [2] speak of
// discs whatever the button count, then draws the risk and light-run buttons.
void TMainGame::DrawDiscButtons() {
  auto& s = MachineState;
  auto stopWindow = [](bool first, bool lit) {
    // Four pictures lie 80 pixels apart: first button unlit at 1 and lit at 81, other buttons
    // unlit at 161 and lit at 241.
    const float v = first ? (lit ? 81 * kPx : 1 * kPx) : (lit ? 241 * kPx : 161 * kPx);
    SetTextureWindow({118 * kPx, 78 * kPx, 1 * kPx, v});
  };
  const auto lamp = [](std::size_t k) { return MachineState.ReelLamps[k] != 0; };
  switch (s.HoldButtonCount) {
    case 1: {
      // Cleared first because the pick below only sets flags and would otherwise leave those of an
      // earlier frame standing.
      for (std::size_t k = 0; k < 3; ++k) s.PickFlags[k] = 0;
      stopWindow(true, lamp(0) || lamp(1) || lamp(2));
      if (DrawButton(kTaster, 0) != 0) {
        // The one button acts for each disc whose lamp is on: lamps 1, 0, 1 give flags 1, 0, 1.
        for (std::size_t k = 0; k < 3; ++k) {
          if (lamp(k)) s.PickFlags[k] = 1;
        }
      }
      break;
    }
    case 2:
      stopWindow(true, lamp(0));
      s.PickFlags[0] = DrawButton(kTaster, 0);
      stopWindow(false, lamp(1) || lamp(2));
      // The second button stands for discs 1 and 2 together, so both get the same pick.
      s.PickFlags[1] = s.PickFlags[2] = DrawButton(kTaster, 1);
      break;
    case 3:
      for (std::size_t k = 0; k < 3; ++k) {
        stopWindow(k == 0, lamp(k));
        s.PickFlags[k] = DrawButton(kTaster, k);
      }
      break;
    default:
      break;
  }
  // Leaving here also skips the light-run button, which therefore needs a risk ladder as well as a
  // light run.
  if (s.HasRiskLadder == 0) return;
  // With the option on, only a negative position lights the button, unlike the test in
  // DrawLeverButtons.
  const bool r = s.RiskButtonAfterStepOnly != 0 ? s.RiskPosition < 0 : s.RiskPosition != 0;
  if (s.TwoRiskButtons == 0) {
    DrawRiskButtons(100 * kPx, 1 * kPx, true, r, false);
  } else {
    const bool q2 = OfferInFirstColumn();
    DrawRiskButtons(100 * kPx, 1 * kPx, false, r && q2, r && !q2);
  }
  if (s.HasLightRun != 0) {
    // LightLamp is a level rather than a flag: 128 and above shows the lit picture.
    SetTextureWindow({0.1875f, 0.1875f, s.LightLamp >= 128 ? 298 * kPx : 199 * kPx, 415 * kPx});
    s.PickFlags[7] = DrawButton(kRisiko, 7);
  }
}

void TMainGame::DrawNudgePanel() {
  auto& s = MachineState;
  const auto& n = NudgeState;
  const bool blink = Blink200() && n.NudgesLeft > 0 && n.NudgeActive != 0;
  if (!n.NudgeAutoEnd) {
    SetTextureWindow({0.1875f, 0.1875f, blink ? 100 * kPx : 1 * kPx, 230 * kPx});
    // Entry 0 of the lamp positions is the place of the end button; the nudge lamps themselves
    // start at entry 1.
    s.PickFlags[8] = DrawPickSlotAt(kEndNudge, n.NudgeLampX[0], n.NudgeLampY[0], n.NudgeLampZ[0]);
  }
  // While the nudges are being counted up, the lamps follow the running count instead of the
  // nudges left.
  const int shown = s.PlayState == lsNudgeCount ? n.NudgesShown : n.NudgesLeft;
  // Sixteen entries less the end button leave room for 15 lamps. With MaxNudges 6 and 2 shown,
  // lamps 1 and 2 are lit and 3 to 6 are dark.
  const std::size_t lamps = std::min<std::size_t>(n.MaxNudges, n.NudgeLampX.size() - 1);
  for (std::size_t i = 1; i <= lamps; ++i) {
    const bool lit = static_cast<int>(i) <= shown;
    SetTextureWindow({0.08289062f, 0.08289062f, 0.89507812f, lit ? 0.09039062f : 0.0025f});
    DrawSlotAt(kNudgeLamp, n.NudgeLampX[i], n.NudgeLampY[i], n.NudgeLampZ[i]);
  }
  // Set once for the loop, since the up and down buttons differ in slot and not in window.
  SetTextureWindow({0.18640625f, 0.18640625f, blink ? 0.81109375f : 0.6196875f, 0.44976562f});
  const std::size_t reels = std::min<std::size_t>(s.LeverReelCount, 5);
  for (std::size_t i = 0; i < reels; ++i) {
    // An x near zero marks a button the machine lacks; its pick flag is then not written.
    if (std::fabs(n.NudgeButtonX[i]) > 0.1f) {
      s.PickFlags[9 + i] = DrawPickSlotAt(kNudgeUp, n.NudgeButtonX[i], n.NudgeButtonY[i], n.NudgeButtonZ[i]);
    }
    if (std::fabs(n.NudgeButton2X[i]) > 0.1f) {
      s.PickFlags[14 + i] = DrawPickSlotAt(kNudgeDown, n.NudgeButton2X[i], n.NudgeButton2Y[i], n.NudgeButton2Z[i]);
    }
  }
}

void TMainGame::DrawCoinAcceptorLamps() {
  const auto& s = MachineState;
  // A requested payout takes precedence over the ready lamp.
  const float u = s.PayoutRequested != 0 ? 494 * kPx : (s.ReadyLamp != 0 ? 462.5f * kPx : 473 * kPx);
  SetTextureWindow({9.5f * kPx, 9.5f * kPx, u, 0.5f * kPx});
  DrawSlotAt(kCoinLamp, s.CoinLampX[0], s.CoinLampY[0], s.CoinLampZ[0], true);
  // The second lamp is drawn only when its z is more than 1 away from zero.
  if (std::fabs(s.CoinLampZ[1]) > 1) DrawSlotAt(kCoinLamp, s.CoinLampX[1], s.CoinLampY[1], s.CoinLampZ[1], true);
}

void TMainGame::DrawSpecialGameLamps() {
  const auto& s = MachineState;
  const std::size_t inUse = std::min<std::size_t>(s.SpecialLampsInUse, kSpecialLampMax);
  // Up to 21 lamps fill three rows of seven. Three rows of 54 pixels end at 163, just above the
  // lit pictures at 164. Lamp 9 is column 2, row 1: u is 230, v is 55 unlit or 218 lit.
  const bool large = inUse <= 21;
  for (std::size_t i = 0; i < inUse; ++i) {
    const auto col = static_cast<float>(i % 7);
    const auto row = static_cast<float>(i / 7);
    const bool lit = s.SpecialLampLit[i] != 0;
    if (large) {
      SetTextureWindow({54 * kPx, 54 * kPx, 122 * kPx + col * 54 * kPx, row * 54 * kPx + (lit ? 164 : 1) * kPx});
    } else {
      SetTextureWindow({27 * kPx, 52 * kPx, 122 * kPx + col * 27 * kPx, row * 54 * kPx + (lit ? 165 : 2) * kPx});
    }
    // The mesh number 0 to 2 is added to slot 20, which selects slot 20, 21 or 22.
    DrawSlotAt(kNudgeUp + s.SpecialLampMesh[i], s.SpecialLampX[i], s.SpecialLampY[i], s.SpecialLampZ,
               s.LightsTextureIsPage != 0);
  }
}

void TMainGame::DrawSeriesLamps() {
  const auto& s = MachineState;
  if (s.HasSpecialGames == 0) return;
  for (std::size_t k = 0; k < static_cast<std::size_t>(kSeriesLampMax); ++k) {
    // Lamp 0 is drawn even when SeriesLampCount is 0.
    if (k > 0 && s.SeriesLampCount <= k) break;
    const bool lit = s.SeriesLampLit[k] != 0;
    float u = 361 * kPx;
    float v = 0;
    // Nine pictures of 56 pixels fit in one atlas column, lamp 8 starting at 449. Lamps 9 to 11
    // share the column at 361, where lit and unlit pictures alternate; the limit of 12 lamps keeps
    // k - 9 within 0 to 2.
    if (k <= 8) {
      u = (lit ? 305 : 417) * kPx;
      v = static_cast<float>(56 * k + 1) * kPx;
    } else {
      constexpr std::array<float, 3> litV{1, 113, 225};
      constexpr std::array<float, 3> unlitV{57, 169, 281};
      v = (lit ? litV[k - 9] : unlitV[k - 9]) * kPx;
    }
    SetTextureWindow({54 * kPx, 54 * kPx, u, v});
    DrawSlotAt(kSeriesLamp, s.SeriesLampX[k], s.SeriesLampY[k], s.SeriesLampZ);
  }
}

void TMainGame::DrawLightRunLamps() {
  const auto& s = MachineState;
  const std::size_t count = std::min<std::size_t>(s.LightTargetCount, s.LightTargetX.size());
  for (std::size_t i = 0; i < count; ++i) {
    const bool first = i < s.LightFirstColumn;
    const int row = static_cast<int>(first ? i : i - s.LightFirstColumn);
    SetTextureWindow(LampColumnWindow(s.LightRunLampWindow, first, i == s.LightSelected, row));
    DrawSlotAt(kRunLamp, s.LightTargetX[i], s.LightTargetY[i], s.LightRunZ, s.RoomTextureIsRunLights != 0);
  }
}

void TMainGame::DrawRiskLadder() {
  const auto& s = MachineState;
  const std::size_t count = std::min<std::size_t>(s.LadderStepCount, kLadderLampMax);
  const int half = static_cast<int>(count) / 2;
  const int position = s.RiskPosition;
  const bool q2 = std::abs(position) <= half;
  const bool offerBelowStart = s.RiskLadder[0] == 0 && position < 0;
  for (std::size_t k = 0; k < count; ++k) {
    const int i = static_cast<int>(k);
    const bool a = s.RiskValue > 0 && position == i + 1 && s.RiskBlinkCount > 0;
    const bool c = std::abs(position) == i + 2 && s.PlayState == lsRisk;
    const bool first = i < half;
    const bool b = first ? (q2 && offerBelowStart && i == 0) : (!q2 && offerBelowStart && i == half);
    SetTextureWindow(LampColumnWindow(s.LadderLampWindow, first, a || b || c, first ? i : i - half));
    DrawSlotAt(kLadderLamp, s.LadderLampX[k], s.LadderLampY[k], s.LadderLampZ[k], s.RiskLightsTextureIsPage != 0);
  }
}

}  // namespace game
