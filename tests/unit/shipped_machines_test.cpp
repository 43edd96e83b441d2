// The two machines that ship in data/Machines: every stop combination rates
// without an error, the base return lies between 60 and 90 per cent, and each
// machine has the features it is built for. Then the data tool's evaluate and
// report commands and the machine step of the data set build.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/u_Encrypt.h"
#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "state/u_Variables.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/datagen.h"

namespace {

using game::MachineState;

// Rates the shipped machine definitions and runs the data tool on them. LoadShipped fills the
// global MachineState from a definition, then EveryCombination steps through the stops, resets the
// game before each one and sums what EvaluateSpin pays; the fixture's tests turn that sum into a
// return. The remaining tests start the built slotdata program through a shell and judge its exit
// code and output, or call BuildMachines on a temporary tree. MachineState is shared, so a
// definition must be loaded before anything is rated.
const std::filesystem::path kMachines = std::filesystem::path(SLOT_SOURCE_DIR) / "data" / "Machines";

// Binary mode keeps line ends as they are, which the byte comparisons below rely on. A file that
// cannot be opened yields an empty string, not an error.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state is emptied first so that nothing of a previously loaded machine shows through where
// the new definition sets no value.
void LoadShipped(const std::string& file) {
  MachineState = game::TMachineState{};
  game::ReadMachineDefinition(platform::SplitLines(ReadText(kMachines / file)), file);
}

// A fresh game at the play state that rates the stops.
void FreshGame() {
  game::TMachineState& m = MachineState;
  // EveryCombination adds Credit to the payout, so credit left from the previous stop would be
  // counted again.
  m.Credit = m.CreditTarget = 0;
  m.SpecialGamesCurrent = m.SpecialGamesTarget = m.SpecialGamesPending = 0;
  m.SeriesLampLit.fill(0);
  m.SpecialLampLit.fill(0);
  // The two families rate their stops in different play states, 40 for a lever machine and 100 for
  // a disc machine.
  m.PlayState = m.IsLeverMachine ? 40 : 100;
}

struct Rates {
  std::int64_t games = 0;
  double paid = 0;  // bets (lever) or 10-cent units (disc)
};

// Every stop combination of reels 0..reels-1 once, with Apply as given.
Rates EveryCombination(bool apply) {
  game::TMachineState& m = MachineState;
  // Only a lever machine states its own reel count; a disc machine has three.
  const int reels = m.IsLeverMachine ? m.LeverReelCount : 3;
  Rates rates;
  std::int64_t total = 1;
  for (int r = 0; r < reels; ++r) total *= m.PositionsPerReel[static_cast<std::size_t>(r)];
  m.StopPositions.fill(0);
  for (std::int64_t n = 0; n < total; ++n) {
    // The counter n is read as a number with one digit per reel, reel 0 lowest. With 20 positions
    // each, n = 437 gives 437 % 20 = 17, then 21 % 20 = 1, then 1, so the stops are 17, 1, 1. Each
    // combination therefore comes up exactly once.
    std::int64_t rest = n;
    for (int r = 0; r < reels; ++r) {
      const int count = m.PositionsPerReel[static_cast<std::size_t>(r)];
      m.StopPositions[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(rest % count);
      rest /= count;
    }
    FreshGame();
    const int win = game::MainGame.EvaluateSpin(apply);
    const bool jackpot = m.IsLeverMachine && m.JackpotHit;
    // A jackpot counts with the mean of its range: a minimum of 100 and a range of 51 cover 100 to
    // 150 and count as 125. Otherwise credit in cents is turned into 10-cent units and added to
    // the win, so 50 cents add 5. Special games won are not part of the sum.
    rates.paid += jackpot ? m.JackpotMinimum + (m.JackpotRange - 1) / 2.0 : win + m.Credit / 10.0;
    ++rates.games;
  }
  return rates;
}

// Game mode and competition flag are globals, so each test sets them itself and does not depend on
// what ran before.
class ShippedMachinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::GameMode = shell::gmPlay;
    game::CompetitionMode = 0;
  }
};

TEST_F(ShippedMachinesTest, LeverMachineRatesEveryStopAndReturnsBetween60And90PerCent) {
  LoadShipped("CROWN.txt");
  const game::TMachineState& m = MachineState;
  EXPECT_TRUE(m.IsLeverMachine);
  EXPECT_EQ(m.LeverReelCount, 3);
  EXPECT_TRUE(m.HasRiskLadder);
  EXPECT_GT(m.LadderStepCount, 0);
  EXPECT_GT(game::NudgeState.MaxNudges, 0);
  EXPECT_GT(m.HoldButtonCount, 0);
  EXPECT_GT(m.JackpotMax, 0);
  // The applying pass is there only to show that no stop throws; the return is taken from a second
  // pass that does not apply the wins.
  EXPECT_NO_THROW(EveryCombination(true));
  const Rates rates = EveryCombination(false);
  EXPECT_EQ(rates.games, 20 * 20 * 20);
  // Lever payouts are counted in bets and each game costs one, so paid divided by games is already
  // the return.
  const double ret = rates.paid / static_cast<double>(rates.games);
  EXPECT_GT(ret, 0.60);
  EXPECT_LT(ret, 0.90);
}

