#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/u_Encrypt.h"
#include "platform/files.h"
#include "screen/u_FontSet.h"
#include "screen/u_Shared.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace screen;
using platform::TStringList;

// A metrics file in the program's layout; every field can be changed.
struct Metrics {
  int n = 1;  // fonts - 1
  int m = 0;  // styles replaced - 1
  // Index of the last edge written per font. 58 gives edges 0 to 58, just enough to close the last
  // of the 58 glyphs; 57 makes the set unusable and 61 is an error.
  int k = 58;
  std::string percent = "100";
  int rowHeight = 30;
  int glyphHeight = 24;
  int spacing = 2;
  int stripY = 4;
  int cell = 10;
  int trim = 1;
  int kerning = -1;
  TStringList Lines() const {
    TStringList l;
    auto add = [&](long long v) { l.push_back(std::to_string(v)); };
    // Five lines are written whatever n is, which keeps the header at a fixed length; n = 1 gives
    // 3, 4, 0, 0, 0.
    for (int i = 0; i <= 4; ++i) add(i <= n ? 3 + i : 0);  // StripX, then unread lines
    l.push_back(percent);
    add(rowHeight);
    add(n);
    add(m);
    add(k);
    add(0);
    for (int i = 0; i <= n; ++i) {
      add(spacing);
      add(0);
      add(glyphHeight + i);
      add(stripY + 100 * i);
    }
    for (int j = 0; j <= m; ++j) {
      add(200);
      add(100);
      add(500);
      add(600);
      add(0x102030);
      add(0x405060);
    }
    for (int i = 0; i <= n; ++i)
      for (int e = 0; e <= k; ++e) add(e * cell);
    add(trim);
    for (int i = 0; i <= n; ++i) add(kerning);
    return l;
  }
};

class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultLineStyles();
    MenuFonts = {};
    FontRowStart = {};
    ScaleX = ScaleY = 1.0f;
    FontPercent = 100;
    // Has to follow the three assignments above, because FontScaleX and FontScaleY are derived
    // from them. It also undoes the FontScaleX that the TextWidth test sets by hand.
    UpdateFontScale();
    GlyphTrim = 0;
    FontRowHeight = 0;
  }
};

TEST(CharToGlyph, CoversTheTableAndNothingElse) {
  const std::string_view chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ !\"$%&()+,-./:<>?@_";
  std::map<int, int> expected;
  for (std::size_t i = 0; i < chars.size(); ++i) expected[static_cast<unsigned char>(chars[i])] = static_cast<int>(i);
  expected[196] = 55;
  expected[214] = 56;
  expected[220] = 57;
  int glyphs = 0;
  // Goes through all 256 byte values, so lower-case letters and control codes are checked to give
  // 255 as well. The unsigned casts matter: codes from 128 up may be negative as char.
  for (int code = 0; code < 256; ++code) {
    const auto it = expected.find(code);
    const int want = it == expected.end() ? 255 : it->second;
    EXPECT_EQ(CharToGlyph(static_cast<char>(code)), want) << code;
    if (want != 255) {
      ++glyphs;
      EXPECT_EQ(static_cast<unsigned char>(GlyphChar(want)), code);
    }
  }
  EXPECT_EQ(glyphs, kGlyphCount);
}

