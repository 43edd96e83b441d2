// The win rules: one table of rated stops over the four evaluation types,
// then the side effects on lamps, special games, the ladder, the likelihood
// page and the competition.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "game/u_SpinEvaluation.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/random.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using game::MachineState;
using game::TMachineState;

constexpr std::uint8_t kDiscEvaluate = 100;
constexpr std::uint8_t kDiscLightRunStart = 101;

class FixedRandom final : public platform::IRandomSource {
 public:
  explicit FixedRandom(std::int32_t value) : value_(value) {}
  std::int32_t Next(std::int32_t n) override {
    last_n = n;
    return n <= 0 ? 0 : value_ % n;
  }
  double NextReal() override { return 0.0; }
  void Reseed() override {}
  std::int32_t last_n = -1;

 private:
  std::int32_t value_;
};

// Symbols under the line, all reels stopped at position 0.
struct Stops {
  int a = 0, b = 0, c = 0, d = 0, e = 0;
};

void PutStops(TMachineState& m, const Stops& s) {
  m.StopPositions.fill(0);
  m.ReelStrips[0][0] = static_cast<std::uint32_t>(s.a * 100 + s.d);
  m.ReelStrips[1][0] = static_cast<std::uint32_t>(s.b);
  m.ReelStrips[2][0] = static_cast<std::uint32_t>(s.c * 100 + s.e);
}

// A disc machine of evaluation type 0 to 2 with the joker paying 2, the
// stars 92..99 paying 10..17 on a line and 1..8 anywhere, no special games.
void DiscMachine(std::uint8_t evalType) {
  TMachineState& m = MachineState;
  m.EvalType = evalType;
  m.IsLeverMachine = 0;
  m.PositionsPerReel.fill(24);
  for (int code = 91; code <= 99; ++code)
    m.SpecialCodePays[code] = static_cast<std::uint8_t>(code == 91 ? 2 : code - 82);
  for (int code = 92; code <= 99; ++code) m.AnywherePays[code] = static_cast<std::uint8_t>(code - 91);
  m.PlayState = kDiscEvaluate;
}

// Ladder of 4 steps: 100, 200, 300, 600 cents.
void WithLadder() {
  TMachineState& m = MachineState;
  m.HasRiskLadder = 1;
  m.LadderStepCount = 4;
  m.RiskLadder = {};
  m.RiskLadder[0] = 100;
  m.RiskLadder[1] = 200;
  m.RiskLadder[2] = 300;
  m.RiskLadder[3] = 600;
}

// A five-reel lever machine: 1 on every reel pays 5, 1 2 x x x pays 3,
// five crowns (9) are the jackpot, 9 on reels 1 to 4 pays 120.
void LeverMachine5() {
  TMachineState& m = MachineState;
  m.EvalType = game::etLeverTable;
  m.IsLeverMachine = 1;
  m.LeverReelCount = 5;
  m.PositionsPerReel.fill(20);
  m.CombinationTable = {};
  m.CombinationTable[0] = 11111005;
  m.CombinationTable[1] = 12000003;
  m.CombinationTable[2] = 99999089;
  m.CombinationTable[3] = 99990120;
  m.JackpotRange = 50;
  m.JackpotMinimum = 100;
  m.PlayState = 40;
}

class EvaluateSpinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    game::CompetitionMode = 0;
    game::SimulationMoney = 0;
    shell::GameMode = shell::gmPlay;
  }
  void TearDown() override { platform::SetRandomSource(nullptr); }
};

// Machines of the rating table.
void TwoLines() { DiscMachine(0); }
void PairTriple() { DiscMachine(1); }
void Combination() {
  DiscMachine(2);
  MachineState.CombinationTable[0] = 30004;  // 3 x x pays 4
  MachineState.CombinationTable[1] = 32112;  // 3 2 1 pays 12
}
void Ladder() {
  DiscMachine(0);
  WithLadder();
}
void LadderTwoSteps200() {  // steps 100, 200, 200, 600: 200 / 20 = 10, two steps of 200
  Ladder();
  MachineState.RiskLadder[2] = 200;
}
void LadderWithoutSteps() {  // the values are there, but no ladder lamp is placed
  Ladder();
  MachineState.LadderStepCount = 0;
}
void LadderPastTheLimit() {  // special games above the ladder limit; each win pays 35
  Ladder();
  MachineState.SpecialGamesCurrent = 2;
  MachineState.SpecialGamesLadderLimit = 1;
  MachineState.FixedSpecialWin = 35;
}

