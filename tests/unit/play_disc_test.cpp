// The disc machine played headless: the normal and the restart variant with
// and without presses, the start orders, cheat stops, the light run, special
// games and their cap, the 9000-cent rule, competitions and the simulation.
#include <gtest/gtest.h>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_fixtures.h"
#include "tests/support/play_harness.h"

namespace {

using namespace game;
using testsupport::CounterMode;
using testsupport::PlayHarness;
using testsupport::ScriptedRandom;
using Trace = std::vector<std::pair<std::int64_t, int>>;

class DiscPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    CompetitionMode = CompetitionRunning = 0;
    SimulationGames = SimulationMoney = 0;
    h = std::make_unique<PlayHarness>();
    rnd = std::make_unique<ScriptedRandom>();
    h->Load(testsupport::ShippedMachine("COMET.txt"), "COMET.txt");
    testsupport::CalmWobble();
    auto& s = MachineState;
    s.Credit = s.CreditTarget = 100;
    s.LeftDiscRestart = 0;
    s.SeriesLampLit.fill(0);
    s.SpecialLampLit.fill(0);
    t0 = h->Now();
  }
  void TearDown() override {
    rnd.reset();
    h.reset();
    shell::GameMode = shell::gmPlay;
    CompetitionMode = CompetitionRunning = 0;
  }

  // Stops (left, middle, right) that win nothing and offer nothing.
  std::array<int, 3> Losing() {
    return testsupport::FindDiscStops([](int win, const TMachineState& m) {
      return win == 0 && m.SpecialGamesPending == 0 && m.PlayState == dsEvaluate && m.RiskPosition == 0;
    });
  }
  // Scripts the stop draws in the order the discs stop: left, right, middle.
  void ScriptStops(const std::array<int, 3>& st) {
    rnd->Expect(24, st[0]).Expect(24, st[2]).Expect(24, st[1]);
  }
  Trace Relative() const {
    Trace out;
    for (auto [t, st] : h->Trace()) out.push_back({t - t0, st});
    return out;
  }
  void Tap(int key) {
    h->Hold(key);
    h->Frame();
    h->Release(key);
  }

  void NormalGameGoldenTrace();

  std::unique_ptr<PlayHarness> h;
  std::unique_ptr<ScriptedRandom> rnd;
  std::int64_t t0 = 0;
};

// The normal game, with the harness's stand-in for the draw passes or with
// the whole machine scene drawn on the recording device.
void DiscPlay::NormalGameGoldenTrace() {
  rnd->strict = true;
  ScriptStops(Losing());
  h->RunUntilState(dsReady, 2000);
  h->RunUntilState(dsRoundEnd, 30000);
  h->RunUntilState(dsReady, 10000);
  // In 10 ms frames: ready after 1 s, started 500 ms later; the discs start
  // 100 ms apart; the cost is taken 200 ms after the last; the left disc
  // stops 1600 ms after the debit, the right one 2000 ms after a 500 ms
  // pause, the middle one 2000 ms after another 500 ms pause, the evaluation
  // 2000 ms later; 1 s each to pay and to settle; 3 s at the end.
  const Trace golden{{1010, dsReady},        {1520, dsReelStart},     {1630, dsReelStartLast},
                     {1740, dsDebit},        {1950, dsStopLeft},      {3560, dsWaitRight},
                     {4070, dsStopRight},    {6080, dsWaitMiddle},    {6590, dsStopMiddle},
                     {8600, dsEvaluate},     {10610, dsPay},          {11620, dsSettleCounters},
                     {12630, dsAddBonus},    {12640, dsWaitCounters}, {12650, dsRoundEnd},
                     {15660, dsReady}};
  EXPECT_EQ(Relative(), golden);
  EXPECT_EQ(MachineState.Credit, 80);
  EXPECT_EQ(rnd->Left(), 0u);
  EXPECT_EQ(h->Plays(sndReelStart), 4);  // the start, then one per disc start step
  EXPECT_EQ(h->Plays(sndReelStop), 3);
}

