// The lever machine played headless through every branch: money and points
// games, holds, the jackpot, nudges and the risk ladder.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/checked.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_fixtures.h"
#include "tests/support/play_harness.h"

namespace {

using namespace game;
using testsupport::CounterMode;
using testsupport::PlayHarness;
using testsupport::ScriptedRandom;
using Trace = std::vector<std::pair<std::int64_t, int>>;

class LeverPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    h = std::make_unique<PlayHarness>();
    rnd = std::make_unique<ScriptedRandom>();
    h->Load(testsupport::ShippedMachine("CROWN.txt"), "CROWN.txt");
    testsupport::CalmWobble();
    auto& s = MachineState;
    s.MoneyMode = 1;
    s.BetLevel = s.PreviousBetLevel = 4;
    s.Bet = BetOfLevel(4, true);
    s.Credit = s.CreditTarget = 1000;
    s.OneReelStaysUnheld = 0;
    for (int i = 1; i <= 25; ++i) screen::MenuLines[i] = {};
    t0 = h->Now();
  }
  void TearDown() override {
    rnd.reset();
    h.reset();
  }

  // Scripts the draws of one game: the tray coins scattered at its bet,
  // then the three stops, chosen to give a first-line win of w.
  void ScriptScatter() {
    const auto& s = MachineState;
    for (int k = 0; k < 50; ++k) {
      rnd->Expect(s.TrayLimits[1], k % std::max<int>(s.TrayLimits[1], 1)).Expect(s.TrayLimits[3], 0).Expect(360, k);
    }
  }
  std::array<int, 3> ScriptStops(int w) {
    ScriptScatter();
    const auto stops = testsupport::FindStops([w](const TLineWins& x) { return x.W1 == w; });
    for (int i = 0; i < 3; ++i) rnd->Expect(MachineState.PositionsPerReel[static_cast<std::size_t>(i)], stops[static_cast<std::size_t>(i)]);
    return stops;
  }
  // Holds SPACE until the game has started, once the ready state's
  // half-second deadline has passed.
  void StartGame() {
    h->RunUntilState(lsReady, 5000);
    h->RunFor(500);
    h->Hold(kKeySpace);
    h->RunUntilState(lsDebit, 100);
    h->Release(kKeySpace);
  }
  Trace Relative() const {
    Trace out;
    for (auto [t, st] : h->Trace()) out.push_back({t - t0, st});
    return out;
  }

  void MoneyGameGoldenTrace();

  std::unique_ptr<PlayHarness> h;
  std::unique_ptr<ScriptedRandom> rnd;
  std::int64_t t0 = 0;
};

// The money game, with the harness's stand-in for the draw passes or with
// the whole machine scene drawn on the recording device.
void LeverPlay::MoneyGameGoldenTrace() {
  ScriptStops(6);  // bar bar any: not on the ladder, paid at once
  StartGame();
  h->RunUntilState(lsSettle, 20000);
  // Frames of 10 ms: a deadline passes in the first frame after it. Ready
  // 1 s after the start; the lever swings down in 0.3 s; the three reels
  // start 200 ms apart while it swings back; the first reel stops 2 s after
  // the last has started, the others 400 ms apart; the evaluation 200 ms
  // later; the ladder has no step for 6, so the offer pays after the
  // evaluation delay of 600 ms; the credit counts $5 up in five steps.
  const Trace golden{{1010, lsReady},    {1520, lsDebit},  {1530, lsLeverPull},  {1840, lsReelStart},
                     {2270, lsReelStop}, {5100, lsEvaluate}, {5310, lsRiskOffer}, {5920, lsPay},
                     {5930, lsCreditCount}, {6340, lsIdle}, {6540, lsSettle}};
  EXPECT_EQ(Relative(), golden);
  const auto& s = MachineState;
  EXPECT_EQ(s.Credit, 1000 - 100 + 600);
  EXPECT_EQ(s.TotalBet, 100);
  EXPECT_EQ(s.TotalWon, 600);
  EXPECT_EQ(s.NetResult, 500);
  EXPECT_EQ(rnd->Left(), 0u);
  EXPECT_EQ(h->Plays(sndReelStart), 3);
  EXPECT_EQ(h->Plays(sndReelStop), 3);
  EXPECT_EQ(h->Plays(sndGameStart), 1);
  EXPECT_EQ(h->Plays(sndWin), 1);
  EXPECT_EQ(h->Plays(sndCollect), 1);  // no ladder step for 6
  EXPECT_EQ(h->Plays(sndSpinLoop), 1);
  h->RunUntilState(lsReady, 1000);
}