struct Case {
  const char* name;
  void (*machine)();
  Stops stops;
  int win;
  int w1, w2, w3;
  int riskPosition = 0;
  int credit = 0;
};

TEST_F(EvaluateSpinTest, RatesTheStopsOfEveryEvaluationType) {
  // clang-format off
  const std::vector<Case> cases = {
      // Two lines with the joker.
      {"first line", TwoLines, {5, 5, 5, 1, 2}, 5, 5, 0, 0},
      {"first line over the lower right half", TwoLines, {6, 6, 1, 2, 6}, 6, 6, 0, 0},
      {"second line", TwoLines, {1, 8, 8, 8, 2}, 8, 0, 8, 0},
      {"both lines pay the larger", TwoLines, {4, 91, 4, 7, 7}, 7, 4, 7, 91},
      {"joker completes a line", TwoLines, {5, 91, 5, 1, 2}, 5, 5, 0, 91},
      {"joker alone pays its code", TwoLines, {1, 91, 2, 3, 4}, 2, 0, 0, 91},
      {"no line without the middle", TwoLines, {5, 4, 5, 1, 2}, 0, 0, 0, 0},
      {"special code on a line", TwoLines, {95, 95, 95, 1, 2}, 13, 95, 0, 0},
      {"anywhere pay beats a smaller line", TwoLines, {1, 1, 1, 99, 2}, 8, 1, 0, 0},
      {"largest anywhere pay", TwoLines, {92, 3, 96, 1, 94}, 5, 0, 0, 0},
      // Pairs and triples on the upper line; the joker code is cleared.
      {"pair left and right", PairTriple, {7, 3, 7, 0, 0}, 7, 7, 0, 0},
      {"pair left and middle", PairTriple, {7, 7, 3, 0, 0}, 7, 7, 0, 0},
      {"pair middle and right", PairTriple, {3, 7, 7, 0, 0}, 7, 7, 0, 0},
      {"triple pays three times", PairTriple, {85, 85, 85, 0, 0}, 255, 255, 0, 0},
      {"type 1 clears the joker", PairTriple, {1, 91, 2, 0, 0}, 0, 0, 0, 0},
      // Combination table: R1 R2 R3 PP, 0 = any; the largest match pays.
      {"largest matching combination", Combination, {3, 2, 1, 0, 0}, 12, 12, 0, 0},
      {"combination keeps the joker", Combination, {3, 91, 1, 0, 0}, 4, 4, 0, 91},
      // Five-reel lever table.
      {"lever five of a kind", LeverMachine5, {1, 1, 1, 1, 1}, 5, 5, 0, 0},
      {"lever two reels", LeverMachine5, {1, 2, 7, 7, 7}, 3, 3, 0, 0},
      {"lever fifth reel decides", LeverMachine5, {1, 1, 1, 1, 2}, 0, 0, 0, 0},
      {"lever jackpot beats 120", LeverMachine5, {9, 9, 9, 9, 9}, 103, 89, 0, 0},
      {"lever 120 without the fifth crown", LeverMachine5, {9, 9, 9, 9, 1}, 120, 120, 0, 0},
      // Ladder placement (steps 100, 200, 300, 600 cents).
      {"excess above the step is paid", Ladder, {35, 35, 35, 0, 0}, 30, 35, 0, 0, -4, 50},
      {"half of the first step", Ladder, {5, 5, 5, 0, 0}, 5, 5, 0, 0, -1, 0},
      {"below every step", Ladder, {3, 3, 3, 0, 0}, 3, 3, 0, 0, 0, 0},
      {"exactly a step", Ladder, {60, 60, 60, 0, 0}, 60, 60, 0, 0, -5, 0},
      {"half of the second column", LadderTwoSteps200, {10, 10, 10, 0, 0}, 10, 10, 0, 0, -3, 0},
      {"last matching step", LadderTwoSteps200, {20, 20, 20, 0, 0}, 20, 20, 0, 0, -4, 0},
      {"no placement without a step in use", LadderWithoutSteps, {5, 5, 5, 0, 0}, 5, 5, 0, 0, 0, 0},
      {"no ladder past the special-game limit", LadderPastTheLimit, {7, 7, 7, 0, 0}, 35, 7, 0, 0, 0, 0},
  };
  // clang-format on
  FixedRandom random(3);
  platform::SetRandomSource(&random);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.machine();
    PutStops(MachineState, c.stops);
    const game::TLineWins lines = game::RateLines(MachineState, game::ReadSpinSymbols(MachineState));
    EXPECT_EQ(lines.W1, c.w1);
    EXPECT_EQ(lines.W2, c.w2);
    EXPECT_EQ(lines.W3, c.w3);
    EXPECT_EQ(game::MainGame.EvaluateSpin(true), c.win);
    EXPECT_EQ(MachineState.RiskPosition, c.riskPosition);
    EXPECT_EQ(MachineState.RiskValue, c.riskPosition != 0 ? c.win * 10 : 0);
    EXPECT_EQ(MachineState.Credit, c.credit);
    EXPECT_EQ(MachineState.CreditTarget, c.credit);
    EXPECT_EQ(MachineState.LastGameWon, c.win > 0);
    EXPECT_EQ(MachineState.JackpotHit, c.w1 == 89 && MachineState.IsLeverMachine);
  }
}

