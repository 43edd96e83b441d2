// The real program on a desktop larger than its first-start mode (1024 x 768),
// bare (a kiosk or a plain X session) and under a window manager (openbox):
// the full-screen picture covers the screen, the drawn cursor sits at the
// pointer (also one not moved since the switch) and the clicks land on their
// lines, also after a window mode chosen on the graphics page and full screen
// again; a click wins the focus back after another client had it. And without
// any display the program says so and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "tests/e2e/game_process.h"
#include "tests/e2e/game_session.h"
#include "tests/e2e/own_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Rect = GameWindow::Rect;

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr Rect kWholeScreen{0, 0, kScreenW, kScreenH};

// Layout points (800 x 600 reference) of the lines the tests click.
constexpr double kSetupY = Big(320), kGraphicsY = Big(240), kBackY = Big(450);
constexpr double kScreenLineY = Small(170), kGammaY = Small(210);

struct Desktop {
  const char* Name;
  bool WindowManager;
};

std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) { return info.param.Name; }
void PrintTo(const Desktop& d, std::ostream* os) { *os << d.Name; }

// Waits until the window's inside lies at want; what it was last.
Rect WaitForPlace(const GameWindow& w, const Rect& want, std::chrono::milliseconds timeout = 20s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  Rect now = w.OnScreen();
  while (!(now == want) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
    now = w.OnScreen();
  }
  return now;
}

std::string Describe(const Rect& r) {
  return std::to_string(r.Width) + "x" + std::to_string(r.Height) + "+" + std::to_string(r.X) + "+" +
         std::to_string(r.Y);
}

int Brightness(std::uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)); }

