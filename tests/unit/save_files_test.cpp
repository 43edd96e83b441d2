// Saves and the files beside them through the whole program: links a player
// keeps, links planted where a temporary file was once made, what crashes left
// behind, permission bits, a folder in a save's place, a definition far too
// large to read, raw bytes in a file name and a check list of thousands of
// missing files. Each case gives its stderr lines, its boxes, the exit status
// and the state of every file in and beside the data folder after the run:
// anything that changed and is not listed fails the case.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "screen/u_Effects.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/whole_program.h"

namespace {

using namespace shell;
namespace fs = std::filesystem;
using platform::TStringList;

constexpr std::uint8_t kEscape = 1;
constexpr std::uint8_t kCrown = 1;  // the sorted machine list: COMET, CROWN

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// An entry as the snapshot sees it: its kind, permission bits and content.
std::string Describe(const fs::directory_entry& e) {
  const fs::file_status st = e.symlink_status();
  if (fs::is_symlink(st)) return "link to " + fs::read_symlink(e.path()).string();
  if (fs::is_directory(st)) return "folder";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.permissions() & fs::perms::mask));
  const std::string bytes = ReadBytes(e.path());
  return std::string("file ") + mode + " " + std::to_string(std::hash<std::string>{}(bytes));
}

// A file after the run (path under the program folder, as on disk).
enum class TState { Kept, Absent, Written, Link };

struct TEntryAfter {
  std::string path;
  TState state;
  std::string detail = "";  // Written: "line=text" of the unscrambled list, or "mode=0600"; Link: where it leads
  std::string gamePath = "";  // Written outside DATAS: the game path whose key scrambled it
};

enum class TScript {
  Quit,  // EXIT TO WINDOWS and YES on the main menu
  Play   // START, a game, ESC to the chooser, back to the main menu, quit
};

struct TSaveCase {
  const char* name;
  std::function<void(const fs::path& folder)> arrange;  // in DATAS; the program folder given
  TScript script;
  int status;
  std::vector<std::string> notes;  // each exactly once on stderr, nothing else
  std::size_t boxes;
  std::vector<TEntryAfter> after;  // every entry that is not as before
  std::size_t machinesLeft = 2;  // readable (not left out) at the exit question
  std::uint8_t machine = kCrown;  // selected by the settings of the earlier run
};

void PrintTo(const TSaveCase& c, std::ostream* os) { *os << c.name; }

// The settings of an earlier run with the machine selected; line 8 holds a 3
// that every write turns into 0.
TStringList EarlierSettings(std::uint8_t machine) {
  return {"9908000600", "0", "0", "0", "1", "0", "29", "1", "3", "0", "0", std::to_string(machine), "0", "0"};
}

const std::string kPid = std::to_string(::getpid());

