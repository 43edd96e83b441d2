// The real program under X, from a copy of its folder. Each step waits on
// the game's trace for the line of what it did (a page, a mode, a play state,
// a value line's new option, the credit), never for a fixed time, so that a
// slow or busy machine only makes the run longer. A screenshot waits until the
// page's picture transition has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/e2e/game_process.h"
#include "tests/e2e/game_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A session with the steps of the machines' pages and of the exit.
class Game : public GameSession {
 public:
  using GameSession::GameSession;
  // Waits until the machine's play state is state (the keys act only in some).
  bool WaitForState(int state, std::chrono::milliseconds timeout = 60s) {
    const std::string want = std::to_string(state);
    return Process().WaitUntil([&](const std::vector<TraceLine>& lines) { return LastWith(lines, "state ") == want; },
                               timeout);
  }
  // A coin (F5) once the machine waits in state ready, and the credit it adds.
  std::optional<std::string> InsertCoin(int ready) {
    if (!WaitForState(ready)) return std::nullopt;
    return TapForPrefix("F5", "credit ");
  }
  // One game of the lever machine: SPACE held while it is ready until the
  // bet is taken (a game starts only once the counted credit covers the bet),
  // then the game's end: ready again, or an offer of nudges, which waits for
  // clicks on the reels' arrows.
  bool PlayLeverGame() {
    const auto ended = [](const std::vector<TraceLine>& lines) {
      const std::string state = LastWith(lines, "state ");
      return state == "5" || state == "45";
    };
    return WaitForState(5) && TapFor("space", "state 6") && Process().WaitUntil(ended, 60s);
  }
  // A screenshot once no picture transition runs; the frame that ends one
  // draws the picture alone, the short pause lets the next one draw the page.
  void Shot(const std::string& name) {
    EXPECT_TRUE(Process().WaitUntil(
        [](const std::vector<TraceLine>& lines) { return LastWith(lines, "effect ") == "0"; }, 30s))
        << "the transition before " << name << " did not end";
    std::this_thread::sleep_for(150ms);
    Window().Screenshot(name);
  }
  // First start: the language page (its screenshot when named), English.
  void FirstStart(const std::string& shot = {}) {
    ASSERT_NO_FATAL_FAILURE(ReachLanguagePage());
    if (!shot.empty()) Shot(shot);
    ASSERT_NO_FATAL_FAILURE(ChooseEnglish());
  }
  // Main menu, ESC, the exit question answered YES, the slides, status 0.
  void ExitFromMainMenu(const std::string& shotPrefix = {}) {
    ASSERT_TRUE(TapFor("Escape", "page 99"));
    if (!shotPrefix.empty()) Shot(shotPrefix + "-exit-question");
    ASSERT_TRUE(ClickFor(120, Small(380), "mode 250"));
    if (!shotPrefix.empty()) Shot(shotPrefix + "-slides");
    const auto status = Process().WaitExit(60s);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_EQ(*status, 0) << Process().Stderr();
    EXPECT_TRUE(HasLine("write FIRSTINT.CFG"));
  }
};

// Pixels of the bright green of the calculation lines inside a layout box.
int GreenPixels(const GameWindow& w, const std::vector<std::uint32_t>& argb, double x0, double y0, double x1,
                double y1) {
  const int width = w.Width(), height = w.Height();
  if (argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return 0;
  int count = 0;
  for (int y = static_cast<int>(y0 * height / 600); y < static_cast<int>(y1 * height / 600); ++y)
    for (int x = static_cast<int>(x0 * width / 800); x < static_cast<int>(x1 * width / 800); ++x) {
      const std::uint32_t p = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)];
      const auto r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (g > 180 && r < 120 && b < 120) ++count;
    }
  return count;
}

// "CALCULATIONS FINISHED" and its six trailing blanks replace "CALCULATIONS
// IN PROGRESS...", centred alike: the finished line has no text at its right
// end, where the running one shows "S...".
bool WaitForCalculationsFinished(const GameWindow& w, const std::string& shot) {
  const auto end = std::chrono::steady_clock::now() + 180s;
  while (std::chrono::steady_clock::now() < end) {
    const auto argb = w.Screenshot(shot);
    if (GreenPixels(w, argb, 180, 82, 520, 112) > 200 && GreenPixels(w, argb, 545, 82, 625, 112) == 0) return true;
    std::this_thread::sleep_for(500ms);
  }
  return false;
}

// Every saved file of the copy (settings and machine states), by name.
std::map<std::string, std::string> SavedFiles(const ProgramCopy& copy) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(copy.Datas()))
    if (e.is_regular_file() && e.path().extension() == ".CFG")
      files[fs::relative(e.path(), copy.Datas()).string()] = FileBytes(e.path());
  return files;
}

