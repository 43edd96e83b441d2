// Every way the real program can end on a desktop, bare and under a window
// manager (openbox), on the main menu and in the middle of a game: a close
// whose exit slides lose the focus, SIGTERM, SIGINT and SIGHUP, the window
// destroyed by another client, and the X server killed. Each ends promptly
// with the settings written and, from a game, the machine saved.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tests/e2e/game_process.h"
#include "tests/e2e/game_session.h"
#include "tests/e2e/own_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Way {
  CloseThenFocusLost,  // the window's close, then another client takes the focus during the slides
  Signal,
  WindowDestroyed,  // by another client
  ServerKilled,
};
enum class Where { Menu, Game };

struct EndCase {
  const char* Name;
  bool WindowManager;
  Way How;
  Where At;
  int SignalNumber = 0;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.Name; }
std::string CaseName(const ::testing::TestParamInfo<EndCase>& info) { return info.param.Name; }

// What each way out must come to.
int StatusFor(Way how) { return how == Way::ServerKilled ? 1 : 0; }
std::chrono::milliseconds LimitFor(Way how) { return how == Way::CloseThenFocusLost ? 5s : 2s; }

class EndOfTheGame : public ::testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override {
    // The bare desktop of the other tests serves, unless its server is to die.
    if (GetParam().WindowManager || GetParam().How == Way::ServerKilled) {
      display_.emplace(OwnDisplay::Options{800, 600, GetParam().WindowManager});
      ASSERT_EQ(display_->Problem(), "");
    }
    game_.emplace();
  }
  void TearDown() override {
    game_.reset();
    display_.reset();
  }

  // The window's close starts the slides; another client then takes the focus.
  void CloseThenLoseTheFocus(std::optional<OtherClient>& other) {
    ASSERT_NO_FATAL_FAILURE(game_->TakeFocus());
    const std::size_t before = game_->Process().TraceSize();
    if (GetParam().WindowManager) {
      game_->Window().Tap("alt+F4");  // the window manager's close
    } else {
      game_->Window().RequestClose();
    }
    ASSERT_TRUE(game_->Process().WaitFor("mode 250", 30s, before)) << "no exit slides; " << game_->Process().Tail();
    other.emplace();
    ASSERT_TRUE(other->Open());
    other->TakeFocus();
  }

  std::optional<OwnDisplay> display_;
  std::optional<GameSession> game_;
};