// The box of the pixels that differ much between two screenshots of one size,
// only those inside the given box; empty when none do.
Rect Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width, const Rect& within) {
  int x0 = within.X + within.Width, y0 = within.Y + within.Height, x1 = -1, y1 = -1;
  for (int y = within.Y; y < within.Y + within.Height; ++y)
    for (int x = within.X; x < within.X + within.Width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      if (i >= a.size() || i >= b.size() || std::abs(Brightness(a[i]) - Brightness(b[i])) < 120) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Waits until the page has settled (its picture transition and text fade are
// over): two screenshots in a row agree over the given layout box, which must
// hold no line under the pointer (a hovered line may pulse).
void WaitForSettledPage(const GameWindow& w, double x0, double y0, double x1, double y1, const std::string& shot) {
  const int width = w.Width(), height = w.Height();
  const Rect box{static_cast<int>(x0 * width / 800), static_cast<int>(y0 * height / 600),
                 static_cast<int>((x1 - x0) * width / 800), static_cast<int>((y1 - y0) * height / 600)};
  auto before = w.Screenshot(shot);
  for (const auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(200ms);
    auto next = w.Screenshot(shot);
    if (Changed(before, next, width, box).Width == 0) return;
    before = std::move(next);
  }
  ADD_FAILURE() << "the page did not settle";
}

// The main menu, the game's window holding the focus.
void ReachMainMenuFocused(GameSession& g) {
  ASSERT_NO_FATAL_FAILURE(g.ToMainMenu());
  ASSERT_NO_FATAL_FAILURE(g.TakeFocus());
}

class OnADesktop : public ::testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    display_.emplace(OwnDisplay::Options{kScreenW, kScreenH, GetParam().WindowManager});
    ASSERT_EQ(display_->Problem(), "");
  }
  void TearDown() override { display_.reset(); }

  std::string Shot(const std::string& step) const { return std::string("desktop-") + GetParam().Name + "-" + step; }

  // The box around a pointer at (x, y) in which the cursor is looked for.
  static Rect Around(int x, int y) { return {std::max(x - 60, 0), std::max(y - 220, 0), 160, 280}; }

  // A screenshot once the page has settled (its transition and text fade are
  // over) around the pointer: three screenshots in a row agree in the box
  // (two may agree while the first frames after a mode change are slow).
  static std::vector<std::uint32_t> SettledShot(const GameWindow& w, const Rect& around, const std::string& shot) {
    std::vector<std::uint32_t> before = w.Screenshot(shot);
    int agreeing = 0;
    for (const auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(200ms);
      auto next = w.Screenshot(shot);
      agreeing = Changed(before, next, w.Width(), around).Width == 0 ? agreeing + 1 : 0;
      before = std::move(next);
      if (agreeing >= 2) break;
    }
    return before;
  }

  // The cursor's picture is the box of change, just below and right of (x, y).
  static void ExpectCursorBox(const Rect& changed, int x, int y, const std::string& when) {
    ASSERT_GT(changed.Width, 0) << when << ": no cursor drawn near the pointer at " << x << "," << y;
    EXPECT_NEAR(changed.X, x, 12) << when << ": cursor box " << Describe(changed);
    EXPECT_NEAR(changed.Y, y, 12) << when << ": cursor box " << Describe(changed);
    EXPECT_LT(changed.Width, 80) << when << ": cursor box " << Describe(changed);
    EXPECT_LT(changed.Height, 80) << when << ": cursor box " << Describe(changed);
  }

  // A point in the corner of the window farthest from (x, y).
  static GameWindow::Point FarFrom(const GameWindow& w, int x, int y) {
    return {x < w.Width() / 2 ? w.Width() - 40 : 40, y < w.Height() / 2 ? w.Height() - 40 : 40};
  }

  // The drawn cursor follows the pointer. First where the pointer stands,
  // not moved since the window or full screen changed (the game must find it
  // there itself): the picture changes just below and right of it when the
  // pointer leaves, and nowhere else near it. Then with the pointer moved
  // from far away to (x, y) (a wrong mapping drew it 155 px higher).
  void ExpectCursorAt(const GameProcess& p, const GameWindow& w, int x, int y, const std::string& shot) const {
    ASSERT_TRUE(p.WaitUntil(
        [](const std::vector<TraceLine>& lines) {
          for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->Text.starts_with("effect ")) return it->Text == "effect 0";
          return true;
        },
        30s))
        << "the page's picture transition does not end";
    const auto still = w.Pointer();
    ASSERT_TRUE(still.has_value()) << "the pointer cannot be found";
    if (still->X >= 0 && still->Y >= 0 && still->X < w.Width() && still->Y < w.Height()) {
      const Rect around = Around(still->X, still->Y);
      const auto here = SettledShot(w, around, shot + "-still");
      const GameWindow::Point away = FarFrom(w, still->X, still->Y);
      w.MoveTo(away.X, away.Y);
      ExpectCursorBox(Changed(here, SettledShot(w, around, shot + "-left"), w.Width(), around), still->X,
                      still->Y, "the pointer not moved");
    }
    const Rect around = Around(x, y);
    const GameWindow::Point away = FarFrom(w, x, y);
    w.MoveTo(away.X, away.Y);
    const std::vector<std::uint32_t> before = SettledShot(w, around, shot + "-away");
    w.MoveTo(x, y);
    Rect changed;
    for (const auto end = std::chrono::steady_clock::now() + 20s;
         changed.Width == 0 && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(100ms);
      changed = Changed(before, w.Screenshot(shot), w.Width(), around);
    }
    ExpectCursorBox(changed, x, y, "the pointer moved");
  }

  std::optional<OwnDisplay> display_;
};

// Rows with the page's gold frame in the window's rightmost strip, and
// columns with it in the bottom strip. The frame runs round every page's
// background: a picture stretched for a larger window than the one shown
// loses it at the right and bottom, one drawn into part of the window leaves
// black there instead.
struct FrameAtEdges {
  int Rows = 0, Columns = 0;
};

FrameAtEdges FrameAlongTheEdges(const std::vector<std::uint32_t>& argb, int width, int height) {
  FrameAtEdges f;
  if (argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return f;
  const auto gold = [&](int x, int y) {
    const std::uint32_t p = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)];
    const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
              b = static_cast<int>(p & 0xFF);
    return r > 70 && r >= g && g > b && r > b + 40;
  };
  constexpr int kStrip = 24;
  for (int y = 0; y < height; ++y) {
    bool found = false;
    for (int x = width - kStrip; x < width && !found; ++x) found = gold(x, y);
    f.Rows += found ? 1 : 0;
  }
  for (int x = 0; x < width; ++x) {
    bool found = false;
    for (int y = height - kStrip; y < height && !found; ++y) found = gold(x, y);
    f.Columns += found ? 1 : 0;
  }
  return f;
}

