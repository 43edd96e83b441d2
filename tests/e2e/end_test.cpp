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
    process_.emplace(copy_);
    window_.emplace();
  }
  void TearDown() override {
    window_.reset();
    process_.reset();
    display_.reset();
  }

  bool HasLine(const std::string& text) const {
    const auto lines = process_->Trace();
    return std::any_of(lines.begin(), lines.end(), [&](const TraceLine& l) { return l.Text == text; });
  }
  bool ClickFor(double x, double y, const std::string& line) {
    const std::size_t before = process_->TraceSize();
    window_->ClickLayout(x, y);
    return process_->WaitFor(line, 30s, before);
  }
  // The first start's language page, English: the main menu.
  void ToMainMenu() {
    ASSERT_TRUE(window_->Found()) << process_->Stderr();
    ASSERT_TRUE(process_->WaitFor("page 98", 120s)) << process_->Stderr();
    ASSERT_TRUE(ClickFor(kCentre, Small(200), "page 1")) << process_->Stderr();
  }
  // The disc machine's game: coins in until a game runs (coins thrown while
  // the page's transition runs are not taken).
  void ToARunningGame() {
    ASSERT_TRUE(ClickFor(kCentre, Big(260), "page 49"));
    ASSERT_TRUE(ClickFor(kCentre, Big(510), "mode 20"));
    bool started = false;
    for (int coin = 0; coin < 20 && !started; ++coin) {
      window_->Tap("F5");
      started = process_->WaitFor("state 20", 3s);
    }
    ASSERT_TRUE(started) << "no game started; " << process_->Tail();
  }
  // The window's close starts the slides; another client then takes the focus.
  void CloseThenLoseTheFocus(std::optional<OtherClient>& other) {
    window_->TakeFocus();
    ASSERT_TRUE(process_->WaitForFocus("active 1")) << "the game never had the focus";
    const std::size_t before = process_->TraceSize();
    if (GetParam().WindowManager) {
      window_->Tap("alt+F4");  // the window manager's close
    } else {
      window_->RequestClose();
    }
    ASSERT_TRUE(process_->WaitFor("mode 250", 30s, before)) << "no exit slides; " << process_->Tail();
    other.emplace();
    ASSERT_TRUE(other->Open());
    other->TakeFocus();
  }

  ProgramCopy copy_;
  std::optional<OwnDisplay> display_;
  std::optional<GameProcess> process_;
  std::optional<GameWindow> window_;
};

TEST_P(EndOfTheGame, EndsPromptlyWithTheSettingsAndTheMachineSaved) {
  const EndCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ToMainMenu());
  if (c.At == Where::Game) {
    ASSERT_NO_FATAL_FAILURE(ToARunningGame());
  }
  window_->Screenshot(std::string("end-") + c.Name);

  std::optional<OtherClient> other;
  if (c.How == Way::CloseThenFocusLost) {
    ASSERT_NO_FATAL_FAILURE(CloseThenLoseTheFocus(other));
  }
  const auto start = std::chrono::steady_clock::now();
  switch (c.How) {
    case Way::CloseThenFocusLost: break;
    case Way::Signal: process_->Signal(c.SignalNumber); break;
    case Way::WindowDestroyed: window_->Destroy(); break;
    case Way::ServerKilled:
      // The test's own connections go first: Xlib would end the test with them.
      window_.reset();
      display_->KillServer();
      break;
  }
  const auto status = process_->WaitExit(60s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  RecordProperty("end_ms", static_cast<int>(took.count()));
  ASSERT_TRUE(status.has_value()) << "the program did not end; " << process_->Tail();
  EXPECT_EQ(*status, StatusFor(c.How)) << process_->Stderr() << process_->Tail();
  EXPECT_LT(took.count(), LimitFor(c.How).count()) << "ms to the end";
  EXPECT_TRUE(HasLine("exit " + std::to_string(StatusFor(c.How)))) << process_->Tail();

  EXPECT_TRUE(HasLine("write FIRSTINT.CFG")) << process_->Tail();
  EXPECT_TRUE(fs::exists(copy_.Datas() / "FIRSTINT.CFG"));
  if (c.At == Where::Game) {
    EXPECT_TRUE(HasLine("write MACHINES\\COMET.CFG")) << process_->Tail();
    EXPECT_TRUE(fs::exists(copy_.Datas() / "Machines" / "COMET.CFG"));
  }
  // Only the window's own close shows the slides.
  EXPECT_EQ(HasLine("mode 250"), c.How == Way::CloseThenFocusLost) << process_->Tail();

  const std::string err = process_->Stderr();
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
  const std::string saved = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
  ::setenv("DISPLAY", display.c_str(), 1);
  ProgramCopy copy;
  const auto start = std::chrono::steady_clock::now();
  GameProcess process(copy);
  const auto status = process.WaitExit(30s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ::setenv("DISPLAY", saved.c_str(), 1);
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