TEST_F(EvaluateSpinTest, JackpotIsDrawnFromRangeAndMinimum) {
  LeverMachine5();
  PutStops(MachineState, {9, 9, 9, 9, 9});
  FixedRandom random(49);
  platform::SetRandomSource(&random);
  EXPECT_EQ(game::MainGame.EvaluateSpin(true), 149);
  EXPECT_EQ(random.last_n, 50);
  EXPECT_EQ(MachineState.JackpotHit, 1);
  EXPECT_EQ(MachineState.RiskPosition, 0);  // the lever machine places its win itself
}

TEST_F(EvaluateSpinTest, ValuesOutsideTheirFieldsAreErrors) {
  DiscMachine(1);
  PutStops(MachineState, {86, 86, 86, 0, 0});  // three of a kind above 85
  EXPECT_THROW(game::MainGame.EvaluateSpin(true), platform::GameError);
  SetUp();
  LeverMachine5();
  MachineState.CombinationTable[4] = 11111300;  // a pay above 255
  PutStops(MachineState, {1, 1, 1, 1, 1});
  EXPECT_THROW(game::MainGame.EvaluateSpin(true), platform::GameError);
  SetUp();
  DiscMachine(0);
  PutStops(MachineState, {1, 1, 1, 0, 0});
  MachineState.StopPositions[1] = 24;  // beyond the strip
  EXPECT_THROW(game::MainGame.EvaluateSpin(true), platform::GameError);
  SetUp();
  DiscMachine(0);
  MachineState.HasSpecialGames = 1;
  MachineState.SeriesLampCount = 13;  // there are 12 series lamps
  PutStops(MachineState, {1, 1, 1, 0, 0});
  EXPECT_THROW(game::MainGame.EvaluateSpin(true), platform::GameError);
}

// Series lamps of a disc machine with special games: lamp symbols 5, 91, 0
// (or -5, 91, 0).
void SeriesMachine(std::int8_t five = 5) {
  DiscMachine(0);
  TMachineState& m = MachineState;
  m.HasSpecialGames = 1;
  m.SeriesLampCount = 3;
  m.SeriesLampSymbol = {five, 91, 0};
  m.SeriesGroupEnd = {99, 99, 99, 99};
}

std::vector<int> LitSeriesLamps() {
  std::vector<int> lit;
  for (int i = 0; i < 12; ++i) {
    if (MachineState.SeriesLampLit[static_cast<std::size_t>(i)]) lit.push_back(i);
  }
  return lit;
}

TEST_F(EvaluateSpinTest, SeriesLampsFollowTheSeriesSymbol) {
  struct LampCase {
    const char* name;
    std::int8_t five;
    Stops stops;
    std::vector<int> lit;
  };
  const std::vector<LampCase> cases = {
      {"a line of 5 lights lamp 5", 5, {5, 5, 5, 1, 2}, {0}},
      {"a line of 5 lights lamp -5", -5, {5, 5, 5, 1, 2}, {0}},
      {"a joker line of 5 lights lamp 5", 5, {5, 91, 5, 1, 2}, {0}},
      {"a joker line of 5 leaves lamp -5: the joker lamp lights", -5, {5, 91, 5, 1, 2}, {1}},
      {"the joker alone lights its lamp", 5, {1, 91, 2, 3, 4}, {1}},
      {"a game without a win lights the 0 lamp", 5, {1, 2, 3, 4, 6}, {2}},
      {"a win without a lamp counts as none", 5, {7, 7, 7, 1, 2}, {2}},
  };
  for (const LampCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SeriesMachine(c.five);
    PutStops(MachineState, c.stops);
    game::MainGame.EvaluateSpin(true);
    EXPECT_EQ(LitSeriesLamps(), c.lit);
  }
  // Without Apply nothing is lit.
  SetUp();
  SeriesMachine();
  PutStops(MachineState, {5, 5, 5, 1, 2});
  game::MainGame.EvaluateSpin(false);
  EXPECT_TRUE(LitSeriesLamps().empty());
}

