// The lever machine's play: the bet, the lever pull, the reels starting and
// stopping one by one, the evaluation, the risk ladder or the nudges, the
// booking and count-up of the win, the idle fade and the cash-out. One tick
// per frame; each state waits for its deadline in ms, except the lever, the
// nudge steps and the fades, which move at a rate per second.
#include <algorithm>
#include <cstdlib>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Risk.h"
#include "platform/checked.h"
#include "platform/random.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace game {

namespace {

// From frame 0 to 60, the pull in lsLeverPull, takes 0.3 seconds; the way on to 100 takes another
// 0.2.
constexpr float kLeverSpeed = 200.0f;   // animation frames per second
// On a reel with 20 positions one step is 18 degrees and takes 0.15 seconds.
constexpr float kNudgeSpeed = 120.0f;   // degrees per second
// A full fade from 255 to 0 takes about half a second.
constexpr float kWinFadeSpeed = 500.0f;
// Going from 0 to 255 takes about 0.2 seconds.
constexpr float kIdleFadeSpeed = 1300.0f;
constexpr int kHoldFlag = 19;  // pick flags 19..24: reel holds

TMachineState& S() { return MachineState; }
// One deadline is shared by all states. A state sets it for the state that follows, so changing
// PlayState without setting it lets the old deadline apply.
std::int64_t& Timer() { return MachineState.MachineTimers[StateTimer]; }
// Capped at five, the number of reels the fixed loops below also assume, which keeps the hold
// flags within 19 to 23.
int ReelCount() { return std::min<int>(MachineState.LeverReelCount, 5); }
bool Held(int reel) { return MachineState.PickFlags[static_cast<std::size_t>(kHoldFlag + reel)] != 0; }
bool Money() { return MachineState.MoneyMode != 0; }

// The hook may be unset; the lever then still counts its frames, because the states depend on
// LeverAngle and not on the drawing.
void Pose(float frame) {
  if (PoseLever) PoseLever(frame);
}

void ClearHolds() {
  for (int i = kHoldFlag; i <= 24; ++i) S().PickFlags[static_cast<std::size_t>(i)] = 0;
}

// Which button counts depends on the spot: the left one on the lever or on pick flag 7, the right
// one on the coin slot. Used in lsReady, where the left button has other uses.
bool StartInput() {
  const auto& s = S();
  return KeyDown(kKeySpace) || (MouseDown(0) && (s.PointerOverLever != 0 || s.PickFlags[7] != 0)) ||
         (MouseDown(1) && s.PointerOverCoinSlot != 0);
}

// Skips the wait after a game. Unlike StartInput it takes either button on the coin slot and
// ignores the lever.
bool QuickStartInput() { return KeyDown(kKeySpace) || (LeftOrRightDown() && S().PointerOverCoinSlot != 0); }

// Ends what RateLeverStops began for a jackpot. Each way out of a paid win calls it, otherwise the
// looping sound would go on; repeated calls do no harm.
void JackpotEnd() {
  S().JackpotHit = 0;
  if (S().JackpotSignPresent != 0) StopSlot(sndJackpot);
}

bool AnyReelSpins() {
  for (int i = 0; i < ReelCount(); ++i) {
    if (S().ReelSpinning[static_cast<std::size_t>(i)] != 0) return true;
  }
  return false;
}

bool NudgeStepUnderway() {
  for (int i = 0; i < ReelCount(); ++i) {
    if (NudgeState.NudgeDirection[static_cast<std::size_t>(i)] != 0) return true;
  }
  return false;
}

// Called before a nudge round and after it, so that no reel starts with an old direction or a
// half-finished offset.
void ClearNudgeReels() {
  NudgeState.NudgeDirection.fill(0);
  NudgeState.NudgeOffset.fill(0.0f);
  NudgeState.NudgeTarget.fill(0);
}

// The sign of NudgeCountStepMs is only a sound switch: -120 counts at the same pace as 120, but
// lsNudgeCount ticks only for values of 1 or more.
std::int64_t NudgeStepMs() { return std::abs(static_cast<int>(NudgeState.NudgeCountStepMs)); }

}  // namespace