TEST_F(LeverPlay, MoneyGameGoldenTrace) { MoneyGameGoldenTrace(); }

TEST_F(LeverPlay, MoneyGameGoldenTraceWithTheRealScene) {
  h->UseRecordingDevice();
  h->realScene = true;
  MoneyGameGoldenTrace();
}

TEST_F(LeverPlay, PointsGameCountsFiftyBetsAndBooksTheRestAtOnce) {
  auto& s = MachineState;
  s.MoneyMode = 0;
  s.HasRiskLadder = 0;
  s.BetLevel = s.PreviousBetLevel = 3;
  s.Bet = BetOfLevel(3, false);
  ASSERT_EQ(s.Bet, 25);
  ScriptStops(60);  // three sevens
  rnd->Expect(NudgeState.NudgeThreshold[4] + 1, 0);  // without a ladder nudges follow a win too: none
  StartGame();
  h->RunUntilState(lsPointsCount, 20000);
  EXPECT_EQ(s.TotalWon, 10 * 25);  // 60 - 50 bets at once
  EXPECT_EQ(s.CurrentWin, 50);
  const auto counting = h->Now();
  h->RunUntilState(lsWinShow, 20000);
  EXPECT_EQ(s.TrayCoinCount, 50);
  EXPECT_EQ(s.TotalWon, 60 * 25);
  EXPECT_NEAR(static_cast<double>(h->Now() - counting), 210 + 50 * 160, 20);  // 150 ms a bet, in 10 ms frames
  EXPECT_EQ(h->Plays(sndCoinDrop), 50);
  const auto shown = h->Now();
  h->RunUntilState(lsIdle, 5000);
  // 800 ms of show, then a fade of 255 at 500 per second.
  EXPECT_NEAR(static_cast<double>(h->Now() - shown), 810 + 510, 20);
  EXPECT_EQ(s.NetResult, 60 * 25 - 25);
  EXPECT_EQ(s.Credit, 1000);  // points mode leaves the credit alone
  h->RunUntilState(lsReady, 2000);
  EXPECT_EQ(Relative(), (Trace{{1010, lsReady}, {1520, lsDebit}, {1530, lsLeverPull}, {1840, lsReelStart}, {2270, lsReelStop},
                                {5100, lsEvaluate}, {5310, lsNudgeWait}, {5920, lsNudgeCount}, {6370, lsPay},
                                {6460, lsPointsCount}, {14670, lsWinShow}, {15980, lsIdle}, {16180, lsSettle},
                                {16190, lsReady}}));
}

