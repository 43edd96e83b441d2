// The likelihood calculation and the simulation of 1000 games, frame by
// frame and step by step: reels set by clicks, scripted runs and their
// result lines, the mean spins of the seeded generator against the exact
// frequency over all stops, the simulation's money text, its end at 1000
// games, and the competition points' scale.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "game/u_MachineDef.h"
#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Simulation.h"
#include "platform/files.h"
#include "platform/random.h"
#include "screen/u_MenuLines.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/frame_harness.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace game;
using testsupport::FrameHarness;
using testsupport::ScriptedRandom;
using Stops = std::array<int, 3>;

// The tests work on the program's globals, above all MachineState, LikelihoodState and
// screen::MenuLines, so the state is reset both before and after each one. The helpers open a
// page, set the first three stops and run the evaluation. What the evaluation's result is used for
// depends on LikelihoodState.RunPassed, so the helpers set that flag before they call it.
class Calculation : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    f = std::make_unique<FrameHarness>();
    game::ReadMachineDefinition(testsupport::ShippedMachine("COMET.txt"), "COMET.txt");
    shell::MachineList = {"COMET.txt"};
    shell::MachineIndex = 0;
    testsupport::CalmWobble();
    MachineState.LightSelected = 255;
    MachineState.CheatLine = 4;
    shell::GameMode = shell::gmLikelihood;  // the evaluation records the win classes
  }
  void TearDown() override {
    f.reset();
    testsupport::ResetGameState();
    shell::GameMode = shell::gmPlay;
    shell::Language = 0;
  }
  // The whole state is cleared first; setting RunPassed before that would lose it. It becomes 1 on
  // the run page alone.
  void OpenPage(std::uint8_t page) {
    shell::GameMode = shell::gmLikelihood;
    shell::CurrentPage = page;
    LikelihoodState = {};
    LikelihoodState.RunPassed = page == shell::mpLikelihoodRun ? 1 : 0;
  }
  static void SetStops(const Stops& st) {
    for (std::size_t i = 0; i < 3; ++i) MachineState.StopPositions[i] = static_cast<std::uint8_t>(st[i]);
  }
  // The win class of the stops as the calculation compares it.
  static std::uint8_t ClassOf(const Stops& st) {
    // Stops and flag are saved and put back, so a test can ask for a class without disturbing its
    // own set-up. SampledWin itself stays overwritten.
    const auto keep = MachineState.StopPositions;
    const auto passed = LikelihoodState.RunPassed;
    LikelihoodState.RunPassed = 1;
    SetStops(st);
    MainGame.EvaluateSpin(false);
    LikelihoodState.RunPassed = passed;
    MachineState.StopPositions = keep;
    return LikelihoodState.SampledWin;
  }
  // The exact count of every win class over all stops of the three reels.
  static std::map<std::uint8_t, int> ClassCounts(std::map<std::uint8_t, Stops>* example = nullptr) {
    // Each combination is evaluated once, 24 * 24 * 24 = 13824 for three reels of 24, so a count
    // divided by that total is the exact chance of its class.
    std::map<std::uint8_t, int> counts;
    const auto& p = MachineState.PositionsPerReel;
    for (int a = 0; a < p[0]; ++a) {
      for (int b = 0; b < p[1]; ++b) {
        for (int c = 0; c < p[2]; ++c) {
          const auto k = ClassOf({a, b, c});
          ++counts[k];
          if (example != nullptr && !example->count(k)) (*example)[k] = {a, b, c};
        }
      }
    }
    return counts;
  }
  // Chooses the stops on the set-up page, then starts the run page.
  static void Choose(const Stops& st) {
    // The flag must be 0 during this evaluation so that its class becomes the one to look for;
    // only then does the page switch and sampling compare against it.
    LikelihoodState.RunPassed = 0;
    SetStops(st);
    MainGame.EvaluateSpin(false);
    shell::CurrentPage = shell::mpLikelihoodRun;
    LikelihoodState.RunPassed = 1;
  }
  void Script(ScriptedRandom& rnd, const Stops& st) {
    const auto& p = MachineState.PositionsPerReel;
    rnd.Expect(p[0], st[0]).Expect(p[1], st[1]).Expect(p[2], st[2]);
  }

  testsupport::TempDir dir_;
  std::unique_ptr<FrameHarness> f;
};

