#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/checked.h"
#include "screen/u_FontSet.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"

namespace {

using namespace screen;

// Every glyph cell 10 pixels wide, fonts 20..23 pixels high, no spacing.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultLineStyles();
    ScreenWidth = 800;
    ScaleX = ScaleY = 1.0f;
    FontPercent = 100;
    // Needs the scales and percent set just above, since text widths are measured with the font
    // scale derived from them.
    UpdateFontScale();
    GlyphTrim = 0;
    for (int f = 0; f < 4; ++f) {
      // Equal steps make a text's width ten times its length, so expected positions can be worked
      // out without knowing which glyphs it uses.
      for (int e = 0; e <= kMaxGlyphEdge; ++e) MenuFonts[f].GlyphEdge[e] = static_cast<std::uint16_t>(10 * e);
      // The height differs by font, so a Height check also shows which font was used to measure.
      MenuFonts[f].GlyphHeight = static_cast<std::int16_t>(20 + f);
      MenuFonts[f].Spacing = 0;
      FontKerning[f] = 0;
    }
    Reset();
  }
  // Fills the fields with values the strings under test do not produce: -7 for positions, 9 for
  // font and style. A field that still holds its marker was not written, and that is how the tests
  // below find lines touched by mistake. It has to run before each new string, or the results of
  // the last one would count too.
  static void Reset() {
    for (TLine& l : MenuLines) {
      l = TLine{};
      l.Text = "ABCD";  // 40 pixels wide
      l.X = l.Y = -7;
      l.Font = 9;
      l.Style = 9;
    }
  }
};

enum Align { C, L, R };
struct Place {
  int line;
  Align align;
  int k;
  int font;
  bool hint;
};
struct Act {
  int line;
  int style;
  int highlight;
  float speed;
  int options;
  int target;
};
struct Row {
  int line;
  int y;
};

