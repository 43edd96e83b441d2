/*
 * Checks how menu lines, the hint panel and the frame counter become sprite calls: positions,
 * glyph cells, colours and the choice between plain and scaled drawing. The drawing functions read
 * global tables, so the fixture resets these before each test and gives the fonts simple round
 * measures. A test then places lines by hand, draws into a sprite object that only records, and
 * compares the records with values that can be worked out on paper.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/u_DrawLines.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"

namespace {

using namespace screen;

// One recorded glyph call. Plain calls are stored with a scale of 1, so the scaled flag is what
// tells the two kinds apart.
struct Glyph {
  std::int32_t x, y;
  TRect cell;
  std::uint32_t colour;
  bool scaled;
  float sx, sy;
};

class RecordingSprites : public ITextSprites {
 public:
  void DrawGlyph(std::int32_t x, std::int32_t y, const TRect& c, std::uint32_t colour) override {
    glyphs.push_back({x, y, c, colour, false, 1, 1});
  }
  void DrawGlyphScaled(std::int32_t x, std::int32_t y, float sx, float sy, const TRect& c,
                       std::uint32_t colour) override {
    glyphs.push_back({x, y, c, colour, true, sx, sy});
  }
  void DrawSimpleText(std::int32_t x, std::int32_t y, std::string_view t, std::uint32_t c) override {
    texts.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(t) + " " + std::to_string(c));
  }
  // Returns 30, 60, 90 and so on, so a text shows which query its number came from.
  std::int32_t GetFps() override { return ++fpsCalls * 30; }
  std::vector<Glyph> glyphs;
  std::vector<std::string> texts;
  int fpsCalls = 0;
};

// Glyph g of every font spans 10 g .. 10 g + 10 on one row; spacing 2, trim 1, kerning -1.
class DrawTest : public ::testing::Test {
 protected:
  // The tables are globals that outlive a test, so whatever a test changes has to be set again
  // here. UpdateFontScale comes after the scales and FontPercent because it derives the font scale
  // from them.
  void SetUp() override {
    SetDefaultLineStyles();
    MenuLines = TLines{};
    HintPanel = THint{};
    ScaleX = ScaleY = 1.0f;
    FontPercent = 100;
    UpdateFontScale();
    GlyphTrim = 1;
    FontRowHeight = 0;
    for (int f = 0; f < 4; ++f) {
      for (int e = 0; e <= kMaxGlyphEdge; ++e) MenuFonts[f].GlyphEdge[e] = static_cast<std::uint16_t>(10 * e);
      MenuFonts[f].Spacing = 2;
      MenuFonts[f].GlyphHeight = 16;
      MenuFonts[f].StripX = 0;
      // Puts each font on its own strip, 20 apart, so the top of a recorded cell reveals the font:
      // 20 for font 1, 40 for font 2.
      MenuFonts[f].StripY = static_cast<std::int16_t>(20 * f);
      FontKerning[f] = -1;
      FontRowStart[f].Fill(kNoRow);
    }
    MenuLineCount = 25;
  }
  // Fills in by hand what placing a line would set. DrawLength is a separate copy of the text
  // length, which lets a test make the two disagree.
  TLine& Line(int n, std::string text, int style, int highlight) {
    TLine& l = MenuLines[n];
    l.Text = std::move(text);
    l.DrawLength = static_cast<std::int32_t>(l.Text.size());
    l.Style = static_cast<std::uint8_t>(style);
    l.HighlightStyle = static_cast<std::uint8_t>(highlight);
    l.ColourOverride = kStyleColour;
    l.X = 100;
    l.Y = 50;
    return l;
  }
  RecordingSprites sprites;
};

TEST_F(DrawTest, GlyphsAdvanceAndSkip) {
  TLine& l = Line(1, "A0b1", 1, 1);
  l.Glow = 170.0f;
  l.Font = 1;
  DrawLines(sprites);
  ASSERT_EQ(sprites.glyphs.size(), 3u);  // "b" has no glyph and no advance
  // Cell width 10, plus spacing 2, minus trim 1, plus kerning -1 gives 10. The trim also cuts the
  // cell itself, whose right edge is 109 instead of 110.
  const std::int32_t step = 10 + 2 - 1 - 1;
  EXPECT_EQ(sprites.glyphs[0].x, 100);
  EXPECT_EQ(sprites.glyphs[1].x, 100 + step);
  EXPECT_EQ(sprites.glyphs[2].x, 100 + 2 * step);
  EXPECT_EQ(sprites.glyphs[0].y, 50);
  EXPECT_EQ(sprites.glyphs[0].cell, (TRect{100, 20, 109, 36}));  // glyph 10 of font 1, trimmed
  EXPECT_EQ(sprites.glyphs[1].cell, (TRect{0, 20, 9, 36}));
  EXPECT_EQ(sprites.glyphs[0].colour, 0xFFCC9900u);  // style 1: opaque, its idle colour
  EXPECT_FALSE(sprites.glyphs[0].scaled);

  sprites.glyphs.clear();
  l.LetterSpacing = -1;
  DrawLines(sprites);
  EXPECT_EQ(sprites.glyphs[1].x, 100 + step - 1);
}

TEST_F(DrawTest, WhatIsDrawnAndHowLong) {
  Line(1, "HIDDEN", 0, 1);
  TLine& empty = Line(2, "PLACED", 1, 1);
  empty.DrawLength = 0;
  TLine& grown = Line(3, "AB", 3, 3);
  grown.Text = "ABCDEF";  // made longer after its placement
  grown.Glow = 240;
  TLine& shortened = Line(4, "ABCDEF", 3, 3);
  shortened.Text = "AB";  // made shorter after its placement
  shortened.Glow = 240;
  Line(5, "Z", 3, 3);
  MenuLineCount = 4;  // lines past the count are not drawn
  DrawLines(sprites);
  ASSERT_EQ(sprites.glyphs.size(), 4u);
  for (const Glyph& g : sprites.glyphs) EXPECT_EQ(g.colour, 0xF000FF00u);
}

TEST_F(DrawTest, ColourAndAlpha) {
  TLine& rest = Line(1, "A", 1, 0);  // style-0 look at rest: invisible
  rest.Glow = 0;
  TLine& half = Line(2, "A", 1, 0);
  // The sign of Glow does not matter for the alpha: -128 gives 0x80, just as 240 gives 0xF0 below.
  half.Glow = -128.0f;
  TLine& fixed = Line(3, "A", 3, 3);
  // The override replaces the colour only; the alpha still comes from Glow.
  fixed.ColourOverride = 0x00AAAAFF;
  fixed.Glow = 240;
  TLine& opaque = Line(4, "A", 1, 1);
  opaque.Glow = 255;
  DrawLines(sprites);
  // The line at rest is still sent, with alpha 0, so it counts among the four.
  ASSERT_EQ(sprites.glyphs.size(), 4u);
  EXPECT_EQ(sprites.glyphs[0].colour, 0x0000FF00u);
  EXPECT_EQ(sprites.glyphs[1].colour, 0x8000FF80u);
  EXPECT_EQ(sprites.glyphs[2].colour, 0xF0AAAAFFu);
  EXPECT_EQ(sprites.glyphs[3].colour, 0xFFFFFF00u);
}

TEST_F(DrawTest, ScaledOnlyWhenTheVerticalScaleIsNotOne) {
  Line(1, "AA", 3, 3).Glow = 240;
  ScaleX = 1.5f;
  UpdateFontScale();  // FontScaleY stays 1.0: unscaled cells, scaled advance
  DrawLines(sprites);
  ASSERT_EQ(sprites.glyphs.size(), 2u);
  EXPECT_FALSE(sprites.glyphs[0].scaled);
  EXPECT_EQ(sprites.glyphs[1].x, 100 + 15);  // Round(10 x 1.5)
  // Without this, index 0 would still be the unscaled glyph of the first pass.
  sprites.glyphs.clear();
  ScaleY = 1.25f;
  UpdateFontScale();
  DrawLines(sprites);
  EXPECT_TRUE(sprites.glyphs[0].scaled);
  EXPECT_EQ(sprites.glyphs[0].sx, 1.5f);
  EXPECT_EQ(sprites.glyphs[0].sy, 1.25f);
}

TEST_F(DrawTest, HintPanel) {
  HintPanel.Text[3] = "AB";
  HintPanel.Length[3] = 2;
  HintPanel.Text[2] = "CD";
  HintPanel.Length[2] = 0;  // not placed: not drawn
  HintPanel.X[3] = 300;
  HintPanel.Y[3] = 575;
  HintPanel.Font[3] = 2;
  HintPanel.Colour[3] = 0x00FFFF;
  DrawHintPanel(sprites);
  // Unlike a menu line with alpha 0, a hint panel without glow sends no glyphs at all.
  EXPECT_TRUE(sprites.glyphs.empty());  // HintGlow 0
  HintPanel.HintGlow = 99.6f;
  DrawHintPanel(sprites);
  ASSERT_EQ(sprites.glyphs.size(), 2u);
  // The glow is rounded, not cut off: 99.6 becomes 100, which is 0x64.
  EXPECT_EQ(sprites.glyphs[0].colour, 0x6400FFFFu);
  EXPECT_EQ(sprites.glyphs[1].x, 310);
  EXPECT_EQ(sprites.glyphs[1].y, 575);
  EXPECT_EQ(sprites.glyphs[1].cell.Top, 40);
}

TEST_F(DrawTest, FrameCounterAsksTwice) {
  DrawFps(sprites);
  EXPECT_EQ(sprites.fpsCalls, 2);
  ASSERT_EQ(sprites.texts.size(), 2u);
  // The dark red copy goes first, one pixel to the right, and the bright one is drawn over it as
  // the front of a shadowed text. Each asks for the rate anew, hence 30 and then 60.
  EXPECT_EQ(sprites.texts[0], "2,10 FPS: 30 " + std::to_string(0xFF400000u));
  EXPECT_EQ(sprites.texts[1], "1,10 FPS: 60 " + std::to_string(0xFFFF0000u));
}

}  // namespace