TEST_F(LeverPlay, AllReelsHeldSpinNothingAndEvaluateAfterTheLever) {
  auto& s = MachineState;
  s.HoldsAllowed = 1;
  s.StopPositions = {3, 4, 5, 0, 0};
  rnd->strict = true;
  h->RunUntilState(lsReady, 5000);
  for (int r = 0; r < 3; ++r) {
    h->Point(r);
    h->Frame();
    h->HoldButton(0);
    h->Frame();
    h->ReleaseButton(0);
    h->Frame();
    h->Point(r, false);
  }
  ASSERT_EQ(s.PickFlags[19] + s.PickFlags[20] + s.PickFlags[21], 3);
  ScriptScatter();
  h->Hold(kKeySpace);
  h->RunUntilState(lsReelStart, 1000);
  h->Release(kKeySpace);
  rnd->strict = true;  // no reel may draw a stop
  h->RunUntilState(lsReelStop, 1000);
  const auto back = h->Now();
  h->RunUntilState(lsEvaluate, 1000);
  EXPECT_NEAR(static_cast<double>(h->Now() - back), 200, 15);
  EXPECT_EQ(h->Plays(sndReelStart), 0);
  EXPECT_EQ(h->Plays(sndReelStop), 0);
  h->RunUntil([] { return MachineState.PlayState != lsEvaluate; }, 1000);
  EXPECT_EQ(s.StopPositions[0], 3);
  EXPECT_EQ(s.StopPositions[1], 4);
  EXPECT_EQ(s.StopPositions[2], 5);
  EXPECT_EQ(s.PickFlags[19] + s.PickFlags[20] + s.PickFlags[21], 0);  // holds cleared by the evaluation
  EXPECT_EQ(s.HoldsAllowed, 0);  // a held game offers no holds next
}

TEST_F(LeverPlay, HoldOnlyReelsZeroAndTwoStartsAndStopsReelOne) {
  auto& s = MachineState;
  s.HoldsAllowed = 1;
  s.PickFlags[19] = s.PickFlags[21] = 1;
  s.StopPositions = {7, 0, 9, 0, 0};
  ScriptScatter();
  rnd->Expect(20, 11);
  rnd->strict = true;
  StartGame();
  h->RunUntilState(lsEvaluate, 10000);
  EXPECT_EQ(h->Plays(sndReelStart), 1);
  EXPECT_EQ(h->Plays(sndReelStop), 1);
  EXPECT_EQ(s.StopPositions[0], 7);
  EXPECT_EQ(s.StopPositions[1], 11);
  EXPECT_EQ(s.StopPositions[2], 9);
}

struct JackpotCase {
  int betLevel;
  bool paysDisplay;
};
void PrintTo(const JackpotCase& c, std::ostream* os) {
  *os << "bet level " << c.betLevel << (c.paysDisplay ? ", pays the display" : ", no jackpot");
}
class LeverJackpot : public LeverPlay, public ::testing::WithParamInterface<JackpotCase> {};