// Each case sets up one reel, clicks once and runs one frame. Button 0 steps down and button 1 up.
// Reels other than 1 take both their count and their angle per stop from reel 0.
TEST_F(Calculation, ClicksStepTheReelUnderThePointer) {
  struct Case {
    int reel;
    int p0, p1, p2;
    int before;
    int button;
    int after;
  };
  const Case cases[] = {
      {0, 24, 24, 24, 0, 0, 23},   // left at 0 wraps to the last position
      {0, 24, 24, 24, 5, 1, 6},
      {2, 20, 24, 24, 19, 1, 0},   // reel 2 counts with reel 0's positions
      {1, 24, 22, 24, 0, 0, 21},   // reel 1 has its own count
      {1, 24, 22, 24, 21, 1, 0},
      {3, 18, 24, 24, 17, 1, 0},   // reels 3 and 4 count with reel 0's too
      {4, 18, 24, 24, 0, 0, 17},
      {2, 20, 24, 24, 22, 0, 21},  // a stop beyond reel 0's count steps down as usual
      {2, 20, 24, 24, 23, 1, 0},   // and wraps up to 0 instead of leaving its strip
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("reel " + std::to_string(c.reel) + " from " + std::to_string(c.before));
    OpenPage(shell::mpLikelihoodSetup);
    auto& s = MachineState;
    s.PositionsPerReel = {static_cast<std::uint8_t>(c.p0), static_cast<std::uint8_t>(c.p1),
                          static_cast<std::uint8_t>(c.p2), 24, 24};
    s.DegreesPerPosition = {15, 360.0f / 22, 15, 15, 15};
    // Flags 25 to 29 stand for reels 0 to 4, and a single one is set so that just this reel may
    // move.
    s.PickFlags = {};
    s.PickFlags[25 + static_cast<std::size_t>(c.reel)] = 1;
    s.StopPositions[static_cast<std::size_t>(c.reel)] = static_cast<std::uint8_t>(c.before);
    screen::MenuLines[6].Text = "unchanged";
    f->Click(c.button);
    f->Frame();
    const auto i = static_cast<std::size_t>(c.reel);
    EXPECT_EQ(s.StopPositions[i], c.after);
    // A stop of 23 on reel 0 is 23 * 15 = 345 degrees, about 6.02 radians. Reel 1 uses its own 360
    // / 22 degrees.
    const float degrees = c.reel == 1 ? s.DegreesPerPosition[1] : s.DegreesPerPosition[0];
    EXPECT_FLOAT_EQ(s.ReelAngles[i], static_cast<float>(c.after) * degrees * std::numbers::pi_v<float> / 180.0f);
    EXPECT_NE(screen::MenuLines[6].Text, "unchanged");  // evaluated again
    EXPECT_EQ(shell::MouseState.LeftClick + shell::MouseState.RightClick, 0);
    EXPECT_TRUE(f->Called("HandleClicks"));
  }
  // A click away from the reels changes nothing and evaluates nothing.
  MachineState.PickFlags = {};
  screen::MenuLines[6].Text = "unchanged";
  const auto stops = MachineState.StopPositions;
  f->Click(0);
  f->Frame();
  EXPECT_EQ(MachineState.StopPositions, stops);
  EXPECT_EQ(screen::MenuLines[6].Text, "unchanged");
}