TEST_F(EvaluateSpinTest, CompletedSeriesGroupsAwardSpecialGames) {
  SeriesMachine();
  TMachineState& m = MachineState;
  m.SeriesLampSymbol = {4, 5, 6, 7, 8};
  m.SeriesLampCount = 5;
  m.SeriesGroupEnd = {1, 4, 99, 99};
  m.SeriesGroupAward = {200505, 300907, 0, 0};  // AAA 2 / BBB 5 by a 5; AAA 3 / BBB 9 by a 7
  m.SeriesLampLit = {1, 0, 1, 1, 0};
  PutStops(m, {5, 5, 5, 0, 0});  // completes group 0 with its own symbol
  game::MainGame.EvaluateSpin(true);
  EXPECT_EQ(m.SpecialGamesPending, 5);
  m.SpecialGamesPending = 0;
  PutStops(m, {8, 8, 8, 0, 0});  // completes group 1 by an 8; group 0 stays complete and assigns first
  game::MainGame.EvaluateSpin(true);
  EXPECT_EQ(m.SpecialGamesPending, 3);
  EXPECT_EQ(LitSeriesLamps(), (std::vector<int>{0, 1, 2, 3, 4}));

  // A group behind an unused one, or one that ends before the previous one,
  // spans no lamp: it never completes, whatever is lit.
  for (const auto& ends : {std::array<std::uint8_t, 4>{99, 2, 99, 99}, std::array<std::uint8_t, 4>{3, 1, 99, 99}}) {
    m.SeriesGroupEnd = ends;
    m.SeriesLampLit = {0, 0, 0, 0, 0};
    m.SpecialGamesPending = 0;
    PutStops(m, {1, 2, 3, 0, 0});  // no win, no lamp lit
    game::MainGame.EvaluateSpin(true);
    EXPECT_EQ(m.SpecialGamesPending, 0) << int{ends[0]} << " " << int{ends[1]};
  }
}

TEST_F(EvaluateSpinTest, SpecialLampTableAndLightRun) {
  SeriesMachine();
  TMachineState& m = MachineState;
  m.HasLightRun = 1;
  m.SpecialGamesCurrent = 3;
  m.FixedSpecialWin = 6;
  m.SpecialLampTable[0] = 300705;  // at 3 games a 5 gives 7
  m.SpecialLampTable[1] = 200705;  // another count: not hit
  m.SpecialLampTable[2] = 300091;  // at 3 games the joker starts the light run
  PutStops(m, {5, 5, 5, 0, 0});
  EXPECT_EQ(game::MainGame.EvaluateSpin(true), 6);  // the special-game win
  EXPECT_EQ(m.SpecialGamesPending, 7);
  EXPECT_EQ(m.SpecialLampLit[0], 1);
  EXPECT_EQ(m.SpecialLampLit[1], 0);
  EXPECT_EQ(m.PlayState, kDiscEvaluate);

  m.SpecialLampLit.fill(0);
  PutStops(m, {1, 91, 2, 3, 4});
  EXPECT_EQ(game::MainGame.EvaluateSpin(true), 6);
  EXPECT_EQ(m.SpecialLampLit[2], 1);
  EXPECT_EQ(m.SpecialGamesPending, 0);
  EXPECT_EQ(m.PlayState, kDiscLightRunStart);
  EXPECT_EQ(m.Credit, 60);  // a light run pays the win at once
  EXPECT_EQ(m.CreditTarget, 60);

  // A marked middle symbol pays the special-game win without a line.
  m.PlayState = kDiscEvaluate;
  m.Credit = m.CreditTarget = 0;
  PutStops(m, {1, 2, 3, 4, 6});
  m.ReelStrips[1][0] = 105;
  EXPECT_EQ(game::MainGame.EvaluateSpin(true), 6);
}