TEST_F(ShippedMachinesTest, DiscMachineRatesEveryStopAndReturnsBetween60And90PerCent) {
  LoadShipped("COMET.txt");
  const game::TMachineState& m = MachineState;
  EXPECT_FALSE(m.IsLeverMachine);
  EXPECT_EQ(m.EvalType, game::etTwoLines);
  EXPECT_TRUE(m.HasSpecialGames);
  EXPECT_TRUE(m.HasLightRun);
  EXPECT_TRUE(m.HasRiskLadder);
  EXPECT_GT(m.SeriesLampCount, 0);
  EXPECT_NE(m.SeriesGroupEnd[0], game::kNoSeriesGroup);
  for (int code = 92; code <= 99; ++code) EXPECT_GT(m.AnywherePays[code], 0) << code;
  EXPECT_NO_THROW(EveryCombination(true));
  const Rates rates = EveryCombination(false);
  EXPECT_EQ(rates.games, 24 * 24 * 24);
  // Paid is in 10-cent units and the cost in cents, hence the factor 10. At a cost of 20, for
  // example, 20000 units over 13824 games would be 200000 / 276480, about 0.72.
  const double ret = rates.paid * 10.0 / (static_cast<double>(rates.games) * m.CostPerGame);
  EXPECT_GT(ret, 0.60);
  EXPECT_LT(ret, 0.90);
}

// Runs the built data tool; returns its exit code and its output.
int RunTool(const std::string& arguments, std::string& output) {
  // The process id and this counter give each run its own output file, even when several test
  // processes share the temporary directory.
  static int run = 0;
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() /
      ("slotdata_test_" + std::to_string(getpid()) + "_" + std::to_string(++run) + ".txt");
  const std::string command =
      std::string(SLOT_BINARY_DIR) + "/bin/slotdata " + arguments + " > " + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  output = ReadText(out);
  std::filesystem::remove(out);
  // A tool ended by a signal has no exit code; -1 stands for that and matches none of the codes
  // the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SlotdataEvaluateTest, EvaluatesPlainAndScrambledDefinitions) {
  const std::string plain = (kMachines / "COMET.txt").string();
  std::string output;
  ASSERT_EQ(RunTool("evaluate " + plain + " 0 0 0", output), 0) << output;
  for (const char* name : {"win: ", "W1: ", "W2: ", "W3: ", "JackpotHit: ", "RiskPosition: ", "RiskValue: ", "Credit: ",
                           "SpecialGamesPending: ", "SeriesLamps: ", "SpecialLamps: "}) {
    // The line break put before both the output and the name ties the match to the start of a
    // line, and lets the very first line match too.
    EXPECT_NE(("\n" + output).find(std::string("\n") + name), std::string::npos) << name;
  }

  // Left seven over a lemon, middle seven, right cherry over a seven: a seven line, placed on
  // the $5 step, with 5 special games from the extra table.
  std::string seven;
  ASSERT_EQ(RunTool("evaluate " + plain + " 15 16 13", seven), 0) << seven;
  // The win of 50 is in 10-cent units and RiskValue in cents, so 50 becomes 500, the $5 step.
  // Credit stays 0 because the win is on the ladder.
  EXPECT_EQ(seven,
            "win: 50\nW1: 50\nW2: 0\nW3: 0\nJackpotHit: 0\nRiskPosition: -6\nRiskValue: 500\nCredit: 0\n"
            "SpecialGamesPending: 5\nSeriesLamps: 8\nSpecialLamps: none\n");

  // The same file scrambled as the data set stores it.
  testsupport::TempDir dir;
  const std::string text = ReadText(kMachines / "COMET.txt");
  const platform::Bytes scrambled =
      engine::ScrambleBytes("Machines\\COMET.txt", platform::AsBytes(text), 12345, engine::kModeScramble);
  // The temporary stream is destroyed at the end of the statement, so the file is written out and
  // closed before the tool opens it.
  std::ofstream(dir.Path() / "COMET.txt", std::ios::binary)
      .write(reinterpret_cast<const char*>(scrambled.data()), static_cast<std::streamsize>(scrambled.size()));
  std::string fromScrambled;
  ASSERT_EQ(RunTool("evaluate " + (dir.Path() / "COMET.txt").string() + " 0 0 0 --key 12345", fromScrambled), 0)
      << fromScrambled;
  // Output still holds the plain file's result for stops 0 0 0, so both forms must rate alike down
  // to the last character.
  EXPECT_EQ(fromScrambled, output);
}

