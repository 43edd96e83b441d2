#include <gtest/gtest.h>

#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"

namespace {

using namespace screen;

class LinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultLineStyles();
    MenuLines = TLines{};
    HintPanel = THint{};
    DisplaySetup.ReferenceHeight = 600;
    ScaleY = 1.0f;
    CurrentPage = 6;
  }
};

TEST_F(LinesTest, ClearLinesKeepsLookAndOptionChoices) {
  TLine& option = MenuLines[3];
  option = TLine{5, -1, 24, 170, 300, 20, 12, 0x123456, 200.0f, 300.0f, 4, 3, 1, 1, 0, 2, 6, 1, 1, 1, 1, 1, "SCREEN"};
  TLine& back = MenuLines[2];  // a plain line that led to this page
  back.TargetPage = 6;
  back.OptionIndex = 1;
  TLine& other = MenuLines[4];  // a plain line to elsewhere keeps its index
  other.TargetPage = 2;
  other.OptionIndex = 1;
  PageEffect = {0, 0, 1, 1};

  ClearLines();

  EXPECT_EQ(option.Text, "");
  EXPECT_EQ(option.X, 0);
  EXPECT_EQ(option.LetterSpacing, 0);
  EXPECT_EQ(option.XOffset, 0);
  EXPECT_EQ(option.Y, 0);
  EXPECT_EQ(option.Width, 0);
  EXPECT_EQ(option.DrawLength, 0);
  EXPECT_EQ(option.OptionIndex, 3);
  EXPECT_EQ(option.OptionCount, 0);
  EXPECT_EQ(option.Style, 0);
  EXPECT_EQ(option.HoverSound + option.ClickSound + option.LeaveSound + option.TargetPage, 0);
  EXPECT_EQ(option.HasHint + option.WrapOptions, 0);
  // What the layout sets again for every line it uses survives.
  EXPECT_EQ(option.Height, 20);
  EXPECT_EQ(option.ColourOverride, 0x123456u);
  EXPECT_EQ(option.Glow, 200.0f);
  EXPECT_EQ(option.GlowSpeed, 300.0f);
  EXPECT_EQ(option.HighlightStyle, 1);
  EXPECT_EQ(option.Font, 1);
  EXPECT_EQ(option.Hovered, 1);
  EXPECT_EQ(back.OptionIndex, 0);
  EXPECT_EQ(other.OptionIndex, 1);
  EXPECT_EQ(PageEffect.Kind, 3);
  EXPECT_EQ(PageEffect.FollowUpKind, 4);
  EXPECT_EQ(PageEffect.Duration, 250);
  EXPECT_EQ(PageEffect.FollowUpDuration, 350);
  EXPECT_EQ(MenuLineCount, 25);
}

TEST_F(LinesTest, HintPanelStacksUpFromTheBottom) {
  for (int s = 1; s <= 3; ++s) {
    HintPanel.Text[s] = "X";
    HintPanel.Length[s] = 1;
  }
  HintPanel.HintGlow = 99.0f;
  ResetHintPanel();  // before any placement: heights 0
  EXPECT_EQ(HintPanel.Y[3], 595);
  EXPECT_EQ(HintPanel.Y[2], 593);
  EXPECT_EQ(HintPanel.Y[1], 591);
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(HintPanel.Text[s], "");
    EXPECT_EQ(HintPanel.Length[s], 0);
    EXPECT_EQ(HintPanel.Colour[s], 0x00FFFFu);
    HintPanel.Height[s] = 20;
  }
  EXPECT_EQ(HintPanel.HintGlow, 0.0f);
  ResetHintPanel();
  EXPECT_EQ(HintPanel.Y[3], 575);
  EXPECT_EQ(HintPanel.Y[2], 553);
  EXPECT_EQ(HintPanel.Y[1], 531);
  ScaleY = 1.28f;  // 1024 x 768
  ResetHintPanel();
  EXPECT_EQ(HintPanel.Y[3], 762 - 20);
}

TEST_F(LinesTest, LineColourBlendsPerChannel) {
  struct Case {
    int style;
    float glow;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {0, 128.0f, 0x00FF80},
      {0, -128.0f, 0x00FF80},            // a falling pulse shows like the rising one
      {0, 0.0f, 0x00FF00},
      {0, 255.0f, 0x00FFFF},
      {1, 170.0f, 0xCC9900},
      {1, 140.0f, ((0xCC - 18) << 16) | ((0x99 - 36) << 8)},
      {1, 212.5f, ((0xCC + 25) << 16) | ((0x99 + 50) << 8)},  // 212.5 rounds to 212
      {2, 0.0f, 0xAA0000},               // equal levels: always the hover colour
      {4, 13.0f, 0x00FFFF},
      {5, 250.0f, 0x007777},
  };
  for (const auto& c : cases) {
    MenuLines[7].HighlightStyle = static_cast<std::uint8_t>(c.style);
    MenuLines[7].Glow = c.glow;
    EXPECT_EQ(LineColour(7), c.colour) << c.style << " " << c.glow;
  }
}

TEST_F(LinesTest, LineColourStaysInsideEachChannel) {
  // A pulse far above the hover level must not carry into the next channel,
  // and a hover colour below the idle one must not borrow from it.
  TLineStyle s{100, 200, 0, 255, 1, 1, 0x10F010, 0x20FF00, 1};
  EXPECT_EQ(StyleColour(s, 255.0f), 0x29FF00u);  // green clamps, blue clamps at 0
  EXPECT_EQ(StyleColour(s, 0.0f), 0x00E120u);    // red clamps at 0
  s.IdleColour = 0xFF000000u | 0x102030;  // a colour read from a file with junk on top
  s.HoverLevel = s.IdleLevel;
  s.HoverColour = 0x7F000000u | 0x405060;
  EXPECT_EQ(StyleColour(s, 5.0f), 0x405060u);
  EXPECT_THROW(LineColour(26), platform::GameError);
}

}  // namespace
