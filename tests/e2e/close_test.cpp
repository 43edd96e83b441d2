// The desktop's requests to end the real program: SIGTERM while another X
// client holds the focus (the game renders no frames then), and SIGHUP in the
// middle of a game. Each ends with status 0 and the files written.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/game_process.h"
#include "tests/e2e/game_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sends the signal; the program must end with status 0 and the settings written.
void EndsCleanlyOn(GameSession& r, int signal) {
  GameProcess& process = r.Process();
  process.Signal(signal);
  const auto status = process.WaitExit(60s);
  ASSERT_TRUE(status.has_value()) << "the program did not end; its trace ends with \""
                                  << (process.Trace().empty() ? "" : process.Trace().back().Text) << "\"";
  EXPECT_EQ(*status, 0) << process.Stderr();
  EXPECT_TRUE(r.HasLine("exit 0"));
  EXPECT_TRUE(r.HasLine("write FIRSTINT.CFG"));
  EXPECT_TRUE(fs::exists(r.Copy().Datas() / "FIRSTINT.CFG"));
}

TEST(DesktopClose, SigtermWhileAnotherClientHasTheFocusEndsWithTheSettingsWritten) {
  GameSession r;
  ASSERT_NO_FATAL_FAILURE(r.ToMainMenu());
  OtherClient other;
  ASSERT_TRUE(other.Open());
  // The game's window has the focus first (it may have it from its start),
  // so that the loss that follows is one the game hears of.
  ASSERT_NO_FATAL_FAILURE(r.TakeFocus());
  other.TakeFocus();
  ASSERT_TRUE(r.Process().WaitForFocus("active 0")) << "the game did not lose the focus";
  r.Window().Screenshot("40-background");
  EndsCleanlyOn(r, SIGTERM);
}

TEST(DesktopClose, SighupInTheMiddleOfAGameSavesTheMachine) {
  GameSession r;
  ASSERT_NO_FATAL_FAILURE(r.ToMainMenu());
  // Coins in: the disc machine starts a game by itself.
  ASSERT_NO_FATAL_FAILURE(r.ToARunningGame());
  r.Window().Screenshot("41-game-before-hangup");
  EndsCleanlyOn(r, SIGHUP);
  EXPECT_TRUE(r.HasLine("write MACHINES\\COMET.CFG"));
  EXPECT_TRUE(fs::exists(r.Copy().Datas() / "Machines" / "COMET.CFG"));
}

}  // namespace
}  // namespace e2e
