// The risk ladder: a column (or two) of steps that grow from step to step.
// While the offer blinks the player may risk the amount: with even chances
// it climbs one step or is lost. It is collected when the blinks run out,
// on a click on a collect button, or at the top of a column.
#include <algorithm>
#include <cstdlib>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Risk.h"
#include "platform/checked.h"
#include "platform/random.h"
#include "state/u_Variables.h"

namespace game {

namespace {

// A blink count that makes the offer collect in the same tick.
constexpr std::uint8_t kCollectNow = 255;

int StepCount() { return std::min<int>(MachineState.LadderStepCount, kLadderLampMax); }

// The ladder value of step i, 0 outside the steps in use.
std::int32_t StepValue(int i) {
  if (i < 0 || i >= StepCount()) return 0;
  return MachineState.RiskLadder[static_cast<std::size_t>(i)];
}

bool InRisk() {
  const auto& s = MachineState;
  return s.PlayState == (s.IsLeverMachine != 0 ? std::uint8_t{lsRisk} : std::uint8_t{dsRisk});
}

// A deadline; the simulation's disc games run without any.
void SetDeadline(std::int64_t ms) {
  if (MachineState.IsLeverMachine == 0 && shell::GameMode == shell::gmSimulation) return;
  MachineState.MachineTimers[StateTimer] = Now() + ms;
}

}  // namespace

bool IsTopRiskPosition(int position) {
  const int count = StepCount();
  const int p = std::abs(position);
  return p == count / 2 + 1 || p >= count + 1;
}

int LastStepWithValue(std::int32_t value, bool specialGames) {
  int found = -1;
  for (int i = 0; i < StepCount(); ++i) {
    const std::int32_t v = StepValue(i);
    if ((specialGames ? v / 1000 : v) == value) found = i;
  }
  return found;
}

bool TMainGame::RiskStepExceedsCap() {
  const auto& s = MachineState;
  const int index = std::abs(static_cast<int>(s.RiskPosition)) - 1;
  if (index < 0 || index >= StepCount()) return false;
  return StepValue(index) / 1000 + s.SpecialGamesTarget > s.SpecialGamesCap;
}

void TMainGame::UpdateRisk() {
  auto& s = MachineState;
  const bool lever = s.IsLeverMachine != 0;
  auto& timer = s.MachineTimers[StateTimer];

  // 1. Risk, once the first blink has happened. An offer already marked for
  // collecting (a top step or the simulation's light run) is not risked.
  if (ActionButtonPressed() && s.RiskBlinkCount != 0 && s.RiskBlinkCount != kCollectNow) {
    const int r = platform::Random(100);
    if (r < 50) {
      s.ReelLamps[1] = 0;
      s.RiskPosition = static_cast<std::int8_t>(std::abs(static_cast<int>(s.RiskPosition)) + 1);
      s.RiskBlinkCount = 0;
      s.RiskValue = StepValue(s.RiskPosition - 2);
      SetDeadline(static_cast<std::int64_t>(s.WinDelay) * 100);
      if (IsTopRiskPosition(s.RiskPosition)) {
        s.RiskBlinkCount = kCollectNow;
        if (lever) timer = Now() + 500;
      } else {
        PlaySlot(sndRiskWon);
      }
    } else {
      s.ReelLamps[1] = 0;
      s.RiskPosition = static_cast<std::int8_t>(-std::abs(static_cast<int>(s.RiskPosition)));
      s.RiskValue = 0;
      SetDeadline(lever ? 500 : 1000);
      if (lever) {
        s.PlayState = lsRiskEnd;
        s.HoldsAllowed = 0;
        s.CurrentWin = 0;
      } else {
        s.PlayState = dsSettleAfterRisk;
      }
      StopSlot(sndRiskBlink);
      PlaySlot(sndRiskLost);
    }
  }

  // 2. Blink, at the pitch of the position (a tone of 0 is the sound's own rate).
  if (DeadlinePassed(timer)) {
    const int tone = s.RiskPosition > 0 ? s.RiskPosition + 1 : 1;
    if (tone >= 0 && tone <= 25) SetSlotFrequency(sndRiskBlink, s.RiskToneTable[tone]);
    PlaySlot(sndRiskBlink);
    SetDeadline(s.RiskBlinkMs);
    s.RiskPosition = static_cast<std::int8_t>(-s.RiskPosition);
    // A count marked for collecting stays marked.
    if (s.RiskBlinkCount != kCollectNow) s.RiskBlinkCount = static_cast<std::uint8_t>(s.RiskBlinkCount + 1);
  }

  // 3. A step worth more special games than the cap allows ends the offer.
  bool silent = false;
  if (RiskStepExceedsCap()) {
    s.RiskBlinkCount = kCollectNow;
    silent = true;
  }

  // 4. The collect lamp and buttons.
  if (s.RiskBlinkCount != 0 && InRisk()) {
    s.ReelLamps[1] = s.RiskPosition != 0 ? 1 : 0;
    bool overCollect = false;
    if (lever) {
      for (std::size_t b = 0; b <= 4; ++b) overCollect = overCollect || s.PickFlags[b] != 0;
    } else {
      overCollect = s.PickFlags[1] != 0;
    }
    if (ClickEvent() && overCollect) s.RiskBlinkCount = kCollectNow;
  }

  // 5. Collect.
  if (s.RiskBlinkCount >= s.RiskMaxBlinks && InRisk()) {
    s.ReelLamps[1] = 0;
    if (s.RiskPosition != 0) {
      int p = std::abs(static_cast<int>(s.RiskPosition)) - 1;
      if (p == 9) p = 0;
      s.RiskPosition = static_cast<std::int8_t>(p);
    }
    if (lever) {
      s.PlayState = lsRiskEnd;
      s.CurrentWin = s.RiskValue;
    } else {
      s.PlayState = dsSettleAfterRisk;
      SetDeadline(1000);
      const std::int32_t cents = s.RiskValue % 1000;
      // A simulated game books its money apart from the credit.
      if (shell::GameMode == shell::gmSimulation) {
        SimulationMoney = platform::CheckedAdd<std::int32_t>(SimulationMoney, cents);
      } else {
        s.CreditTarget = platform::CheckedAdd(s.Credit, cents);
      }
      s.SpecialGamesTarget = static_cast<std::uint16_t>(
          std::clamp<std::int32_t>(s.RiskValue / 1000 + s.SpecialGamesCurrent, 0, 65535));
      if (CompetitionMode != 0) {
        CompetitionPoints = static_cast<std::uint16_t>(std::clamp<std::int32_t>(CompetitionPoints + cents / 10, 0, 65535));
      }
    }
    if (!silent) {
      StopSlot(sndRiskBlink);
      PlaySlot(sndCollect);
    }
  }
}

}  // namespace game