// Every placement string the pages and game screens use, with what their
// tables say about each line.
TEST_F(LayoutTest, EveryPlacementStringOfThePages) {
  struct Case {
    const char* spec;
    std::vector<Place> lines;
  };
  std::vector<Case> cases = {
      {"1-10,2-10,3-10,4-10,5-10,6-10,7-10,",
       {{1, C, 0, 1, 0}, {2, C, 0, 1, 0}, {3, C, 0, 1, 0}, {4, C, 0, 1, 0}, {5, C, 0, 1, 0}, {6, C, 0, 1, 0}, {7, C, 0, 1, 0}}},
      {"7-30,", {{7, C, 0, 3, 0}}},
      {"1B30,2B30,3B30,4b30,", {{1, L, 1, 3, 0}, {2, L, 1, 3, 0}, {3, L, 1, 3, 0}, {4, R, 1, 3, 0}}},
      {"1B30,2B30,3B30,4B30,", {{1, L, 1, 3, 0}, {2, L, 1, 3, 0}, {3, L, 1, 3, 0}, {4, L, 1, 3, 0}}},
      {"5B30,6-30,", {{5, L, 1, 3, 0}, {6, C, 0, 3, 0}}},
      {"5B30,6B30,", {{5, L, 1, 3, 0}, {6, L, 1, 3, 0}}},
      {"1-01,2-01,3-01,4-01,5-01,", {{1, C, 0, 0, 1}, {2, C, 0, 0, 1}, {3, C, 0, 0, 1}, {4, C, 0, 0, 1}, {5, C, 0, 0, 1}}},
      {"1-01,3-01,4-01,5-01,", {{1, C, 0, 0, 1}, {3, C, 0, 0, 1}, {4, C, 0, 0, 1}, {5, C, 0, 0, 1}}},
      {"1-01,2-01,3-01,4-01,", {{1, C, 0, 0, 1}, {2, C, 0, 0, 1}, {3, C, 0, 0, 1}, {4, C, 0, 0, 1}}},
      {"1-01,2-01,3-11,4-11,6-11,7-11,8-11,9-11,10-11,",
       {{1, C, 0, 0, 1}, {2, C, 0, 0, 1}, {3, C, 0, 1, 1}, {4, C, 0, 1, 1}, {6, C, 0, 1, 1}, {7, C, 0, 1, 1},
        {8, C, 0, 1, 1}, {9, C, 0, 1, 1}, {10, C, 0, 1, 1}}},
      {"1-01,2-01,3-11,4-11,5-11,", {{1, C, 0, 0, 1}, {2, C, 0, 0, 1}, {3, C, 0, 1, 1}, {4, C, 0, 1, 1}, {5, C, 0, 1, 1}}},
      {"1-01,2-01,3-11,4-11,", {{1, C, 0, 0, 1}, {2, C, 0, 0, 1}, {3, C, 0, 1, 1}, {4, C, 0, 1, 1}}},
      {"1-01,2-11,3D11,4d11,", {{1, C, 0, 0, 1}, {2, C, 0, 1, 1}, {3, L, 3, 1, 1}, {4, R, 3, 1, 1}}},
      {"2-01,20-21,", {{2, C, 0, 0, 1}, {20, C, 0, 2, 1}}},
      {"2-01,17-11,18-11,19-01,20-21,",
       {{2, C, 0, 0, 1}, {17, C, 0, 1, 1}, {18, C, 0, 1, 1}, {19, C, 0, 0, 1}, {20, C, 0, 2, 1}}},
      {"1-01,3-11,4-20,5-20,6-20,7-20,8-20,9-20,10-20,11-20,12-20,",
       {{1, C, 0, 0, 1}, {3, C, 0, 1, 1}, {4, C, 0, 2, 0}, {5, C, 0, 2, 0}, {6, C, 0, 2, 0}, {7, C, 0, 2, 0},
        {8, C, 0, 2, 0}, {9, C, 0, 2, 0}, {10, C, 0, 2, 0}, {11, C, 0, 2, 0}, {12, C, 0, 2, 0}}},
      {"10-11,", {{10, C, 0, 1, 1}}},
      {"1-01,2D11,3d11,", {{1, C, 0, 0, 1}, {2, L, 3, 1, 1}, {3, R, 3, 1, 1}}},
      {"1A20,2A20,3A20,4A20,5A20,6A20,7A20,8A20,9A20,",
       {{1, L, 0, 2, 0}, {2, L, 0, 2, 0}, {3, L, 0, 2, 0}, {4, L, 0, 2, 0}, {5, L, 0, 2, 0}, {6, L, 0, 2, 0},
        {7, L, 0, 2, 0}, {8, L, 0, 2, 0}, {9, L, 0, 2, 0}}},
      {"1A20,2A20,3A20,", {{1, L, 0, 2, 0}, {2, L, 0, 2, 0}, {3, L, 0, 2, 0}}},
      {"1-10,2-20,3-20,4-20,5-20,6-20,7-10,",
       {{1, C, 0, 1, 0}, {2, C, 0, 2, 0}, {3, C, 0, 2, 0}, {4, C, 0, 2, 0}, {5, C, 0, 2, 0}, {6, C, 0, 2, 0}, {7, C, 0, 1, 0}}},
      {"1-01,2-10,3-11,4-11,", {{1, C, 0, 0, 1}, {2, C, 0, 1, 0}, {3, C, 0, 1, 1}, {4, C, 0, 1, 1}}},
      {"1-11,", {{1, C, 0, 1, 1}}},  // language choice, first name
      {"8-10,", {{8, C, 0, 1, 0}}},  // info page: not found, version
      {"5A10,", {{5, L, 0, 1, 0}}},  // info text lines
      {"12-10,", {{12, C, 0, 1, 0}}},
  };
  Case run{"1-10,2-11,3-21,4-21,5-21,6-21,7-21,8-21,9-21,10-21,11-21,12-21,13-11,14-10,", {{1, C, 0, 1, 0}, {2, C, 0, 1, 1}}};
  for (int l = 3; l <= 12; ++l) run.lines.push_back({l, C, 0, 2, 1});
  run.lines.push_back({13, C, 0, 1, 1});
  run.lines.push_back({14, C, 0, 1, 0});
  cases.push_back(run);

  for (const auto& c : cases) {
    Reset();
    ParseLinePlacement(c.spec);
    std::vector<bool> named(26, false);
    for (const Place& p : c.lines) {
      named[static_cast<std::size_t>(p.line)] = true;
      const TLine& l = MenuLines[p.line];
      // For the 40-pixel text on an 800-pixel screen, centring gives (800 - 40) / 2 = 380. One
      // step is 30.77 pixels, so k = 1 gives 31 on the left, or 800 - 31 - 40 = 729 on the right.
      // The step is multiplied by k before rounding: k = 3 gives 92, where three rounded steps
      // would give 93.
      const int x = p.align == C ? 380 : p.align == L ? static_cast<int>(platform::Round(800.0 / 26 * p.k))
                                                       : 800 - static_cast<int>(platform::Round(800.0 / 26 * p.k)) - 40;
      EXPECT_EQ(l.X, x) << c.spec << " line " << p.line;
      EXPECT_EQ(l.Font, p.font) << c.spec << " line " << p.line;
      EXPECT_EQ(l.HasHint, p.hint ? 1 : 0) << c.spec << " line " << p.line;
      EXPECT_EQ(l.Width, 40);
      EXPECT_EQ(l.DrawLength, 4);
      EXPECT_EQ(l.Height, 20 + p.font);
      EXPECT_EQ(l.Y, -7);  // rows are not placement's business
    }
    // Lines the string does not name must still hold the marker, so a misread line number fails
    // here even if the named lines are right.
    for (int line = 1; line <= 25; ++line) {
      if (!named[static_cast<std::size_t>(line)]) {
        EXPECT_EQ(MenuLines[line].X, -7) << c.spec << " line " << line;
      }
    }
  }
}