// Feeds spins whose run lengths are known beforehand, then compares the written lines with them. A
// run ends with the spin that hits the chosen class, and that spin is counted.
TEST_F(Calculation, ScriptedRunsWriteTheirLinesAndTheAverage) {
  std::map<std::uint8_t, Stops> example;
  const auto counts = ClassCounts(&example);
  ASSERT_GE(counts.size(), 2u);
  const Stops chosen = std::prev(example.end())->second;  // the highest class
  const Stops other = example.begin()->second;
  ASSERT_NE(ClassOf(chosen), ClassOf(other));
  OpenPage(shell::mpLikelihoodSetup);
  Choose(chosen);
  // The three results overwrite their lines from the sixth character on, so RUN 1 stays while the
  // dots have to disappear.
  for (int line = 3; line <= 12; ++line) screen::MenuLines[line].Text = "RUN " + std::to_string(line - 2) + std::string(13, '.');
  ScriptedRandom rnd;
  rnd.strict = true;
  const int lengths[] = {5, 12, 30};
  for (int n : lengths) {
    // A run of length n is n - 1 misses and one hit: for 5, four misses and then the hit.
    for (int k = 1; k < n; ++k) Script(rnd, other);
    Script(rnd, chosen);
  }
  SetStops({1, 2, 3});  // the chosen stops stay on screen: these must come back
  // 5 + 12 + 30 = 47 spins, each one call and three draws, so the 141 queued draws are used up
  // exactly.
  for (int k = 0; k < 47; ++k) MainGame.SampleLikelihood();
  EXPECT_EQ(rnd.Left(), 0u);
  EXPECT_EQ(MachineState.StopPositions[0], 1);
  EXPECT_EQ(MachineState.StopPositions[2], 3);
  const std::string b13(13, ' ');
  EXPECT_EQ(screen::MenuLines[3].Text, "RUN 1" + std::string("1:5") + b13);
  EXPECT_EQ(screen::MenuLines[4].Text, "RUN 2" + std::string("1:12") + b13);
  EXPECT_EQ(screen::MenuLines[5].Text, "RUN 3" + std::string("1:30") + b13);
  // The average is 47 / 3, cut to 15 and not rounded to 16.
  EXPECT_EQ(screen::MenuLines[13].Text, "RESULT ALL IN ONE: 1:15" + std::string(14, ' '));
  EXPECT_EQ(LikelihoodState.RunNumber, 3);

  // The tenth run, in German, finishes the calculation; no spin follows.
  shell::Language = 1;
  LikelihoodState.RunNumber = 9;
  // The nine finished runs hold 53 spins. The tenth hits at once and adds 1, giving 54 / 10, which
  // is cut to 5.
  LikelihoodState.SpinsPerRun = {5, 12, 30, 1, 1, 1, 1, 1, 1, 0};
  Script(rnd, chosen);
  MainGame.SampleLikelihood();
  EXPECT_EQ(LikelihoodState.RunNumber, 10);
  EXPECT_EQ(screen::MenuLines[2].Text, "BERECHNUNGEN BEENDET      ");
  EXPECT_EQ(screen::MenuLines[13].Text, "ERGEBNIS GESAMT: 1:5" + std::string(14, ' '));
  // Clearing the recorded requests first means that anything found below was drawn after the end,
  // by the frame or by the direct call.
  rnd.ClearRequests();
  f->Frame();
  MainGame.SampleLikelihood();
  EXPECT_TRUE(rnd.Requests().empty());
  EXPECT_EQ(LikelihoodState.SpinsPerRun[9], 1);
}

TEST_F(Calculation, TheTenthRunInEnglish) {
  OpenPage(shell::mpLikelihoodRun);
  const Stops chosen{0, 0, 0};
  Choose(chosen);
  LikelihoodState.RunNumber = 9;
  ScriptedRandom rnd;
  Script(rnd, chosen);
  MainGame.SampleLikelihood();
  EXPECT_EQ(screen::MenuLines[2].Text, "CALCULATIONS FINISHED      ");
}