// The lines of a saved file, unscrambled by the data tool.
std::vector<std::string> Unscrambled(const fs::path& file, const std::string& gamePath) {
  const fs::path out = file.string() + ".plain";
  const std::string tool = (fs::path(SLOT_BINARY_DIR) / "bin" / "slotdata").string();
  if (Run(tool + " unscramble '" + gamePath + "' < '" + file.string() + "' > '" + out.string() + "'") != 0) return {};
  std::vector<std::string> lines;
  std::istringstream in(FileBytes(out));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  fs::remove(out);
  return lines;
}

TEST(WholeProgram, FirstStartEverySettingsPageAndTheExitQuestion) {
  ProgramCopy copy;
  Game g(copy);
  g.FirstStart("01-language");
  g.Shot("02-main-menu");
  struct Step {
    double y;
    int page;
    const char* shot;
  };
  constexpr Step kSteps[] = {
      {Big(320), 2, "03-setup"},        {Big(240), 6, "04-graphics"}, {Big(450), 2, nullptr},
      {Big(300), 7, "05-sound"},        {Big(480), 2, nullptr},       {Big(360), 8, "06-system"},
      {Big(80), 1, nullptr},            {Big(380), 3, "07-info"},     {Big(240), 10, "08-program-info"},
      {Big(80), 1, nullptr},
  };
  for (const Step& s : kSteps) {
    ASSERT_TRUE(g.ClickFor(kCentre, s.y, "page " + std::to_string(s.page))) << "to page " << s.page;
    if (s.shot != nullptr) g.Shot(s.shot);
  }
  // The next display mode, applied when the graphics page is left.
  ASSERT_TRUE(g.ClickFor(kCentre, Big(320), "page 2"));
  ASSERT_TRUE(g.ClickFor(kCentre, Big(240), "page 6"));
  const auto mode = g.ClickForPrefix(kCentre, Small(170), "choice 6 3 ");
  ASSERT_TRUE(mode) << "the screen line did not step";
  EXPECT_NE(*mode, "choice 6 3 1") << "the left click did not step to another mode";
  g.Shot("09-next-mode-chosen");
  ASSERT_TRUE(g.ClickFor(kCentre, Big(450), "page 2"));
  g.Shot("10-next-mode");
  ASSERT_TRUE(g.ClickFor(kCentre, Big(80), "page 1"));
  g.ExitFromMainMenu("11");
  const auto settings = Unscrambled(copy.Datas() / "FIRSTINT.CFG", "FIRSTINT.CFG");
  ASSERT_FALSE(settings.empty());
  EXPECT_NE(settings[0], "1608000600") << "the new display mode was not kept";
}