TEST_P(EndOfTheGame, EndsPromptlyWithTheSettingsAndTheMachineSaved) {
  const EndCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(game_->ToMainMenu());
  if (c.At == Where::Game) {
    ASSERT_NO_FATAL_FAILURE(game_->ToARunningGame());
  }
  game_->Window().Screenshot(std::string("end-") + c.Name);

  std::optional<OtherClient> other;
  if (c.How == Way::CloseThenFocusLost) {
    ASSERT_NO_FATAL_FAILURE(CloseThenLoseTheFocus(other));
  }
  const auto start = std::chrono::steady_clock::now();
  switch (c.How) {
    case Way::CloseThenFocusLost: break;
    case Way::Signal: game_->Process().Signal(c.SignalNumber); break;
    case Way::WindowDestroyed: game_->Window().Destroy(); break;
    case Way::ServerKilled:
      // The test's own connections go first: Xlib would end the test with them.
      game_->ReleaseDisplay();
      display_->KillServer();
      break;
  }
  const auto status = game_->Process().WaitExit(60s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  RecordProperty("end_ms", static_cast<int>(took.count()));
  ASSERT_TRUE(status.has_value()) << "the program did not end; " << game_->Process().Tail();
  EXPECT_EQ(*status, StatusFor(c.How)) << game_->Process().Stderr() << game_->Process().Tail();
  EXPECT_LT(took.count(), LimitFor(c.How).count()) << "ms to the end";
  EXPECT_TRUE(game_->HasLine("exit " + std::to_string(StatusFor(c.How)))) << game_->Process().Tail();

  EXPECT_TRUE(game_->HasLine("write FIRSTINT.CFG")) << game_->Process().Tail();
  EXPECT_TRUE(fs::exists(game_->Copy().Datas() / "FIRSTINT.CFG"));
  if (c.At == Where::Game) {
    EXPECT_TRUE(game_->HasLine("write MACHINES\\COMET.CFG")) << game_->Process().Tail();
    EXPECT_TRUE(fs::exists(game_->Copy().Datas() / "Machines" / "COMET.CFG"));
  }
  // Only the window's own close shows the slides.
  EXPECT_EQ(game_->HasLine("mode 250"), c.How == Way::CloseThenFocusLost) << game_->Process().Tail();

  const std::string err = game_->Process().Stderr();
  EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
  EXPECT_EQ(err.find("XIO"), std::string::npos) << err;
  if (c.How == Way::ServerKilled) {
    const std::string line = "quentara: the connection to the display was lost; the game is saved\n";
    const auto at = err.find(line);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "said twice: " << err;
  }
}

// Each signal once on the menu and once in a game, spread over the two desktops.
INSTANTIATE_TEST_SUITE_P(
    Ends, EndOfTheGame,
    ::testing::Values(EndCase{"BareCloseThenFocusLost", false, Way::CloseThenFocusLost, Where::Menu},
                      EndCase{"OpenboxCloseThenFocusLost", true, Way::CloseThenFocusLost, Where::Menu},
                      EndCase{"BareSigtermOnTheMenu", false, Way::Signal, Where::Menu, SIGTERM},
                      EndCase{"OpenboxSigintOnTheMenu", true, Way::Signal, Where::Menu, SIGINT},
                      EndCase{"BareSighupOnTheMenu", false, Way::Signal, Where::Menu, SIGHUP},
                      EndCase{"OpenboxSigtermInAGame", true, Way::Signal, Where::Game, SIGTERM},
                      EndCase{"BareSigintInAGame", false, Way::Signal, Where::Game, SIGINT},
                      EndCase{"OpenboxSighupInAGame", true, Way::Signal, Where::Game, SIGHUP},
                      EndCase{"BareWindowDestroyedInAGame", false, Way::WindowDestroyed, Where::Game},
                      EndCase{"OpenboxWindowDestroyedInAGame", true, Way::WindowDestroyed, Where::Game},
                      EndCase{"BareServerKilledInAGame", false, Way::ServerKilled, Where::Game},
                      EndCase{"OpenboxServerKilledInAGame", true, Way::ServerKilled, Where::Game}),
    CaseName);

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A display that does not answer (a server starting or under load) is asked
// again for about two seconds before the game gives up, and the line says
// why SDL could not open it.
TEST(UnansweredDisplay, IsAskedAgainForAboutTwoSecondsAndSdlsReasonIsNamed) {
  int number = 0;
  for (int n = 150; n < 250 && number == 0; ++n) {
    const std::string x = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + x) && !fs::exists("/tmp/.X" + x + "-lock")) number = n;
  }
  ASSERT_NE(number, 0) << "no free display number";
  const std::string display = ":" + std::to_string(number);
  std::optional<DisplayVariable> variable(std::in_place, display);
  ProgramCopy copy;
  const auto start = std::chrono::steady_clock::now();
  GameProcess process(copy);
  const auto status = process.WaitExit(30s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  variable.reset();
  ASSERT_TRUE(status.has_value()) << "the program runs on without a display";
  EXPECT_NE(*status, 0);
  EXPECT_GE(took.count(), 1800) << "ms before giving up";
  EXPECT_LT(took.count(), 10000) << "ms before giving up";
  const std::string err = process.Stderr();
  const std::string opening = "quentara: no display to show the game on (cannot open the X display \"" + display + "\": ";
  EXPECT_EQ(err.rfind(opening, 0), 0u) << err;
  EXPECT_GT(err.size(), opening.size() + 3) << "no reason: " << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace e2e
