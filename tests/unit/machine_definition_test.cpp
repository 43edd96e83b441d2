#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <numbers>
#include <string>

#include "engine/u_Encrypt.h"
#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "state/u_Variables.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/skip_reasons.h"
#include "tests/support/temp_dir.h"

namespace {

using game::MachineState;
using testsupport::MachineFixture;

// The reader writes to globals, so the reset before a test removes what an earlier one left, and
// the reset after it keeps these values away from other suites in the same program.
class MachineDefinition : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetGameState(); }
  void TearDown() override { testsupport::ResetGameState(); }
};

TEST_F(MachineDefinition, LeverFixtureFillsItsFields) {
  EXPECT_EQ(game::ReadMachineDefinition(MachineFixture("LEVERTEST.txt"), "LEVERTEST.txt"), "STAR LEVER");
  const auto& m = MachineState;
  EXPECT_EQ(m.HasRiskLadder, 1);
  EXPECT_EQ(m.DiscLayout, 0);
  EXPECT_EQ(m.ReelsInsteadOfDiscs, 1);
  EXPECT_EQ(m.VisibleReels, 3);
  EXPECT_EQ(m.ReelTilt, 0.0f);
  EXPECT_EQ(m.LeftDiscRestart, 0);
  EXPECT_EQ(m.EvalType, game::etLeverTable);
  EXPECT_EQ(m.IsLeverMachine, 1);
  EXPECT_EQ(m.HasSpecialGames, 0);
  EXPECT_EQ(m.SpecialGamesLadderLimit, 5);
  // Line "20301": the hold count is replaced by the placed buttons 0, 1 and 3.
  EXPECT_EQ(m.HoldButtonCount, 4);
  EXPECT_EQ(m.ReelStartIntervalMs, 60);
  EXPECT_EQ(m.DiscStartOrder, 0);
  EXPECT_EQ(m.RiskButtonAfterStepOnly, 1);
  EXPECT_EQ(m.PositionsPerReel[0], 20);
  EXPECT_EQ(m.PositionsPerReel[1], 22);
  EXPECT_EQ(m.PositionsPerReel[4], 20);
  // 22 positions give 360 / 22 = 16.36... degrees, which has no exact binary form, so this
  // comparison allows a few units in the last place. Values such as 0.5 or -0.0625 are exact in
  // binary and can be compared with EXPECT_EQ.
  EXPECT_FLOAT_EQ(m.DegreesPerPosition[1], 360.0f / 22);
  EXPECT_EQ(m.SpinSpeed, -3);
  EXPECT_EQ(m.EvaluationDelayMs, 1500);
  EXPECT_EQ(m.MenuLookAtHeight, -12);
  EXPECT_EQ(m.CoinLimit, 50);
  EXPECT_EQ(m.MaxBalance, 100);
  EXPECT_EQ(m.KeepAmount, 20);
  EXPECT_EQ(m.JackpotMinimum, 10);
  EXPECT_EQ(m.JackpotRange, 40);
  EXPECT_EQ(m.JackpotMax, 5000);
  EXPECT_EQ(m.JackpotDigits, 4);
  EXPECT_EQ(m.JackpotStart, 2500);
  EXPECT_EQ(m.TrayLimits, (std::array<std::int16_t, 6>{10, 40, 20, 40, 7, 8}));
  EXPECT_EQ(m.LadderLampWindow[4], -0.0625f);
  EXPECT_EQ(m.RiskBlinkMs, 200);
  EXPECT_EQ(m.RiskMaxBlinks, 30);
  EXPECT_EQ(m.LightStepMs, 100);
  EXPECT_EQ(m.LightSteps, 25);
  EXPECT_EQ(m.WinDelay, 8);
  EXPECT_EQ(m.LightFirstColumn, 7);
  EXPECT_FLOAT_EQ(m.LightRunLampWindow[6], 0.7f);
  EXPECT_EQ(game::MachineTextureMipLevels, (std::array<std::uint8_t, 2>{3, 1}));

  const auto& spin = game::ReelSpinAnim;
  EXPECT_EQ(spin[2].SwingsMin, 4);
  EXPECT_EQ(spin[2].SwingsMax, 7);
  EXPECT_EQ(spin[1].SignSetting, 0);
  EXPECT_EQ(spin[0].WobbleSign, 1);
  EXPECT_EQ(spin[2].DampingMin, 52);
  EXPECT_EQ(spin[2].DampingMax, 92);
  EXPECT_EQ(spin[0].MinAmplitude, 0.5f);
  EXPECT_EQ(spin[0].WobbleDirection, -1);
  EXPECT_TRUE(spin[0].TwoSided);
  EXPECT_FALSE(spin[1].TwoSided);
  EXPECT_TRUE(spin[2].TwoSided);
  // Entries 3 and 4 carry the values of entries 0 and 1, so a reader that filled only the first
  // three would fail here.
  EXPECT_EQ(spin[3].DampingMin, spin[0].DampingMin);
  EXPECT_EQ(spin[4].DampingMax, spin[1].DampingMax);
  EXPECT_EQ(spin[4].TwoSided, spin[1].TwoSided);

  // Line 93 "11100011", line 94 "10101".
  EXPECT_EQ(m.BetLevelEnabled[1], 1);
  EXPECT_EQ(m.BetLevelEnabled[4], 0);
  EXPECT_EQ(m.BetLevelEnabled[8], 1);
  EXPECT_EQ(m.LowBetLevelsOffered, 1);
  EXPECT_EQ(m.HighBetLevelsOffered, 1);
  // After the reset the level is 0, which is not offered, so the read moves both this field and
  // the previous level to the lowest offered one.
  EXPECT_EQ(m.BetLevel, 1);
  EXPECT_EQ(m.PreviousBetLevel, 1);
  // The five characters of "10101" go in order to this flag and the four after it, which is why
  // the expected values alternate.
  EXPECT_EQ(m.OneReelStaysUnheld, 1);
  EXPECT_EQ(m.NoHoldsAfterWin, 0);
  EXPECT_EQ(m.HoldsAfterUnheldGameOnly, 1);
  EXPECT_EQ(m.HoldsSurviveBetChange, 0);
  EXPECT_EQ(m.NeutralPreview, 1);
  EXPECT_EQ(m.ReactionMinMs, 0);

  EXPECT_FLOAT_EQ(m.AngleOrigin, static_cast<float>(std::numbers::pi / 2));
  EXPECT_EQ(m.SeriesLampZ, -3.5f);
  EXPECT_EQ(m.SeriesLampX[11], 16.5f);
  EXPECT_EQ(m.SeriesLampY[11], -11.0f);
  EXPECT_EQ(m.SeriesGroupEnd[3], 99);
  // Ladder in the triple form: ten of sixteen lamps placed.
  EXPECT_EQ(m.LadderStepCount, 10);
  EXPECT_EQ(m.LadderLampX[9], 10.0f);
  EXPECT_EQ(m.LadderLampY[9], 18.0f);
  EXPECT_EQ(m.LadderLampZ[9], 0.5f);
  EXPECT_EQ(m.ButtonZ, 12.5f);
  EXPECT_EQ(m.ButtonX[8], 40.0f);
  EXPECT_EQ(m.TwoRiskButtons, 0);
  EXPECT_EQ(m.HasStartButton, 1);
  EXPECT_EQ(m.HasLightRun, 0);
  EXPECT_EQ(m.DisplayZ[2], 7.0f);
  EXPECT_EQ(m.DisplayX[6], 60.0f);
  EXPECT_EQ(m.DisplayY[6], -30.0f);
  EXPECT_EQ(m.ReelX[0], -20.0f);
  EXPECT_EQ(m.LeverReelCount, 3);
  EXPECT_EQ(m.RiskInfoLeftZ, 1.25f);
  EXPECT_EQ(m.GlassZ, 14.0f);
  EXPECT_EQ(m.RiskInfoRightZ, 1.5f);
  EXPECT_EQ(m.CoinLampX[1], -59.0f);
  EXPECT_EQ(m.CoinSlotZ[1], 3.0f);
  EXPECT_EQ(m.LookAtHeight, 55.5f);
  EXPECT_EQ(m.CashOutY[0], -60.0f);
  EXPECT_EQ(m.CashOutMinYaw, 20);
  EXPECT_EQ(m.ReelStrips[0][0], 100u);
  EXPECT_EQ(m.ReelStrips[1][8], 9u);
  EXPECT_EQ(m.ReelStrips[2][23], 900u);
  EXPECT_EQ(m.CombinationTable[3], 999089);
  EXPECT_EQ(m.BackPanelZ, -7.0f);
  EXPECT_EQ(m.RiskLadder[5], 35);  // bet multiples: no cents rule on a lever machine

  const auto& n = game::NudgeState;
  EXPECT_EQ(n.NudgeButtonY[4], 4.5f);
  EXPECT_EQ(n.NudgeButton2Z[4], -6.0f);
  EXPECT_EQ(n.MaxNudges, 3);
  EXPECT_EQ(n.NudgeLampY[3], -3.0f);
  EXPECT_EQ(n.NudgeLampZ[3], 0.25f);
  EXPECT_TRUE(n.NudgeAutoEnd);
  // The thresholds are running totals: 10, 30, 60 and 100 are steps of 10, 20, 30 and 40 added up.
  // With three nudges, entries 0 to 3 are filled and the other twelve stay 0.
  EXPECT_EQ(n.NudgeThreshold, (std::array<std::int32_t, 16>{10, 30, 60, 100}));
  EXPECT_EQ(n.NudgeCountStepMs, -50);
  // With three nudges the light block starts on line 790.
  EXPECT_EQ(game::SceneLight.LightDirection, (std::array<float, 3>{2.3f, -45.9f, 6.0f}));
  EXPECT_EQ(game::SceneLight.DiffuseColour, (std::array<float, 4>{0.9f, 0.9f, 0.9f, 0.0f}));
  EXPECT_EQ(game::SceneLight.AmbientColour, (std::array<float, 4>{0.4f, 0.4f, 0.4f, 0.0f}));
  EXPECT_EQ(m.Reflections, 0);
  EXPECT_EQ(game::CameraOrbit.DistanceMin, 160.0f);
  EXPECT_EQ(game::CameraOrbit.DistanceMax, 280.0f);
  EXPECT_EQ(game::CameraOrbit.OrbitDistance, 160.0f);  // raised from 0
  EXPECT_EQ(m.RiskToneTable[0], 1000);
  EXPECT_EQ(m.RiskToneTable[25], 3500);
}