// The picture fills the window once the frames after a mode change show:
// the frame along most of the right and the bottom edge.
void ExpectPictureFillsTheWindow(const GameWindow& w, const std::string& shot) {
  const int width = w.Width(), height = w.Height();
  FrameAtEdges f;
  for (const auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
    f = FrameAlongTheEdges(w.Screenshot(shot), width, height);
    if (f.Rows > height * 8 / 10 && f.Columns > width * 8 / 10) return;
    std::this_thread::sleep_for(200ms);
  }
  ADD_FAILURE() << "the picture does not fill the " << width << "x" << height << " window: frame in " << f.Rows
                << " rows at the right, " << f.Columns << " columns at the bottom";
}

TEST_P(OnADesktop, FirstStartFullScreenCoversTheScreenAndTakesTheClick) {
  GameSession g;
  ASSERT_NO_FATAL_FAILURE(g.ReachLanguagePage());
  GameProcess& process = g.Process();
  const GameWindow& window = g.Window();
  EXPECT_EQ(Describe(WaitForPlace(window, kWholeScreen)), Describe(kWholeScreen));
  ExpectPictureFillsTheWindow(window, Shot("language"));
  ExpectCursorAt(process, window, 300, 600, Shot("cursor"));
  ASSERT_NO_FATAL_FAILURE(g.ChooseEnglish());
  process.Kill9();
}

TEST_P(OnADesktop, AWindowChosenOnTheGraphicsPageAndFullScreenAgainEachGetTheirSize) {
  GameSession g;
  ASSERT_NO_FATAL_FAILURE(g.ToMainMenu());
  GameProcess& process = g.Process();
  const GameWindow& window = g.Window();
  ASSERT_TRUE(g.ClickFor(kCentre, kSetupY, "page 2"));
  // The modes on a 1024 x 768 desktop: two windows, then full screen from
  // 640 x 480 up; the first start's 800 x 600 at 16 bits is three steps from
  // the 800 x 600 window (a left click steps back, a right click on).
  const Rect centredWindow{112, 84, 800, 600};
  for (int round = 1; round <= 2; ++round) {
    const std::string r = std::to_string(round);
    ASSERT_TRUE(g.ClickFor(kCentre, kGraphicsY, "page 6")) << "round " << r;
    WaitForSettledPage(window, 150, kGammaY - 12, 650, kGammaY + 12, Shot("graphics-" + r));
    for (int i = 0; i < 3; ++i) window.ClickLayout(kCentre, kScreenLineY, 1);
    window.Screenshot(Shot("graphics-window-" + r));
    ASSERT_TRUE(g.ClickFor(kCentre, kBackY, "page 2")) << "round " << r;
    const Rect placed = WaitForPlace(window, centredWindow);
    EXPECT_EQ(placed.Width, 800) << "round " << r << ": " << Describe(placed);
    EXPECT_EQ(placed.Height, 600) << "round " << r << ": " << Describe(placed);
    if (!GetParam().WindowManager) {
      EXPECT_EQ(Describe(placed), Describe(centredWindow)) << "round " << r;
    }
    ExpectPictureFillsTheWindow(window, Shot("window-" + r));
    ExpectCursorAt(process, window, 250, 450, Shot("window-cursor-" + r));

    ASSERT_TRUE(g.ClickFor(kCentre, kGraphicsY, "page 6")) << "round " << r;
    WaitForSettledPage(window, 150, kGammaY - 12, 650, kGammaY + 12, Shot("graphics-" + r));
    for (int i = 0; i < 3; ++i) window.ClickLayout(kCentre, kScreenLineY, 3);
    window.Screenshot(Shot("graphics-full-" + r));
    // The pointer stays where the click on the line left it.
    const Rect before = window.OnScreen();
    const GameWindow::Point clicked{before.X + static_cast<int>(kCentre * before.Width / 800.0),
                                    before.Y + static_cast<int>(kBackY * before.Height / 600.0)};
    ASSERT_TRUE(g.ClickFor(kCentre, kBackY, "page 2")) << "round " << r;
    EXPECT_EQ(Describe(WaitForPlace(window, kWholeScreen)), Describe(kWholeScreen)) << "round " << r;
    const auto pointer = window.Pointer();
    ASSERT_TRUE(pointer.has_value());
    EXPECT_EQ(pointer->X, clicked.X) << "round " << r << ": the switch to full screen moved the pointer";
    EXPECT_EQ(pointer->Y, clicked.Y) << "round " << r << ": the switch to full screen moved the pointer";
    ExpectPictureFillsTheWindow(window, Shot("full-" + r));
    ExpectCursorAt(process, window, 300, 600, Shot("full-cursor-" + r));
  }
  process.Kill9();
}

