// The hover and click passes over scripted pointer positions and clicks, with
// the frame time set by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screen/u_MenuLines.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"
#include "tests/support/menu_fixtures.h"

namespace {

using screen::HintPanel;
using screen::MenuLines;
using shell::Menu;
using shell::MouseState;

class MenuPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::CurrentPage = shell::mpSetup;
    screen::MenuLineCount = 25;
    for (int b = 1; b <= 25; ++b) MenuLines[b].Y = -1000;  // off the pointer's way
    // Two active lines 100..298 wide (spacing 2 trimmed), 20 high, one above the other.
    Place(1, 100, 200);
    Place(3, 100, 250);
    Frame(0.0f);
  }
  static void Place(int b, int x, int y) {
    auto& l = MenuLines[b];
    l.X = x;
    l.Y = y;
    l.Width = 200;
    l.Height = 20;
    l.Font = 0;
    l.Style = 1;
    l.HighlightStyle = 1;
    l.HoverSound = 1;
    l.ClickSound = 2;
    l.LeaveSound = 4;
    l.HasHint = 1;
    l.Glow = screen::LineStyles[1].IdleLevel;
  }
  void Point(int x, int y) {
    MouseState.X = x;
    MouseState.Y = y;
  }
  void Frame(float dt) {
    tree_.engine.ElapsedTime = dt;
    Menu.UpdateHover();
  }
  testsupport::MenuTree tree_;
};

TEST_F(MenuPasses, TheHitBoxIncludesEveryEdgeAndTrimsTheSpacing) {
  struct Case {
    int x, y;
    int hovered;
  };
  for (const Case c : {Case{100, 200, 1}, Case{298, 220, 1}, Case{299, 210, 0}, Case{99, 210, 0},
                       Case{150, 221, 0}, Case{150, 199, 0}, Case{150, 250, 3}, Case{150, 235, 0}}) {
    Point(c.x, c.y);
    Frame(0.01f);
    EXPECT_EQ(shell::HoveredLine, c.hovered) << c.x << "," << c.y;
  }
}

TEST_F(MenuPasses, HoverAndLeaveSoundsFromLineToLine) {
  Point(150, 210);
  Frame(0.01f);
  EXPECT_EQ(tree_.sounds, std::vector<int>{2});
  Frame(0.01f);  // staying hovered plays nothing more
  EXPECT_EQ(tree_.sounds, std::vector<int>{2});
  // Down from line 1 to line 3: line 1 is passed first and leaves.
  tree_.sounds.clear();
  Point(150, 260);
  Frame(0.01f);
  EXPECT_EQ(tree_.sounds, (std::vector<int>{5, 2}));
  // Up from line 3 to line 1: line 1's hit clears line 3 before it is passed.
  tree_.sounds.clear();
  Point(150, 210);
  Frame(0.01f);
  EXPECT_EQ(tree_.sounds, std::vector<int>{2});
  EXPECT_EQ(MenuLines[3].Hovered, 0);
  // Effects off: silence.
  shell::SoundEffectsOn = 0;
  tree_.sounds.clear();
  Point(150, 260);
  Frame(0.01f);
  Point(0, 0);
  Frame(0.01f);
  EXPECT_TRUE(tree_.sounds.empty());
}

TEST_F(MenuPasses, GlowAndHintPanelFade) {
  Point(150, 250);
  Frame(0.1f);
  EXPECT_EQ(HintPanel.HintLine, 3);
  EXPECT_EQ(HintPanel.Text[3], "MODIFY GRAPHIC OPTIONS (E.G. RESOLUTION)");
  EXPECT_FLOAT_EQ(HintPanel.HintGlow, 85.0f);  // style 0: 850 a second
  EXPECT_FLOAT_EQ(MenuLines[3].Glow, 235.0f);  // style 1: 170 + 650 x 0.1
  Frame(0.2f);
  EXPECT_FLOAT_EQ(HintPanel.HintGlow, 255.0f);
  EXPECT_FLOAT_EQ(MenuLines[3].Glow, 255.0f);
  Point(0, 0);
  Frame(0.1f);
  EXPECT_FLOAT_EQ(HintPanel.HintGlow, 130.0f);  // 1250 a second back
  EXPECT_FLOAT_EQ(MenuLines[3].Glow, 190.0f);
  EXPECT_EQ(HintPanel.HintLine, 3);
  Frame(0.1f);
  EXPECT_FLOAT_EQ(HintPanel.HintGlow, 5.0f);
  EXPECT_FLOAT_EQ(MenuLines[3].Glow, 170.0f);
  Frame(0.1f);
  EXPECT_FLOAT_EQ(HintPanel.HintGlow, 0.0f);
  EXPECT_EQ(HintPanel.Text[3], "MODIFY GRAPHIC OPTIONS (E.G. RESOLUTION)");
  // A line without a hint leaves the panel alone.
  MenuLines[1].HasHint = 0;
  Point(150, 210);
  Frame(0.1f);
  EXPECT_EQ(HintPanel.HintLine, 3);
  EXPECT_FLOAT_EQ(HintPanel.HintGlow, 0.0f);
}