void TMainGame::UpdateLeverMachine() {
  auto& s = S();
  switch (s.PlayState) {
    case lsSettle:
      if (DeadlinePassed(Timer())) {
        s.PlayState = lsReady;
        Timer() = Now() + 500;
        s.PayoutRequested = 0;
      }
      break;

    case lsReady:
      CheckPayoutLeverMachine();
      if (s.PayoutRequested != 0) s.PlayState = lsPayout;
      s.ReadyLamp = 1;
      ChangeBet();
      if (Money() && CoinKeyWasDown == 0) InsertCoinLeverMachine();
      if (StartInput() && (!Money() || s.Credit >= s.Bet)) {
        if (s.JackpotMax >= 1) {
          s.JackpotCurrent = std::min(platform::CheckedAdd(s.JackpotCurrent, s.Bet / 5), s.JackpotMax);
        }
        s.PlayState = lsDebit;
      }
      break;

    case lsDebit: {
      s.ReadyLamp = 0;
      // The bet comes off the target, so a coin still being counted is kept.
      if (Money()) s.CreditTarget -= s.Bet;
      PlaySlot(sndGameStart);
      if (!screen::MenuLines[1].Text.empty()) {
        for (int i = 1; i <= 4; ++i) screen::MenuLines[i].Text.clear();
        screen::ParseLinePlacement("1-20,2-20,3-20,4-20,");
        screen::ParseLineActions("011-A0000,021-A0000,031-A0000,041-A0000,");
      }
      ScatterTrayCoins(false);
      s.PlayState = lsLeverPull;
      s.LeverAngle = 0;
      s.TotalBet += s.Bet;
      s.NetResult -= s.Bet;
      UpdateStatisticsLines();
      if (s.BetLevel != s.PreviousBetLevel && s.HoldsSurviveBetChange == 0) {
        s.HoldsAllowed = 0;
        ClearHolds();
      }
      s.PreviousBetLevel = s.BetLevel;
      break;
    }

    case lsLeverPull:
      s.LeverAngle += kLeverSpeed * Elapsed();
      if (s.LeverAngle > 60.0f) s.PlayState = lsReelStart;
      Pose(s.LeverAngle);
      UpdateStatisticsLines();
      break;

    case lsReelStart: {
      if (s.LeverAngle > 1.0f) {
        s.LeverAngle += kLeverSpeed * Elapsed();
        if (s.LeverAngle > 100.0f) s.LeverAngle = 0;
        Pose(s.LeverAngle);
      }
      // The first reel starts in the state's first tick, whatever deadline
      // the ready state left behind; the others one start interval apart.
      if (DeadlinePassed(Timer()) || !AnyReelSpins()) {
        for (int i = 0; i < ReelCount(); ++i) {
          const auto r = static_cast<std::size_t>(i);
          if (s.ReelSpinning[r] == 0 && !Held(i)) {
            s.ReelSpinning[r] = 1;
            PlaySlot(sndReelStart);
            if (!SlotPlaying(sndSpinLoop)) PlayLooping(sndSpinLoop);
            Timer() = Now() + s.ReelStartIntervalMs;
            break;
          }
        }
      }
      bool allGoing = true;
      for (int i = 0; i < ReelCount(); ++i) {
        if (s.ReelSpinning[static_cast<std::size_t>(i)] == 0 && !Held(i)) allGoing = false;
      }
      if (s.LeverAngle < 1.0f && allGoing) {
        s.PlayState = lsReelStop;
        Timer() = Now() + (AnyReelSpins() ? 2000 : 200);
        for (std::size_t i = 0; i < 5; ++i) {
          if (s.HoldsAllowed == 0 || s.ReelSpinning[i] != 0) {
            PrepareStopWobble(ReelSpinAnim[i]);
          } else {
            ReelSpinAnim[i].SwingsLeft = 0;
          }
        }
      }
      break;
    }

    case lsReelStop:
      if (DeadlinePassed(Timer())) {
        for (int i = 0; i < ReelCount(); ++i) {
          const auto r = static_cast<std::size_t>(i);
          if (s.ReelSpinning[r] == 0) continue;
          PlaySlot(sndReelStop);
          s.StopPositions[r] = static_cast<std::uint8_t>(platform::Random(s.PositionsPerReel[r]));
          SetReelAngleFromStop(i);
          s.ReelSpinning[r] = 0;
          break;
        }
        if (AnyReelSpins()) {
          Timer() = Now() + 400;
        } else {
          s.PlayState = lsEvaluate;
          Timer() = Now() + 200;
          StopSlot(sndSpinLoop);
        }
      }
      break;

    case lsEvaluate:
      if (DeadlinePassed(Timer())) {
        s.RiskPosition = 0;
        if (s.HoldsAfterUnheldGameOnly == 0) {
          s.HoldsAllowed = s.HoldsAllowed != 0 ? 0 : 1;
        } else {
          bool anyHeld = false;
          for (int i = kHoldFlag; i <= 24; ++i) anyHeld = anyHeld || s.PickFlags[static_cast<std::size_t>(i)] != 0;
          s.HoldsAllowed = anyHeld ? 0 : 1;
        }
        ClearHolds();
        RateLeverStops(true);
      }
      break;

    case lsRiskOffer:
      if (DeadlinePassed(Timer())) {
        const int i = LastStepWithValue(s.CurrentWin, false);
        s.ReelLamps[1] = 0;
        if (i >= 0) {
          s.RiskPosition = static_cast<std::int8_t>(i + 2);
          s.RiskValue = s.RiskLadder[static_cast<std::size_t>(i)];
          s.RiskBlinkCount = 0;
          StopSlot(sndRunLoop);
          Timer() = Now() + 300;
          s.PlayState = IsTopRiskPosition(s.RiskPosition) ? lsPay : lsRiskWait;
        } else {
          s.RiskPosition = 0;
          s.PlayState = lsPay;
          StopSlot(sndRunLoop);
          PlaySlot(sndCollect);
        }
      }
      break;

    case lsRiskWait:
      if (DeadlinePassed(Timer())) s.PlayState = lsRisk;
      break;

    case lsRisk:
      UpdateRisk();
      break;

    case lsRiskEnd:
      if (DeadlinePassed(Timer())) s.PlayState = lsPay;
      break;

    case lsNudgeWait: {
      bool still = true;
      for (int i = 0; i < ReelCount(); ++i) still = still && ReelSpinAnim[static_cast<std::size_t>(i)].SwingsLeft <= 0;
      if (DeadlinePassed(Timer()) && still) {
        const int max = std::min<int>(NudgeState.MaxNudges, 15);
        const int r = platform::Random(NudgeState.NudgeThreshold[static_cast<std::size_t>(max)] + 1);
        int c = 0;
        for (int k = 0; k <= max; ++k) {
          if (r >= NudgeState.NudgeThreshold[static_cast<std::size_t>(k)]) c = k;
        }
        NudgeState.NudgesLeft = static_cast<std::uint8_t>(c);
        NudgeState.NudgesShown = 0;
        s.PlayState = lsNudgeCount;
        Timer() = Now() + NudgeStepMs();
        PlaySlot(sndLightTick);
      }
      break;
    }

    case lsNudgeCount:
      if (DeadlinePassed(Timer())) {
        auto& n = NudgeState;
        n.NudgesShown = static_cast<std::uint8_t>(n.NudgesShown + 1);
        Timer() = Now() + NudgeStepMs();
        if (n.NudgesShown == n.NudgesLeft || (n.NudgesShown == n.MaxNudges + 1 && n.NudgesLeft == 0)) {
          if (n.NudgesLeft > 0) {
            n.NudgeActive = 1;
            s.PlayState = lsNudging;
            PlayLooping(sndRunLoop);
          } else {
            s.PlayState = lsPay;
          }
        }
        if (n.NudgeActive == 0 && n.NudgeCountStepMs >= 1 && n.NudgesShown <= n.MaxNudges) PlaySlot(sndLightTick);
      }
      break;

    case lsNudging:
      UpdateNudging();
      break;

    case lsNudgeEvaluate:
      if (DeadlinePassed(Timer())) {
        NudgeState.NudgeActive = 0;
        NudgeState.NudgesLeft = 0;
        NudgeState.NudgesShown = 0;
        ClearNudgeReels();
        RateLeverStops(false);
      }
      break;

    case lsPay:
      if (DeadlinePassed(Timer())) PayLeverWin();
      break;

    case lsPointsCount:
      if (DeadlinePassed(Timer())) {
        if (s.TrayCoinCount != s.CurrentWin) {
          Timer() = Now() + 150;
          s.TotalWon += s.Bet;
          s.NetResult += s.Bet;
          s.TrayCoinCount = static_cast<std::uint16_t>(s.TrayCoinCount + 1);
          PlaySlot(sndCoinDrop);
          UpdateStatisticsLines();
        } else if (s.CurrentWin != 0) {
          Timer() = Now() + 800;
          s.PlayState = lsWinShow;
        } else {
          Timer() = Now() + 200;
          s.PlayState = lsIdle;
          s.CurrentWin = 0;
          JackpotEnd();
        }
      }
      break;

    case lsCreditCount:
      if (s.Credit == s.CreditTarget) {
        Timer() = Now() + 200;
        s.PlayState = lsIdle;
        s.CurrentWin = 0;
        JackpotEnd();
        UpdateStatisticsLines();
      }
      break;

    case lsWinShow:
      if (DeadlinePassed(Timer())) {
        JackpotEnd();
        if (QuickStartInput()) {
          s.WinFade = -0.5f;
          s.ReadyLamp = 1;
          s.CurrentWin = 0;
          s.RiskPosition = 0;
          s.RiskValue = 0;
        }
        s.WinFade -= kWinFadeSpeed * Elapsed();
        if (s.WinFade <= 0.0f) {
          s.WinFade = 0;
          Timer() = 0;
          s.PlayState = lsIdle;
          s.CurrentWin = 0;
        }
      }
      break;

    case lsIdle: {
      s.RiskPosition = 0;
      s.RiskValue = 0;
      if (QuickStartInput() && (!Money() || s.Credit >= s.Bet)) {
        s.WinFade = -0.5f;
        Timer() = 0;
        s.PlayState = lsDebit;
        s.CurrentWin = 0;
        s.ReadyLamp = 1;
      }
      s.IdleFade += kIdleFadeSpeed * Elapsed();
      if (s.IdleFade > 255.0f) {
        s.IdleFade = 255.0f;
        s.PlayState = lsSettle;
      }
      if (s.PlayState != lsIdle) {
        if (Money() && s.Credit < s.Bet) SetHelpLines();
        if (s.JackpotMax >= 1 && s.JackpotCurrent < s.JackpotStart) s.JackpotCurrent = s.JackpotStart;
      }
      break;
    }

    case lsPayout:
      if (DeadlinePassed(Timer())) {
        const bool done = !Money() ||  // points mode has no credit to count out
                          (s.PayoutToKeepAmount != 0 && s.Credit == s.KeepAmount * 100) ||
                          (s.PayoutToKeepAmount == 0 && s.Credit == 0);
        if (done) {
          s.RiskPosition = 0;
          JackpotEnd();
          s.WinFade -= kWinFadeSpeed * Elapsed();
          if (s.WinFade <= 0.0f) {
            s.PayoutToKeepAmount = 0;
            s.WinFade = 0;
            s.PayoutRequested = 0;
            s.PlayState = lsIdle;
          }
        } else {
          s.PayoutRequested = 1;
          s.CreditTarget = s.PayoutToKeepAmount != 0 ? s.KeepAmount * 100 : 0;
          s.WinFade = 255;
          Timer() = Now() + 500;
        }
      }
      break;

    default:
      break;
  }
}