TEST_F(DiscPlay, NormalGameWithoutPressesGoldenTrace) { NormalGameGoldenTrace(); }

TEST_F(DiscPlay, NormalGameGoldenTraceWithTheRealScene) {
  h->UseRecordingDevice();
  h->realScene = true;
  NormalGameGoldenTrace();
}

TEST_F(DiscPlay, PressStopsADiscAfterTheReactionDelayOnce) {
  rnd->Expect(300, 100);  // a delay of 150 + 100 ms
  ScriptStops(Losing());
  h->RunUntilState(dsStopLeft, 5000);
  h->RunFor(300);
  const auto pressed = h->Now();
  Tap(kKeySpace);
  h->RunUntilState(dsWaitRight, 1000);
  EXPECT_NEAR(static_cast<double>(h->Now() - pressed), 250, 20);
  EXPECT_EQ(h->Plays(sndButton), 1);
  // The right disc runs its full 2 s: the press acted once.
  h->RunUntilState(dsStopRight, 1000);
  const auto right = h->Now();
  h->RunUntilState(dsWaitMiddle, 5000);
  EXPECT_NEAR(static_cast<double>(h->Now() - right), 2010, 20);
}

TEST_F(DiscPlay, APendingDelayDoesNotCarryOverToTheNextDisc) {
  rnd->Expect(300, 299);  // a press that would act 449 ms later
  ScriptStops(Losing());
  h->RunUntilState(dsStopLeft, 5000);
  h->RunFor(1500);  // 100 ms before the left disc stops by itself
  Tap(kKeySpace);
  h->RunUntilState(dsStopRight, 2000);
  const auto from = h->Now();
  h->RunUntilState(dsWaitMiddle, 5000);
  EXPECT_NEAR(static_cast<double>(h->Now() - from), 2010, 20);
  EXPECT_FLOAT_EQ(MachineState.ReactionSeconds, 0.0f);
}

TEST_F(DiscPlay, RestartVariantWithoutPress) {
  MachineState.LeftDiscRestart = 1;
  rnd->strict = true;
  ScriptStops(Losing());
  h->RunUntilState(dsRoundEnd, 40000);
  EXPECT_EQ(h->States(), (std::vector<int>{dsReady, dsReelStart, dsReelStartLast, dsDebit, dsStopLeftFirst,
                                           dsRestartWindow, dsWaitRight, dsStopRight, dsWaitMiddle, dsStopMiddle,
                                           dsEvaluate, dsPay, dsSettleCounters, dsAddBonus, dsWaitCounters,
                                           dsRoundEnd}));
  // The left disc stops once the cost has been counted off, at least 1.6 s
  // after the debit; the window stays open for 2 s.
  EXPECT_GE(h->TickOf(dsRestartWindow) - h->TickOf(dsStopLeftFirst), 1600);
  EXPECT_NEAR(static_cast<double>(h->TickOf(dsWaitRight) - h->TickOf(dsRestartWindow)), 2010, 20);
}

TEST_F(DiscPlay, RestartVariantWithPressRestartsTheLeftDisc) {
  auto& s = MachineState;
  s.LeftDiscRestart = 1;
  const auto st = Losing();
  rnd->Expect(24, 3);  // the first left stop
  rnd->Expect(24, st[2]).Expect(24, st[0]).Expect(24, st[1]);  // right, left again, middle
  h->RunUntilState(dsRestartWindow, 10000);
  EXPECT_EQ(s.StopPositions[0], 3);
  EXPECT_EQ(s.ReelLamps[0], 1);
  Tap(kKeySpace);
  EXPECT_EQ(s.PlayState, dsWaitRight);
  EXPECT_EQ(s.ReelSpinning[0], 1);
  h->RunUntilState(dsWaitLeftAgain, 5000);
  const auto rightStopped = h->Now();
  h->RunUntilState(dsWaitMiddle, 5000);
  // A 500 ms pause, then 1500 ms.
  EXPECT_NEAR(static_cast<double>(h->Now() - rightStopped), 2020, 20);
  EXPECT_EQ(s.StopPositions[0], st[0]);
  h->RunUntilState(dsEvaluate, 5000);
  EXPECT_EQ(rnd->Left(), 0u);
}