TEST_F(Calculation, AFrameSamplesAHundredTimesAndPutsTheStopsBack) {
  std::map<std::uint8_t, Stops> example;
  const auto counts = ClassCounts(&example);
  // The rarest class: ten runs of it do not end within a frame.
  auto rarest = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    if (it->second < rarest->second) rarest = it;
  }
  OpenPage(shell::mpLikelihoodSetup);
  Choose(example[rarest->first]);
  const auto stops = MachineState.StopPositions;
  ScriptedRandom rnd;  // its fixed-seed fallback draws every stop
  f->Frame();
  EXPECT_EQ(MachineState.StopPositions, stops);
  // 100 samples of three draws each. Had the tenth run ended inside the frame, sampling would have
  // stopped early and the number would be lower.
  EXPECT_EQ(rnd.Requests().size(), 300u);
  int spins = 0;
  for (int n : LikelihoodState.SpinsPerRun) spins += n;
  EXPECT_EQ(spins, 100);
  EXPECT_TRUE(f->Called("DrawLines"));
  EXPECT_TRUE(f->Called("HandleClicks"));
}

TEST_F(Calculation, MeanSpinsOfTheSeededGeneratorMatchTheExactFrequency) {
  std::map<std::uint8_t, Stops> example;
  const auto counts = ClassCounts(&example);
  const auto& p = MachineState.PositionsPerReel;
  const double all = static_cast<double>(p[0]) * p[1] * p[2];
  // The class whose frequency lies nearest to 1 in 20.
  auto pick = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    if (std::abs(it->second / all - 0.05) < std::abs(pick->second / all - 0.05)) pick = it;
  }
  const double freq = pick->second / all;
  testsupport::FakeClock clock;
  // The clock is fixed before Randomize seeds the generator from it, so the draws, and with them
  // the outcome, repeat from one test run to the next.
  clock.nowUs = 987654321;
  platform::Randomize();
  OpenPage(shell::mpLikelihoodSetup);
  Choose(example[pick->first]);
  constexpr int kCalculations = 200;
  double spins = 0;
  for (int k = 0; k < kCalculations; ++k) {
    LikelihoodState.RunNumber = 0;
    LikelihoodState.SpinsPerRun = {};
    while (LikelihoodState.RunNumber < 10) MainGame.SampleLikelihood();
    for (int n : LikelihoodState.SpinsPerRun) spins += n;
  }
  const double runs = kCalculations * 10.0;
  const double mean = spins / runs;
  // Run lengths are geometric: mean 1 / p and standard deviation sqrt(1 - p) / p, divided by the
  // root of the 2000 runs for the error of their mean. At p = 0.05 that is 19.5 / 44.7 = 0.44, so
  // the mean may lie within about 1.7 of 20.
  const double sd = std::sqrt(1.0 - freq) / freq / std::sqrt(runs);
  EXPECT_NEAR(mean, 1.0 / freq, 4.0 * sd) << "class " << int(pick->first) << " frequency " << freq;
}

TEST_F(Calculation, RandomizeFollowsTheProgramsClock) {
  testsupport::FakeClock clock;
  const auto draws = [] {
    platform::Randomize();
    std::vector<int> v;
    for (int k = 0; k < 8; ++k) v.push_back(platform::Random(1000));
    return v;
  };
  clock.nowUs = 5'000'000;
  const auto first = draws();
  clock.nowUs = 5'000'000;
  EXPECT_EQ(draws(), first);
  clock.nowUs = 5'000'001;
  EXPECT_NE(draws(), first);
}

// ---- Simulation -----------------------------------------------------------------

TEST(SimulationMoneyText, AsThePageShowsIt) {
  // Cents from 10 up are followed by 13 blanks, smaller ones by 12. -50 has no whole units, so its
  // sign cannot come from the quotient 0, and INT32_MIN has no positive counterpart in 32 bits.
  const std::pair<std::int32_t, std::string> cases[] = {
      {1205, "12.05" + std::string(12, ' ')},  {-50, "-0.50" + std::string(13, ' ')},
      {-1203, "-12.03" + std::string(12, ' ')}, {0, "0.00" + std::string(12, ' ')},
      {10, "0.10" + std::string(13, ' ')},      {-5, "-0.05" + std::string(12, ' ')},
      {INT32_MIN, "-21474836.48" + std::string(13, ' ')},
  };
  for (const auto& [cents, text] : cases) EXPECT_EQ(SimulationMoneyText(cents), text) << cents;
}

