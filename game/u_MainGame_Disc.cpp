// The disc machine's play. A game starts by itself whenever the credit
// covers its cost; the three discs start together or one after another and
// stop by themselves or earlier on the lit stop button; the left disc may
// instead be stopped by the machine and offered for one restart. Wins are
// credited in 10-cent units, special games won are added at the end of the
// game, and a credit of 90 dollars or more is paid out completely. The same
// states run the simulation of 1000 games, without sounds and deadlines.
#include <algorithm>
#include <cctype>
#include <string>

#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Risk.h"
#include "platform/checked.h"
#include "platform/random.h"
#include "state/u_Variables.h"

namespace game {

namespace {

constexpr int kLeft = 0, kMiddle = 1, kRight = 2;

TMachineState& S() { return MachineState; }
// One deadline is shared by the states, in the milliseconds of Now(). A state that hands over sets
// it for the next one, so moving such a line changes the wait of the following state.
std::int64_t& Timer() { return MachineState.MachineTimers[StateTimer]; }
bool Simulating() { return shell::GameMode == shell::gmSimulation; }
bool CompetitionOn() { return CompetitionMode != 0 && CompetitionRunning != 0; }

// Deadlines are set only outside the simulation.
void SetDeadline(std::int64_t ms) {
  // In the simulation the old deadline stays; once it has passed, the states that use this helper
  // to wait go straight through.
  if (!Simulating()) Timer() = Now() + ms;
}

bool CountersSettled() {
  const auto& s = S();
  return s.Credit == s.CreditTarget && s.SpecialGamesCurrent == s.SpecialGamesTarget;
}

void StartDisc(int d) { S().ReelSpinning[static_cast<std::size_t>(d)] = 1; }

// The cheat line of this game: the list is active and still has one (the
// byte counter stops at 255).
const std::string* CurrentCheatLine() {
  const auto& s = S();
  if (s.CheatActive == 0 || s.CheatLine == 255 || s.CheatLine >= s.CheatList.size()) return nullptr;
  return &s.CheatList[s.CheatLine];
}

// The forced stop of disc d from the current cheat line, or -1 for a random
// one: no line, or a line that is not six digits or names a stop beyond a
// strip (such a line is passed over).
int CheatStop(int d) {
  const std::string* line = CurrentCheatLine();
  if (line == nullptr) return -1;
  const auto stops = CheatStops(*line);
  return stops ? (*stops)[static_cast<std::size_t>(d)] : -1;
}

// Stops disc d, from the cheat list when allowed and a line is there.
void StopDisc(int d, bool cheatAllowed) {
  auto& s = S();
  const auto r = static_cast<std::size_t>(d);
  PlaySlot(sndReelStop);
  s.ReelSpinning[r] = 0;
  const int cheat = cheatAllowed ? CheatStop(d) : -1;
  s.StopPositions[r] = static_cast<std::uint8_t>(cheat >= 0 ? cheat : platform::Random(s.PositionsPerReel[r]));
  SetReelAngleFromStop(d);
  // A press still waiting out its reaction delay belongs to this disc.
  s.ReactionSeconds = 0;
}

void PrepareDiscWobbles() {
  for (std::size_t d = 0; d < 3; ++d) PrepareStopWobble(ReelSpinAnim[d]);
}

}  // namespace

void TMainGame::UpdateDiscMachine() {
  auto& s = S();
  const bool sim = Simulating();
  // The cash-out checks of the stop states and of the states after the stops.
  if (!sim) {
    if (s.PlayState >= dsStopLeftFirst && s.PlayState <= dsStopMiddle) CheckPayoutDiscMachine(true);
    switch (s.PlayState) {
      case dsEvaluate:
      case dsPay:
      case dsSettleCounters:
      case dsSettleAfterRisk:
      case dsAddBonus:
      case dsRoundEnd:
        CheckPayoutDiscMachine(false);
        break;
      default:
        break;
    }
  }

  switch (s.PlayState) {
    case dsSettle:
      if (DeadlinePassed(Timer())) {
        s.PlayState = dsReady;
        Timer() = Now() + 500;
        s.ReadyLamp = 1;
      }
      break;

    case dsReady: {
      if (!sim) {
        if (s.Credit > 0 && s.Credit < s.CostPerGame) CheckPayoutDiscMachine(true);
        if (CompetitionMode == 0 && CoinKeyWasDown == 0) InsertCoinDiscMachine();
      }
      const bool start =
          sim || (DeadlinePassed(Timer()) && s.Credit >= s.CostPerGame && s.Credit >= s.CreditTarget);
      if (!start) {
        s.PayoutRequested = 0;
        break;
      }
      // The start sound loops for as long as games follow one another.
      if (!SlotPlaying(sndGameStart)) {
        PlaySlot(sndReelStart);
        PlayLooping(sndGameStart);
      }
      s.ReadyLamp = 0;
      s.SpinAngle = 0;
      PrepareDiscWobbles();
      s.ReactionSeconds = 0;
      if (s.ReelStartIntervalMs > 0 && !sim) {
        StartDisc(s.DiscStartOrder == 2 ? kRight : kLeft);
        s.PlayState = dsReelStart;
        Timer() = Now() + s.ReelStartIntervalMs;
      } else {
        StartDisc(kLeft);
        StartDisc(kMiddle);
        StartDisc(kRight);
        s.PlayState = dsDebit;
        Timer() = Now() + (sim ? 200 : 900);
      }
      PlaySlot(sndReelStart);
      if (!SlotPlaying(sndSpinLoop)) PlayLooping(sndSpinLoop);
      break;
    }

    case dsReelStart:
      if (DeadlinePassed(Timer())) {
        PlaySlot(sndReelStart);
        StartDisc(s.DiscStartOrder != 0 ? kMiddle : kRight);
        Timer() = Now() + s.ReelStartIntervalMs;
        s.PlayState = dsReelStartLast;
      }
      break;

    case dsReelStartLast:
      if (DeadlinePassed(Timer())) {
        PlaySlot(sndReelStart);
        StartDisc(kLeft);
        StartDisc(kMiddle);
        StartDisc(kRight);
        Timer() = Now() + 200;
        s.PlayState = dsDebit;
      }
      break;

    case dsDebit:
      s.InSpecialGame = s.SpecialGamesCurrent > 0 ? 1 : 0;
      if (DeadlinePassed(Timer())) {
        if (CompetitionOn()) CompetitionGameNo = static_cast<std::uint16_t>(CompetitionGameNo + 1);
        if (s.LeftDiscRestart != 0) {
          s.PlayState = dsStopLeftFirst;
        } else {
          s.PlayState = dsStopLeft;
          s.ReelLamps[0] = 1;
        }
        if (sim) {
          SimulationMoney -= s.CostPerGame;
        } else {
          Timer() = Now() + 1600;
          s.CreditTarget = s.Credit - s.CostPerGame;
        }
      }
      break;

    case dsStopLeftFirst:
      if (DeadlinePassed(Timer()) && s.CreditTarget == s.Credit) {
        StopDisc(kLeft, true);
        s.ReelLamps[0] = 1;
        SetDeadline(2000);
        s.PlayState = dsRestartWindow;
      }
      break;

    case dsRestartWindow:
      if (ActionButtonPressed()) {
        StartDisc(kLeft);
        PrepareStopWobble(ReelSpinAnim[kLeft]);
        s.ReelLamps[0] = 0;
        SetDeadline(500);
        s.PlayState = dsWaitRight;
      } else if (DeadlinePassed(Timer())) {
        s.ReelLamps[0] = 0;
        SetDeadline(500);
        s.PlayState = dsWaitRight;
      }
      break;

    case dsStopLeft: {
      const bool press = ActionButtonPressed();
      if (DeadlinePassed(Timer()) || press) {
        StopDisc(kLeft, true);
        s.ReelLamps[0] = 0;
        SetDeadline(500);
        s.PlayState = dsWaitRight;
      }
      break;
    }

    case dsWaitRight:
      if (DeadlinePassed(Timer())) {
        s.ReelLamps[2] = 1;
        SetDeadline(2000);
        s.PlayState = dsStopRight;
      }
      break;

    case dsStopRight: {
      const bool press = ActionButtonPressed();
      if (DeadlinePassed(Timer()) || press) {
        StopDisc(kRight, CompetitionMode == 0);
        s.ReelLamps[2] = 0;
        SetDeadline(500);
        s.PlayState = s.ReelSpinning[kLeft] != 0 ? dsWaitLeftAgain : dsWaitMiddle;
      }
      break;
    }

    case dsWaitLeftAgain:
      if (DeadlinePassed(Timer())) {
        SetDeadline(1500);
        s.PlayState = dsStopLeftAgain;
      }
      break;

    case dsStopLeftAgain:
      if (DeadlinePassed(Timer())) {
        StopDisc(kLeft, false);
        SetDeadline(500);
        s.PlayState = dsWaitMiddle;
      }
      break;

    case dsWaitMiddle:
      if (DeadlinePassed(Timer())) {
        s.ReelLamps[1] = 1;
        SetDeadline(2000);
        s.PlayState = dsStopMiddle;
      }
      break;

    case dsStopMiddle: {
      const bool press = ActionButtonPressed();
      if (DeadlinePassed(Timer()) || press) {
        const bool cheatUsed = CurrentCheatLine() != nullptr;
        StopDisc(kMiddle, true);
        if (cheatUsed) s.CheatLine = static_cast<std::uint8_t>(s.CheatLine + 1);
        StopSlot(sndSpinLoop);
        s.ReelLamps[1] = 0;
        SetDeadline(2000);
        s.PlayState = dsEvaluate;
      }
      break;
    }

    case dsEvaluate:
      if (DeadlinePassed(Timer())) {
        const int w = EvaluateSpin(true);
        const bool lightRun = s.PlayState == dsLightRunStart;
        if (w > 0 && !lightRun) PlaySlot(sndWin);
        if (lightRun) {
          if (sim) {
            Timer() = Now() - 1;
          } else {
            Timer() = Now() + 1500;
          }
          PlaySlot(sndLightTick);
        } else if (sim) {
          s.PlayState = dsPay;
        } else {
          Timer() = Now() + 1000;
          if (s.HasRiskLadder != 0 && s.RiskPosition != 0) {
            s.PlayState = dsRisk;
            Timer() = Now() + s.EvaluationDelayMs;
          } else {
            s.PlayState = dsPay;
          }
        }
      }
      break;

    case dsLightRunStart:
      if (DeadlinePassed(Timer())) {
        if (s.SpecialGamesCurrent > 0) {
          s.SpecialGamesCurrent = static_cast<std::uint16_t>(s.SpecialGamesCurrent - 1);
          s.SpecialGamesTarget = static_cast<std::uint16_t>(std::max(0, s.SpecialGamesTarget - 1));
        }
        if (sim) {
          PickLightTarget(true);
          Timer() = Now() - 1;
          s.PlayState = dsLightRunResult;
        } else {
          StopSlot(sndLightTick);
          PlayLooping(sndRunLoop);
          Timer() = Now() + static_cast<std::int64_t>(s.LightSteps) * s.LightStepMs;
          s.MachineTimers[LightStepTimer] = Now() - 1;
          s.PlayState = dsLightRun;
        }
      }
      break;

    case dsLightRun: {
      const bool press = ActionButtonPressed();
      if (DeadlinePassed(Timer()) || press) {
        PickLightTarget(true);
        s.LightLamp = 0;
        SetDeadline(1000);
        StopSlot(sndRunLoop);
        s.PlayState = dsLightRunResult;
      } else if (DeadlinePassed(s.MachineTimers[LightStepTimer])) {
        PickLightTarget(false);
        s.LightLamp = 255;
        s.MachineTimers[LightStepTimer] = Now() + s.LightStepMs;
      }
      break;
    }

    case dsLightRunResult:
      if (DeadlinePassed(Timer())) {
        const bool hasTarget = s.LightSelected < std::min<int>(s.LightTargetCount, 14);
        const int award = hasTarget ? s.LightTargetAward[s.LightSelected] : 0;
        const int step = hasTarget ? LastStepWithValue(award, true) : -1;
        s.ReelLamps[1] = 0;
        if (step < 0) {
          s.RiskPosition = 0;
          s.SpecialGamesTarget = static_cast<std::uint16_t>(std::min(award + s.SpecialGamesCurrent, 65535));
          SetDeadline(1000);
          StopSlot(sndRunLoop);
          PlaySlot(sndCollect);
          s.PlayState = dsSettleAfterRisk;
        } else {
          s.RiskPosition = static_cast<std::int8_t>(step + 2);
          s.RiskValue = s.RiskLadder[static_cast<std::size_t>(step)];
          s.RiskBlinkCount = 0;
          if (IsTopRiskPosition(s.RiskPosition) || sim) s.RiskBlinkCount = 255;
          StopSlot(sndRunLoop);
          SetDeadline(1000);
          s.PlayState = dsRisk;
        }
        s.LightSelected = 255;
      }
      break;

    case dsRisk:
      UpdateRisk();
      break;

    case dsPay:
      if (DeadlinePassed(Timer())) {
        s.PlayState = dsSettleCounters;
        const int w = EvaluateSpin(false);
        if (sim) {
          SimulationMoney += w * 10;
        } else {
          s.CreditTarget = platform::CheckedAdd(s.Credit, w * 10);
          Timer() = Now() + 1000;
        }
      }
      break;

    case dsSettleCounters:
    case dsSettleAfterRisk: {
      const bool afterRisk = s.PlayState == dsSettleAfterRisk;
      if (afterRisk && s.SpecialGamesCurrent > s.SpecialGamesCap) {
        s.SpecialGamesPending = 0;
        s.SpecialGamesTarget = s.SpecialGamesCap;
      }
      if (!DeadlinePassed(Timer()) || !CountersSettled()) break;
      if (s.PayoutRequested == 1 && s.Credit > 0) {
        s.CreditTarget = 0;
        break;
      }
      s.PlayState = dsAddBonus;
      s.ReadyLamp = 1;
      if (afterRisk) s.RiskPosition = 0;
      const int n = s.SpecialGamesCurrent;
      if (n > 0 && (!afterRisk || s.InSpecialGame != 0)) {
        bool useUp = n >= 2;
        if (n == 1) {
          if (s.LastSpecialNeedsWin == 0 && s.LastSpecialNeedsHighSymbol == 0) {
            useUp = true;
          } else {
            const auto middle = s.ReelStrips[1][std::min<std::size_t>(s.StopPositions[1], kStripPositions - 1)];
            useUp = s.LastGameWon != 0 &&
                    (s.LastSpecialNeedsWin != 0 || (s.LastSpecialNeedsHighSymbol != 0 && middle > 96));
          }
        }
        if (useUp) {
          s.SpecialGamesTarget = static_cast<std::uint16_t>(n - 1);
          if (sim) s.SpecialGamesCurrent = static_cast<std::uint16_t>(n - 1);
        }
      }
      break;
    }

    case dsAddBonus:
      if (s.SpecialGamesTarget == s.SpecialGamesCurrent) {
        if (s.SpecialGamesPending > 0) {
          const int raised = std::min<int>(s.SpecialGamesCurrent + s.SpecialGamesPending, s.SpecialGamesCap);
          s.SpecialGamesTarget = static_cast<std::uint16_t>(std::max<int>(raised, 0));
          if (sim) s.SpecialGamesCurrent = s.SpecialGamesTarget;
        }
        s.PlayState = dsWaitCounters;
      }
      break;

    case dsWaitCounters:
      if (s.SpecialGamesCurrent == s.SpecialGamesTarget) {
        SetDeadline(3000);
        s.PlayState = dsRoundEnd;
      }
      break;

    case dsRoundEnd:
      if (!sim && s.PayoutRequested != 0 && s.CreditTarget > 0) s.CreditTarget = 0;
      if (!CountersSettled()) break;
      if (!sim && CompetitionMode == 0 && CoinKeyWasDown == 0) InsertCoinDiscMachine();
      ClearCompletedSeriesGroups();
      UpdateSpecialGameLamps(true);
      if (sim) SimulationGames += 1;
      if (s.Credit < kDiscCoinLimit) {
        if (DeadlinePassed(Timer())) {
          s.PlayState = dsReady;
          s.SpecialGamesPending = 0;
          s.ReelSpinning[0] = s.ReelSpinning[1] = s.ReelSpinning[2] = 0;
          s.ReelLamps.fill(0);
          s.PayoutRequested = 0;
          if (s.Credit < s.CostPerGame) {
            StopSlot(sndGameStart);
            PlaySlot(sndLowCredit);
          }
        }
      } else {
        s.CreditTarget = 0;
        if (CompetitionMode != 0 && s.PayoutRequested == 0) {
          CompetitionPoints = static_cast<std::uint16_t>(
              std::clamp<int>(CompetitionPoints - CompetitionGameNo + kDiscCoinLimit, 0, 65535));
        }
        s.PayoutRequested = 1;
      }
      break;

    default:
      break;
  }
}

void TMainGame::ClearCompletedSeriesGroups() {
  auto& s = S();
  for (int g = 0; g < kSeriesGroupCount; ++g) {
    const int end = s.SeriesGroupEnd[static_cast<std::size_t>(g)];
    if (end == kNoSeriesGroup) continue;
    // Groups lie end to end: with ends 3 and 7, group 1 covers lamps 4 to 7.
    const int first = g == 0 ? 0 : s.SeriesGroupEnd[static_cast<std::size_t>(g - 1)] + 1;
    // An empty range would pass as complete, since the loop below would never turn the flag off,
    // so it is skipped.
    if (end >= kSeriesLampMax || first > end) continue;
    bool all = true;
    for (int i = first; i <= end; ++i) all = all && s.SeriesLampLit[static_cast<std::size_t>(i)] != 0;
    if (all) {
      for (int i = first; i <= end; ++i) s.SeriesLampLit[static_cast<std::size_t>(i)] = 0;
    }
  }
}

void TMainGame::UpdateSpecialGameLamps(bool UseTarget) {
  auto& s = S();
  const int n = UseTarget ? s.SpecialGamesTarget : s.SpecialGamesCurrent;
  for (std::size_t i = 0; i < kSpecialLampMax; ++i) {
    const int g = s.SpecialLampThreshold[i];
    // A lamp with a threshold is lit only while the count equals it. A lamp with only a table
    // entry is lit by EvaluateSpin and stays on until the count is 0.
    if (g > 0 || s.SpecialLampTable[i] == 0) {
      s.SpecialLampLit[i] = (g > 0 && g == n) ? 1 : 0;
    } else if (n == 0) {
      s.SpecialLampLit[i] = 0;
    }
  }
}

void TMainGame::PickLightTarget(bool Final) {
  auto& s = S();
  const int t = std::min<int>(s.LightTargetCount, 14);
  if (t <= 0) {
    // No targets: nothing to light and nothing to award.
    s.LightSelected = 255;
    return;
  }
  if (Final) {
    const int r = platform::Random(s.LightTargetWeight[static_cast<std::size_t>(t - 1)]);
    int chosen = t - 1;
    for (int k = 0; k < t; ++k) {
      // Weights are read as running totals: with 10, 30 and 100, a draw of 25 picks target 1.
      if (r <= s.LightTargetWeight[static_cast<std::size_t>(k)]) {
        chosen = k;
        break;
      }
    }
    s.LightSelected = static_cast<std::uint8_t>(chosen);
  } else {
    const int p = s.LightSelected;
    int next = platform::Random(t);
    if (next == p) next = platform::Random(t);
    // Two repeats in a row fall back to target 0, or 1 when 0 is showing, so the selection changes
    // without an open-ended loop.
    if (next == p) next = p == 0 ? 1 : 0;
    s.LightSelected = static_cast<std::uint8_t>(next);
  }
}

}  // namespace game