TEST_F(MachineDefinition, DiscFixtureFillsItsFields) {
  EXPECT_EQ(game::ReadMachineDefinition(MachineFixture("DISCTEST.txt"), "DISCTEST.txt"), "CROWN DISC");
  const auto& m = MachineState;
  EXPECT_EQ(m.DiscLayout, 1);
  // Line 4 "2": five tilted reels; one character only leaves the left disc restartable.
  EXPECT_EQ(m.ReelsInsteadOfDiscs, 1);
  EXPECT_EQ(m.VisibleReels, 5);
  // The tilt is an angle in radians, 3 * pi / 2, or three quarters of a turn.
  EXPECT_EQ(m.ReelTilt, 4.712389f);
  EXPECT_EQ(m.LeftDiscRestart, 1);
  EXPECT_EQ(m.HasLedDisplays, 1);
  EXPECT_EQ(m.EvalType, game::etTwoLines);
  EXPECT_EQ(m.IsLeverMachine, 0);
  EXPECT_EQ(m.HasSpecialGames, 1);
  EXPECT_EQ(m.HasSpecialGamesWheel, 1);
  EXPECT_EQ(m.LastSpecialNeedsWin, 1);
  EXPECT_EQ(m.LastSpecialNeedsHighSymbol, 0);
  EXPECT_EQ(m.HoldButtonCount, 3);  // read as it stands on a disc machine
  EXPECT_EQ(m.ReelStartIntervalMs, 240);
  EXPECT_EQ(m.DiscStartOrder, 3);
  EXPECT_EQ(m.RiskButtonAfterStepOnly, 0);
  EXPECT_EQ(m.PositionsPerReel[0], 18);
  EXPECT_EQ(m.PositionsPerReel[1], 24);
  EXPECT_EQ(m.JackpotDigits, 0);
  EXPECT_EQ(m.ReactionMinMs, 1200);
  EXPECT_EQ(m.ReactionMaxMs, 2500);
  EXPECT_EQ(m.NeutralPreview, 0);
  EXPECT_EQ(m.BetLevel, 0);  // bet levels belong to lever machines
  // An entry is the index of the last lamp in its group. With eight lamps in use, group 0 covers
  // lamps 0 to 3 and group 1 covers lamps 4 to 7. The value 99 is accepted although no such lamp
  // exists, while 8 is refused in the error cases below.
  EXPECT_EQ(m.SeriesGroupEnd, (std::array<std::uint8_t, 4>{3, 7, 99, 99}));
  EXPECT_EQ(m.SeriesGroupAward[1], 2001091);
  EXPECT_EQ(m.SpecialGamesCap, 60);
  // Ladder in the pair form: a common depth and eight of 24 lamps placed.
  EXPECT_EQ(m.LadderStepCount, 8);
  // The common depth also reaches lamps that are not placed: lamp 23 has it although only eight
  // steps count.
  EXPECT_EQ(m.LadderLampZ[23], -2.5f);
  EXPECT_EQ(m.LadderLampY[7], -8.0f);
  EXPECT_EQ(m.SpecialLampsInUse, 10);
  EXPECT_EQ(m.SpecialLampZ, 2.5f);
  EXPECT_EQ(m.SpecialLampX[39], 39.0f);
  EXPECT_EQ(m.SpecialLampY[39], 19.5f);
  EXPECT_EQ(m.SpecialLampMesh[38], 2);
  EXPECT_EQ(m.TwoRiskButtons, 1);
  EXPECT_EQ(m.HasLightRun, 1);
  EXPECT_EQ(m.HasStartButton, 0);
  EXPECT_EQ(m.LeverReelCount, 0);
  EXPECT_EQ(m.CostPerGame, 20);
  EXPECT_EQ(m.SeriesLampCount, 8);
  EXPECT_EQ(m.SeriesLampSymbol[4], -5);
  EXPECT_EQ(m.SeriesLampSymbol[7], 91);
  EXPECT_EQ(m.ReelStrips[1][0], 91u);
  EXPECT_EQ(m.ReelStrips[1][1], 105u);
  EXPECT_EQ(m.ReelStrips[0][0], 103u);
  EXPECT_EQ(m.LightRunZ, 8.5f);
  EXPECT_EQ(m.LightTargetX[13], 26.0f);
  EXPECT_EQ(m.LightTargetAward[3], 15);
  EXPECT_EQ(m.LightTargetWeight[13], 91);
  // With fourteen targets, numbers 0, 4, 8 and 12 have an award of 0 and are left out, so 14 - 4 =
  // 10 are counted.
  EXPECT_EQ(m.LightTargetCount, 10);  // awards 0, 5, 10, 15 repeating: every fourth is 0
  EXPECT_EQ(m.SpecialLampThreshold[39], 40);
  EXPECT_EQ(m.SpecialLampTable[0], 101091);
  // These two tables are indexed by the symbol code itself, not by an offset from the first code:
  // code 91 pays 10 and code 99 pays 18.
  EXPECT_EQ(m.SpecialCodePays[91], 10);
  EXPECT_EQ(m.SpecialCodePays[99], 18);
  EXPECT_EQ(m.AnywherePays[92], 20);
  EXPECT_EQ(m.AnywherePays[99], 27);
  EXPECT_EQ(m.ExtraPayTable[1], -610);
  EXPECT_EQ(m.FixedSpecialWin, 20);
  // On a disc machine the amounts on the ladder must be multiples of 10, so 5040 passes and 5045
  // is an error. The lever fixture's 35 passes because this check does not apply there.
  EXPECT_EQ(m.RiskLadder[6], 5040);
  EXPECT_EQ(game::NudgeState.MaxNudges, 0);
  // Without nudges the light block starts on line 775.
  EXPECT_EQ(game::SceneLight.LightDirection[0], 2.3f);
  // The tones close the file, behind the light block whose start depends on the nudges. A reader
  // that lost count of its lines on the way would get a wrong value here.
  EXPECT_EQ(m.RiskToneTable[25], 3500);
}