class SaveFiles : public testsupport::WholeProgramTest, public ::testing::WithParamInterface<TSaveCase> {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    umaskBefore = ::umask(022);
  }
  void TearDown() override {
    ::umask(umaskBefore);
    WholeProgramTest::TearDown();
  }

  // Every entry under the program folder but the program's own trace.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder.Path()); it != fs::recursive_directory_iterator(); ++it) {
      entries[it->path().lexically_relative(folder.Path()).string()] = Describe(*it);
      if (it->is_symlink()) it.disable_recursion_pending();
    }
    return entries;
  }

  static bool AtRest(std::uint8_t page) {
    return GameMode == gmMenu && CurrentPage == page && screen::TransitionKind == 0;
  }

  int Run(TScript script) {
    struct TStep {
      std::function<bool()> ready;
      std::function<void()> act;
    };
    std::vector<TStep> steps;
    if (script == TScript::Play) {
      steps = {{[] { return AtRest(mpMainMenu); }, [] { ClickLine(1); }},
               {[this] { return GameMode == gmPlay && ++waited >= 60; }, [this] { input.keys[kEscape] = 0x80; }},
               {[this] { return ++waited >= 62; }, [this] { input.keys[kEscape] = 0; }},
               {[] { return AtRest(mpMachineChooser); }, [] { ClickLine(1); }}};
    }
    steps.push_back({[] { return AtRest(mpMainMenu); }, [] { ClickLine(5); }});
    steps.push_back({[] { return AtRest(mpExitConfirm); }, [this] {
                       machinesAtClose = MachineList.size() - LeftOutMachines.size();
                       ClickLine(2);
                     }});
    std::size_t next = 0;
    onFrame = [&](std::uint64_t) {
      if (next < steps.size() && steps[next].ready()) steps[next++].act();
    };
    const int status = WholeProgramTest::Run();
    stepsLeft = steps.size() - next;
    return status;
  }

  void ExpectWritten(const TEntryAfter& e, const std::string& now) {
    const std::size_t cut = e.detail.find('=');
    ASSERT_NE(cut, std::string::npos) << e.detail;
    const std::string key = e.detail.substr(0, cut), value = e.detail.substr(cut + 1);
    if (key == "mode") {
      EXPECT_EQ(now.substr(0, 9), "file " + value) << now;
      return;
    }
    // The key comes from the game path: DATAS's folders end with a backslash.
    std::string gamePath = e.gamePath.empty() ? fs::path(e.path).lexically_relative("DATAS").string() : e.gamePath;
    std::replace(gamePath.begin(), gamePath.end(), '/', '\\');
    InDatas([&] {
      const TStringList lines = platform::SplitLines(engine::ScrambleBytes(
          gamePath, platform::AsBytes(ReadBytes(folder.Path() / e.path)), engine::kDefaultFileKey, engine::kModeUnscramble));
      const auto line = static_cast<std::size_t>(std::stoi(key));
      ASSERT_GT(lines.size(), line);
      EXPECT_EQ(lines[line], value);
    });
  }

  mode_t umaskBefore = 0;
  int waited = 0;
  std::size_t machinesAtClose = 0;
  std::size_t stepsLeft = 0;
};