TEST_P(LeverJackpot, PaysTheDisplayOnlyAtTheHighestLevel) {
  auto& s = MachineState;
  const auto c = GetParam();
  s.BetLevel = s.PreviousBetLevel = static_cast<std::uint8_t>(c.betLevel);
  s.Bet = BetOfLevel(c.betLevel, true);
  s.Credit = s.CreditTarget = 2000;
  s.JackpotCurrent = 30000;
  s.MaxBalance = 900;  // keep the win below the partial payout
  s.JackpotSignPresent = 1;
  ScriptStops(89);
  rnd->Expect(s.JackpotRange, 50);  // drawn jackpot multiple: 150 bets
  StartGame();
  const std::int32_t afterBet = std::min(30000 + s.Bet / 5, s.JackpotMax);
  h->RunUntilState(lsPay, 20000);
  EXPECT_EQ(s.JackpotHit, 1);
  EXPECT_EQ(h->Plays(sndJackpot), 1);
  h->RunUntilState(lsIdle, 60000);
  if (c.paysDisplay) {
    EXPECT_EQ(s.Credit, 2000 - s.Bet + afterBet);
  } else {
    EXPECT_EQ(s.Credit, 2000 - s.Bet + 150 * s.Bet);
  }
  h->RunUntilState(lsSettle, 1000);
  // Leaving the idle fade: a paid jackpot starts over from its start value.
  EXPECT_EQ(s.JackpotCurrent, c.paysDisplay ? s.JackpotStart : afterBet);
  EXPECT_EQ(s.JackpotHit, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LeverJackpot, ::testing::Values(JackpotCase{3, false}, JackpotCase{5, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.betLevel); });

TEST_F(LeverPlay, NudgeUpMovesTheReelOneStepAndRatesItAgain) {
  auto& s = MachineState;
  s.HasRiskLadder = 0;
  NudgeState.NudgeAutoEnd = false;
  const auto stops = ScriptStops(0);
  // Random(thresholds[4] + 1) = Random(101); 60..84 gives one nudge.
  rnd->Expect(NudgeState.NudgeThreshold[4] + 1, 70);
  StartGame();
  h->RunUntilState(lsNudgeCount, 20000);
  EXPECT_EQ(NudgeState.NudgesLeft, 1);
  h->RunUntilState(lsNudging, 2000);
  EXPECT_EQ(NudgeState.NudgesShown, 1);
  h->Point(9);  // nudge-up of reel 0
  h->Frame();
  h->HoldButton(0);
  h->Frame();
  h->ReleaseButton(0);
  EXPECT_EQ(NudgeState.NudgeDirection[0], 1);
  EXPECT_EQ(NudgeState.NudgesLeft, 0);
  h->RunUntilState(lsNudgeEvaluate, 1000);
  EXPECT_EQ(s.StopPositions[0], (stops[0] + 1) % 20);
  h->RunUntilState(lsPay, 2000);
  h->RunUntilState(lsSettle, 10000);
  EXPECT_EQ(NudgeState.NudgeActive, 0);
  EXPECT_EQ(Relative(), (Trace{{1010, lsReady}, {1520, lsDebit}, {1530, lsLeverPull}, {1840, lsReelStart}, {2270, lsReelStop},
                                {5100, lsEvaluate}, {5310, lsNudgeWait}, {5920, lsNudgeCount}, {6010, lsNudging},
                                {6190, lsNudgeEvaluate}, {6500, lsPay}, {7110, lsCreditCount}, {7120, lsIdle},
                                {7320, lsSettle}}));
}

TEST_F(LeverPlay, NoNudgeDrawnRunsTheLampsOnceAndPays) {
  MachineState.HasRiskLadder = 0;
  ScriptStops(0);
  rnd->Expect(NudgeState.NudgeThreshold[4] + 1, 10);  // below 60: none
  StartGame();
  h->RunUntilState(lsNudgeCount, 20000);
  const auto from = h->Now();
  h->RunUntilState(lsPay, 5000);
  // The lamps run through all four and one more step of 80 ms.
  EXPECT_NEAR(static_cast<double>(h->Now() - from), 5 * 90, 10);  // 80 ms each in 10 ms frames
  EXPECT_EQ(NudgeState.NudgesShown, 5);
}

TEST(LeverNudges, ThresholdsChooseTheNudgeCount) {
  testsupport::ResetGameState();
  PlayHarness h;
  ScriptedRandom rnd;
  h.Load(testsupport::ShippedMachine("CROWN.txt"), "CROWN.txt");
  NudgeState.MaxNudges = 3;
  NudgeState.NudgeThreshold = {0, 50, 80, 95};
  struct Row {
    int r, nudges;
  };
  for (const Row row : {Row{0, 0}, Row{49, 0}, Row{50, 1}, Row{79, 1}, Row{80, 2}, Row{94, 2}, Row{95, 3}}) {
    auto& s = MachineState;
    s.PlayState = lsNudgeWait;
    s.MachineTimers[StateTimer] = 0;
    rnd.Expect(96, row.r);
    h.Frame();
    EXPECT_EQ(NudgeState.NudgesLeft, row.nudges) << "r " << row.r;
    EXPECT_EQ(s.PlayState, lsNudgeCount);
  }
}

TEST_F(LeverPlay, RiskWonThenLost) {
  auto& s = MachineState;
  ScriptStops(2);  // cherry on reel 1: the ladder's first step
  StartGame();
  h->RunUntilState(lsRiskWait, 20000);
  EXPECT_EQ(s.RiskPosition, 2);
  EXPECT_EQ(s.RiskValue, 2);
  h->RunUntilState(lsRisk, 1000);
  // Hold SPACE: nothing happens before the first blink.
  rnd->strict = true;
  rnd->Expect(100, 10);  // won: step 1 (4 bets)
  rnd->Expect(100, 70);  // lost
  h->Hold(kKeySpace);
  h->Frame();
  EXPECT_EQ(s.RiskBlinkCount, 1);  // blinked in the first risk tick
  h->RunUntil([] { return MachineState.RiskValue == 4; }, 200, "won step");
  EXPECT_EQ(s.RiskBlinkCount, 0);
  EXPECT_EQ(std::abs(s.RiskPosition), 3);
  EXPECT_EQ(h->Plays(sndRiskWon), 1);
  h->RunUntilState(lsRiskEnd, 2000);
  h->Release(kKeySpace);
  EXPECT_EQ(s.RiskValue, 0);
  EXPECT_EQ(s.CurrentWin, 0);
  EXPECT_EQ(s.RiskPosition, -3);
  EXPECT_EQ(h->Plays(sndRiskLost), 1);
  h->RunUntilState(lsIdle, 5000);
  EXPECT_EQ(s.Credit, 1000 - 100);
  EXPECT_EQ(Relative(), (Trace{{1010, lsReady}, {1520, lsDebit}, {1530, lsLeverPull}, {1840, lsReelStart}, {2270, lsReelStop},
                                {5100, lsEvaluate}, {5310, lsRiskOffer}, {5920, lsRiskWait}, {6230, lsRisk},
                                {6870, lsRiskEnd}, {7380, lsPay}, {7390, lsCreditCount}, {7400, lsIdle}}));
}

TEST_F(LeverPlay, RiskCollectedWhenTheBlinksRunOut) {
  auto& s = MachineState;
  ScriptStops(2);
  rnd->Expect(100, 0);  // won: 4 bets
  StartGame();
  h->RunUntilState(lsRisk, 20000);
  h->Hold(kKeySpace);
  h->RunUntil([] { return MachineState.RiskValue == 4; }, 500, "won step");
  h->Release(kKeySpace);
  rnd->strict = true;
  h->RunUntilState(lsRiskEnd, 24 * 180 + 1000);
  EXPECT_EQ(s.CurrentWin, 4);
  EXPECT_EQ(s.RiskPosition, 2);  // |position| - 1
  EXPECT_EQ(h->Plays(sndCollect), 1);
  h->RunUntilState(lsIdle, 5000);
  EXPECT_EQ(s.Credit, 1000 - 100 + 400);
  EXPECT_EQ(Relative(), (Trace{{1010, lsReady}, {1520, lsDebit}, {1530, lsLeverPull}, {1840, lsReelStart}, {2270, lsReelStop},
                                {5100, lsEvaluate}, {5310, lsRiskOffer}, {5920, lsRiskWait}, {6230, lsRisk},
                                {11230, lsRiskEnd}, {11420, lsPay}, {11430, lsCreditCount}, {11680, lsIdle}}));
}

TEST_F(LeverPlay, ClickOnAHoldButtonCollectsTheOffer) {
  auto& s = MachineState;
  ScriptStops(2);
  StartGame();
  h->RunUntilState(lsRisk, 20000);
  h->RunFor(200);  // the first blink
  h->Point(0);
  h->Frame();
  h->Click();
  h->Frame();
  EXPECT_EQ(s.PlayState, lsRiskEnd);
  EXPECT_EQ(s.CurrentWin, 2);
}

TEST_F(LeverPlay, AWinAboveTheBalanceLimitIsPaidDownToTheKeepAmount) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 19500;  // $195 with a limit of $200
  ScriptStops(16);                     // 16 bets of $1
  StartGame();
  h->RunUntilState(lsPayout, 20000);
  EXPECT_EQ(s.PayoutToKeepAmount, 1);
  EXPECT_EQ(s.Credit, 19500 - 100 + 1600);  // shown at once
  h->RunUntilState(lsIdle, 60000);
  EXPECT_EQ(s.Credit, s.KeepAmount * 100);
  EXPECT_GT(s.TrayCoinCount, 0);
  EXPECT_EQ(s.PayoutRequested, 0);
}