// Line (from 0), the text put there, and a piece of the message.
struct TBadLine {
  const char* fixture;
  int line;
  const char* value;
  const char* message;
  const char* shown = nullptr;  // the value the message quotes, when not the whole line
};
// Named in the test list and in failures by its file, line and value.
void PrintTo(const TBadLine& c, std::ostream* os) { *os << c.fixture << " line " << c.line << " \"" << c.value << '"'; }

// Only SetUp resets here, because a read that fails leaves the globals as they were;
// ErrorLeavesEveryFieldAsItWas checks that.
class DefinitionErrors : public ::testing::TestWithParam<TBadLine> {
 protected:
  void SetUp() override { testsupport::ResetGameState(); }
};

TEST_P(DefinitionErrors, NameTheFileTheLineAndTheValue) {
  const TBadLine& c = GetParam();
  auto lines = MachineFixture(c.fixture);
  // The value replaces the whole line. at() throws if the fixture is too short for the index, so a
  // shortened fixture shows up as a failed test and not as a write past the end.
  lines.at(static_cast<std::size_t>(c.line)) = c.value;
  // The lines are already in memory, so this name is used only to label the error; no such file
  // has to exist.
  const std::string file = std::string("Machines\\") + c.fixture;
  try {
    game::ReadMachineDefinition(lines, file);
    FAIL() << "no error for line " << c.line << " = " << c.value;
  } catch (const platform::GameError& e) {
    EXPECT_EQ(e.File(), file);
    EXPECT_EQ(e.Line(), c.line + 1);
    const std::string what = e.what();
    EXPECT_NE(what.find(file + ", line " + std::to_string(c.line + 1)), std::string::npos) << what;
    // The message quotes the part that could not be read, which may be less than the line: for
    // "3ab00" it is "ab", as the digits around it belong to other fields.
    EXPECT_NE(what.find(std::string("\"") + (c.shown ? c.shown : c.value) + "\""), std::string::npos) << what;
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ByLine, DefinitionErrors,
    ::testing::Values(
        TBadLine{"DISCTEST.txt", 3, "1", "not a digit"},          // no layout digit
        TBadLine{"DISCTEST.txt", 5, "1x", "not a digit"},
        TBadLine{"DISCTEST.txt", 7, "70000", "out of range 0..65535"},
        TBadLine{"DISCTEST.txt", 7, "-1", "out of range"},
        TBadLine{"DISCTEST.txt", 8, "3ab00", "not a whole number", "ab"},
        TBadLine{"DISCTEST.txt", 9, "0", "out of range 1..24"},   // would divide by zero
        TBadLine{"DISCTEST.txt", 10, "25", "out of range 1..24"},  // beyond the strips
        TBadLine{"DISCTEST.txt", 11, "128", "out of range -128..127"},
        TBadLine{"LEVERTEST.txt", 17, "101", "exceeds the highest balance"},
        TBadLine{"DISCTEST.txt", 20, "2147483648", "out of range 0..100000000"},
        TBadLine{"DISCTEST.txt", 23, "3277", "tray limit"},     // x 10 leaves 16 bits
        TBadLine{"DISCTEST.txt", 30, "1,5", "not a decimal number"},
        TBadLine{"DISCTEST.txt", 31, "nan", "not a decimal number"},
        TBadLine{"DISCTEST.txt", 32, "1e39", "out of range"},  // beyond float32
        TBadLine{"DISCTEST.txt", 63, "0", "out of range 1.."},    // damping of 0
        TBadLine{"DISCTEST.txt", 88, "-5", "out of range 1.."},   // damping below 0
        TBadLine{"DISCTEST.txt", 67, "yes", "not a boolean"},
        TBadLine{"LEVERTEST.txt", 93, "111000111", "more than 8"},
        TBadLine{"LEVERTEST.txt", 94, "1010", "fewer than 5"},
        TBadLine{"DISCTEST.txt", 96, "1e41", "out of range"},  // beyond float32 in radians
        TBadLine{"DISCTEST.txt", 125, "8", "series group ends beyond"},  // 8 lamps in use
        TBadLine{"DISCTEST.txt", 128, "-1", "out of range 0.."},
        TBadLine{"DISCTEST.txt", 132, "1000", "beyond the 999 the display shows"},  // LED digits
        TBadLine{"DISCTEST.txt", 184, "41", "out of range 0..40"},
        TBadLine{"DISCTEST.txt", 191, "3", "lamp mesh beyond 0..2"},  // lamp 1 of 10 in use
        TBadLine{"DISCTEST.txt", 393, "13", "out of range 0..12"},
        TBadLine{"DISCTEST.txt", 433, "-100", "out of range 0.."},
        TBadLine{"DISCTEST.txt", 714, "205", "multiple of 10"},
        TBadLine{"DISCTEST.txt", 719, "5045", "multiple of 10"},
        TBadLine{"LEVERTEST.txt", 769, "16", "out of range 0..15"},
        TBadLine{"LEVERTEST.txt", 785, "2147483647", "running nudge threshold"},
        TBadLine{"DISCTEST.txt", 780, "maybe", "not a boolean"}),
    [](const ::testing::TestParamInfo<TBadLine>& info) {
      return std::string(info.param.fixture[0] == 'L' ? "Lever" : "Disc") + "Line" + std::to_string(info.param.line) +
             "_" + std::to_string(info.index);
    });

TEST_F(MachineDefinition, SpecialGamesCapFitsTheDisplayAndUnusedLampsAreNotChecked) {
  struct Case {
    const char* line6;  // special games: 1 drums, 2 wheel
    const char* cap;
    bool fails;
  };
  const Case cases[] = {{"11", "109", false}, {"11", "110", true}, {"21", "99", false},
                        {"21", "100", true},  {"01", "5000", false}};
  for (const Case& c : cases) {
    auto lines = MachineFixture("DISCTEST.txt");
    // The fixture has LED digits, which allow up to 999. They must be off here, or 110 and 100
    // would not be refused.
    lines.at(5) = "00";  // counter drums, no LED digits
    lines.at(6) = c.line6;
    lines.at(132) = c.cap;
    if (!c.fails) {
      EXPECT_NO_THROW(game::ReadMachineDefinition(lines, "D.txt")) << c.line6 << " " << c.cap;
      continue;
    }
    try {
      game::ReadMachineDefinition(lines, "D.txt");
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test at
      // once.
      ADD_FAILURE() << "no error for " << c.line6 << " " << c.cap;
    } catch (const platform::GameError& e) {
      EXPECT_EQ(e.Line(), 133);
    }
  }
  auto lines = MachineFixture("DISCTEST.txt");
  lines.at(188 + 3 * 10) = "7";  // lamp 10 of the 10 in use (0..9) is not drawn
  EXPECT_NO_THROW(game::ReadMachineDefinition(lines, "D.txt"));
}

TEST_F(MachineDefinition, ShortFileIsAnErrorOnItsFirstMissingLine) {
  auto lines = MachineFixture("DISCTEST.txt");
  lines.resize(lines.size() - 1);  // ends before the last tone
  try {
    game::ReadMachineDefinition(lines, "D.txt");
    FAIL();
  } catch (const platform::GameError& e) {
    // The list is already one line shorter, so the missing line, counted from 1, is size() + 1.
    EXPECT_EQ(e.Line(), static_cast<int>(lines.size()) + 1);
    EXPECT_NE(std::string(e.what()).find("missing line"), std::string::npos);
  }
  // An empty list takes the same path: the first line is missing, and the result is an error, not
  // an empty name.
  EXPECT_THROW(game::ReadMachineDefinition({}, "EMPTY.txt"), platform::GameError);
}

TEST_F(MachineDefinition, ErrorLeavesEveryFieldAsItWas) {
  game::ReadMachineDefinition(MachineFixture("LEVERTEST.txt"), "L.txt");
  // A full copy, since a reference would change along with the global and the comparisons below
  // could not fail.
  const game::TMachineState before = MachineState;
  auto lines = MachineFixture("DISCTEST.txt");
  lines.at(800) = "x";
  EXPECT_THROW(game::ReadMachineDefinition(lines, "D.txt"), platform::GameError);
  EXPECT_EQ(MachineState.EvalType, before.EvalType);
  EXPECT_EQ(MachineState.ReelStrips, before.ReelStrips);
  // The nudges live in a global of their own, which must be held back in the same way: the disc
  // definition would have set 0.
  EXPECT_EQ(game::NudgeState.MaxNudges, 3);
}

TEST_F(MachineDefinition, SecondDefinitionKeepsWhatItDoesNotSet) {
  // Play state and values from before stay; a definition only writes its own fields.
  MachineState.Credit = 1234;
  MachineState.PlayState = 5;
  MachineState.LightSelected = 255;
  // This value does not survive: the disc's pair form writes its common depth here, and the
  // lever's triple form then leaves lamp 20 alone.
  MachineState.LadderLampZ[20] = 7.0f;
  game::CameraOrbit.OrbitDistance = 200.0f;
  game::ReadMachineDefinition(MachineFixture("DISCTEST.txt"), "D.txt");
  EXPECT_EQ(MachineState.HasLightRun, 1);
  game::ReadMachineDefinition(MachineFixture("LEVERTEST.txt"), "L.txt");
  EXPECT_EQ(MachineState.Credit, 1234);
  EXPECT_EQ(MachineState.PlayState, 5);
  EXPECT_EQ(MachineState.LightSelected, 255);
  EXPECT_EQ(MachineState.HasLightRun, 1);         // not read on a lever machine
  EXPECT_EQ(MachineState.LadderLampZ[20], -2.5f);  // triple form: lamps 16..23 keep the disc's
  EXPECT_EQ(MachineState.LadderLampX[20], 0.0f);
  // Unlike the light run flag, this count is cleared by a lever definition, so the disc's ten
  // lamps do not stay in use.
  EXPECT_EQ(MachineState.SpecialLampsInUse, 0);
  EXPECT_EQ(game::CameraOrbit.OrbitDistance, 200.0f);  // within 160..280

  // Back to the disc machine: bet levels and hold flags stay the lever's.
  MachineState.BetLevel = 8;
  game::ReadMachineDefinition(MachineFixture("DISCTEST.txt"), "D.txt");
  EXPECT_EQ(MachineState.BetLevelEnabled[8], 1);
  EXPECT_EQ(MachineState.BetLevel, 8);
  EXPECT_EQ(MachineState.OneReelStaysUnheld, 1);
  EXPECT_EQ(MachineState.HasStartButton, 1);  // not read on a disc machine
  // The thresholds remain in the array but are out of use, because the number of nudges has gone
  // to 0.
  EXPECT_EQ(game::NudgeState.NudgeThreshold[3], 100);  // no nudge block read
  EXPECT_EQ(game::NudgeState.MaxNudges, 0);
}

TEST_F(MachineDefinition, BetLevelMovesToTheLowestOfferedOne) {
  auto lines = MachineFixture("LEVERTEST.txt");
  lines.at(93) = "0011";  // levels 3 and 4; 5..8 keep their values
  // A line of four characters writes levels 1 to 4 only, so this flag set by hand survives the
  // read, and levels 3, 4 and 7 are on offer.
  MachineState.BetLevelEnabled[7] = 1;
  // A level that is offered stays: 4 from the line, 7 from before. The levels 0 and 1 are not
  // offered, and 9 and 200 lie beyond the last level, so these four move to 3. Trying 200 also
  // covers a stored byte far outside the flag array.
  struct {
    std::uint8_t before, after, previous;
  } cases[] = {{0, 3, 3}, {1, 3, 3}, {4, 4, 9}, {7, 7, 9}, {9, 3, 3}, {200, 3, 3}};
  for (const auto& c : cases) {
    MachineState.BetLevel = c.before;
    // 9 is a marker that no read would produce: if it is still there afterwards, the level was
    // left alone, and otherwise both fields were set together.
    MachineState.PreviousBetLevel = 9;
    game::ReadMachineDefinition(lines, "L.txt");
    EXPECT_EQ(MachineState.BetLevel, c.after) << int(c.before);
    EXPECT_EQ(MachineState.PreviousBetLevel, c.previous) << int(c.before);
  }
  EXPECT_EQ(MachineState.LowBetLevelsOffered, 1);
  EXPECT_EQ(MachineState.HighBetLevelsOffered, 1);
  lines.at(93) = "";
  MachineState.BetLevelEnabled = {};
  MachineState.BetLevel = 0;
  game::ReadMachineDefinition(lines, "L.txt");
  EXPECT_EQ(MachineState.BetLevel, 0);  // none offered: unchanged
  EXPECT_EQ(MachineState.LowBetLevelsOffered, 0);
}

TEST_F(MachineDefinition, LineFourAndTheLadderForms) {
  auto lines = MachineFixture("DISCTEST.txt");
  // The first character picks reels or discs, how many are visible, and the tilt; "3" means one
  // tilted reel. An unknown one such as "x" is no error and gives a single disc. The second
  // character switches the restart of the left disc off with "0", and if it is missing the restart
  // stays on.
  struct {
    const char* text;
    std::uint8_t reels, visible;
    float tilt;
    std::uint8_t restart;
  } cases[] = {{"00", 0, 3, 0.0f, 0}, {"1", 1, 3, 0.0f, 1}, {"51", 1, 5, 4.712389f, 1},
               {"30", 1, 1, 4.712389f, 0}, {"4", 0, 1, 0.0f, 1}, {"x0", 0, 1, 0.0f, 0}};
  for (const auto& c : cases) {
    lines.at(4) = c.text;
    game::ReadMachineDefinition(lines, "D.txt");
    EXPECT_EQ(MachineState.ReelsInsteadOfDiscs, c.reels) << c.text;
    EXPECT_EQ(MachineState.VisibleReels, c.visible) << c.text;
    EXPECT_EQ(MachineState.ReelTilt, c.tilt) << c.text;
    EXPECT_EQ(MachineState.LeftDiscRestart, c.restart) << c.text;
  }
  // "0.0" is the common depth 0 of the pair form, not the triple form.
  lines.at(134) = "0.0";
  game::ReadMachineDefinition(lines, "D.txt");
  EXPECT_EQ(MachineState.LadderStepCount, 8);
  // Lamp 23 lies outside the sixteen lamps of the triple form, so its change from -2.5 to 0 shows
  // that the pair form was read.
  EXPECT_EQ(MachineState.LadderLampZ[23], 0.0f);
  // Signs, blanks and exponents are numbers too.
  lines.at(7) = " +12 ";
  lines.at(30) = "+2.5e-1";
  game::ReadMachineDefinition(lines, "D.txt");
  EXPECT_EQ(MachineState.SpecialGamesLadderLimit, 12);
  EXPECT_EQ(MachineState.LadderLampWindow[0], 0.25f);
}

TEST_F(MachineDefinition, DecimalsIgnoreTheLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << testsupport::kSkipNoGermanLocale;
  std::locale::global(std::locale("de_DE.UTF-8"));
  auto lines = MachineFixture("LEVERTEST.txt");
  game::ReadMachineDefinition(lines, "L.txt");
  const float window = MachineState.LadderLampWindow[0];
  lines.at(30) = "0,25";
  bool commaRefused = false;
  try {
    game::ReadMachineDefinition(lines, "L.txt");
  } catch (const platform::GameError&) {
    commaRefused = true;
  }
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(window, 0.25f);
  EXPECT_TRUE(commaRefused);
}

TEST_F(MachineDefinition, ScrambledFileOfTheSelectedMachine) {
  testsupport::TempDir dir;
  const std::string text = testsupport::MachineFixtureText("DISCTEST.txt");
  // Here the definition goes through the disk: it is stored scrambled, found through MachineList
  // and MachineIndex, unscrambled, and then read like the fixtures above.
  engine::SaveScrambledFile("Machines\\DISCTEST.txt", platform::AsBytes(text));
  shell::MachineList = {"DISCTEST.txt"};
  shell::MachineIndex = 0;
  EXPECT_EQ(game::ReadSelectedMachineDefinition(), "CROWN DISC");
  EXPECT_EQ(MachineState.FixedSpecialWin, 20);
  // The list has one entry, so index 1 is just past its end; it must give an error, not a read
  // outside the list.
  shell::MachineIndex = 1;
  EXPECT_THROW(game::ReadSelectedMachineDefinition(), platform::GameError);
  // A file that is not there is a FileError, distinct from the GameError for a file with wrong
  // contents.
  EXPECT_THROW(game::LoadMachineDefinition("NOTHERE.txt"), platform::FileError);
}

}  // namespace
