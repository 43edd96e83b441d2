#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/u_Encrypt.h"
#include "game/u_MachineDef.h"
#include "game/u_MachineFiles.h"
#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "state/u_Variables.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using game::CameraOrbit;
using game::MachineState;
using game::MainGame;

// For cheat lists, which are read as plain text, and for bytes that are meant to be unreadable as
// a state file.
void WritePlain(const std::string& gamePath, const std::string& text) {
  platform::WriteFileAtomic(gamePath, platform::AsBytes(text));
}

// The key and the two flags must match those in ReadScrambledLines and those the game uses, or a
// file written here would come back as noise.
void WriteScrambledLines(const std::string& gamePath, const platform::TStringList& lines) {
  engine::Encryptor.SaveList(gamePath, engine::kModeScramble, lines, engine::FileKey, false, true);
}

platform::TStringList ReadScrambledLines(const std::string& gamePath) {
  platform::TStringList lines;
  engine::Encryptor.LoadList(gamePath, engine::kModeUnscramble, lines, engine::FileKey, false, true);
  return lines;
}

// A data folder with one machine of the given fixture selected.
class MachineFiles : public ::testing::Test {
 protected:
  void Select(const char* fixture) {
    testsupport::ResetGameState();
    game::ReadMachineDefinition(testsupport::MachineFixture(fixture), fixture);
    shell::MachineList = {fixture};
    shell::MachineIndex = 0;
    base_ = std::string(fixture).substr(0, std::string(fixture).size() - 4);
  }
  std::string Path(const char* extension) const { return "MACHINES\\" + base_ + extension; }
  // Loads a state file of these lines as two preparations in a row would
  // (the credit 1 before); what stands on stderr.
  std::string LoadStateTwice(const platform::TStringList& lines) {
    WriteScrambledLines(Path(".CFG"), lines);
    MachineState.Credit = 1;
    testing::internal::CaptureStderr();
    MainGame.LoadSaveMachineState(true);
    MainGame.LoadSaveMachineState(true);  // the next preparation finds the same damage
    return testing::internal::GetCapturedStderr();
  }
  void TearDown() override { testsupport::ResetGameState(); }

  // Each test gets its own fixture object and with it a fresh folder, so no state file is left
  // over from an earlier test.
  testsupport::TempDir dir_;
  std::string base_;
};

TEST_F(MachineFiles, StateRoundTripsThroughTheScrambledFile) {
  Select("DISCTEST.txt");
  EXPECT_EQ(game::MachineFilePath(".CFG"), "MACHINES\\DISCTEST.CFG");
  auto& m = MachineState;
  m.Credit = 4560;
  m.CreditTarget = 9999;  // only the shown credit is kept
  m.SpecialGamesCurrent = 12;
  m.SeriesLampLit[0] = m.SeriesLampLit[11] = 1;
  m.SpecialLampLit[39] = 1;
  m.BetLevel = 3;
  m.JackpotCurrent = 777;
  CameraOrbit.OrbitDistance = 200.25f;
  CameraOrbit.OrbitYaw = -12.5f;
  CameraOrbit.OrbitPitch = 0.0025f;  // 2.5 rounds half to even
  CameraOrbit.OrbitThird = 3.0f;
  MainGame.LoadSaveMachineState(false);

  const auto lines = ReadScrambledLines(Path(".CFG"));
  // The layout by index is: credit 0, special games 1, twelve series lamps 2 to 13, forty special
  // lamps 14 to 53, four camera values 54 to 57, bet level 58 and jackpot 59. Special lamp 39 is
  // therefore on 14 + 39 = 53.
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines[0], "4560");
  EXPECT_EQ(lines[2], "T");
  EXPECT_EQ(lines[3], "F");
  // Camera values are stored as whole thousandths: 200.25 becomes 200250.
  EXPECT_EQ(lines[53], "T");
  EXPECT_EQ(lines[54], "200250");
  EXPECT_EQ(lines[55], "-12500");
  EXPECT_EQ(lines[56], "2");
  EXPECT_EQ(lines[58], "3");
  EXPECT_EQ(lines[59], "777");
  const auto onDisk = platform::ReadWholeFile(Path(".CFG"));
  EXPECT_NE(std::string(platform::AsText(onDisk).substr(0, 4)), "4560");  // scrambled on disk

  // The globals are cleared so that the values checked below can only have come from the file.
  m.Credit = m.CreditTarget = 0;
  m.SeriesLampLit = {};
  m.SpecialLampLit = {};
  m.SpecialGamesCurrent = 0;
  CameraOrbit.SavedDistance = CameraOrbit.SavedYaw = 0;
  MainGame.LoadSaveMachineState(true);
  EXPECT_EQ(m.Credit, 4560);
  // Loading sets the target to the credit itself, so the 9999 from before the save is gone.
  EXPECT_EQ(m.CreditTarget, 4560);
  EXPECT_EQ(m.SpecialGamesCurrent, 12);
  EXPECT_EQ(m.SpecialGamesTarget, 12);
  EXPECT_EQ(m.SeriesLampLit[11], 1);
  EXPECT_EQ(m.SeriesLampLit[1], 0);
  EXPECT_EQ(m.SpecialLampLit[39], 1);
  // The loaded camera goes into the Saved fields, still in thousandths.
  EXPECT_EQ(CameraOrbit.SavedDistance, 200250);
  EXPECT_EQ(CameraOrbit.SavedYaw, -12500);
  EXPECT_EQ(CameraOrbit.SavedPitch, 2);
  EXPECT_EQ(CameraOrbit.SavedThird, 3000);
  EXPECT_EQ(m.BetLevel, 3);  // a disc machine keeps its saved level
  EXPECT_EQ(m.PreviousBetLevel, 3);
  EXPECT_EQ(m.JackpotCurrent, 777);
}