TEST_F(FontsTest, RowWrapFollowsThePageWidth) {
  TMenuFont f;
  for (int e = 0; e <= 4; ++e) f.GlyphEdge[e] = static_cast<std::uint16_t>(100 * e);
  // The 5 counts edges, which makes four glyphs of 100 pixels. Glyph 2 would end at 300, past 256,
  // so row 1 starts at its left edge, 200. Entry 0 holds the start of row 1, since row 0 needs
  // none.
  const auto rows = WrapRows(f, 5, 256);
  ASSERT_TRUE(rows);
  TRowStarts expected;
  expected.Fill(kNoRow);
  expected[0] = 200;
  EXPECT_EQ(*rows, expected);

  MenuFonts[0] = f;
  MenuFonts[0].StripX = 7;
  MenuFonts[0].StripY = 3;
  MenuFonts[0].GlyphHeight = 20;
  FontRowStart[0] = *rows;
  FontRowHeight = 25;
  GlyphTrim = 2;
  // Right is StripX 7 + edge 100 - trim 2 = 105, and bottom is StripY 3 + height 20. In row 1 the
  // row start 200 comes off both edges and FontRowHeight 25 is added to top and bottom.
  EXPECT_EQ(GlyphCell(0, 0), (TRect{7, 3, 105, 23}));
  EXPECT_EQ(GlyphCell(2, 0), (TRect{7, 28, 105, 48}));   // first glyph of row 1
  EXPECT_EQ(GlyphCell(3, 0), (TRect{107, 28, 205, 48}));  // stays in row 1

  // Five rows fit; a sixth does not, and edges may not run backwards.
  TMenuFont narrow;
  for (int e = 0; e <= 5; ++e) narrow.GlyphEdge[e] = static_cast<std::uint16_t>(100 * e);
  EXPECT_TRUE(WrapRows(narrow, 6, 100));
  narrow.GlyphEdge[6] = 600;
  EXPECT_FALSE(WrapRows(narrow, 7, 100));
  TMenuFont back;
  back.GlyphEdge[1] = 50;
  back.GlyphEdge[2] = 40;
  EXPECT_FALSE(WrapRows(back, 3, 1000));
  // Edges past the last glyph's right edge (58) belong to no glyph.
  TMenuFont tail;
  for (int e = 0; e <= kGlyphCount; ++e) tail.GlyphEdge[e] = static_cast<std::uint16_t>(10 * e);
  EXPECT_TRUE(WrapRows(tail, kMaxGlyphEdge + 1, 1000));
  // Edge 58 closes the last glyph, so a zero there counts as running backwards.
  tail.GlyphEdge[kGlyphCount] = 0;
  EXPECT_FALSE(WrapRows(tail, kMaxGlyphEdge + 1, 1000));
}

TEST_F(FontsTest, TextWidth) {
  TMenuFont& f = MenuFonts[1];
  f.GlyphEdge[0] = 0;
  f.GlyphEdge[1] = 10;
  f.GlyphEdge[2] = 22;
  f.Spacing = 2;
  EXPECT_EQ(TextWidth("", 1), 0);
  EXPECT_EQ(TextWidth("01", 1), 24);
  EXPECT_EQ(TextWidth("0a1#", 1), 24);  // characters without a glyph add nothing
  EXPECT_EQ(TextWidth("abc", 1), 0);
  f.Spacing = -3;
  EXPECT_EQ(TextWidth("0", 1), 10);
  // The results fit a sum that adds the spacing once per character and takes one spacing off at
  // the end, with a floor of 0. With no glyphs, spacing -3 leaves 0 + 3 = 3, while spacing 2 would
  // give -2 and so returns 0.
  EXPECT_EQ(TextWidth("abc", 1), 3);
  FontScaleX = 1.25f;  // each glyph is rounded by itself
  f.Spacing = 0;
  // Halves round to the even number. Rounding the sum of 37.5 instead would give 38, not 36.
  EXPECT_EQ(TextWidth("000", 1), 3 * 12);  // 12.5 rounds to 12
  EXPECT_THROW(TextWidth("0", 4), platform::GameError);
}

TEST_F(FontsTest, MetricsFileFillsFontsStylesAndRows) {
  Metrics file;
  file.cell = 20;
  // Starting from the live values is what lets fonts and style fields that the file does not
  // mention survive the later apply.
  TFontMetrics m = CurrentFontMetrics();
  ASSERT_EQ(ParseFontMetrics(file.Lines(), 512, "F.OFS", m), TMetricsResult::Ok);
  ApplyFontMetrics(m);
  EXPECT_EQ(MenuFonts[0].StripX, 3);
  EXPECT_EQ(MenuFonts[1].StripX, 4);
  EXPECT_EQ(MenuFonts[1].GlyphHeight, 25);
  EXPECT_EQ(MenuFonts[1].StripY, 104);
  EXPECT_EQ(MenuFonts[1].Spacing, 2);
  EXPECT_EQ(MenuFonts[0].GlyphEdge[58], 58 * 20);
  EXPECT_EQ(MenuFonts[2], TMenuFont{});  // fonts above N stay as they were
  EXPECT_EQ(FontRowHeight, 30);
  EXPECT_EQ(GlyphTrim, 1);
  EXPECT_EQ(FontKerning[1], -1);
  EXPECT_EQ(LineStyles[0].HoverLevel, 200);
  EXPECT_EQ(LineStyles[0].IdleLevel, 100);
  EXPECT_EQ(LineStyles[0].IdleColour, 0x102030u);
  EXPECT_EQ(LineStyles[0].PulseMin, 140);  // pulse bounds and alpha mode keep the defaults
  EXPECT_EQ(LineStyles[0].FadeAlpha, 1);
  EXPECT_EQ(LineStyles[1], kDefaultLineStyles[1]);
  // 1160 pixels of strip on a 512 page: rows start at glyphs 25 and 50.
  EXPECT_EQ(FontRowStart[0][0], 25 * 20);
  EXPECT_EQ(FontRowStart[0][1], 50 * 20);
  EXPECT_EQ(FontRowStart[0][2], kNoRow);

  // Text in the percent line is accepted and leaves 100 in force, unlike a number out of range,
  // which is an error in the next test.
  file.percent = "BIG";
  ScaleX = 1.28f;
  m = CurrentFontMetrics();
  ASSERT_EQ(ParseFontMetrics(file.Lines(), 512, "F.OFS", m), TMetricsResult::Ok);
  ApplyFontMetrics(m);
  EXPECT_EQ(FontPercent, 100);
  EXPECT_FLOAT_EQ(FontScaleX, 1.28f);
  file.percent = "80";
  m = CurrentFontMetrics();
  ParseFontMetrics(file.Lines(), 512, "F.OFS", m);
  ApplyFontMetrics(m);
  EXPECT_FLOAT_EQ(FontScaleX, 0.8f * 1.28f);
  EXPECT_FLOAT_EQ(FontScaleY, 0.8f);
}