// Evaluates the stops and sends the game on. A jackpot comes first and skips both risk and nudges;
// then a win on a machine with a ladder; then the nudges, but only straight after a spin;
// everything else is paid.
void TMainGame::RateLeverStops(bool afterSpin) {
  auto& s = S();
  s.IdleFade = 0;
  s.CurrentWin = EvaluateSpin(true);
  if (s.CurrentWin >= 1 && s.JackpotHit == 0) PlaySlot(sndWin);
  // The next state waits for this; a jackpot gets one more second.
  Timer() = Now() + s.EvaluationDelayMs + (s.JackpotHit != 0 ? 1000 : 0);
  if (s.JackpotHit != 0) {
    s.PlayState = lsPay;
    if (s.JackpotSignPresent != 0) PlayLooping(sndJackpot);
  } else if (s.HasRiskLadder != 0 && s.CurrentWin >= 1) {
    s.PlayState = lsRiskOffer;
  } else if (afterSpin && NudgeState.MaxNudges > 0) {
    ClearNudgeReels();
    s.PlayState = lsNudgeWait;
  } else {
    s.PlayState = lsPay;
  }
}

// First moves the reels underway, then accepts new clicks, and last decides whether the round is
// over. Several reels may move at the same time.
void TMainGame::UpdateNudging() {
  auto& s = S();
  auto& n = NudgeState;
  bool completed = false;
  for (int i = 0; i < ReelCount(); ++i) {
    const auto r = static_cast<std::size_t>(i);
    if (n.NudgeDirection[r] == 0) continue;
    n.NudgeOffset[r] += static_cast<float>(n.NudgeDirection[r]) * kNudgeSpeed * Elapsed();
    const float step = s.PositionsPerReel[r] > 0 ? 360.0f / static_cast<float>(s.PositionsPerReel[r]) : 360.0f;
    // Once past a full step the offset is dropped and the reel set exactly to its target, so the
    // overshoot of a long frame does not add up.
    if (std::abs(n.NudgeOffset[r]) > step) {
      PlaySlot(sndCounterTick);
      n.NudgeOffset[r] = 0;
      n.NudgeDirection[r] = 0;
      s.StopPositions[r] = n.NudgeTarget[r];
      SetReelAngleFromStop(i);
      completed = true;
    }
  }
  // Only a fresh press counts; a held button would otherwise spend one nudge after another.
  if (LeftOrRightDown() && MouseButtonWasDown == 0) {
    if (s.PickFlags[8] != 0 && !n.NudgeAutoEnd) {
      // Giving up the rest does not cut off steps underway; the check at the end still waits for
      // them.
      n.NudgesLeft = 0;
      PlaySlot(sndButton);
    }
    for (int i = 0; i < ReelCount() && n.NudgesLeft > 0; ++i) {
      const auto r = static_cast<std::size_t>(i);
      if (n.NudgeDirection[r] != 0) continue;
      const int positions = std::max<int>(s.PositionsPerReel[r], 1);
      const int pos = s.StopPositions[r];
      int dir = 0;
      if (s.PickFlags[9 + r] != 0) {
        // Wraps at the end of the reel: with 20 positions, 19 is followed by 0, and in the other
        // direction 0 is followed by 19.
        n.NudgeTarget[r] = static_cast<std::uint8_t>(pos + 1 >= positions ? 0 : pos + 1);
        dir = 1;
      } else if (s.PickFlags[14 + r] != 0) {
        n.NudgeTarget[r] = static_cast<std::uint8_t>(pos == 0 ? positions - 1 : pos - 1);
        dir = -1;
      }
      if (dir != 0) {
        n.NudgeDirection[r] = static_cast<std::int8_t>(dir);
        // The nudge is spent when the step starts, not when it is finished.
        n.NudgesLeft = static_cast<std::uint8_t>(n.NudgesLeft - 1);
        PlaySlot(sndButton);
      }
    }
  }
  if (n.NudgeAutoEnd && completed && n.NudgeDirection[0] == 0 && EvaluateSpin(true) > 0) n.NudgesLeft = 0;
  // StopPositions changes only when a step completes, so evaluating earlier would miss the last
  // nudge.
  if (n.NudgesLeft == 0 && !NudgeStepUnderway()) {
    s.PlayState = lsNudgeEvaluate;
    Timer() = Now() + 300;
    StopSlot(sndRunLoop);
  }
}