TEST_F(MachineFiles, CameraValuesAreLimitedAndFallBack) {
  Select("LEVERTEST.txt");  // distances 160..280, bet levels 1, 2, 3, 7, 8, jackpot start 2500
  CameraOrbit.OrbitDistance = 100.0f;  // below 150: saved as 150000
  MainGame.LoadSaveMachineState(false);
  auto lines = ReadScrambledLines(Path(".CFG"));
  EXPECT_EQ(lines[54], "150000");

  struct {
    int line;
    const char* text;
    std::int32_t distance, yaw;
    std::uint8_t betLevel;
  } cases[] = {
      {54, "abc", 280000, 0, 8},  {54, "100", 160000, 0, 8},  {54, "999999", 280000, 0, 8},
      {55, "x", 160000, 0, 8},  {58, "x", 160000, 0, 8},
  };
  for (const auto& c : cases) {
    auto changed = lines;
    changed[54] = "150000";
    changed[c.line] = c.text;
    WriteScrambledLines(Path(".CFG"), changed);
    MainGame.LoadSaveMachineState(true);
    EXPECT_EQ(CameraOrbit.SavedDistance, c.distance) << c.line << " " << c.text;
    EXPECT_EQ(CameraOrbit.SavedYaw, c.yaw) << c.text;
    EXPECT_EQ(MachineState.BetLevel, c.betLevel) << c.text;
  }
  // Without a jackpot start the lowest offered level is taken.
  MachineState.JackpotStart = 0;
  // This loads the file of the last case again, with "x" as its bet level, so the 1 cannot have
  // come from the file.
  MainGame.LoadSaveMachineState(true);
  EXPECT_EQ(MachineState.BetLevel, 1);
  EXPECT_EQ(MachineState.PreviousBetLevel, 1);
  // Lamp lines are case-sensitive in the state file.
  lines[2] = "t";
  lines[3] = "T";
  WriteScrambledLines(Path(".CFG"), lines);
  MainGame.LoadSaveMachineState(true);
  // The small "t" counts as unlit here, whereas the cheat list accepts it as lit.
  EXPECT_EQ(MachineState.SeriesLampLit[0], 0);
  EXPECT_EQ(MachineState.SeriesLampLit[1], 1);
}