class Simulation : public Calculation {
 protected:
  void SetUp() override {
    // The base set-up comes first because it selects the likelihood mode, which is replaced here.
    Calculation::SetUp();
    shell::GameMode = shell::gmSimulation;
    shell::CurrentPage = shell::mpSimulation;
    f->instantCounters = true;
    auto& c = CameraOrbit;
    c.YawMin = -33, c.YawMax = 33, c.PitchMax = 17, c.PitchMin = -17, c.DistanceMax = 300, c.DistanceMin = 150;
    c.OrbitDistance = 200;
  }
};

TEST_F(Simulation, OnePlayTickPerFrameAndTheLines) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 100;
  s.PlayState = dsSettle;
  s.MachineTimers[StateTimer] = 0;
  SimulationMoney = -1203;
  shell::Language = 1;
  f->Frame();
  EXPECT_EQ(s.PlayState, dsReady);  // and not on into the next states
  EXPECT_EQ(screen::MenuLines[3].Text, "SPIEL NR: 0     ");
  EXPECT_EQ(screen::MenuLines[4].Text, "GEWONNENES GELD: -12.03" + std::string(12, ' '));
  shell::Language = 0;
  SimulationGames = 12;
  f->Frame();
  EXPECT_EQ(screen::MenuLines[3].Text, "GAME NO: 12     ");
  EXPECT_EQ(screen::MenuLines[4].Text.substr(0, 11), "WON MONEY: ");
  // Whole games run on, counted by the play states.
  SimulationGames = 0;
  // The cap of 5000 frames ends the loop if games stop being counted, and the check below then
  // fails instead of the test hanging.
  const auto frames = f->FrameCount();
  while (SimulationGames < 3 && f->FrameCount() - frames < 5000) f->Frame();
  EXPECT_EQ(SimulationGames, 3);
  EXPECT_GT(f->FrameCount() - frames, 3 * 10);
  EXPECT_EQ(s.Credit, 100);  // the stakes went to the simulation money
}

// The money of the simulation is what the simulated games won less their
// stakes, game by game, and the credit is never touched. The cheat list
// forces the stops: 0 0 0 wins 20 cents on COMET, 2 2 2 nothing.
TEST_F(Simulation, TheMoneyIsTheWinsLessTheStakesOfWholeGames) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 100;
  s.PlayState = dsSettle;
  s.MachineTimers[StateTimer] = 0;
  s.CheatList = {"0", "0", "0", "0", "000000", "020202", "000000"};
  s.CheatActive = 1;
  s.CheatLine = 4;
  const std::int32_t stake = s.CostPerGame;
  ASSERT_GT(stake, 0);
  std::vector<std::int32_t> afterEachGame;
  const auto frames = f->FrameCount();
  while (SimulationGames < 3 && f->FrameCount() - frames < 20000) {
    const auto games = SimulationGames;
    f->Frame();
    if (SimulationGames != games) afterEachGame.push_back(SimulationMoney);
  }
  EXPECT_EQ(afterEachGame, (std::vector<std::int32_t>{20 - stake, 20 - 2 * stake, 40 - 3 * stake}));
  EXPECT_EQ(s.Credit, 100);
  EXPECT_EQ(s.CreditTarget, 100);
}

TEST_F(Simulation, AtAThousandGamesTheMachineStandsWhileCameraAndBackWork) {
  auto& s = MachineState;
  SimulationGames = kSimulatedGames;
  s.PlayState = dsSettle;
  s.MachineTimers[StateTimer] = 0;
  f->frameMs = 100;
  f->Hold(205);  // right arrow
  f->Frames(3);
  // The same state and timer lead to dsReady in one frame while games remain; here three frames
  // leave it alone.
  EXPECT_EQ(s.PlayState, dsSettle);
  EXPECT_NEAR(CameraOrbit.OrbitYaw, 15, 1e-3);
  EXPECT_EQ(screen::MenuLines[3].Text, "GAME NO: 1000     ");
  // The page's BACK line leaves; the frame then loads the cheat list.
  platform::WriteFileAtomic(MachineFilePath(".cht"),
                            platform::AsBytes("300\r\n0\r\nFFFFFFFFFFFF\r\n" + std::string(40, 'F') + "\r\n"));
  // The mode changes during the frame, in its click handling, so the same frame can see the page
  // being left and load the list.
  f->onClicks = [] { shell::GameMode = shell::gmMenu; };
  f->Frame();
  EXPECT_EQ(shell::GameMode, shell::gmMenu);
  EXPECT_EQ(s.CheatActive, 1);
  EXPECT_EQ(s.Credit, 300);
  EXPECT_EQ(s.PlayState, dsSettle);
}