TEST_F(LeverPlay, AWinThatWouldPassTheTopOf32BitsIsAnErrorNotAWrappedCredit) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = INT32_MAX - 50;  // no file loads this: the credit ends at the money limit
  ScriptStops(16);
  StartGame();
  EXPECT_THROW(h->RunUntilState(lsPayout, 20000), platform::GameError);
  EXPECT_GT(s.CreditTarget, 0);
}

TEST_F(LeverPlay, F12WithSpaceStartsTheGameAndPaysOutAfterIt) {
  auto& s = MachineState;
  ScriptStops(6);
  h->RunUntilState(lsReady, 5000);
  h->Hold(kKeySpace);
  h->Hold(kKeyF12);
  h->Frame();
  h->Release(kKeySpace);
  h->Release(kKeyF12);
  EXPECT_EQ(s.PlayState, lsDebit);
  h->RunUntilState(lsPay, 20000);
  h->RunUntil([] { return MachineState.PlayState != lsPay; }, 2000);
  EXPECT_EQ(s.PlayState, lsPayout);
  h->RunUntilState(lsIdle, 60000);
  EXPECT_EQ(s.Credit, 0);
}

TEST_F(LeverPlay, PointsModePayoutEndsAtOnce) {
  auto& s = MachineState;
  s.MoneyMode = 0;
  s.Credit = s.CreditTarget = 700;  // left over from a money game: nothing counts it out
  h->RunUntilState(lsReady, 5000);
  h->Hold(kKeyF12);
  h->Frame();
  h->Release(kKeyF12);
  EXPECT_EQ(s.PlayState, lsPayout);
  h->RunUntilState(lsIdle, 2000);
}