TEST_F(MachineFiles, MissingStateGivesTheDefaults) {
  Select("LEVERTEST.txt");
  MachineState.Credit = 50;
  MachineState.SeriesLampLit[3] = 1;
  MainGame.LoadSaveMachineState(true);
  EXPECT_EQ(MachineState.Credit, 0);
  EXPECT_EQ(MachineState.SeriesLampLit[3], 0);
  // Without a file the camera starts at the machine's greatest distance, 280.0 in thousandths.
  EXPECT_EQ(CameraOrbit.SavedDistance, 280000);
  EXPECT_EQ(CameraOrbit.SavedPitch, 17000);
  EXPECT_EQ(MachineState.JackpotCurrent, 2500);
  EXPECT_EQ(MachineState.BetLevel, 8);  // highest offered: the machine has a jackpot start

  // The other machine has its own file name, and no file exists for it either. Its pitch and its
  // bet level have different defaults from the lever machine's.
  Select("DISCTEST.txt");
  MainGame.LoadSaveMachineState(true);
  EXPECT_EQ(CameraOrbit.SavedPitch, 0);
  EXPECT_EQ(MachineState.BetLevel, 1);
  EXPECT_EQ(MachineState.JackpotCurrent, 0);
}

TEST_F(MachineFiles, DamagedStateIsNotedOnceAndIgnored) {
  Select("DISCTEST.txt");
  MachineState.Credit = 4560;
  MainGame.LoadSaveMachineState(false);
  const auto good = ReadScrambledLines(Path(".CFG"));
  struct {
    int line;  // -1: the file is cut to 59 lines
    const char* text;
    const char* message;
  } cases[] = {{-1, "", "60 are needed"},
               {0, "12a", "credit is not a whole number"},
               // Numbers the game cannot add coins and wins to are out of range, not "no number".
               {0, "4294967295", "credit out of range 0..100000000: \"4294967295\""},
               {0, "2147483647", "credit out of range 0..100000000"},
               {0, "100000001", "credit out of range"},
               {0, "-5000", "credit out of range 0..100000000: \"-5000\""},
               {1, "70000", "special games out of range"},
               {1, "", "special games is not a whole number"}};
  for (const auto& c : cases) {
    auto lines = good;
    if (c.line < 0) {
      lines.resize(59);
    } else {
      lines[static_cast<std::size_t>(c.line)] = c.text;
    }
    const std::string err = LoadStateTwice(lines);
    EXPECT_EQ(MachineState.Credit, 0) << c.message;
    EXPECT_EQ(MachineState.JackpotCurrent, MachineState.JackpotStart) << c.message;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("MACHINES\\DISCTEST.CFG, line " + std::to_string(c.line < 0 ? 60 : c.line + 1)),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST_F(MachineFiles, ALineOutOfRangeFallsBackOnItsOwn) {
  Select("DISCTEST.txt");
  MachineState.Credit = 4560;
  MachineState.SeriesLampLit[3] = 1;
  CameraOrbit.OrbitDistance = 200;
  CameraOrbit.OrbitYaw = 5;
  CameraOrbit.OrbitPitch = 6;
  CameraOrbit.OrbitThird = 7;
  MachineState.BetLevel = 3;
  MachineState.JackpotCurrent = 900;
  MainGame.LoadSaveMachineState(false);
  const auto good = ReadScrambledLines(Path(".CFG"));
  const auto longest = static_cast<std::int32_t>(std::lround(CameraOrbit.DistanceMax * 1000));
  const auto shortest = static_cast<std::int32_t>(std::lround(CameraOrbit.DistanceMin * 1000));
  struct {
    std::size_t line;
    const char* text;
    const char* message;  // the note, from the line's number on
  } cases[] = {{54, "2147483648", "55: camera distance out of range -2147483648..2147483647: \"2147483648\"; the "
                                     "largest distance used"},
               {55, "-2147483649", "56: camera yaw out of range -2147483648..2147483647: \"-2147483649\"; 0 used"},
               {56, "99999999999", "57: camera pitch out of range -2147483648..2147483647: \"99999999999\"; 0 used"},
               {57, "2147483648", "58: third camera angle out of range -2147483648..2147483647: \"2147483648\"; 0 "
                                  "used"},
               {58, "256", "59: bet level out of range 0..255: \"256\"; bet level 1 used"},
               {58, "-1", "59: bet level out of range 0..255: \"-1\"; bet level 1 used"},
               {59, "2147483647", "60: jackpot out of range 0..100000000: \"2147483647\"; 0 used"},
               {59, "-1", "60: jackpot out of range 0..100000000: \"-1\"; 0 used"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto lines = good;
    lines[c.line] = c.text;
    const std::string err = LoadStateTwice(lines);
    EXPECT_EQ(err, "quentara: MACHINES\\DISCTEST.CFG, line " + std::string(c.message) + "\n");
    // The rest of the file is kept, the damaged line takes its fallback.
    EXPECT_EQ(MachineState.Credit, 4560);
    EXPECT_EQ(MachineState.SeriesLampLit[3], 1);
    EXPECT_EQ(CameraOrbit.SavedDistance, c.line == 54 ? longest : std::clamp(200000, shortest, longest));
    EXPECT_EQ(CameraOrbit.SavedYaw, c.line == 55 ? 0 : 5000);
    EXPECT_EQ(CameraOrbit.SavedPitch, c.line == 56 ? 0 : 6000);
    EXPECT_EQ(CameraOrbit.SavedThird, c.line == 57 ? 0 : 7000);
    EXPECT_EQ(MachineState.BetLevel, c.line == 58 ? 1 : 3);
    EXPECT_EQ(MachineState.JackpotCurrent, c.line == 59 ? 0 : 900);
  }
  // The edges of the range load.
  for (const char* credit : {"0", "100000000"}) {
    auto lines = good;
    lines[0] = credit;
    lines[59] = credit;
    WriteScrambledLines(Path(".CFG"), lines);
    MainGame.LoadSaveMachineState(true);
    EXPECT_EQ(MachineState.Credit, std::stoi(credit));
    EXPECT_EQ(MachineState.JackpotCurrent, std::stoi(credit));
  }
  // Bytes that were never a state file (a wrong key, noise) come to the same.
  WritePlain(Path(".CFG"), std::string("\x01\xFF garbage\r\n\x80", 13));
  testing::internal::CaptureStderr();
  MainGame.LoadSaveMachineState(true);
  EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
  EXPECT_EQ(MachineState.Credit, 0);
}

TEST_F(MachineFiles, ActiveCheatListKeepsTheStateFile) {
  Select("DISCTEST.txt");
  MachineState.Credit = 100;
  MainGame.LoadSaveMachineState(false);
  WritePlain(Path(".cht"), "5000\r\n3\r\nTTT\r\n\r\n");
  MainGame.LoadCheatList();
  ASSERT_EQ(MachineState.CheatActive, 1);
  MainGame.LoadSaveMachineState(false);  // leaving a game with the cheat: nothing written
  platform::DeleteGameFile(Path(".cht"));
  MainGame.LoadCheatList();
  // Loading while no list exists turns the cheat off, and from then on saving would write again.
  EXPECT_EQ(MachineState.CheatActive, 0);
  MainGame.LoadSaveMachineState(true);
  // The 100 saved before the cheat, not the 5000 from the list; the lamps lit by the list are gone
  // too.
  EXPECT_EQ(MachineState.Credit, 100);
  EXPECT_EQ(MachineState.SeriesLampLit[0], 0);
}

TEST_F(MachineFiles, BestBalanceOfALeverMachine) {
  Select("LEVERTEST.txt");
  std::string text;
  MainGame.LoadSaveHiscore(true, text);
  EXPECT_EQ(text, "$0.00 / --.--.--");
  EXPECT_EQ(game::BestBalance, 0);

  game::BestBalance = 12305;
  MainGame.LoadSaveHiscore(false, text);  // not beaten: nothing written
  EXPECT_FALSE(platform::FileExists(Path(".SHI")));
  // Only this flag allows the file to be written; a higher BestBalance alone does not.
  game::NewBestBalance = 1;
  MainGame.LoadSaveHiscore(false, text);
  // The date is that of the test run, so only its form is checked. The amount is in cents: 12305
  // gives 123.05.
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\$123\.05 / \d\d\.\d\d\.\d{4})"))) << text;
  game::BestBalance = 0;
  std::string loaded;
  MainGame.LoadSaveHiscore(true, loaded);
  EXPECT_EQ(game::BestBalance, 12305);
  EXPECT_EQ(loaded, text);

  WriteScrambledLines(Path(".SHI"), {"-505", "1.2.2003"});
  MainGame.LoadSaveHiscore(true, text);
  // The sign is dropped for display, and the date is shown as the file has it, without being put
  // into another form.
  EXPECT_EQ(text, "$5.05 / 1.2.2003");
  WriteScrambledLines(Path(".SHI"), {"lots"});
  MainGame.LoadSaveHiscore(true, text);
  EXPECT_EQ(game::BestBalance, 0);
  EXPECT_EQ(text, "$0.00 / --.--.--");
  EXPECT_EQ(game::HiscoreText(true, "d"), "$0.00 / d");
  // The magnitude of this value, 2147483648, does not fit in a 32-bit integer, so the sign must be
  // removed in a wider or unsigned type to give this text.
  game::BestBalance = INT32_MIN;
  EXPECT_EQ(game::HiscoreText(true, "d"), "$21474836.48 / d");
}

TEST_F(MachineFiles, CompetitionHiscoreOfADiscMachine) {
  Select("DISCTEST.txt");
  game::CompetitionNewHiscore = 1;
  game::CompetitionGameNo = 40;
  game::CompetitionFinalMoney = 9350;
  game::CompetitionPoints = 1234;
  std::string text;
  MainGame.LoadSaveHiscore(false, text);
  // Saving changes the global itself from 9350 to 9000, and the file receives the same 9000.
  EXPECT_EQ(game::CompetitionFinalMoney, 9000);
  const auto lines = ReadScrambledLines(Path(".HI"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "40");
  EXPECT_EQ(lines[1], "9000");
  EXPECT_EQ(lines[2], "1234");
  EXPECT_EQ(lines[3], game::HiscoreDate(std::time(nullptr)));
  game::HiscorePoints = 0;
  MainGame.LoadSaveHiscore(true, text);
  EXPECT_EQ(game::HiscorePoints, 1234);
  EXPECT_EQ(text, "1234 / " + lines[3]);

  // Damaged: numbers outside 0..65535 make the file count as absent.
  for (const platform::TStringList& bad : {platform::TStringList{"70000", "0", "5", "d"},
                                          platform::TStringList{"1", "0", "-1", "d"}}) {
    WriteScrambledLines(Path(".HI"), bad);
    testing::internal::CaptureStderr();
    MainGame.LoadSaveHiscore(true, text);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("out of range 0..65535"), std::string::npos);
    EXPECT_EQ(game::HiscorePoints, 0);
    EXPECT_EQ(text, "0 / --.--.--");
  }
  WriteScrambledLines(Path(".HI"), {"x", "y", "77"});  // no numbers read as 0, the date is missing
  MainGame.LoadSaveHiscore(true, text);
  EXPECT_EQ(text, "77 / --.--.--");
}

TEST_F(MachineFiles, HiscoreDateIsDayMonthYear) {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so month 0 must come out as "01". Noon keeps the
  // day the same if daylight saving shifts the hour.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  EXPECT_EQ(game::HiscoreDate(std::mktime(&t)), "05.01.2026");
}

TEST_F(MachineFiles, CheatListSetsCreditLampsAndStops) {
  Select("DISCTEST.txt");  // positions 18, 24, 18
  WritePlain(Path(".cht"),
             "99999\n7\ntTxT\nTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT\n"
             "010203\n0102\n01020x\n180000\n172317\n 000000 \n");
  MainGame.LoadCheatList();
  auto& m = MachineState;
  EXPECT_EQ(m.CheatActive, 1);
  // The first four lines hold credit, special games and the two lamp rows, so the first game is on
  // index 4.
  EXPECT_EQ(m.CheatLine, 4);
  EXPECT_EQ(m.CheatList.size(), 10u);
  EXPECT_EQ(m.Credit, 9000);  // the disc machines take coins up to 90.00
  EXPECT_EQ(m.CreditTarget, 9000);
  EXPECT_EQ(m.SpecialGamesCurrent, 7);
  EXPECT_EQ(m.SpecialGamesTarget, 7);
  // "tTxT" lights lamps 0, 1 and 3: here both cases count as lit, another letter does not, and
  // lamps beyond the end of the line stay off.
  EXPECT_EQ(m.SeriesLampLit, (std::array<std::uint8_t, 12>{1, 1, 0, 1}));
  EXPECT_EQ(m.SpecialLampLit[39], 1);

  using Stops = std::optional<std::array<std::uint8_t, 3>>;
  // Two digits per reel: "010203" stops at 1, 2 and 3. A short line, a letter, or 18 on a reel
  // with positions 0 to 17 gives no stops, but still uses up its line. The last two calls are past
  // the end of the list.
  const Stops expected[] = {std::array<std::uint8_t, 3>{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt,
                            std::array<std::uint8_t, 3>{17, 23, 17}, std::array<std::uint8_t, 3>{0, 0, 0},
                            std::nullopt, std::nullopt};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(game::TakeCheatStops(), expected[i]) << i;
  // The four head lines and six game lines make 10, and the calls past the end do not move the
  // position further.
  EXPECT_EQ(m.CheatLine, 10);

  // A lever machine clamps to its own coin limit, and below at 0.
  Select("LEVERTEST.txt");  // coin limit 50.00
  WritePlain(Path(".cht"), "6000\n0\n\n\n");
  MainGame.LoadCheatList();
  EXPECT_EQ(MachineState.Credit, 5000);
  WritePlain(Path(".cht"), "-20\n0\n\n\n");
  MainGame.LoadCheatList();
  EXPECT_EQ(MachineState.Credit, 0);
  EXPECT_EQ(game::TakeCheatStops(), std::nullopt);  // no game lines
}

TEST_F(MachineFiles, BrokenCheatListIsNotedOnceNamingItsLineAndSwitchesCheatsOff) {
  Select("DISCTEST.txt");
  struct {
    const char* text;
    int line;
  } cases[] = {{"100\n0\nT\n", 4}, {"abc\n0\n\n\n", 1}, {"100\n65536\n\n\n", 2}, {"", 1}};
  for (const auto& c : cases) {
    WritePlain(Path(".cht"), "100\n0\n\n\n");
    MainGame.LoadCheatList();
    ASSERT_EQ(MachineState.CheatActive, 1);
    WritePlain(Path(".cht"), c.text);
    testing::internal::CaptureStderr();
    MainGame.LoadCheatList();
    MainGame.LoadCheatList();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(MachineState.CheatActive, 0) << c.text;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(Path(".cht") + ", line " + std::to_string(c.line) + ":"), std::string::npos) << err;
  }
}

TEST_F(MachineFiles, PlayProtocolIsWrittenOnlyWhileSwitchedOn) {
  Select("DISCTEST.txt");
  shell::MachineIndex = 0;
  std::tm start{};
  start.tm_year = 2026 - 1900;
  start.tm_mon = 11;
  start.tm_mday = 21;
  start.tm_hour = 9;
  start.tm_min = 5;
  // The name starts with the machine's index, followed by day, month, year, hour and minute. Month
  // 11 in tm is written as 12, and single digits are padded to two.
  EXPECT_EQ(game::PlayProtocolName(3, start), "Protocols\\3-21-12-2026-09-05.ptc");

  start.tm_isdst = -1;
  const std::time_t when = std::mktime(&start);
  game::OpenPlayProtocol(when);  // off: nothing happens
  EXPECT_FALSE(MachineState.ProtocolFile.IsOpen());
  // While protocols are off, not even the folder is created.
  EXPECT_FALSE(std::filesystem::exists("Protocols"));

  game::ProtocolsOn = 1;
  MachineState.Credit = 250;
  MachineState.SpecialGamesCurrent = 4;
  MachineState.SeriesLampLit[1] = 1;
  game::OpenPlayProtocol(when);
  MachineState.StopPositions = {7, 23, 0, 5, 5};
  game::WritePlayProtocolStops();
  MachineState.StopPositions = {10, 1, 17, 0, 0};
  game::WritePlayProtocolStops();
  MainGame.LoadSaveMachineState(false);  // saving closes the protocol
  EXPECT_FALSE(MachineState.ProtocolFile.IsOpen());
  // The protocol is closed by now, so this call must add nothing; a third game line would make the
  // comparison below fail.
  game::WritePlayProtocolStops();

  const auto bytes = platform::ReadWholeFile("Protocols\\0-21-12-2026-09-05.ptc");
  const std::string_view text = platform::AsText(bytes);
  // Credit, special games and both lamp rows form the head, followed by one line per game, the
  // same layout a cheat list has. Only the first three stop positions are written, with two digits
  // each: 7, 23 and 0 give "072300", and the two fives are left out.
  EXPECT_EQ(std::string(text), "250\r\n4\r\nFTFFFFFFFFFF\r\n" + std::string(40, 'F') + "\r\n072300\r\n100117\r\n");
}

}  // namespace
