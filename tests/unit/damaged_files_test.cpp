// Damaged and unwritable files through the whole program: the real start-up,
// a game left with ESC, the machine chooser and the exit from the main menu
// (slides and all), over a copy of the data set. Writes fail through the files
// layer's fault hook, as a read-only folder or a full disk makes them fail
// (also for root, whom permission bits do not stop). Each case names what
// stands on stderr, the boxes shown, the exit status and every file afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/program_end.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/program_state.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/whole_program.h"

namespace {

using namespace shell;
namespace fs = std::filesystem;
using platform::TStringList;
using platform::TWriteStep;

constexpr std::uint8_t kEscape = 1;
constexpr std::uint8_t kComet = 0;  // the sorted machine list: COMET (disc), CROWN (lever)
constexpr std::uint8_t kCrown = 1;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A machine state of the lever machine as the game writes it, with credit and jackpot.
TStringList CrownState(const std::string& credit, const std::string& jackpot = "10000") {
  TStringList lines{credit, "0"};
  lines.insert(lines.end(), 52, "F");
  for (const char* v : {"300000", "0", "17000", "0", "0"}) lines.emplace_back(v);  // bet level 0: chosen anew
  lines.push_back(jackpot);
  return lines;
}

// The settings of an earlier run with the given machine selected, line 8 holding
// a 3 that every write turns into 0.
TStringList EarlierSettings(std::uint8_t machine) {
  return {"9908000600", "0", "0", "0", "1", "0", "29", "1", "3", "0", "0", std::to_string(machine), "0", "0"};
}

// Bytes that were never a definition.
std::string Noise(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t s = 12345;
  for (char& c : bytes) {
    s = s * 1103515245u + 12345u;
    c = static_cast<char>(s >> 16);
  }
  return bytes;
}

// A definition of the data set cut after its first n lines.
void CutDefinition(const std::string& file, std::size_t n) {
  TStringList lines = testsupport::ReadList(file);
  lines.resize(n);
  testsupport::WriteList(file, lines);
}

// What the run does once the main menu stands.
enum class TScript {
  Quit,          // EXIT TO DESKTOP and YES on the main menu
  Play,          // START on the main menu, a game, ESC to the chooser, back to the main menu, quit
  PlayTwice,     // the same with START GAME on the chooser for a second game
  ChooserStep,   // CHOOSE SLOTMACHINE, a click on the machine line, back, quit
  StepAfterLoss  // the same, the selected machine's definition damaged before the click
};

// A file after the run.
enum class TAfter { Kept, Absent, Written };

struct TFileAfter {
  const char* path;       // under DATAS, as on disk
  TAfter after;
  int line = -1;          // Written: this line (from 0) of the scrambled list...
  const char* text = "";  // ...holds this text
};

// A failing write: the game path's step fails with the error (path "*": every file).
struct TFault {
  const char* path;
  TWriteStep step;
  int error;
};

struct TDamageCase {
  const char* name;
  std::uint8_t machine;  // selected by the settings of the earlier run
  std::function<void()> arrange;  // runs inside DATAS before the start
  std::vector<TFault> faults;
  TScript script;
  int status;
  std::vector<std::string> notes;  // each stands exactly once on stderr, nothing else does
  std::size_t boxes;
  std::vector<TFileAfter> files;
  std::size_t machinesLeft = 2;  // readable (not left out) at the exit question
  const char* machineLine = "";  // the chooser's machine line after its click
  bool newBestBalance = false;   // the games beat the lever machine's best balance of 123.45
};

void PrintTo(const TDamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFiles : public testsupport::WholeProgramTest, public ::testing::WithParamInterface<TDamageCase> {
 protected:
  void TearDown() override {
    platform::SetWriteFaultHook(nullptr);
    WholeProgramTest::TearDown();
  }

  // Every file under DATAS with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Datas())) {
      if (e.is_regular_file()) files[fs::relative(e.path(), Datas()).string()] = ReadBytes(e.path());
    }
    return files;
  }