// 2080 splits at the thousands: 2080 / 1000 = 2 special games, and the remaining 80 cents turn
// -200 into -120. The credit target stays at 100 because in this mode the money goes to
// SimulationMoney instead.
TEST_F(Simulation, ACollectedLightRunStepBooksItsCentsIntoTheSimulationMoney) {
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 100;
  s.PlayState = dsRisk;
  s.RiskPosition = 3;
  s.RiskValue = 2080;  // two special games and 80 cents
  s.RiskBlinkCount = 255;
  SimulationMoney = -200;
  MainGame.UpdateDiscMachine();
  EXPECT_EQ(s.PlayState, dsSettleAfterRisk);
  EXPECT_EQ(SimulationMoney, -120);
  EXPECT_EQ(s.CreditTarget, 100);
  EXPECT_EQ(s.SpecialGamesTarget, 2);
}

// ---- Competition points ---------------------------------------------------------

TEST(CompetitionPoints, ACollectedLadderWinScoresTwiceAndTheCoinLimitAddsNineThousand) {
  testsupport::ResetGameState();
  testsupport::PlayHarness h;
  ScriptedRandom rnd;
  h.Load(testsupport::ShippedMachine("COMET.txt"), "COMET.txt");
  testsupport::CalmWobble();
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 100;
  s.LeftDiscRestart = 0;
  s.SeriesLampLit.fill(0);
  s.SpecialLampLit.fill(0);
  CompetitionMode = CompetitionRunning = 1;
  CompetitionPoints = 0;
  CompetitionGameNo = 0;
  // Looks for stops that win, offer the ladder and stay below 1000, so that the value is plain
  // cents with no special games in it.
  const auto st = testsupport::FindDiscStops([](int w, const TMachineState& m) {
    return w > 0 && m.RiskPosition != 0 && m.RiskValue < 1000 && m.SpecialGamesPending == 0 && m.PlayState == dsEvaluate;
  });
  // The discs draw in the order 0, 2, 1, unlike the likelihood samples, which draw 0, 1, 2.
  rnd.Expect(24, st[0]).Expect(24, st[2]).Expect(24, st[1]);
  h.RunUntilState(dsRisk, 30000);
  const std::int32_t cents = s.RiskValue;
  EXPECT_EQ(CompetitionPoints, cents / 10);  // rated at the evaluation
  h.RunUntilState(dsSettleAfterRisk, 20000);
  // With 80 cents, for example, 8 points are there after the evaluation and 16 after the collect;
  // the division drops a remainder below 10 before the doubling.
  EXPECT_EQ(CompetitionPoints, 2 * (cents / 10));  // and again at the collect
  EXPECT_EQ(CompetitionGameNo, 1);
  // Reaching the coin limit turns the points into points - games + 9000.
  s.PlayState = dsRoundEnd;
  s.Credit = s.CreditTarget = kDiscCoinLimit;
  s.PayoutRequested = 0;
  h.counters = testsupport::CounterMode::Instant;
  const int before = CompetitionPoints;
  h.Frame();
  // One game has been counted, so 1 is taken off: 16 points would become 15 + 9000 = 9015.
  EXPECT_EQ(CompetitionPoints, before - 1 + kDiscCoinLimit);
  CompetitionMode = CompetitionRunning = 0;
  testsupport::ResetGameState();
}

}  // namespace