TEST_F(FontsTest, MetricsErrorsNameTheLine) {
  auto parse = [](const TStringList& lines) {
    TFontMetrics m = CurrentFontMetrics();
    return ParseFontMetrics(lines, 4096, "FONTS\\A.OFS", m);
  };
  const Metrics good;
  TStringList l = good.Lines();
  EXPECT_EQ(parse(l), TMetricsResult::Ok);
  struct Case {
    std::size_t line;
    std::string text;
  };
  const Case bad[] = {{7, "4"}, {7, "x"}, {9, "61"}, {8, "6"}, {6, "-1"}, {5, "70000"},
                      {11, "40000"}, {19, "300"}, {10, ""}, {0, "1.5"}};
  for (const auto& c : bad) {
    TStringList b = l;
    b[c.line] = c.text;
    try {
      parse(b);
      ADD_FAILURE() << c.line << " " << c.text;
    } catch (const platform::GameError& e) {
      EXPECT_EQ(e.File(), "FONTS\\A.OFS");
      EXPECT_EQ(e.Line(), static_cast<int>(c.line) + 1) << e.what();
    }
  }
  TStringList shortFile = l;
  shortFile.pop_back();
  EXPECT_THROW(parse(shortFile), platform::GameError);
  // Lines beyond the last field are ignored.
  TStringList longer = l;
  longer.push_back("junk");
  EXPECT_EQ(parse(longer), TMetricsResult::Ok);

  // Unusable sets: too few edges, edges running backwards, a sixth row.
  Metrics few;
  few.k = 57;
  EXPECT_EQ(parse(few.Lines()), TMetricsResult::Unusable);
  Metrics none;
  none.k = -1;
  EXPECT_EQ(parse(none.Lines()), TMetricsResult::Unusable);
  TStringList backwards = l;
  backwards[11 + 8 + 6 + 20] = "5000";
  EXPECT_EQ(parse(backwards), TMetricsResult::Unusable);
  TFontMetrics m = CurrentFontMetrics();
  EXPECT_EQ(ParseFontMetrics(l, 100, "A", m), TMetricsResult::Unusable);  // eleven glyphs a row need six rows
  // Four rows take 48 glyphs and the last ten go into the fifth, the highest row count allowed.
  EXPECT_EQ(ParseFontMetrics(l, 120, "A", m), TMetricsResult::Ok);  // twelve glyphs a row

  // K = 60 with edges 59 and 60 left at 0 is a valid set.
  Metrics wide;
  wide.k = 60;
  TStringList tail = wide.Lines();
  // Header, two fonts and one style come to 25 lines before the first edge. With k = 60 a font has
  // 61 edges, hence the stride below.
  const std::size_t edges = 11 + 4 * 2 + 6;
  for (const std::size_t font : {0u, 1u}) {
    tail[edges + font * 61 + 59] = "0";
    tail[edges + font * 61 + 60] = "0";
  }
  m = CurrentFontMetrics();
  EXPECT_EQ(ParseFontMetrics(tail, 4096, "A", m), TMetricsResult::Ok);
  EXPECT_EQ(m.Fonts[1].GlyphEdge[58], 58 * 10);
  EXPECT_EQ(m.Fonts[1].GlyphEdge[59], 0);
}

