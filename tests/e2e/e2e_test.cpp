// The real program under X, from a copy of its folder.
#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e/game_process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class Game {
 public:
  explicit Game(ProgramCopy& copy) : process(copy), window() {}
  // Clicks layout point (x, y) and waits for the trace line that follows.
  bool ClickFor(double x, double y, const std::string& line, std::chrono::milliseconds timeout = 30s) {
    const std::size_t before = process.TraceSize();
    window.ClickLayout(x, y);
    return process.WaitFor(line, timeout, before);
  }
  bool TapFor(const std::string& key, const std::string& line, std::chrono::milliseconds timeout = 30s) {
    const std::size_t before = process.TraceSize();
    window.Tap(key);
    return process.WaitFor(line, timeout, before);
  }
  // The page's transition has run before a screenshot is taken.
  void Shot(const std::string& name) {
    std::this_thread::sleep_for(900ms);
    window.Screenshot(name);
  }
  GameProcess process;
  GameWindow window;
};

TEST(WholeProgram, Explore) {
  ProgramCopy copy;
  Game g(copy);
  ASSERT_TRUE(g.window.Found()) << g.process.Stderr();
  ASSERT_TRUE(g.process.WaitFor("page 98", 120s)) << g.process.Stderr();
  for (int i = 0; i < 4; ++i) g.Shot("10-language" + std::to_string(i));
  ASSERT_TRUE(g.ClickFor(400, 212, "page 1"));
  g.Shot("11-main");
  g.window.RequestClose();
  EXPECT_EQ(g.process.WaitExit(60s), 0);
}

}  // namespace
}  // namespace e2e