struct OrderCase {
  int order;
  std::array<int, 3> first, second;  // discs spinning after the first and the second start
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << "start order " << c.order; }
class DiscStartOrder : public DiscPlay, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DiscStartOrder, StartsTheDiscsInItsOrder) {
  const auto c = GetParam();
  auto& s = MachineState;
  s.DiscStartOrder = static_cast<std::uint8_t>(c.order);
  s.ReelStartIntervalMs = 300;
  h->RunUntilState(dsReelStart, 5000);
  EXPECT_EQ((std::array<int, 3>{s.ReelSpinning[0], s.ReelSpinning[1], s.ReelSpinning[2]}), c.first);
  const auto t1 = h->Now();
  h->RunUntilState(dsReelStartLast, 1000);
  EXPECT_EQ((std::array<int, 3>{s.ReelSpinning[0], s.ReelSpinning[1], s.ReelSpinning[2]}), c.second);
  EXPECT_NEAR(static_cast<double>(h->Now() - t1), 310, 10);
  h->RunUntilState(dsDebit, 1000);
  EXPECT_EQ((std::array<int, 3>{s.ReelSpinning[0], s.ReelSpinning[1], s.ReelSpinning[2]}), (std::array<int, 3>{1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Orders, DiscStartOrder,
                         ::testing::Values(OrderCase{0, {1, 0, 0}, {1, 0, 1}}, OrderCase{1, {1, 0, 0}, {1, 1, 0}},
                                           OrderCase{2, {0, 0, 1}, {0, 1, 1}}),
                         [](const auto& info) { return "Order" + std::to_string(info.param.order); });

TEST_F(DiscPlay, WithoutAStartIntervalAllDiscsStartTogether) {
  MachineState.ReelStartIntervalMs = 0;
  h->RunUntilState(dsReady, 2000);
  h->RunUntilState(dsDebit, 2000);
  EXPECT_EQ(h->States(), (std::vector<int>{dsReady, dsDebit}));
}

TEST_F(DiscPlay, CheatLineForcesTheStopsAndTheNextGameReadsTheNextLine) {
  auto& s = MachineState;
  s.CheatActive = 1;
  s.CheatList = {"", "", "", "", "051220", "010203"};
  s.CheatLine = 4;
  rnd->strict = true;
  h->RunUntilState(dsEvaluate, 20000);
  EXPECT_EQ(s.StopPositions[0], 5);
  EXPECT_EQ(s.StopPositions[1], 12);
  EXPECT_EQ(s.StopPositions[2], 20);
  EXPECT_EQ(s.CheatLine, 5);
}

TEST_F(DiscPlay, AnUnusableCheatLineIsPassedOverWithRandomStops) {
  auto& s = MachineState;
  for (const char* bad : {"05x220", "0512", "052520"}) {  // not digits, too short, a stop beyond the strip
    SCOPED_TRACE(bad);
    s.CheatActive = 1;
    s.CheatList = {"", "", "", "", bad, "010203"};
    s.CheatLine = 4;
    rnd->Expect(24, 3);  // left
    rnd->Expect(24, 4);  // right
    rnd->Expect(24, 6);  // middle
    h->RunUntilState(dsEvaluate, 20000);
    EXPECT_EQ(s.StopPositions[0], 3);
    EXPECT_EQ(s.StopPositions[1], 6);
    EXPECT_EQ(s.StopPositions[2], 4);
    EXPECT_EQ(s.CheatLine, 5);  // the next game reads the next line
    h->RunUntilState(dsReady, 40000);
  }
}

TEST_F(DiscPlay, TheCheatLineCounterStopsAtItsLastValue) {
  auto& s = MachineState;
  s.CheatActive = 1;
  s.CheatList.assign(300, "010203");
  s.CheatLine = 255;
  rnd->Expect(24, 3);
  rnd->Expect(24, 4);
  rnd->Expect(24, 6);
  h->RunUntilState(dsEvaluate, 20000);
  EXPECT_EQ(s.StopPositions[0], 3);
  EXPECT_EQ(s.CheatLine, 255);
}

TEST_F(DiscPlay, InACompetitionTheRightDiscIgnoresTheCheatList) {
  auto& s = MachineState;
  s.CheatActive = 1;
  s.CheatList = {"", "", "", "", "051220"};
  s.CheatLine = 4;
  CompetitionMode = CompetitionRunning = 1;
  CompetitionGameNo = 0;
  rnd->Expect(24, 7);
  h->RunUntilState(dsEvaluate, 20000);
  EXPECT_EQ(s.StopPositions[0], 5);
  EXPECT_EQ(s.StopPositions[2], 7);
  EXPECT_EQ(s.StopPositions[1], 12);
  EXPECT_EQ(CompetitionGameNo, 1);
}

TEST_F(DiscPlay, LowCreditGameThenTheCashOutOfTheRest) {
  auto& s = MachineState;
  s.HasLedDisplays = 1;  // drums show only whole 10-cent steps
  s.Credit = s.CreditTarget = 25;
  ScriptStops(Losing());
  h->RunUntilState(dsRoundEnd, 40000);
  h->RunUntilState(dsReady, 10000);
  EXPECT_EQ(s.Credit, 5);
  EXPECT_EQ(h->Sounds().back().slot, sndLowCredit);  // slot 16 after slot 12 stopped
  EXPECT_EQ(h->Sounds()[h->Sounds().size() - 2].kind, 's');
  h->RunFor(1000);
  EXPECT_EQ(s.PlayState, dsReady);  // 5 cents start no game
  h->PointCashOut();
  h->Frame();
  h->Click();
  h->Frame();
  EXPECT_EQ(s.CreditTarget, 0);
  h->counters = CounterMode::Instant;
  h->Frame();
  EXPECT_EQ(s.Credit, 0);
}

TEST_F(DiscPlay, ACoinDuringReadyDelaysTheStartUntilItIsCounted) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 0;
  h->RunUntilState(dsReady, 2000);
  h->RunFor(600);
  Tap(kKeyF1 + 2);  // one dollar
  EXPECT_EQ(s.CreditTarget, 100);
  const auto coin = h->Now();
  h->RunUntil([] { return MachineState.PlayState != dsReady; }, 10000);
  EXPECT_EQ(s.Credit, 100);
  // The dollar drum rolls one step (105 ms) before the game may start.
  EXPECT_GE(h->Now() - coin, 105);
}

TEST_F(DiscPlay, NineThousandCentsArePaidOutAtTheEndOfAGame) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 9070;
  CompetitionMode = CompetitionRunning = 1;
  CompetitionGameNo = 11;
  CompetitionPoints = 40;
  ScriptStops(Losing());
  h->RunUntilState(dsRoundEnd, 40000);
  h->RunUntil([] { return MachineState.PayoutRequested == 1; }, 5000);
  EXPECT_EQ(s.CreditTarget, 0);
  EXPECT_EQ(CompetitionGameNo, 12);
  EXPECT_EQ(CompetitionPoints, 40 - 12 + 9000);
  h->RunUntilState(dsReady, 60000);
  EXPECT_EQ(s.Credit, 0);
}

TEST_F(DiscPlay, F12DuringACompetitionEndsItWithTheCreditTarget) {
  auto& s = MachineState;
  CompetitionMode = CompetitionRunning = 1;
  ScriptStops(Losing());
  h->RunUntilState(dsStopLeft, 5000);
  h->Hold(kKeyF12);
  h->Frame();
  h->Release(kKeyF12);
  EXPECT_EQ(CompetitionRunning, 0);
  EXPECT_EQ(CompetitionFinalMoney, 80);
  EXPECT_EQ(s.CreditTarget, 0);
  EXPECT_EQ(s.PayoutRequested, 1);
}

TEST_F(DiscPlay, RiskOnAnOrdinaryWinCollectsIntoTheCredit) {
  auto& s = MachineState;
  const auto st = testsupport::FindDiscStops([](int, const TMachineState& m) {
    return m.RiskPosition != 0 && m.SpecialGamesPending == 0 && m.PlayState == dsEvaluate;
  });
  ScriptStops(st);
  h->RunUntilState(dsRisk, 30000);
  const auto value = s.RiskValue;
  ASSERT_GT(value, 0);
  const auto creditAfterEvaluation = s.CreditTarget;
  h->RunUntilState(dsSettleAfterRisk, 20 * 200 + 2000);  // the blinks run out
  EXPECT_EQ(s.CreditTarget, creditAfterEvaluation + value % 1000);
  h->RunUntilState(dsRoundEnd, 20000);
  EXPECT_EQ(s.RiskPosition, 0);
}

TEST_F(DiscPlay, LightRunAwardsTheDrawnTarget) {
  auto& s = MachineState;
  const auto st = testsupport::FindDiscStops(
      [](int, const TMachineState& m) { return m.PlayState == dsLightRunStart && m.SpecialGamesPending == 0; });
  ScriptStops(st);
  // The final pick: Random(123) = 53 lands on target 5 (sums 52, 55): 8 games.
  rnd->Reserve(123, 53);
  s.SpecialGamesCap = 100;
  h->RunUntilState(dsLightRun, 30000);
  EXPECT_EQ(h->Plays(sndLightTick), 1);
  rnd->ClearRequests();
  int lampSteps = 0;
  h->RunUntil([&] {
    lampSteps += MachineState.LightLamp == 255 ? 1 : 0;
    return MachineState.PlayState == dsLightRunResult;
  }, 5000);
  EXPECT_EQ(s.LightLamp, 0);  // cleared at the final pick
  EXPECT_GT(lampSteps, 0);
  const auto& req = rnd->Requests();
  ASSERT_FALSE(req.empty());
  EXPECT_EQ(req.back(), 123);
  for (std::size_t i = 0; i + 1 < req.size(); ++i) EXPECT_EQ(req[i], 14);
  EXPECT_EQ(s.LightSelected, 5);
  h->RunUntil([] { return MachineState.PlayState != dsLightRunResult; }, 2000);
  // 8 special games are a ladder step (8000): offered for risk.
  EXPECT_EQ(s.PlayState, dsRisk);
  EXPECT_EQ(s.RiskValue, 8000);
  EXPECT_EQ(s.LightSelected, 255);
  h->RunUntilState(dsSettleAfterRisk, 10000);
  EXPECT_EQ(s.SpecialGamesTarget, 8);
  EXPECT_EQ(rnd->Left(), 0u);
}

TEST_F(DiscPlay, LightRunAwardAboveTheCapRunsTheCounterBack) {
  auto& s = MachineState;
  const auto st = testsupport::FindDiscStops(
      [](int, const TMachineState& m) { return m.PlayState == dsLightRunStart && m.SpecialGamesPending == 0; });
  ScriptStops(st);
  rnd->Reserve(123, 85);  // target 9: 16 games, the ladder's top step
  s.SpecialGamesCap = 10;
  h->counters = CounterMode::Real;
  h->RunUntilState(dsRisk, 40000);
  EXPECT_EQ(s.RiskBlinkCount, 255);  // top of the ladder: collected at once
  h->RunUntilState(dsSettleAfterRisk, 1000);
  EXPECT_EQ(s.SpecialGamesTarget, 16);
  h->RunUntil([] { return MachineState.SpecialGamesCurrent > 10; }, 20000, "counter above the cap");
  h->Frame();
  EXPECT_EQ(s.SpecialGamesTarget, 10);
  EXPECT_EQ(s.SpecialGamesPending, 0);
  h->RunUntilState(dsRoundEnd, 60000);
  EXPECT_EQ(s.SpecialGamesCurrent, 10);
}

TEST_F(DiscPlay, SpecialGamesAreUsedUpOnePerGameAndCappedWhenAdded) {
  auto& s = MachineState;
  s.SpecialGamesCurrent = s.SpecialGamesTarget = 3;
  h->counters = CounterMode::Instant;
  ScriptStops(Losing());
  h->RunUntilState(dsRoundEnd, 40000);
  EXPECT_EQ(s.SpecialGamesCurrent, 2);
  EXPECT_EQ(s.InSpecialGame, 1);
  // The cap limits special games won.
  s.PlayState = dsAddBonus;
  s.SpecialGamesCap = 5;
  s.SpecialGamesPending = 10;
  h->Frame();
  EXPECT_EQ(s.SpecialGamesTarget, 5);
}

TEST_F(DiscPlay, TheLastSpecialGameNeedingAWinSurvivesLosingGames) {
  auto& s = MachineState;
  s.SpecialGamesCurrent = s.SpecialGamesTarget = 1;
  s.LastSpecialNeedsWin = 1;
  h->counters = CounterMode::Instant;
  const auto lose = Losing();
  ScriptStops(lose);
  ScriptStops(lose);
  h->RunUntilState(dsRoundEnd, 40000);
  EXPECT_EQ(s.SpecialGamesCurrent, 1);
  h->RunUntilState(dsReady, 10000);
  h->RunUntilState(dsRoundEnd, 40000);
  EXPECT_EQ(s.SpecialGamesCurrent, 1);
}

TEST_F(DiscPlay, SimulatedGamesRunWithoutSoundsDeadlinesOrLadder) {
  shell::GameMode = shell::gmSimulation;
  h->simulation = true;
  auto& s = MachineState;
  s.PlayState = dsReady;
  const auto lose = Losing();
  rnd->strict = true;
  for (int g = 0; g < 3; ++g) ScriptStops(lose);
  h->RunUntil([] { return SimulationGames == 3; }, 2000, "three simulated games");
  EXPECT_EQ(SimulationMoney, -3 * 20);
  EXPECT_TRUE(h->Sounds().empty());
  EXPECT_EQ(s.Credit, 100);
  // Only the 200 ms after each start waits.
  EXPECT_LT(h->Now() - t0, 3 * 400);
}

TEST_F(DiscPlay, SimulatedLightRunAwardIsCollectedInTheFirstRiskTick) {
  shell::GameMode = shell::gmSimulation;
  h->simulation = true;
  auto& s = MachineState;
  const auto st = testsupport::FindDiscStops(
      [](int, const TMachineState& m) { return m.PlayState == dsLightRunStart && m.SpecialGamesPending == 0; });
  s.PlayState = dsReady;
  s.SpecialGamesCap = 100;
  ScriptStops(st);
  rnd->Reserve(123, 53);  // target 5: 8 special games, a ladder step
  h->RunUntilState(dsRisk, 2000);
  EXPECT_EQ(s.RiskBlinkCount, 255);
  h->Frame();
  EXPECT_EQ(s.PlayState, dsSettleAfterRisk);
  EXPECT_EQ(s.SpecialGamesTarget, 8);
}

TEST_F(DiscPlay, SimulatedWinsGoToTheSimulationMoney) {
  shell::GameMode = shell::gmSimulation;
  h->simulation = true;
  auto& s = MachineState;
  int win = 0;
  const auto st = testsupport::FindDiscStops([&win](int w, const TMachineState& m) {
    win = w;
    return w > 0 && m.SpecialGamesPending == 0 && m.PlayState == dsEvaluate;
  });
  s.PlayState = dsReady;
  ScriptStops(st);
  h->RunUntil([] { return SimulationGames == 1; }, 2000, "one simulated game");
  EXPECT_EQ(SimulationMoney, -20 + win * 10);
  EXPECT_EQ(s.RiskPosition, 0);
}

}  // namespace