TEST_F(LeverPlay, HeldSpaceStartsTheNextGameFromIdleWithoutTheJackpotIncrement) {
  auto& s = MachineState;
  s.JackpotCurrent = 20000;
  ScriptStops(0);
  rnd->Expect(NudgeState.NudgeThreshold[4] + 1, 0);
  ScriptStops(0);
  StartGame();
  EXPECT_EQ(s.JackpotCurrent, 20000 + 20);
  h->RunUntilState(lsIdle, 30000);
  h->Hold(kKeySpace);
  h->Frame();
  EXPECT_EQ(s.PlayState, lsDebit);
  h->Release(kKeySpace);
  EXPECT_EQ(s.JackpotCurrent, 20000 + 20);
}

TEST_F(LeverPlay, AStartWhileACoinCountsKeepsTheCoin) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 100;
  h->counters = CounterMode::Real;
  h->RunUntilState(lsReady, 5000);
  h->Hold(kKeyF1 + 4);
  h->Frame();
  h->Release(kKeyF1 + 4);
  ASSERT_EQ(s.CreditTarget, 100 + 500);
  ScriptStops(0);
  rnd->Expect(NudgeState.NudgeThreshold[4] + 1, 0);
  h->Hold(kKeySpace);
  h->Frame();  // starts while the credit still counts up
  h->Release(kKeySpace);
  h->RunUntilState(lsLeverPull, 100);
  h->RunUntilState(lsSettle, 30000);
  EXPECT_EQ(s.Credit, 500);
}