TEST(SlotdataEvaluateTest, ReportsBothMachines) {
  std::string output;
  ASSERT_EQ(RunTool("report " + (kMachines / "CROWN.txt").string(), output), 0) << output;
  // 20 * 20 * 20 = 8000 for the lever machine; the disc machine below has 24 * 24 * 24 = 13824.
  EXPECT_NE(output.find("8000 stop combinations"), std::string::npos) << output;
  EXPECT_NE(output.find("jackpot"), std::string::npos) << output;
  EXPECT_NE(output.find("base return: "), std::string::npos) << output;
  ASSERT_EQ(RunTool("report " + (kMachines / "COMET.txt").string(), output), 0) << output;
  EXPECT_NE(output.find("13824 stop combinations"), std::string::npos) << output;
  EXPECT_NE(output.find("base return: "), std::string::npos) << output;
}

// Code 1 means that the definition could not be read, code 2 that the command line is wrong.
TEST(SlotdataEvaluateTest, ExitCodes) {
  testsupport::TempDir dir;
  std::string text = ReadText(kMachines / "COMET.txt");
  // Line 9 (the tenth line, positions per reel) made no number.
  platform::TStringList lines = platform::SplitLines(text);
  lines[9] = "twenty";
  std::ofstream(dir.Path() / "BROKEN.txt", std::ios::binary) << platform::JoinLines(lines);
  const std::string broken = (dir.Path() / "BROKEN.txt").string();
  const std::string comet = (kMachines / "COMET.txt").string();
  std::string output;
  EXPECT_EQ(RunTool("evaluate " + broken + " 0 0 0", output), 1);
  EXPECT_NE(output.find("BROKEN.txt"), std::string::npos) << output;
  // The index 9 counts from zero, while the message counts lines from one.
  EXPECT_NE(output.find("line 10"), std::string::npos) << output;
  EXPECT_EQ(RunTool("report " + broken, output), 1);
  EXPECT_EQ(RunTool("evaluate " + (dir.Path() / "MISSING.txt").string() + " 0", output), 1);
  EXPECT_EQ(RunTool("evaluate " + comet, output), 2);              // no stops
  // A disc has positions 0 to 23, so 24 is the first value out of range.
  EXPECT_EQ(RunTool("evaluate " + comet + " 0 24 0", output), 2);  // beyond the disc
  EXPECT_EQ(RunTool("evaluate " + comet + " 0 x 0", output), 2);   // no number
  EXPECT_EQ(RunTool("report", output), 2);
}

TEST(MachineBuildTest, StoresEveryDefinitionScrambledAndRejectsABadOne) {
  testsupport::TempDir dir;
  const std::filesystem::path source = dir.Path() / "data";
  std::filesystem::create_directories(source / "Machines");
  std::filesystem::copy_file(kMachines / "CROWN.txt", source / "Machines" / "CROWN.txt");
  // A file that is no definition, to show that the build leaves it out.
  std::filesystem::copy_file(kMachines / "README.md", source / "Machines" / "README.md");
  tools::BuildContext ctx{source, dir.Path() / "DATAS", 4711};
  tools::BuildMachines(ctx);
  const std::filesystem::path stored = dir.Path() / "DATAS" / "Machines" / "CROWN.txt";
  ASSERT_TRUE(std::filesystem::exists(stored));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "DATAS" / "Machines" / "README.md"));
  const std::string bytes = ReadText(stored);
  // Unscrambling takes the path inside the data set, with a backslash, and the key 4711 given to
  // the build context.
  const platform::Bytes plain =
      engine::ScrambleBytes("Machines\\CROWN.txt", platform::AsBytes(bytes), 4711, engine::kModeUnscramble);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), ReadText(kMachines / "CROWN.txt"));

  // The broken definition is added only now, after the first build has been checked with good
  // data.
  platform::TStringList lines = platform::SplitLines(ReadText(kMachines / "CROWN.txt"));
  lines[12] = "1,5";  // a delay with a comma
  std::ofstream(source / "Machines" / "BAD.txt", std::ios::binary) << platform::JoinLines(lines);
  try {
    tools::BuildMachines(ctx);
    // Reached only if the build did not throw. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "a bad definition was accepted";
  } catch (const platform::GameError& e) {
    EXPECT_NE(e.File().find("BAD.txt"), std::string::npos) << e.what();
    // Index 12 is the thirteenth line, and the error counts from one.
    EXPECT_EQ(e.Line(), 13) << e.what();
  }
}

}  // namespace