TEST_P(SaveFiles, EveryFileEndsAsThePlayerWouldWant) {
  const TSaveCase& c = GetParam();
  InDatas([&] {
    testsupport::WriteList("FIRSTINT.CFG", EarlierSettings(c.machine));
    if (c.arrange) c.arrange(folder.Path());
  });
  const auto before = Snapshot();
  const int status = Run(c.script);

  EXPECT_EQ(status, c.status) << err;
  if (c.status == kExitOk) {
    EXPECT_EQ(stepsLeft, 0u) << "the run ended before its script did\n" << err;
    EXPECT_EQ(machinesAtClose, c.machinesLeft);
  }
  for (const std::string& note : c.notes) {
    std::size_t count = 0;
    for (std::size_t at = err.find(note); at != std::string::npos; at = err.find(note, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << note << "\n" << err;
  }
  EXPECT_EQ(static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n')), c.notes.size()) << err;
  EXPECT_TRUE(std::none_of(err.begin(), err.end(), [](char ch) { return ch != '\n' && (ch & 0xE0) == 0; }))
      << "a raw control byte on stderr: " << err;
  EXPECT_EQ(boxes.size(), c.boxes) << err;

  auto after = Snapshot();
  for (const TEntryAfter& e : c.after) {
    SCOPED_TRACE(e.path);
    const auto was = before.find(e.path);
    const auto now = after.find(e.path);
    switch (e.state) {
      case TState::Kept:
        ASSERT_NE(was, before.end());
        ASSERT_NE(now, after.end());
        EXPECT_EQ(now->second, was->second);
        break;
      case TState::Absent: EXPECT_EQ(now, after.end()); break;
      case TState::Link:
        ASSERT_NE(now, after.end());
        EXPECT_EQ(now->second, "link to " + e.detail);
        break;
      case TState::Written:
        ASSERT_NE(now, after.end());
        EXPECT_TRUE(was == before.end() || now->second != was->second);
        ExpectWritten(e, now->second);
        break;
    }
    if (now != after.end()) after.erase(now);
  }
  // Whatever the case does not name is as it was.
  for (const auto& [path, now] : after) {
    const auto was = before.find(path);
    EXPECT_TRUE(was != before.end() && was->second == now) << path << " changed: " << now;
  }
  for (const auto& [path, was] : before) {
    const bool named = std::any_of(c.after.begin(), c.after.end(), [&](const TEntryAfter& e) { return e.path == path; });
    EXPECT_TRUE(named || after.count(path) != 0) << path << " is gone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFiles,
    ::testing::Values(
        TSaveCase{"SettingsKeptElsewhereThroughALink",
                  [](const fs::path& folder) {
                    fs::create_directories(folder / "Elsewhere");
                    fs::rename("FIRSTINT.CFG", folder / "Elsewhere" / "FIRSTINT.CFG");
                    fs::create_symlink("../Elsewhere/FIRSTINT.CFG", "FIRSTINT.CFG");
                  },
                  TScript::Quit,
                  kExitOk,
                  {},
                  0,
                  {{"DATAS/FIRSTINT.CFG", TState::Link, "../Elsewhere/FIRSTINT.CFG"},
                   {"Elsewhere/FIRSTINT.CFG", TState::Written, "8=0", "FIRSTINT.CFG"}}},
        TSaveCase{"AMachineStateThroughTwoLinksToAFileNotYetThere",
                  [](const fs::path& folder) {
                    fs::create_directories(folder / "Elsewhere");
                    fs::create_symlink("real.cfg", folder / "Elsewhere" / "hop.cfg");
                    fs::create_symlink("../../Elsewhere/hop.cfg", "Machines/CROWN.CFG");
                  },
                  TScript::Play,
                  kExitOk,
                  {},
                  0,
                  {{"DATAS/Machines/CROWN.CFG", TState::Link, "../../Elsewhere/hop.cfg"},
                   {"Elsewhere/hop.cfg", TState::Link, "real.cfg"},
                   {"Elsewhere/real.cfg", TState::Written, "0=0", "MACHINES\\CROWN.CFG"},
                   {"DATAS/FIRSTINT.CFG", TState::Written, "8=0"}}},
        TSaveCase{"LinksPlantedAtTheTemporaryNamesOfEarlierVersions",
                  [](const fs::path& folder) {
                    WriteBytes(folder / "Elsewhere" / "victim", "not the game's");
                    fs::create_symlink(folder / "Elsewhere" / "victim", "FIRSTINT.CFG.tmp" + kPid);
                    fs::create_symlink(folder / "Elsewhere" / "victim", "Machines/CROWN.CFG.tmp" + kPid);
                  },
                  TScript::Play,
                  kExitOk,
                  {},
                  0,
                  {{"Elsewhere/victim", TState::Kept},
                   {"DATAS/FIRSTINT.CFG.tmp" + kPid, TState::Absent},
                   {"DATAS/Machines/CROWN.CFG.tmp" + kPid, TState::Absent},
                   {"DATAS/FIRSTINT.CFG", TState::Written, "8=0"},
                   {"DATAS/Machines/CROWN.CFG", TState::Written, "0=0"}}},
        TSaveCase{"WhatCrashesLeftIsRemovedAtTheNextSave",
                  [](const fs::path&) {
                    WriteBytes("Machines/CROWN.CFG.tmp21481", "half a state");
                    WriteBytes("Machines/CROWN.CFG.tmp-Q7x2Lm", "half a state");
                    WriteBytes("FIRSTINT.CFG.tmp-a0b1c2", "half the settings");
                    // Not ours, or not this save's: they stay.
                    WriteBytes("Machines/COMET.CFG.tmp-Q7x2Lm", "the disc machine's");
                    WriteBytes("Machines/CROWN.CFG.tmp-notes", "a player's");
                    WriteBytes("Machines/CROWN.CFG.bak", "a player's");
                    WriteBytes("Machines/CROWN.CFG.tmp", "a player's");
                    fs::create_directories("Machines/CROWN.CFG.tmp-folder");
                  },
                  TScript::Play,
                  kExitOk,
                  {},
                  0,
                  {{"DATAS/Machines/CROWN.CFG.tmp21481", TState::Absent},
                   {"DATAS/Machines/CROWN.CFG.tmp-Q7x2Lm", TState::Absent},
                   {"DATAS/FIRSTINT.CFG.tmp-a0b1c2", TState::Absent},
                   {"DATAS/FIRSTINT.CFG", TState::Written, "8=0"},
                   {"DATAS/Machines/CROWN.CFG", TState::Written, "0=0"}}},
        TSaveCase{"ASaveKeepsThePermissionBitsOfTheOldFile",
                  [](const fs::path&) { fs::permissions("FIRSTINT.CFG", fs::perms::owner_read | fs::perms::owner_write); },
                  TScript::Play,
                  kExitOk,
                  {},
                  0,
                  {{"DATAS/FIRSTINT.CFG", TState::Written, "mode=0600"},
                   {"DATAS/Machines/CROWN.CFG", TState::Written, "mode=0644"}}},
        TSaveCase{"AFirstSaveFollowsTheUmaskAnOldOneItsOwnBits",
                  [](const fs::path&) { ::umask(077); },
                  TScript::Play,
                  kExitOk,
                  {},
                  0,
                  {{"DATAS/FIRSTINT.CFG", TState::Written, "mode=0644"},
                   {"DATAS/Machines/CROWN.CFG", TState::Written, "mode=0600"}}},
        TSaveCase{"AFolderWhereTheStateGoes",
                  [](const fs::path&) { fs::create_directories("Machines/CROWN.CFG"); },
                  TScript::Play,
                  kExitOk,
                  {"quentara: MACHINES\\CROWN.CFG: cannot replace file: Is a directory\n"},
                  1,
                  {{"DATAS/FIRSTINT.CFG", TState::Written, "8=0"}}},
        TSaveCase{"TheSelectedDefinitionFarTooLargeToRead",
                  [](const fs::path&) { fs::resize_file("Machines/CROWN.txt", std::uintmax_t{100} << 20); },
                  TScript::Play,
                  kExitOk,
                  {"quentara: Machines\\CROWN.txt: file too large: over 64 MB; the machine is left out\n"},
                  0,
                  {{"DATAS/Machines/CROWN.txt", TState::Kept},
                   {"DATAS/Machines/COMET.CFG", TState::Written, "0=0"},
                   {"DATAS/FIRSTINT.CFG", TState::Written, "11=0"}},
                  1},
        TSaveCase{"RawBytesInTheSelectedDefinitionsName",
                  [](const fs::path&) { WriteBytes("Machines/\x1b[31mEVIL\x07\r.txt", "never a definition"); },
                  TScript::Play,
                  kExitOk,
                  {"quentara: Machines\\\\x1B[31mEVIL\\x07\\x0D.txt, line "},
                  0,
                  {{"DATAS/Machines/COMET.CFG", TState::Written, "0=0"},
                   {"DATAS/FIRSTINT.CFG", TState::Written, "11=1"}},
                  2,
                  0},
        TSaveCase{"ThousandsOfListedFilesMissing",
                  [](const fs::path&) {
                    TStringList list{"5000"};
                    for (int i = 0; i < 5000; ++i) list.push_back("GONE\\F" + std::to_string(i) + ".R7V");
                    testsupport::WriteList("FILELIST.TXT", list);
                  },
                  TScript::Quit,
                  platform::kExitFatalStart,
                  {"quentara: data files missing: GONE\\F0.R7V, GONE\\F1.R7V, GONE\\F2.R7V, GONE\\F3.R7V, "
                   "GONE\\F4.R7V, GONE\\F5.R7V, GONE\\F6.R7V, GONE\\F7.R7V, GONE\\F8.R7V, GONE\\F9.R7V and 4990 "
                   "more\n"},
                  1,
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