// Another program's window takes the focus and ends. Without a window
// manager nobody gives the game the focus back: a click on its window takes
// it, and the next click reaches the menu.
TEST_P(OnADesktop, AClickWinsTheFocusBackAfterAnotherClientHadItAndEnded) {
  GameSession g;
  ASSERT_NO_FATAL_FAILURE(ReachMainMenuFocused(g));
  GameProcess& process = g.Process();
  const GameWindow& window = g.Window();
  {
    OtherClient other;
    ASSERT_TRUE(other.Open());
    other.TakeFocus();
    ASSERT_TRUE(process.WaitForLast("active ", "active 0")) << "the game did not lose the focus";
  }
  window.Screenshot(Shot("focus-lost"));
  window.ClickLayout(20, 590);  // off every line
  EXPECT_TRUE(process.WaitForLast("active ", "active 1")) << "the click did not win the focus back";
  EXPECT_TRUE(g.ClickFor(kCentre, kSetupY, "page 2")) << "the next click did not reach the menu";
  process.Kill9();
}

// Pure white pixels in a screenshot: the other client's window, hardly any
// of the game's pictures.
long WhitePixels(const std::vector<std::uint32_t>& argb) {
  return static_cast<long>(std::count(argb.begin(), argb.end(), 0xFFFFFFFFu));
}

// X keeps no picture of a covered window: once another client's window over
// the game is gone, the game, in the background and rendering no frames,
// shows its last picture there again.
TEST_P(OnADesktop, AWindowUncoveredInTheBackgroundShowsItsPictureAgain) {
  GameSession g;
  ASSERT_NO_FATAL_FAILURE(ReachMainMenuFocused(g));
  GameProcess& process = g.Process();
  const GameWindow& window = g.Window();
  const long whiteBefore = WhitePixels(window.ScreenshotAsShown(Shot("uncovered-before")));
  constexpr long kSparkle = 2000;  // the game's own white may come and go a little
  {
    OtherClient other(300);
    ASSERT_TRUE(other.Open());
    other.TakeFocus();
    ASSERT_TRUE(process.WaitForLast("active ", "active 0")) << "the game did not lose the focus";
    const long covered = WhitePixels(window.ScreenshotAsShown(Shot("uncovered-covered")));
    ASSERT_GT(covered, whiteBefore + 10000) << "the other window does not cover the game";
  }
  long white = 0;
  for (const auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
    white = WhitePixels(window.ScreenshotAsShown(Shot("uncovered-after")));
    if (white <= whiteBefore + kSparkle) break;
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_LE(white, whiteBefore + kSparkle) << "the other window's picture stays on the game";
  process.Kill9();
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnADesktop,
                         ::testing::Values(Desktop{"bare", false}, Desktop{"openbox", true}), DesktopName);

// Started over ssh or from a service: no X display to open.
TEST(NoDisplay, TheProgramSaysSoAndEnds) {
  for (const std::optional<std::string>& display : {std::optional<std::string>(), std::optional<std::string>(":97")}) {
    std::optional<DisplayVariable> variable(std::in_place, display);  // no server at :97
    ProgramCopy copy;
    GameProcess process(copy);
    const auto status = process.WaitExit(30s);
    variable.reset();
    const std::string shown = display.value_or("unset");
    ASSERT_TRUE(status.has_value()) << "DISPLAY " << shown << ": the program runs on without a display";
    EXPECT_NE(*status, 0) << "DISPLAY " << shown;
    const std::string err = process.Stderr();
    EXPECT_NE(err.find("display"), std::string::npos) << "DISPLAY " << shown << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "DISPLAY " << shown << ": " << err;
    EXPECT_TRUE(process.Trace().empty()) << "DISPLAY " << shown << ": the game started";
  }
}

}  // namespace
}  // namespace e2e