TEST(WholeProgram, BothMachinesLikelihoodAndSimulation) {
#ifdef SLOT_E2E_SANITIZED
  GTEST_SKIP() << "the machine scenario takes too long in a sanitizer build; the release run covers it";
#endif
  ProgramCopy copy;
  Game g(copy);
  g.FirstStart();
  ASSERT_TRUE(g.ClickFor(kCentre, Big(260), "page 49"));
  g.Shot("20-chooser");
  // The first machine: the likelihood calculation, then the simulation.
  ASSERT_TRUE(g.ClickFor(kCentre, Small(174), "page 51"));
  g.Shot("21-likelihood-setup");
  ASSERT_TRUE(g.ClickFor(kCentre, Small(460), "page 52"));
  EXPECT_TRUE(WaitForCalculationsFinished(g.Window(), "22-likelihood-finished"));
  ASSERT_TRUE(g.ClickFor(kCentre, Small(550), "page 51"));
  ASSERT_TRUE(g.ClickFor(kCentre, Small(500), "page 49"));
  const std::size_t simulationStart = g.Process().TraceSize();
  ASSERT_TRUE(g.ClickFor(kCentre, Small(211), "mode 40"));
  // Five games of the simulation rated.
  EXPECT_TRUE(g.Process().WaitUntil(
      [&](const std::vector<TraceLine>& lines) {
        return std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(std::min(simulationStart, lines.size())),
                             lines.end(), [](const TraceLine& l) { return l.Text == "state 100"; }) >= 5;
      },
      120s))
      << "the simulation did not play; " << g.Process().Tail();
  g.Shot("23-simulation");
  ASSERT_TRUE(g.ClickFor(kCentre, Big(520), "page 49"));
  // The disc machine: coins, games until ESC.
  ASSERT_TRUE(g.ClickFor(kCentre, Big(510), "mode 20"));
  g.Shot("24-comet");
  ASSERT_TRUE(g.InsertCoin(10)) << "the coin was not taken; " << g.Process().Tail();
  EXPECT_TRUE(g.Process().WaitFor("state 20", 60s)) << "no game started";
  g.Shot("25-comet-game");
  ASSERT_TRUE(g.TapFor("Escape", "page 49"));
  EXPECT_TRUE(g.HasLine("write MACHINES\\COMET.CFG"));
  // The next machine: the lever machine, coins, games, cash-out, ESC.
  const std::size_t before = g.Process().TraceSize();
  ASSERT_TRUE(g.ClickForPrefix(kCentre, Small(137), "choice 49 3 ")) << "the machine line did not step";
  ASSERT_TRUE(g.ClickFor(kCentre, Big(510), "mode 20"));
  g.Shot("26-crown");
  // A coin of five bets paid out again, another coin and up to three games
  // (until a nudge offer waits for the player).
  ASSERT_TRUE(g.InsertCoin(5)) << "the coin was not taken; " << g.Process().Tail();
  ASSERT_TRUE(g.WaitForState(5)) << g.Process().Tail();
  const std::size_t cashOut = g.Process().TraceSize();
  ASSERT_TRUE(g.TapFor("F12", "state 100")) << "no cash-out; " << g.Process().Tail();
  ASSERT_TRUE(g.Process().WaitFor("state 70", 60s, cashOut)) << "the cash-out did not end; " << g.Process().Tail();
  EXPECT_EQ(g.Process().Last("credit "), "0");
  g.Shot("27-crown-cash-out");
  ASSERT_TRUE(g.InsertCoin(5)) << "the coin was not taken; " << g.Process().Tail();
  for (int i = 0; i < 3 && g.Process().Last("state ") != "45"; ++i)
    ASSERT_TRUE(g.PlayLeverGame()) << "game " << i + 1 << " did not start or end; " << g.Process().Tail();
  g.Shot("28-crown-games");
  ASSERT_TRUE(g.TapFor("Escape", "page 49"));
  EXPECT_TRUE(g.Process().WaitFor("write MACHINES\\CROWN.CFG", 5s, before));
  ASSERT_TRUE(g.ClickFor(kCentre, Big(40), "page 1"));
  g.ExitFromMainMenu();
}

TEST(WholeProgram, SettingsSurviveARestartAndAKillLeavesTheFilesWhole) {
  ProgramCopy copy;
  {
    Game g(copy);
    g.FirstStart();
    ASSERT_TRUE(g.ClickFor(kCentre, Big(320), "page 2"));
    ASSERT_TRUE(g.ClickFor(kCentre, Big(240), "page 6"));
    // Darker by a step of the gamma line: the left button steps from option
    // 11 (brightness 0) to 10 (brightness -1).
    ASSERT_TRUE(g.ClickFor(kCentre, Small(210), "choice 6 4 10"));
    g.Shot("30-darker");
    ASSERT_TRUE(g.ClickFor(kCentre, Big(80), "page 1"));
    g.ExitFromMainMenu();
  }
  const auto settings = Unscrambled(copy.Datas() / "FIRSTINT.CFG", "FIRSTINT.CFG");
  ASSERT_GE(settings.size(), 12u);
  EXPECT_EQ(settings[10], "-1") << "the brightness was not saved";
  {
    Game g(copy);
    ASSERT_TRUE(g.Window().Found()) << g.Process().Stderr();
    ASSERT_TRUE(g.Process().WaitFor("page 1", 120s)) << g.Process().Stderr();
    EXPECT_FALSE(g.HasLine("page 98")) << "the settings file was not found";
    g.Shot("32-restart");
    // Mid-game, kill -9: nothing is written, the files stay as they were.
    ASSERT_TRUE(g.ClickFor(kCentre, Big(260), "page 49"));
    ASSERT_TRUE(g.ClickFor(kCentre, Big(510), "mode 20"));
    ASSERT_TRUE(g.InsertCoin(10)) << "the coin was not taken; " << g.Process().Tail();
    g.Shot("33-before-kill");
    const auto beforeKill = SavedFiles(copy);
    g.Process().Kill9();
    EXPECT_EQ(SavedFiles(copy), beforeKill);
  }
  {
    Game g(copy);
    ASSERT_TRUE(g.Window().Found()) << g.Process().Stderr();
    ASSERT_TRUE(g.Process().WaitFor("page 1", 120s)) << g.Process().Stderr();
    g.Shot("34-after-kill");
    g.ExitFromMainMenu();
  }
  // Nothing changed since the first exit: the restarts applied what they read.
  const auto settingsAgain = Unscrambled(copy.Datas() / "FIRSTINT.CFG", "FIRSTINT.CFG");
  EXPECT_EQ(settingsAgain, settings);
}

}  // namespace
}  // namespace e2e