  void Fail(const std::vector<TFault>& faults) {
    platform::SetWriteFaultHook([faults](std::string_view path, TWriteStep step) {
      for (const TFault& f : faults) {
        if (f.step == step && (std::string_view(f.path) == "*" || platform::UpperAscii(path) == f.path)) return f.error;
      }
      return 0;
    });
  }

  static bool AtRest(std::uint8_t page) {
    return GameMode == gmMenu && CurrentPage == page && screen::TransitionKind == 0;
  }

  // The script as steps: each waits for its condition, then acts once.
  struct TStep {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  std::vector<TStep> Steps(TScript script) {
    const auto wait = [this](int frames) {
      return [this, frames] { return ++waited >= frames ? (waited = 0, true) : false; };
    };
    const TStep escape{[this] { return GameMode == gmPlay && ++waited >= 60 ? (waited = 0, true) : false; },
                       [this] {
                         if (newBestBalance) {
                           game::BestBalance = 12345;
                           game::NewBestBalance = 1;
                         }
                         input.keys[kEscape] = 0x80;
                       }};
    const TStep release{wait(2), [this] { input.keys[kEscape] = 0; }};
    // Back to the main menu, EXIT TO DESKTOP, YES: the exit slides, then the end.
    const std::vector<TStep> leave{{[] { return AtRest(mpMachineChooser); }, [] { ClickLine(1); }},
                                   {[] { return AtRest(mpMainMenu); }, [] { ClickLine(5); }},
                                   {[] { return AtRest(mpExitConfirm); }, [this] {
                                      machinesAtClose = MachineList.size() - LeftOutMachines.size();
                                      ClickLine(2);
                                    }}};
    const TStep start{[] { return AtRest(mpMainMenu); }, [] { ClickLine(1); }};
    std::vector<TStep> steps;
    switch (script) {
      case TScript::Quit: steps = {leave[1], leave[2]}; break;
      case TScript::Play: steps = {start, escape, release}; break;
      case TScript::PlayTwice:
        steps = {start, escape, release, {[] { return AtRest(mpMachineChooser); }, [] { ClickLine(2); }}, escape,
                 release};
        break;
      case TScript::ChooserStep:
      case TScript::StepAfterLoss:
        steps = {{[] { return AtRest(mpMainMenu); }, [] { ClickLine(2); }}};
        if (script == TScript::StepAfterLoss) {
          steps.push_back({[] { return AtRest(mpMachineChooser); }, [this] {
                             InDatas([] { testsupport::WriteList("Machines\\CROWN.txt", {"cut", "short"}); });
                           }});
        }
        steps.push_back({[] { return AtRest(mpMachineChooser); }, [] { ClickLine(3); }});
        steps.push_back({wait(10), [this] { machineLine = screen::MenuLines[3].Text; }});
        break;
    }
    if (script != TScript::Quit) steps.insert(steps.end(), leave.begin(), leave.end());
    return steps;
  }

  int Run(TScript script) {
    const std::vector<TStep> steps = Steps(script);
    std::size_t next = 0;
    onFrame = [&](std::uint64_t) {
      if (next < steps.size() && steps[next].ready()) steps[next++].act();
    };
    const int status = WholeProgramTest::Run();
    stepsDone = next;
    stepsTotal = steps.size();
    return status;
  }