class FakePages : public IFontPageLoader {
 public:
  // Only records the path; an empty width stands for a page that cannot be decoded. Commit is
  // separate, so a test can tell a page that was prepared from one that was put to use.
  std::optional<std::int32_t> Prepare(std::string_view path) override {
    prepared = std::string(path);
    return width;
  }
  void Commit() override { committed = prepared; }
  std::optional<std::int32_t> width = 1024;
  std::string prepared, committed;
};

class LoadFontSetTest : public FontsTest {
 protected:
  void WriteList(const std::string& path, const TStringList& lines) {
    const std::string text = platform::JoinLines(lines);
    engine::SaveScrambledFile(path, platform::AsBytes(text));
  }
  void WriteSet(const std::string& name, const Metrics& m) {
    WriteList("FONTS\\" + name + ".OFS", m.Lines());
    engine::SaveScrambledFile("FONTS\\" + name + ".R7P", platform::AsBytes("page"));
  }
  testsupport::TempDir dir;
  FakePages pages;
};

TEST_F(LoadFontSetTest, ClampsTheIndexAndLoadsTheSet) {
  WriteList("FONTS.TXT", {"ONE", "TWO", "THREE"});
  Metrics three;
  three.glyphHeight = 33;
  WriteSet("THREE", three);
  FontIndex = 0;
  EXPECT_TRUE(LoadFontSet(7, pages));
  EXPECT_EQ(FontIndex, 2);
  EXPECT_EQ(pages.committed, "FONTS\\THREE.R7P");
  EXPECT_EQ(FontPageWidth, 1024);
  EXPECT_EQ(MenuFonts[0].GlyphHeight, 33);
  EXPECT_EQ(FontSetList.size(), 3u);

  // A set without a page changes nothing, the index included.
  EXPECT_FALSE(LoadFontSet(1, pages));
  EXPECT_EQ(FontIndex, 2);
  EXPECT_EQ(MenuFonts[0].GlyphHeight, 33);
}

TEST_F(LoadFontSetTest, UnusableSetsKeepThePreviousOneAndSayWhichFileFailed) {
  std::string problem;
  EXPECT_FALSE(LoadFontSet(0, pages, &problem));
  EXPECT_EQ(problem, "FONTS.TXT is missing");
  WriteList("FONTS.TXT", {});
  EXPECT_FALSE(LoadFontSet(0, pages, &problem));
  EXPECT_EQ(problem, "FONTS.TXT names no font set");

  const std::string raw = "\x01\x02\xff" + std::string(300, '7') + "\x1b";  // a damaged number
  WriteList("FONTS.TXT", {"", "GOOD", "FEW", "BROKEN", "DAMAGED", "NOPAGE", "SHORT"});
  WriteSet("GOOD", Metrics{});
  ASSERT_TRUE(LoadFontSet(1, pages, &problem));
  const auto before = CurrentFontMetrics().Fonts;
  Metrics few;
  few.k = 40;
  few.glyphHeight = 50;
  WriteSet("FEW", few);
  WriteSet("BROKEN", Metrics{});
  TStringList damaged = Metrics{}.Lines();
  damaged[7] = raw;
  WriteSet("DAMAGED", Metrics{});
  WriteList("FONTS\\DAMAGED.OFS", damaged);
  TStringList cut = Metrics{}.Lines();
  cut.resize(12);
  WriteSet("SHORT", Metrics{});
  WriteList("FONTS\\SHORT.OFS", cut);

  struct Row {
    std::uint8_t index;
    bool pageDecodes;
    std::string problem;
  };
  const Row rows[] = {
      {0, true, "FONTS.TXT, line 1: no font set name"},
      {2, true, "\"FONTS\\FEW.OFS\": the glyph edges do not fit the font page"},
      {3, false, "\"FONTS\\BROKEN.R7P\" cannot be read as a picture"},
      {4, true, "\"FONTS\\DAMAGED.OFS\", line 8: value is not a whole number: \"\\x01\\x02\\xFF7777777777777777777777777777777777777...\""},
      {5, true, "\"FONTS\\NOPAGE.R7P\" is missing"},
      {6, true, "\"FONTS\\SHORT.OFS\", line 13: missing line (the file has 12 lines)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.problem);
    pages.committed.clear();
    pages.width = r.pageDecodes ? std::optional<std::int32_t>(1024) : std::nullopt;
    problem.clear();
    EXPECT_FALSE(LoadFontSet(r.index, pages, &problem));
    EXPECT_EQ(problem, r.problem);
    EXPECT_TRUE(pages.committed.empty());
    EXPECT_EQ(MenuFonts, before);
    EXPECT_EQ(FontIndex, 1);
  }
}

}  // namespace
