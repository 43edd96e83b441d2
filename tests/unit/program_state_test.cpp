// The reset before each test: every program-wide variable that a header of
// the state or screen layer declares is put back, so that a new one cannot be
// left out of it unnoticed, and it is put back to the value it had as the
// process started.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "screen/u_Effects.h"
#include "screen/u_FontSet.h"
#include "state/u_MachineState.h"
#include "state/u_Variables.h"
#include "tests/support/program_state.h"

namespace {

namespace fs = std::filesystem;

struct Declarations {
  std::vector<std::string> variables;   // namespace::name
  std::vector<std::string> unreadable;  // file:line of a declaration not on one line
};

// The variables a header declares at namespace scope: "extern T name;" and
// "inline T name ...;" lines (constants and functions left out).
void ReadDeclarations(const fs::path& header, Declarations& out) {
  static const std::regex kNamespace(R"(^namespace (\w+) \{)");
  static const std::regex kVariable(R"(^(extern|inline) (?!constexpr|const )[^(]*?(\w+)\s*(=|\{|;|\[))");
  std::ifstream in(header);
  std::string line, ns;
  for (int n = 1; std::getline(in, line); ++n) {
    line = line.substr(0, line.find("//"));
    std::smatch m;
    if (std::regex_search(line, m, kNamespace)) ns = m[1];
    if (!line.starts_with("extern ") && !line.starts_with("inline ")) continue;
    if (!std::regex_search(line, m, kVariable)) {
      // A function, a constant, or a declaration this reading does not follow.
      const bool notAVariable = line.find('(') != std::string::npos || line.find(" constexpr ") != std::string::npos ||
                                line.find(" const ") != std::string::npos;
      if (!notAVariable) out.unreadable.push_back(header.filename().string() + ":" + std::to_string(n));
      continue;
    }
    out.variables.push_back(ns + "::" + m[2].str());
  }
}

TEST(ProgramStateReset, PutsBackEveryVariableTheStateAndScreenHeadersDeclare) {
  Declarations declared;
  for (const char* layer : {"state", "screen"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(SLOT_SOURCE_DIR) / layer)) {
      if (entry.path().extension() == ".h") ReadDeclarations(entry.path(), declared);
    }
  }
  ASSERT_GT(declared.variables.size(), 100u) << "the headers were not read";
  EXPECT_THAT(declared.unreadable, ::testing::IsEmpty());
  const auto reset = testsupport::ResetVariableNames();
  std::vector<std::string> missing;
  for (const auto& v : declared.variables) {
    if (std::find(reset.begin(), reset.end(), v) == reset.end()) missing.push_back(v);
  }
  EXPECT_THAT(missing, ::testing::IsEmpty()) << "declared, but left as the test before left them";
}

TEST(ProgramStateReset, PutsBackTheValuesOfAFreshProcess) {
  shell::GameMode = shell::gmPlay;
  shell::MouseState.X = 17;
  shell::MachineList = {"A.txt", "B.txt"};
  game::MachineState.Credit = 500;
  game::ReelSpinAnim[2].AmplitudeMax = 9;
  screen::FontPercent = 120;
  screen::FontSetList = {"x"};
  screen::BackgroundName = "MENU.R7G";
  screen::Effects = std::make_unique<screen::TEffects>();
  testsupport::ResetProgramState();
  EXPECT_EQ(shell::GameMode, 0);
  EXPECT_EQ(shell::MouseState.X, 0);
  EXPECT_TRUE(shell::MachineList.empty());
  EXPECT_EQ(game::MachineState.Credit, 0);
  EXPECT_EQ(game::ReelSpinAnim[2].AmplitudeMax, 0);
  EXPECT_EQ(screen::FontPercent, 0);
  EXPECT_TRUE(screen::FontSetList.empty());
  EXPECT_TRUE(screen::BackgroundName.empty());
  EXPECT_EQ(screen::Effects, nullptr);
}

}  // namespace