TEST_F(EvaluateSpinTest, ExtraTable) {
  SeriesMachine();
  TMachineState& m = MachineState;
  m.HasLightRun = 1;
  m.ExtraPayTable = {};
  m.ExtraPayTable[0] = 503;    // a line of 5: 3 games
  m.ExtraPayTable[1] = -9102;  // the joker: 2 games, not when the joker stands in the middle
  m.ExtraPayTable[2] = 700;    // a line of 7: the light run
  PutStops(m, {5, 5, 5, 0, 0});
  game::MainGame.EvaluateSpin(true);
  EXPECT_EQ(m.SpecialGamesPending, 3);

  m.SpecialGamesPending = 0;
  PutStops(m, {5, 91, 5, 0, 0});  // W1 5, W3 91: the negative joker entry stays out
  game::MainGame.EvaluateSpin(true);
  EXPECT_EQ(m.SpecialGamesPending, 3);

  m.SpecialGamesPending = 0;
  WithLadder();
  PutStops(m, {7, 7, 7, 0, 0});
  EXPECT_EQ(game::MainGame.EvaluateSpin(true), 7);
  EXPECT_EQ(m.PlayState, kDiscLightRunStart);
  EXPECT_EQ(m.RiskPosition, 0);  // paid at once, not placed
  EXPECT_EQ(m.Credit, 70);

  // The combination-table form: R1 R2 R3 PPP.
  SetUp();
  DiscMachine(2);
  MachineState.HasSpecialGames = 1;
  MachineState.ExtraPayTable = {};
  MachineState.ExtraPayTable[0] = 100005;  // 1 x x: 5 games
  PutStops(MachineState, {1, 4, 6, 0, 0});
  game::MainGame.EvaluateSpin(true);
  EXPECT_EQ(MachineState.SpecialGamesPending, 5);
  PutStops(MachineState, {2, 4, 6, 0, 0});
  MachineState.SpecialGamesPending = 0;
  game::MainGame.EvaluateSpin(true);
  EXPECT_EQ(MachineState.SpecialGamesPending, 0);  // entries 0 add nothing
}

TEST_F(EvaluateSpinTest, SimulationPlacesNothingOnTheLadder) {
  DiscMachine(0);
  WithLadder();
  shell::GameMode = shell::gmSimulation;
  PutStops(MachineState, {35, 35, 35, 0, 0});
  EXPECT_EQ(game::MainGame.EvaluateSpin(true), 35);
  EXPECT_EQ(MachineState.RiskPosition, 0);
  EXPECT_EQ(MachineState.Credit, 0);
}

TEST_F(EvaluateSpinTest, LikelihoodSamplesWithoutPaying) {
  DiscMachine(0);
  WithLadder();
  shell::GameMode = shell::gmLikelihood;
  PutStops(MachineState, {35, 35, 35, 0, 0});
  EXPECT_EQ(game::MainGame.EvaluateSpin(false), 35);
  EXPECT_EQ(screen::MenuLines[6].Text, "         350 ");
  EXPECT_EQ(MachineState.Credit, 0);
  EXPECT_EQ(MachineState.CreditTarget, 0);
  EXPECT_EQ(MachineState.RiskPosition, 0);
  EXPECT_EQ(game::LikelihoodState.ChosenWin, 35);
  EXPECT_EQ(game::LikelihoodState.ChosenResult, 35);
  game::LikelihoodState.RunPassed = 1;
  PutStops(MachineState, {1, 91, 2, 0, 0});  // only the joker: class 91, result 2
  game::MainGame.EvaluateSpin(false);
  EXPECT_EQ(game::LikelihoodState.SampledWin, 91);
  EXPECT_EQ(game::LikelihoodState.SampledResult, 2);
  EXPECT_EQ(game::LikelihoodState.ChosenWin, 35);
  EXPECT_EQ(game::LikelihoodResultText(35), "         350 ");
  EXPECT_EQ(game::LikelihoodResultText(0), "         0   ");
}

TEST_F(EvaluateSpinTest, CompetitionCountsAppliedWinsOnly) {
  DiscMachine(0);
  game::CompetitionMode = 1;
  PutStops(MachineState, {8, 8, 8, 0, 0});
  game::MainGame.EvaluateSpin(true);
  game::MainGame.EvaluateSpin(false);
  EXPECT_EQ(game::CompetitionPoints, 8);
  game::CompetitionPoints = 65530;
  EXPECT_THROW(game::MainGame.EvaluateSpin(true), platform::GameError);
}

TEST_F(EvaluateSpinTest, ProtocolLineOnlyWithoutApply) {
  testsupport::TempDir dir;
  DiscMachine(0);
  game::ProtocolsOn = 1;
  MachineState.ProtocolFile.Open(dir.Path() / "p.ptc");
  MachineState.StopPositions = {7, 23, 0, 0, 0};
  game::MainGame.EvaluateSpin(true);
  game::MainGame.EvaluateSpin(false);
  const platform::Bytes bytes = platform::ReadWholeFile("p.ptc");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "072300\r\n");
}

}  // namespace