TEST_F(LayoutTest, EveryRowString) {
  struct Case {
    const char* spec;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"1135,2170,3205,4240,5275,6310,7550,", {{1, 135}, {2, 170}, {3, 205}, {4, 240}, {5, 275}, {6, 310}, {7, 550}}},
      {"1335,2370,3405,4440,5475,6510,", {{1, 335}, {2, 370}, {3, 405}, {4, 440}, {5, 475}, {6, 510}}},
      {"7007,", {{7, 7}}},
      {"1480,2510,3540,4005,", {{1, 480}, {2, 510}, {3, 540}, {4, 5}}},
      {"1480,2510,3540,4570,", {{1, 480}, {2, 510}, {3, 540}, {4, 570}}},
      {"5005,6005,", {{5, 5}, {6, 5}}},
      {"5005,6035,", {{5, 5}, {6, 35}}},
      {"1200,2260,3320,4380,5440,", {{1, 200}, {2, 260}, {3, 320}, {4, 380}, {5, 440}}},
      {"1080,3240,4300,5360,", {{1, 80}, {3, 240}, {4, 300}, {5, 360}}},
      {"1080,2240,3300,4360,", {{1, 80}, {2, 240}, {3, 300}, {4, 360}}},
      {"1080,2450,3170,4210,5250,", {{1, 80}, {2, 450}, {3, 170}, {4, 210}, {5, 250}}},
      {"6290,", {{6, 290}}},
      {"10410,", {{10, 410}}},
      {"1080,2480,3200,", {{1, 80}, {2, 480}, {3, 200}}},
      {"4240,5280,", {{4, 240}, {5, 280}}},
      {"1080,2480,4240,", {{1, 80}, {2, 480}, {4, 240}}},
      {"3200,", {{3, 200}}},
      {"1080,2480,3480,4480,", {{1, 80}, {2, 480}, {3, 480}, {4, 480}}},
      {"2500,20545,", {{2, 500}, {20, 545}}},
      {"2520,17174,18211,19435,20480,", {{2, 520}, {17, 174}, {18, 211}, {19, 435}, {20, 480}}},
      {"1040,4255,5274,6293,7312,8331,9350,10369,11388,12407,",
       {{1, 40}, {4, 255}, {5, 274}, {6, 293}, {7, 312}, {8, 331}, {9, 350}, {10, 369}, {11, 388}, {12, 407}}},
      {"3137,", {{3, 137}}},
      {"10030,", {{10, 30}}},
      {"1320,2380,3380,", {{1, 320}, {2, 380}, {3, 380}}},
      {"1010,2030,3050,4070,5090,6110,7130,8150,9180,",
       {{1, 10}, {2, 30}, {3, 50}, {4, 70}, {5, 90}, {6, 110}, {7, 130}, {8, 150}, {9, 180}}},
      {"1010,2030,3050,", {{1, 10}, {2, 30}, {3, 50}}},
      {"1360,2390,3420,4450,5480,6510,7540,", {{1, 360}, {2, 390}, {3, 420}, {4, 450}, {5, 480}, {6, 510}, {7, 540}}},
      {"1460,2300,3325,4350,5375,6400,7500,", {{1, 460}, {2, 300}, {3, 325}, {4, 350}, {5, 375}, {6, 400}, {7, 500}}},
      {"1550,2080,3140,4160,5180,6200,7220,8240,9260,10280,11300,12320,13360,14510,",
       {{1, 550}, {2, 80}, {3, 140}, {4, 160}, {5, 180}, {6, 200}, {7, 220}, {8, 240}, {9, 260}, {10, 280},
        {11, 300}, {12, 320}, {13, 360}, {14, 510}}},
      {"1520,2020,3200,4240,", {{1, 520}, {2, 20}, {3, 200}, {4, 240}}},
      {"2240,", {{2, 240}}},
      {"8260,", {{8, 260}}},
      {"12420,", {{12, 420}}},
  };
  // A scale other than 1 shows that rows are scaled and rounded: 135 becomes 172.8 and so 173.
  // With 1 the parser could skip the scaling unnoticed.
  ScaleY = 1.28f;
  for (const auto& c : cases) {
    Reset();
    ParseLineRows(c.spec);
    int named = 0;
    for (const Row& r : c.rows) {
      EXPECT_EQ(MenuLines[r.line].Y, platform::Round(r.y * 1.28f)) << c.spec << " line " << r.line;
      ++named;
    }
    // The rows in the table are 5 or more, so no result can be mistaken for the -7 marker. Equal
    // counts mean that no line outside the table moved.
    int moved = 0;
    for (const TLine& l : MenuLines) moved += l.Y != -7;
    EXPECT_EQ(moved, named) << c.spec;
  }
}

