// The desktop's requests to end the real program: SIGTERM while another X
// client holds the focus (the game renders no frames then), and SIGHUP in the
// middle of a game. Each ends with status 0 and the files written.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/game_process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class Session {
 public:
  Session() : process(copy), window() {}

  bool ClickFor(double x, double y, const std::string& line) {
    const std::size_t before = process.TraceSize();
    window.ClickLayout(x, y);
    return process.WaitFor(line, 30s, before);
  }
  bool HasLine(const std::string& text) const {
    for (const auto& l : process.Trace())
      if (l.Text == text) return true;
    return false;
  }
  bool WaitForFocus(const std::string& line) const { return process.WaitForFocus(line); }
  // The first start's language page, English: the main menu.
  void ToMainMenu() {
    ASSERT_TRUE(window.Found()) << process.Stderr();
    ASSERT_TRUE(process.WaitFor("page 98", 120s)) << process.Stderr();
    ASSERT_TRUE(ClickFor(kCentre, Small(200), "page 1")) << process.Stderr();
  }
  // Sends the signal; the program must end with status 0 and the settings written.
  void EndsCleanlyOn(int signal) {
    process.Signal(signal);
    const auto status = process.WaitExit(60s);
    ASSERT_TRUE(status.has_value()) << "the program did not end; its trace ends with \""
                                    << (process.Trace().empty() ? "" : process.Trace().back().Text) << "\"";
    EXPECT_EQ(*status, 0) << process.Stderr();
    EXPECT_TRUE(HasLine("exit 0"));
    EXPECT_TRUE(HasLine("write FIRSTINT.CFG"));
    EXPECT_TRUE(fs::exists(copy.Datas() / "FIRSTINT.CFG"));
  }

  ProgramCopy copy;
  GameProcess process;
  GameWindow window;
};

TEST(DesktopClose, SigtermWhileAnotherClientHasTheFocusEndsWithTheSettingsWritten) {
  Session r;
  r.ToMainMenu();
  OtherClient other;
  ASSERT_TRUE(other.Open());
  // The game's window has the focus first (it may have it from its start),
  // so that the loss that follows is one the game hears of.
  r.window.TakeFocus();
  ASSERT_TRUE(r.WaitForFocus("active 1")) << "the game never had the focus";
  other.TakeFocus();
  ASSERT_TRUE(r.WaitForFocus("active 0")) << "the game did not lose the focus";
  r.window.Screenshot("40-background");
  r.EndsCleanlyOn(SIGTERM);
}

TEST(DesktopClose, SighupInTheMiddleOfAGameSavesTheMachine) {
  Session r;
  r.ToMainMenu();
  ASSERT_TRUE(r.ClickFor(kCentre, Big(260), "page 49"));
  ASSERT_TRUE(r.ClickFor(kCentre, Big(510), "mode 20"));
  // Coins in: the disc machine starts a game by itself. Coins thrown while
  // the page's transition runs are not taken, so throw until a game runs.
  bool started = false;
  for (int coin = 0; coin < 20 && !started; ++coin) {
    r.window.Tap("F5");
    started = r.process.WaitFor("state 20", 3s);
  }
  ASSERT_TRUE(started) << "no game started";
  r.window.Screenshot("41-game-before-hangup");
  r.EndsCleanlyOn(SIGHUP);
  EXPECT_TRUE(r.HasLine("write MACHINES\\COMET.CFG"));
  EXPECT_TRUE(fs::exists(r.copy.Datas() / "Machines" / "COMET.CFG"));
}

}  // namespace
}  // namespace e2e