TEST_F(LeverPlay, HoldsOfferedForTheNextGame) {
  auto& s = MachineState;
  struct Row {
    bool afterUnheldOnly, allowed, held, expect;
  };
  const auto lose = testsupport::FindStops([](const TLineWins& x) { return x.W1 == 0; });
  for (const Row r : {Row{false, false, false, true}, Row{false, true, true, false}, Row{true, true, true, false},
                      Row{true, false, false, true}, Row{true, true, false, true}}) {
    s.StopPositions = {static_cast<std::uint8_t>(lose[0]), static_cast<std::uint8_t>(lose[1]),
                       static_cast<std::uint8_t>(lose[2]), 0, 0};
    s.HoldsAfterUnheldGameOnly = r.afterUnheldOnly ? 1 : 0;
    s.HoldsAllowed = r.allowed ? 1 : 0;
    s.PickFlags[20] = r.held ? 1 : 0;
    s.PlayState = lsEvaluate;
    s.MachineTimers[StateTimer] = 0;
    h->Frame();
    EXPECT_EQ(s.HoldsAllowed, r.expect ? 1 : 0) << r.afterUnheldOnly << r.allowed << r.held;
    EXPECT_EQ(s.PickFlags[20], 0);
  }
}

TEST_F(LeverPlay, ABetChangeWithdrawsTheHoldsUnlessTheySurviveIt) {
  auto& s = MachineState;
  for (const bool survive : {false, true}) {
    s.HoldsSurviveBetChange = survive ? 1 : 0;
    s.HoldsAllowed = 1;
    s.PickFlags[19] = 1;
    s.BetLevel = 2;
    s.PreviousBetLevel = 4;
    s.PlayState = lsDebit;
    ScriptScatter();
    h->Frame();
    EXPECT_EQ(s.HoldsAllowed, survive ? 1 : 0);
    EXPECT_EQ(s.PickFlags[19], survive ? 1 : 0);
    EXPECT_EQ(s.PreviousBetLevel, 2);
  }
}

TEST_F(LeverPlay, TheFirstReelStartsInTheFirstTickOfTheReelStartEvenRightAfterReady) {
  // SPACE already down when the ready state begins: the game starts in its
  // first tick, long before the ready state's half-second deadline.
  auto& s = MachineState;
  ScriptStops(0);
  rnd->Expect(NudgeState.NudgeThreshold[4] + 1, 0);
  h->RunUntilState(lsSettle, 100);
  h->Hold(kKeySpace);
  h->RunUntilState(lsReady, 5000);
  h->RunUntilState(lsDebit, 100);
  h->Release(kKeySpace);
  h->RunUntilState(lsReelStart, 1000);
  h->Frame();  // the first tick of the reel start
  EXPECT_EQ(s.ReelSpinning[0], 1);
  EXPECT_EQ(s.ReelSpinning[1], 0);
  const auto started = h->Now();
  EXPECT_EQ(std::count_if(h->Sounds().begin(), h->Sounds().end(),
                          [started](const auto& e) { return e.tick == started && e.slot == sndReelStart; }),
            1);
  h->RunUntil([] { return MachineState.ReelSpinning[1] != 0; }, 1000, "second reel");
  EXPECT_NEAR(static_cast<double>(h->Now() - started), s.ReelStartIntervalMs + 10, 10);
  h->RunUntilState(lsSettle, 30000);
}

TEST_F(LeverPlay, MoneyModeWithoutCreditStartsNothing) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 50;
  h->RunUntilState(lsReady, 5000);
  h->Hold(kKeySpace);
  h->RunFor(500);
  EXPECT_EQ(s.PlayState, lsReady);
}

}  // namespace

namespace {

TEST(LeverDefinition, AKeepAmountAboveTheBalanceLimitIsRefused) {
  testsupport::ResetGameState();
  auto lines = testsupport::ShippedMachine("CROWN.txt");
  ASSERT_EQ(lines.at(16), "200");
  lines.at(17) = "201";
  EXPECT_THROW(game::ReadMachineDefinition(lines, "CROWN.txt"), platform::GameError);
  lines.at(17) = "200";
  EXPECT_NO_THROW(game::ReadMachineDefinition(lines, "CROWN.txt"));
}

}  // namespace
