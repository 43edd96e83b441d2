// The real program under X, from a copy of its folder.
#include <gtest/gtest.h>

#include "tests/e2e/game_process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(WholeProgram, StartsAndEndsWithStatusZeroWhenItsWindowIsClosed) {
  ProgramCopy copy;
  GameProcess game(copy);
  GameWindow window;
  ASSERT_TRUE(window.Found()) << game.Stderr();
  window.Screenshot("00-start");
  EXPECT_TRUE(game.WaitFor("mode 10", 120s)) << game.Stderr();
  window.Screenshot("01-first-page");
  window.RequestClose();
  const auto status = game.WaitExit(60s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0) << game.Stderr();
  EXPECT_TRUE(game.WaitFor("exit 0", 1s)) << game.Stderr();
}

}  // namespace
}  // namespace e2e