TEST_F(LayoutTest, EveryActionString) {
  struct Case {
    std::string spec;
    std::vector<Act> lines;
  };
  // Expected values for lines that only show text: the given style for both style fields, and no
  // speed, options or target. Style 3 is the usual one, while some info lines pass 4 or 5.
  auto passive = [](std::initializer_list<int> lines, int style = 3) {
    std::vector<Act> v;
    for (int l : lines) v.push_back({l, style, style, 0, 0, 0});
    return v;
  };
  std::vector<Case> cases = {
      {"013-A0000,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,073-K0000,",
       [&] { auto v = passive({1, 2, 3, 4, 5, 6}); v.push_back({7, 3, 3, 300, 0, 0}); return v; }()},
      {"073-A0000,", passive({7})},
      {"013-A0000,023-A0000,033-A0000,043-A0000,", passive({1, 2, 3, 4})},
      {"053-A0000,63-A0000,", passive({5, 6})},
      {"011-A0150,021-A0149,031-A0102,041-A0103,051-A0199,",
       {{1, 1, 1, 0, 1, 50}, {2, 1, 1, 0, 1, 49}, {3, 1, 1, 0, 1, 2}, {4, 1, 1, 0, 1, 3}, {5, 1, 1, 0, 1, 99}}},
      {"011-A0101,020-A0000,031-A0106,041-A0107,051-A0108,",
       {{1, 1, 1, 0, 1, 1}, {2, 0, 0, 0, 0, 0}, {3, 1, 1, 0, 1, 6}, {4, 1, 1, 0, 1, 7}, {5, 1, 1, 0, 1, 8}}},
      {"011-A0101,021-A0110,031-A0111,041-A0112,",
       {{1, 1, 1, 0, 1, 1}, {2, 1, 1, 0, 1, 10}, {3, 1, 1, 0, 1, 11}, {4, 1, 1, 0, 1, 12}}},
      {"011-A0101,021-A0102,031-A0006,041-A2106,",
       {{1, 1, 1, 0, 1, 1}, {2, 1, 1, 0, 1, 2}, {3, 1, 1, 0, 0, 6}, {4, 1, 1, 0, 21, 6}}},
      {"061-A0006,", {{6, 1, 1, 0, 0, 6}}},
      {"071-A0006,", {{7, 1, 1, 0, 0, 6}}},
      {"081-A0006,", {{8, 1, 1, 0, 0, 6}}},
      {"101-A0106,", {{10, 1, 1, 0, 1, 6}}},
      {"102-A0000,", {{10, 2, 2, 0, 0, 0}}},
      {"011-A0101,021-A0102,031-A0207,", {{1, 1, 1, 0, 1, 1}, {2, 1, 1, 0, 1, 2}, {3, 1, 1, 0, 2, 7}}},
      {"041-A0007,051-A5007,", {{4, 1, 1, 0, 0, 7}, {5, 1, 1, 0, 50, 7}}},
      {"011-A0101,021-A0102,041-A0108,", {{1, 1, 1, 0, 1, 1}, {2, 1, 1, 0, 1, 2}, {4, 1, 1, 0, 1, 8}}},
      {"031-A0" + std::to_string(3) + "08,", {{3, 1, 1, 0, 3, 8}}},  // three languages
      {"011-A0101,021-A0103,031-A01" + std::to_string(11) + ",041-A01" + std::to_string(11) + ",",
       {{1, 1, 1, 0, 1, 1}, {2, 1, 1, 0, 1, 3}, {3, 1, 1, 0, 1, 11}, {4, 1, 1, 0, 1, 11}}},
      {"021-A0150,203-A0000,", {{2, 1, 1, 0, 1, 50}, {20, 3, 3, 0, 0, 0}}},
      {"021-A0150,171-A0151,181-A0155,191-A0150,203-A0000,",
       {{2, 1, 1, 0, 1, 50}, {17, 1, 1, 0, 1, 51}, {18, 1, 1, 0, 1, 55}, {19, 1, 1, 0, 1, 50}, {20, 3, 3, 0, 0, 0}}},
      {"011-A0101,043-A0000,053-A0000,063-A0000,073-A0000,083-A0000,093-A0000,103-A0000,113-A0000,123-A0000,",
       [&] { auto v = passive({4, 5, 6, 7, 8, 9, 10, 11, 12}); v.push_back({1, 1, 1, 0, 1, 1}); return v; }()},
      {"031-A0049,", {{3, 1, 1, 0, 0, 49}}},
      {"032-A0000,", {{3, 2, 2, 0, 0, 0}}},
      {"103-A0141,", {{10, 3, 3, 0, 1, 41}}},
      {"013-A0000,021-A0100,031-A0101,", {{1, 3, 3, 0, 0, 0}, {2, 1, 1, 0, 1, 0}, {3, 1, 1, 0, 1, 1}}},
      {"013-A0000,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,073-A0000,083-A0000,093-A0000,",
       passive({1, 2, 3, 4, 5, 6, 7, 8, 9})},
      {"013-A0000,023-A0000,033-A0000,", passive({1, 2, 3})},
      {"013-A0000,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,073-A0000,", passive({1, 2, 3, 4, 5, 6, 7})},
      {"011-A0152,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,071-A0149,",
       [&] { auto v = passive({2, 3, 4, 5, 6}); v.push_back({1, 1, 1, 0, 1, 52}); v.push_back({7, 1, 1, 0, 1, 49}); return v; }()},
      {"011-A0151,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,073-A0000,083-A0000,093-A0000,103-A0000,"
       "113-A0000,123-A0000,133-A0000,141-A0152,",
       [&] {
         auto v = passive({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
         v.push_back({1, 1, 1, 0, 1, 51});
         v.push_back({14, 1, 1, 0, 1, 52});
         return v;
       }()},
      {"011-A0149,021-A0000,033-A0000,043-A0000,", {{1, 1, 1, 0, 1, 49}, {2, 1, 1, 0, 0, 0}, {3, 3, 3, 0, 0, 0}, {4, 3, 3, 0, 0, 0}}},
      {"011-A0101,", {{1, 1, 1, 0, 1, 1}}},  // language choice
      {"084-A0000,", passive({8}, 4)},
      {"054-A0000,", passive({5}, 4)},
      {"125-A0000,", passive({12}, 5)},
      {"0125-A0000,", passive({12}, 5)},  // a three-digit line number, as the info pages build it
  };
  for (const auto& c : cases) {
    Reset();
    ParseLineActions(c.spec);
    for (const Act& a : c.lines) {
      const TLine& l = MenuLines[a.line];
      EXPECT_EQ(l.Style, a.style) << c.spec << " line " << a.line;
      EXPECT_EQ(l.HighlightStyle, a.highlight) << c.spec << " line " << a.line;
      EXPECT_EQ(l.GlowSpeed, a.speed) << c.spec << " line " << a.line;
      EXPECT_EQ(l.OptionCount, a.options) << c.spec << " line " << a.line;
      EXPECT_EQ(l.TargetPage, a.target) << c.spec << " line " << a.line;
      EXPECT_EQ(l.ColourOverride, kStyleColour);
      // Glow starts at the idle level of the highlight style, so a line begins unlit. The fixture
      // restores the default styles, which is why the default table can be used for the
      // comparison.
      EXPECT_EQ(l.Glow, kDefaultLineStyles[static_cast<std::size_t>(a.highlight)].IdleLevel);
    }
    // Style starts as 9, which no action string can produce, so this counts the lines written. It
    // relies on no line appearing twice in a table.
    int touched = 0;
    for (const TLine& l : MenuLines) touched += l.Style != 9;
    EXPECT_EQ(touched, static_cast<int>(c.lines.size())) << c.spec;
  }
}

TEST_F(LayoutTest, WrapListsAndHints) {
  for (const char* spec : {"1,2,", "5,8,", "3,4,"}) {
    Reset();
    ParseLineWrapList(spec);
    int wrapped = 0;
    for (const TLine& l : MenuLines) wrapped += l.WrapOptions;
    // Summing the flags works as a count because a listed line is set to 1 and Reset cleared the
    // rest. It also catches a third line being set.
    EXPECT_EQ(wrapped, 2) << spec;
  }
  // Still the result of the last string in the loop, 3,4, and confirms which two lines were set,
  // not just how many.
  EXPECT_EQ(MenuLines[3].WrapOptions, 1);
  EXPECT_EQ(MenuLines[4].WrapOptions, 1);

  HintPanel = THint{};
  HintPanel.Text[2] = "CHANGE GAMMA";  // 12 glyphs, 120 pixels
  HintPanel.Text[3] = "X";
  HintPanel.Y[2] = 77;
  ParseHintPlacement("1-2,2-2,3-2,");
  EXPECT_EQ(HintPanel.Length[1], 0);
  EXPECT_EQ(HintPanel.Width[1], 0);
  EXPECT_EQ(HintPanel.Length[2], 12);
  EXPECT_EQ(HintPanel.Width[2], 120);
  // (800 - 120) / 2, with the space in the text counted as a glyph of 10 pixels like the others.
  EXPECT_EQ(HintPanel.X[2], 340);
  EXPECT_EQ(HintPanel.Height[2], 22);
  EXPECT_EQ(HintPanel.Font[3], 2);
  EXPECT_EQ(HintPanel.Y[2], 77);  // stacking places the rows
  // An odd width makes the rounding visible in the checks that follow; at 800 the centred hint
  // would divide evenly.
  ScreenWidth = 801;
  ParseHintPlacement("3D1,2d0,");
  EXPECT_EQ(HintPanel.X[3], platform::Round(801.0 / 26 * 3));
  EXPECT_EQ(HintPanel.X[2], 801 - platform::Round(801.0 / 26 * 3) - 120);
  HintPanel.Text[1] = "ABC";
  ParseHintPlacement("1-0,");
  // 771 / 2 is cut to 385 by integer division. Hints differ here from lines, whose centred
  // position goes through Round.
  EXPECT_EQ(HintPanel.X[1], (801 - 30) / 2);
}

TEST_F(LayoutTest, PlacementArithmetic) {
  // Game line: XOffset 24, LetterSpacing -1, 10 characters 200 wide, centred.
  TLine& g = MenuLines[1];
  g.Text = "ABCDEFGHIJ";
  g.XOffset = 24;
  g.LetterSpacing = -1;
  for (int f = 0; f < 4; ++f) MenuFonts[f].GlyphEdge[1] = 20;  // glyph A 20 wide
  // The letters A to J are glyphs 10 to 19, so every edge of font 1 has to be stretched to make
  // the text 10 x 20 = 200 wide.
  for (int e = 2; e <= kMaxGlyphEdge; ++e) MenuFonts[1].GlyphEdge[e] = static_cast<std::uint16_t>(20 * e);
  ParseLinePlacement("1-10,");
  EXPECT_EQ(g.Width, 200);
  // Centring gives 300, XOffset adds 24, and half of the nine gaps at letter spacing -1 adds 4.5.
  // The half rounds to the even number, hence 328 and not 329. The measured Width stays 200, so
  // letter spacing moves the line without counting in its width.
  EXPECT_EQ(g.X, 328);  // Round(328.5)
  ParseLinePlacement("1b10,");
  // The margin is 30.77 - 33 = -2.23, rounded to -2, which puts X at 602. On the right side
  // XOffset and all nine gaps are taken off the margin, while the left-aligned case below adds
  // XOffset alone.
  EXPECT_EQ(g.X, 800 - platform::Round(800.0 / 26 - (24 + 9) * 1.0) - 200);
  ParseLinePlacement("1C10,");
  EXPECT_EQ(g.X, platform::Round(800.0 / 26 * 2 + 24));
  // Trim and kerning come off between the glyphs.
  GlyphTrim = 2;
  FontKerning[1] = -1;
  ParseLinePlacement("1-10,");
  // Trim 2 and kerning -1 take three pixels from each of the nine gaps between ten letters,
  // leaving 173.
  EXPECT_EQ(g.Width, 200 - 3 * 9);
  // A later entry for the same line wins; characters after the last comma do nothing.
  ParseLineRows("1100,1200,2300");
  EXPECT_EQ(g.Y, 200);
  EXPECT_EQ(MenuLines[2].Y, -7);
  ParseLineActions("011-A0150,012-A0000,");
  EXPECT_EQ(g.Style, 2);
  EXPECT_EQ(g.HighlightStyle, 2);
  // The second entry rewrites every action field, so the option count of 1 from the first one does
  // not linger.
  EXPECT_EQ(g.OptionCount, 0);
  ParseLineActions("013-@0000,");
  // The speed is 30 times the letter's distance from A, so K gives 300. The @ sign comes just
  // before A in ASCII and gives a negative speed.
  EXPECT_EQ(g.GlowSpeed, -30.0f);
  // An empty string has no entries and must pass without an exception.
  ParseLineRows("");
}

TEST_F(LayoutTest, MalformedStringsAreErrors) {
  const std::string longest = std::string(250, ' ') + "1200,";  // 255 characters, comma last
  const char* rows[] = {"0100,", "26100,", "x100,", "100,", "1x00,", "1-10,", ",", "11,"};
  for (const char* s : rows) EXPECT_THROW(ParseLineRows(s), platform::GameError) << s;
  EXPECT_THROW(ParseLineRows(longest), platform::GameError);
  // There is no comma here, and an unfinished entry would otherwise be ignored, so the error comes
  // from the length.
  EXPECT_THROW(ParseLineRows(std::string(256, '1')), platform::GameError);
  // 254 characters still pass, one fewer than the string above. It also shows that spaces before a
  // line number are accepted.
  EXPECT_NO_THROW(ParseLineRows(std::string(249, ' ') + "1200,"));
  const char* places[] = {"1-41,", "1-x1,", "-01,", "26-01,"};
  for (const char* s : places) EXPECT_THROW(ParseLinePlacement(s), platform::GameError) << s;
  const char* actions[] = {"016-A0000,", "01x-A0000,", "011-A0x00,", "011-A000x,", "07-A0000,", "261-A0000,"};
  for (const char* s : actions) EXPECT_THROW(ParseLineActions(s), platform::GameError) << s;
  EXPECT_THROW(ParseLineWrapList("0,"), platform::GameError);
  EXPECT_THROW(ParseLineWrapList("1,,"), platform::GameError);
  EXPECT_THROW(ParseHintPlacement("4-2,"), platform::GameError);
  EXPECT_THROW(ParseHintPlacement("1-5,"), platform::GameError);
}

}  // namespace