TEST_F(MenuPasses, APulsingLineRisesAndFallsAboutOncePerSecond) {
  auto& l = MenuLines[5];
  l.Style = 3;
  l.HighlightStyle = 3;  // pulse 50..255
  l.GlowSpeed = 360.0f;
  l.Glow = 50.0f;
  l.Y = 400;
  l.X = 0;
  l.Width = 100;
  l.Height = 20;
  // From the start of one rise to the start of the next.
  double t = 0.0;
  double firstRise = -1.0, secondRise = -1.0;
  float before = l.Glow;
  for (int i = 0; i < 400 && secondRise < 0; ++i) {
    Frame(0.01f);
    t += 0.01;
    if (before < 0 && l.Glow > 0) (firstRise < 0 ? firstRise : secondRise) = t;
    before = l.Glow;
  }
  ASSERT_GT(secondRise, 0.0);
  EXPECT_NEAR(secondRise - firstRise, 1.14, 0.03);
  // Hovering it makes no sound and shows its hint.
  tree_.sounds.clear();
  l.HasHint = 1;
  Point(50, 410);
  Frame(0.01f);
  EXPECT_TRUE(tree_.sounds.empty());
  EXPECT_EQ(shell::HoveredLine, 5);
  EXPECT_EQ(HintPanel.HintLine, 5);
}

struct ClickCase {
  const char* name;
  std::uint8_t left, right;
  std::uint8_t options, index, wrap;
  std::uint8_t expected;
};

TEST_F(MenuPasses, ClicksStepTheOptionAndApplyIt) {
  const std::vector<ClickCase> cases{
      {"left at the first, no wrap", 1, 0, 3, 1, 0, 1}, {"left at the first, wrap", 1, 0, 3, 1, 1, 3},
      {"left steps back", 1, 0, 3, 3, 0, 2},            {"right steps on", 0, 1, 3, 1, 0, 2},
      {"right at the last, no wrap", 0, 1, 3, 3, 0, 3}, {"right at the last, wrap", 0, 1, 3, 3, 1, 1},
      {"both buttons count as left", 1, 1, 3, 2, 0, 1}, {"an index past the count wraps", 0, 1, 3, 7, 0, 1},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Line 3 of the main menu is a value line whose choice changes nothing.
    shell::CurrentPage = shell::mpMainMenu;
    auto& l = MenuLines[3];
    l.OptionCount = c.options;
    l.OptionIndex = c.index;
    l.WrapOptions = c.wrap;
    l.TargetPage = 0;
    Point(150, 250);
    Frame(0.01f);
    tree_.sounds.clear();
    tree_.calls.clear();
    MouseState.LeftClick = c.left;
    MouseState.RightClick = c.right;
    Menu.HandleClicks();
    EXPECT_EQ(l.OptionIndex, c.expected);
    EXPECT_EQ(tree_.sounds, std::vector<int>{3});
    EXPECT_EQ(tree_.calls, std::vector<std::string>{"ApplyLineChoice"});
    EXPECT_EQ(MouseState.LeftClick, 0);
    EXPECT_EQ(MouseState.RightClick, 0);
  }
}

TEST_F(MenuPasses, PassiveLinesMissesAndMiddleClicks) {
  // A passive line plays its click sound and changes nothing.
  auto& l = MenuLines[3];
  l.Style = 2;
  l.ClickSound = 3;
  l.OptionCount = 3;
  l.OptionIndex = 2;
  l.TargetPage = 7;
  Point(150, 250);
  Frame(0.01f);
  tree_.sounds.clear();
  MouseState.RightClick = 1;
  MouseState.MiddleClick = 1;
  Menu.HandleClicks();
  EXPECT_EQ(tree_.sounds, std::vector<int>{4});
  EXPECT_EQ(l.OptionIndex, 2);
  EXPECT_EQ(shell::CurrentPage, shell::mpSetup);
  EXPECT_EQ(MouseState.MiddleClick, 0);
  // No line hovered: the click is dropped.
  Point(0, 0);
  Frame(0.01f);
  tree_.sounds.clear();
  MouseState.LeftClick = 1;
  Menu.HandleClicks();
  EXPECT_TRUE(tree_.sounds.empty());
  EXPECT_EQ(MouseState.LeftClick, 0);
  // A middle click alone is cleared too, so no later frame finds it.
  MouseState.MiddleClick = 1;
  Menu.HandleClicks();
  EXPECT_EQ(MouseState.MiddleClick, 0);
}

TEST_F(MenuPasses, AClickOnALineWithATargetSwitchesThePage) {
  shell::CurrentPage = shell::mpMainMenu;
  auto& l = MenuLines[3];
  l.TargetPage = shell::mpSetup;
  l.Font = 0;
  Point(150, 250);
  Frame(0.01f);
  MouseState.LeftClick = 1;
  Menu.HandleClicks();
  EXPECT_EQ(shell::PreviousPage, shell::mpMainMenu);
  EXPECT_EQ(shell::CurrentPage, shell::mpSetup);
  EXPECT_EQ(shell::ClickedLineFont, 0);
  EXPECT_EQ(MenuLines[3].Text, "SETUP GRAPHICS");
  // A new page: the hint of the line under the pointer, the page picture.
  EXPECT_EQ(HintPanel.Text[3], "MODIFY GRAPHIC OPTIONS (E.G. RESOLUTION)");
  EXPECT_EQ(tree_.effects.loads, std::vector<std::string>{"GRAPHICS\\G-2.R7G"});
}

}  // namespace