void TMainGame::PayLeverWin() {
  auto& s = S();
  s.TrayCoinCount = 0;
  s.WinFade = 255;
  if (Money()) {
    bool higherLevel = false;
    for (int k = s.BetLevel + 1; k <= 8; ++k) higherLevel = higherLevel || s.BetLevelEnabled[k] != 0;
    if (s.JackpotHit != 0 && s.JackpotMax >= 1 && !higherLevel) {
      s.CreditTarget = platform::CheckedAdd(s.Credit, s.JackpotCurrent);
      s.TotalWon += s.JackpotCurrent;
      s.NetResult += s.JackpotCurrent;
      s.JackpotCurrent = 0;
    } else {
      const std::int32_t won = platform::CheckedMul(s.CurrentWin, s.Bet);
      s.CreditTarget = platform::CheckedAdd(s.Credit, won);
      s.TotalWon += won;
      s.NetResult += won;
    }
    if (s.CreditTarget > s.MaxBalance * 100) {
      s.Credit = std::min(s.CreditTarget, 99999);
      s.CreditTarget = s.Credit;
      s.PayoutRequested = 1;
      s.PayoutToKeepAmount = 1;
      UpdateStatisticsLines();
    }
  } else if (s.CurrentWin >= 51) {
    const std::int32_t rest = (s.CurrentWin - 50) * s.Bet;
    s.TotalWon += rest;
    s.NetResult += rest;
    s.CurrentWin = 50;
  }
  if (s.CurrentWin >= 1 && s.NoHoldsAfterWin != 0) s.HoldsAllowed = 0;
  Timer() = Now() + 200;
  if (!Money()) {
    s.PlayState = lsPointsCount;
  } else if (s.PayoutRequested != 0) {
    s.PlayState = lsPayout;
    s.CurrentWin = 0;
  } else {
    s.PlayState = lsCreditCount;
  }
}

}  // namespace game