  std::string machineLine;
  std::size_t machinesAtClose = 0;
  int waited = 0;
  bool newBestBalance = false;
  std::size_t stepsDone = 0, stepsTotal = 0;
};

TEST_P(DamagedFiles, TheGameGoesOnSaysWhatBrokeOnceAndLosesNothing) {
  const TDamageCase& c = GetParam();
  InDatas([&] {
    testsupport::WriteList("FIRSTINT.CFG", EarlierSettings(c.machine));
    if (c.arrange) c.arrange();
  });
  const auto before = Snapshot();
  newBestBalance = c.newBestBalance;
  Fail(c.faults);
  const int status = Run(c.script);
  platform::SetWriteFaultHook(nullptr);

  EXPECT_EQ(status, c.status) << err;
  if (c.status == kExitOk) {
    EXPECT_EQ(stepsDone, stepsTotal) << "the run ended before its script did\n" << err;
    EXPECT_EQ(machinesAtClose, c.machinesLeft);
    EXPECT_EQ(MachineList.size(), 0u);  // the shut-down ran
  }
  if (*c.machineLine != '\0') {
    EXPECT_EQ(machineLine.substr(0, std::string_view(c.machineLine).size()), c.machineLine);
  }
  // Each note once, and no other line.
  for (const std::string& note : c.notes) {
    std::size_t count = 0;
    for (std::size_t at = err.find(note); at != std::string::npos; at = err.find(note, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << note << "\n" << err;
  }
  EXPECT_EQ(static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n')), c.notes.size()) << err;
  EXPECT_EQ(boxes.size(), c.boxes) << err;

  const auto after = Snapshot();
  for (const auto& [path, bytes] : after) {
    EXPECT_EQ(path.find(".tmp"), std::string::npos) << "a temporary file is left: " << path;
  }
  for (const TFileAfter& f : c.files) {
    SCOPED_TRACE(f.path);
    const bool existed = before.count(f.path) != 0;
    switch (f.after) {
      case TAfter::Kept:
        ASSERT_TRUE(existed);
        ASSERT_EQ(after.count(f.path), 1u);
        EXPECT_EQ(after.at(f.path), before.at(f.path));
        break;
      case TAfter::Absent: EXPECT_EQ(after.count(f.path), 0u); break;
      case TAfter::Written: {
        ASSERT_EQ(after.count(f.path), 1u);
        EXPECT_TRUE(!existed || after.at(f.path) != before.at(f.path));
        InDatas([&] {
          // The key comes from the game path: its folders end with a backslash.
          std::string gamePath = f.path;
          std::replace(gamePath.begin(), gamePath.end(), '/', '\\');
          const TStringList lines = testsupport::ReadList(gamePath);
          ASSERT_GT(lines.size(), static_cast<std::size_t>(f.line));
          EXPECT_EQ(lines[static_cast<std::size_t>(f.line)], f.text);
        });
        break;
      }
    }
  }
}

// Two starts on one data folder: the machine chosen in the first is the one
// the second offers and plays, past a definition that sorts before it and
// cannot be read.
class MachineChoice : public DamagedFiles {
 protected:
  // What a new process would start from, on the same data folder.
  void StartAgain() {
    testsupport::ResetProgramState();
    testsupport::ResetShellState();
    testsupport::ResetGameState();
    platform::MessageQueue().Clear();
    machineLine.clear();
    waited = 0;
  }
};

TEST_F(MachineChoice, StaysChosenAfterARestart) {
  InDatas([] {
    testsupport::WriteList("FIRSTINT.CFG", EarlierSettings(1));  // COMET, after AAA
    platform::WriteFileAtomic("Machines\\AAA.txt", platform::AsBytes(Noise(3000)));
  });
  ASSERT_EQ(Run(TScript::ChooserStep), kExitOk) << err;  // a step left: past AAA to CROWN
  EXPECT_EQ(machineLine.substr(0, 21), "MACHINE: CROWN JEWELS");

  StartAgain();
  onFrame = nullptr;
  ASSERT_EQ(Run(TScript::Play), kExitOk) << err;
  EXPECT_EQ(err, "") << "AAA is never read again: CROWN is selected by its own index";
  InDatas([&] {
    EXPECT_TRUE(platform::FileExists("MACHINES\\CROWN.CFG"));
    EXPECT_FALSE(platform::FileExists("MACHINES\\COMET.CFG"));
    EXPECT_EQ(testsupport::ReadList("FIRSTINT.CFG").at(11), "2");
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    ::testing::Values(
        // ---- Saves that cannot be written ----
        TDamageCase{"ReadOnlyFolder",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.CFG", CrownState("500")); },
                    {{"*", TWriteStep::Create, EACCES}},
                    TScript::Play,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.CFG: cannot create file: Permission denied; the old file is kept",
                     "quentara: FIRSTINT.CFG: cannot create file: Permission denied; the old file is kept"},
                    2,
                    {{"Machines/CROWN.CFG", TAfter::Kept}, {"FIRSTINT.CFG", TAfter::Kept}}},
        TDamageCase{"ReadOnlyFolderTwoGamesReportOnce",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.CFG", CrownState("500")); },
                    {{"*", TWriteStep::Create, EACCES}},
                    TScript::PlayTwice,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.CFG: cannot create file: Permission denied",
                     "quentara: FIRSTINT.CFG: cannot create file: Permission denied"},
                    2,
                    {{"Machines/CROWN.CFG", TAfter::Kept}, {"FIRSTINT.CFG", TAfter::Kept}}},
        TDamageCase{"DiskFullWhileWritingTheMachineState",
                    kComet,
                    {},
                    {{"MACHINES\\COMET.CFG", TWriteStep::Write, ENOSPC}},
                    TScript::Play,
                    kExitOk,
                    {"quentara: MACHINES\\COMET.CFG: cannot write file: No space left on device\n"},  // there was none
                    1,
                    {{"Machines/COMET.CFG", TAfter::Absent}, {"FIRSTINT.CFG", TAfter::Written, 8, "0"}}},
        TDamageCase{"StateCannotReplaceTheOldOne",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.CFG", CrownState("500")); },
                    {{"MACHINES\\CROWN.CFG", TWriteStep::Rename, EIO}},
                    TScript::Play,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.CFG: cannot replace file: Input/output error; the old file is kept"},
                    1,
                    {{"Machines/CROWN.CFG", TAfter::Kept}, {"FIRSTINT.CFG", TAfter::Written, 8, "0"}}},
        TDamageCase{"HiscoreCannotBeCreated",
                    kCrown,
                    {},
                    {{"MACHINES\\CROWN.SHI", TWriteStep::Create, EROFS}},
                    TScript::PlayTwice,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.SHI: cannot create file: Read-only file system\n"},  // there was none
                    1,
                    {{"Machines/CROWN.SHI", TAfter::Absent}, {"Machines/CROWN.CFG", TAfter::Written, 0, "0"}},
                    2,
                    "",
                    true},
        TDamageCase{"DiskFullForTheSettingsOnly",
                    kCrown,
                    {},
                    {{"FIRSTINT.CFG", TWriteStep::Write, ENOSPC}},
                    TScript::Quit,
                    kExitOk,
                    {"quentara: FIRSTINT.CFG: cannot write file: No space left on device; the old file is kept"},
                    1,
                    {{"FIRSTINT.CFG", TAfter::Kept}}},
        TDamageCase{"SavesThatWork",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.CFG", CrownState("500")); },
                    {},
                    TScript::Play,
                    kExitOk,
                    {},
                    0,
                    {{"Machines/CROWN.CFG", TAfter::Written, 0, "500"},
                     {"Machines/CROWN.SHI", TAfter::Written, 0, "12345"},
                     {"FIRSTINT.CFG", TAfter::Written, 8, "0"}},
                    2,
                    "",
                    true},
        // ---- Definitions that cannot be read ----
        TDamageCase{"NoiseInTheSelectedDefinition",
                    kComet,
                    [] { platform::WriteFileAtomic("Machines\\COMET.txt", platform::AsBytes(Noise(3000))); },
                    {},
                    TScript::Play,
                    kExitOk,
                    {"quentara: Machines\\COMET.txt, line "},
                    0,
                    {{"Machines/COMET.txt", TAfter::Kept},
                     {"Machines/CROWN.CFG", TAfter::Written, 0, "0"},
                     {"Machines/COMET.CFG", TAfter::Absent},
                     {"FIRSTINT.CFG", TAfter::Written, 11, "1"}},  // CROWN, played instead
                    1},
        TDamageCase{"SelectedDefinitionCutShort",
                    kComet,
                    [] { CutDefinition("Machines\\COMET.txt", 395); },
                    {},
                    TScript::Play,
                    kExitOk,
                    {"quentara: Machines\\COMET.txt, line 396: missing line (the file has 395 lines); the machine is "
                     "left out"},
                    0,
                    {{"Machines/CROWN.CFG", TAfter::Written, 0, "0"}, {"FIRSTINT.CFG", TAfter::Written, 11, "1"}},
                    1},
        TDamageCase{"TheChooserComesToADamagedDefinition",
                    kCrown,
                    [] { CutDefinition("Machines\\COMET.txt", 395); },
                    {},
                    TScript::ChooserStep,
                    kExitOk,
                    {"quentara: Machines\\COMET.txt, line 396: missing line (the file has 395 lines); the machine is "
                     "left out"},
                    0,
                    {{"FIRSTINT.CFG", TAfter::Written, 11, "1"}},
                    1,
                    "MACHINE: CROWN JEWELS"},
        // A definition that sorts first and cannot be read: a step left from
        // COMET passes over it to CROWN, the last, and the saved index counts
        // it, so that the next start selects CROWN again.
        TDamageCase{"AStepLeftPassesOverADamagedMachine",
                    1,  // COMET, after AAA
                    [] { platform::WriteFileAtomic("Machines\\AAA.txt", platform::AsBytes(Noise(3000))); },
                    {},
                    TScript::ChooserStep,
                    kExitOk,
                    {"quentara: Machines\\AAA.txt, line "},
                    0,
                    {{"Machines/AAA.txt", TAfter::Kept}, {"FIRSTINT.CFG", TAfter::Written, 11, "2"}},
                    2,
                    "MACHINE: CROWN JEWELS"},
        TDamageCase{"TheLastMachineGoesDuringTheSession",
                    kCrown,
                    [] { CutDefinition("Machines\\COMET.txt", 395); },
                    {},
                    TScript::StepAfterLoss,
                    platform::kExitFatalStart,
                    {"quentara: Machines\\COMET.txt, line 396: missing line",
                     "quentara: Machines\\CROWN.txt, line 3: missing line (the file has 2 lines)",
                     "quentara: no machine definition in Machines can be read"},
                    0,
                    {{"FIRSTINT.CFG", TAfter::Written, 8, "0"}},
                    0},
        TDamageCase{"EveryDefinitionDamagedAtTheStart",
                    kCrown,
                    [] {
                      CutDefinition("Machines\\COMET.txt", 395);
                      platform::WriteFileAtomic("Machines\\CROWN.txt", platform::AsBytes(Noise(500)));
                    },
                    {},
                    TScript::Quit,
                    platform::kExitFatalStart,
                    {"quentara: Machines\\COMET.txt, line 396", "quentara: Machines\\CROWN.txt, line ",
                     "no machine definition in Machines can be read"},
                    0,
                    {{"FIRSTINT.CFG", TAfter::Kept}},
                    0},
        // ---- Damaged music ----
        // Off for this session only: the settings keep the player's mode.
        TDamageCase{"MusicThatCannotBeLoaded",
                    kCrown,
                    [] {
                      for (const char* track : {"MUSIC\\0.OGG", "MUSIC\\1.OGG"}) {
                        platform::WriteFileAtomic(track, platform::AsBytes(Noise(4000)));
                      }
                    },
                    {},
                    TScript::Quit,
                    kExitOk,
                    {"quentara: background music off: MUSIC\\"},
                    0,
                    {{"MUSIC/0.OGG", TAfter::Kept}, {"FIRSTINT.CFG", TAfter::Written, 4, "1"}}},
        // ---- Damaged machine states ----
        TDamageCase{"CreditBeyond32Bits",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.CFG", CrownState("4294967295")); },
                    {},
                    TScript::PlayTwice,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.CFG, line 1: credit out of range 0..100000000: \"4294967295\"; the "
                     "machine starts from its defaults"},
                    0,
                    {{"Machines/CROWN.CFG", TAfter::Written, 0, "0"}}},
        TDamageCase{"NegativeCredit",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.CFG", CrownState("-5000")); },
                    {},
                    TScript::Play,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.CFG, line 1: credit out of range 0..100000000: \"-5000\""},
                    0,
                    {{"Machines/CROWN.CFG", TAfter::Written, 0, "0"}}},
        TDamageCase{"CreditAtTheTopOf32Bits",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.CFG", CrownState("2147483647")); },
                    {},
                    TScript::Play,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.CFG, line 1: credit out of range 0..100000000: \"2147483647\""},
                    0,
                    {{"Machines/CROWN.CFG", TAfter::Written, 0, "0"}}},
        // The jackpot line alone falls back: the credit and the rest stay.
        TDamageCase{"JackpotAtTheTopOf32Bits",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.CFG", CrownState("700", "2147483647")); },
                    {},
                    TScript::Play,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.CFG, line 60: jackpot out of range 0..100000000: \"2147483647\"; 0 "
                     "used"},
                    0,
                    {{"Machines/CROWN.CFG", TAfter::Written, 0, "700"},
                     {"Machines/CROWN.CFG", TAfter::Written, 59, "0"}}},
        TDamageCase{"BetLevelBeyondAByte",
                    kComet,
                    [] {
                      TStringList state = CrownState("900");
                      state[2] = "T";     // series lamp 0
                      state[55] = "-4000";  // yaw
                      state[58] = "300";
                      testsupport::WriteList("Machines\\COMET.CFG", state);
                    },
                    {},
                    TScript::Play,
                    kExitOk,
                    {"quentara: MACHINES\\COMET.CFG, line 59: bet level out of range 0..255: \"300\"; bet level 1 "
                     "used"},
                    0,
                    {{"Machines/COMET.CFG", TAfter::Written, 0, "900"},
                     {"Machines/COMET.CFG", TAfter::Written, 2, "T"},
                     {"Machines/COMET.CFG", TAfter::Written, 55, "-4000"},
                     {"Machines/COMET.CFG", TAfter::Written, 58, "1"}}},
        TDamageCase{"BestBalanceBeyondTheMoneyLimit",
                    kCrown,
                    [] { testsupport::WriteList("Machines\\CROWN.SHI", {"-2147483648", "1.1.2026"}); },
                    {},
                    TScript::Play,
                    kExitOk,
                    {"quentara: MACHINES\\CROWN.SHI, line 1: best balance out of range -100000000..100000000: "
                     "\"-2147483648\"; the hiscore starts from nothing"},
                    0,
                    {{"Machines/CROWN.SHI", TAfter::Kept}}},
        TDamageCase{"CompetitionHiscoreOutOfRange",
                    kComet,
                    [] { testsupport::WriteList("Machines\\COMET.HI", {"1", "0", "70000", "1.1.2026"}); },
                    {},
                    TScript::PlayTwice,
                    kExitOk,
                    {"quentara: MACHINES\\COMET.HI, line 3: points out of range 0..65535: \"70000\"; the hiscore "
                     "starts from nothing"},
                    0,
                    {{"Machines/COMET.HI", TAfter::Kept}}},
        TDamageCase{"BrokenCheatList",
                    kComet,
                    [] { platform::WriteFileAtomic("Machines\\COMET.cht", platform::AsBytes("lots\n0\n\n\n")); },
                    {},
                    TScript::PlayTwice,
                    kExitOk,
                    {"quentara: MACHINES\\COMET.cht, line 1: credit is not a whole number: \"lots\"; the game goes on without "
                     "the cheat list"},
                    0,
                    {{"Machines/COMET.cht", TAfter::Kept}, {"Machines/COMET.CFG", TAfter::Written, 0, "0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
