/*
 * Checks the platform helpers against fixed inputs, from text lines, masks and files to checked
 * arithmetic, random draws and Cp1252 text. The file tests build a small tree with Touch under
 * relative paths, then ask for the same files in other letter case and with backslashes, so the
 * name lookup is exercised on the way. Their TempDir is made before the first file and lives until
 * the test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/checked.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::TStringList;

// Folders are made first because an ofstream does not create them; each path given here has a
// folder part. Binary mode keeps the text's bytes as they are.
void Touch(const fs::path& p, std::string_view text = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(TextLists, LineEndsAndLastLine) {
  struct Case {
    std::string_view text;
    TStringList lines;
  };
  // CR LF counts as one line end but LF CR as two, which puts an empty line between a and b in the
  // last case. An end that closes the text opens no further line, so CR LF alone gives one empty
  // line, not two.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SplitLines(c.text), c.lines) << c.text;
  const TStringList lines{"one", "", "two"};
  EXPECT_EQ(platform::JoinLines(lines), "one\r\n\r\ntwo\r\n");
  EXPECT_EQ(platform::SplitLines(platform::JoinLines(lines)), lines);
}

TEST(Masks, CaseInsensitiveWildcards) {
  EXPECT_TRUE(platform::MaskMatches("S*.R7V", "s0.r7v"));
  EXPECT_TRUE(platform::MaskMatches("*.txt", "Star.TXT"));
  EXPECT_TRUE(platform::MaskMatches("S?.R7V", "S5.R7V"));
  EXPECT_FALSE(platform::MaskMatches("S?.R7V", "S10.R7V"));
  EXPECT_FALSE(platform::MaskMatches("S*.R7V", "X.R7V"));
  EXPECT_FALSE(platform::MaskMatches("*.txt", "a.txt.bak"));
  EXPECT_TRUE(platform::MaskMatches("*a*b*", "xxaYYbzz"));
}

TEST(Files, ResolverListingAndSort) {
  testsupport::TempDir dir;
  Touch("Sounds/S1.r7v");
  Touch("Sounds/s0.R7V");
  Touch("Sounds/.S9.R7V");
  Touch("Sounds/X.R7V");
  fs::create_directories("Sounds/S7.R7V");  // a folder is not listed
  Touch("Machines/beta.txt");
  Touch("Machines/Alpha.TXT");

  EXPECT_TRUE(platform::FileExists("SOUNDS\\S1.R7V"));
  EXPECT_TRUE(platform::FileExists("sounds/s1.r7v"));
  EXPECT_FALSE(platform::FileExists("SOUNDS\\S7.R7V"));
  EXPECT_FALSE(platform::FileExists("SOUNDS\\S2.R7V"));
  // The result holds the names as stored on disk, without the folder. Byte order would put S1
  // before s0, and .S9 is left out because the mask must match from the first character.
  EXPECT_EQ(platform::ListFiles("SOUNDS\\S*.R7V"), (TStringList{"s0.R7V", "S1.r7v"}));
  EXPECT_EQ(platform::ListFiles("Machines\\*.txt"), (TStringList{"Alpha.TXT", "beta.txt"}));
  EXPECT_TRUE(platform::ListFiles("NOWHERE\\*.txt").empty());

  TStringList names{"b", "_a", "A", "a", "Z"};
  platform::SortCaseInsensitive(names);
  // Underscore is 95, between Z (90) and a (97), so its place after Z shows that letters are
  // compared in upper case.
  EXPECT_EQ(names, (TStringList{"A", "a", "b", "Z", "_a"}));
}

TEST(Files, AtomicWriteReplacesAndCreatesFolders) {
  testsupport::TempDir dir;
  Touch("MACHINES/Star.CFG", "old");
  platform::WriteFileAtomic("machines\\STAR.cfg", platform::AsBytes("new"));
  EXPECT_EQ(platform::AsText(platform::ReadWholeFile("MACHINES\\STAR.CFG")), "new");
  EXPECT_FALSE(fs::exists("machines"));  // the existing folder was matched, not a new one made
  platform::WriteFileAtomic("NEW\\DIR\\F.TXT", platform::AsBytes("x"));
  EXPECT_TRUE(fs::is_regular_file("NEW/DIR/F.TXT"));
  // No temporary file and no second spelling of the name may remain beside the replaced file.
  for (const auto& e : fs::directory_iterator("MACHINES")) EXPECT_EQ(e.path().filename(), "Star.CFG");
  EXPECT_THROW(platform::ReadWholeFile("NOPE.TXT"), platform::FileError);
}

TEST(Checked, NarrowingArithmeticArraysAndRounding) {
  EXPECT_EQ(platform::CheckedNarrow<std::uint8_t>(255), 255);
  EXPECT_THROW(platform::CheckedNarrow<std::uint8_t>(256), platform::GameError);
  EXPECT_THROW(platform::CheckedNarrow<std::int16_t>(-40000), platform::GameError);
  EXPECT_THROW(platform::CheckedAdd<std::int32_t>(INT32_MAX, 1), platform::GameError);
  // The product is 2 to the 32nd, whose low 32 bits are zero, so a wrapped result would pass for a
  // valid 0.
  EXPECT_THROW(platform::CheckedMul<std::int32_t>(65536, 65536), platform::GameError);
  platform::CheckedArray<int, 91, 99> pays;
  pays[91] = 1;
  pays[99] = 9;
  EXPECT_EQ(pays[91] + pays[99], 10);
  EXPECT_THROW(pays[90], platform::GameError);
  EXPECT_THROW(pays[100], platform::GameError);
  // Halves go to the even neighbour: 1.5 and 2.5 both give 2.
  const struct { double in; std::int64_t out; } rounds[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
  for (const auto& r : rounds) EXPECT_EQ(platform::Round(r.in), r.out) << r.in;
  EXPECT_THROW(platform::Round(1e300), platform::GameError);
  const platform::GameError e("bad value \"x\"", "Machines\\A.txt", 12);
  EXPECT_STREQ(e.what(), "Machines\\A.txt, line 12: bad value \"x\"");
}

TEST(Random, RangeAndInjection) {
  platform::LcgRandom r(1);
  EXPECT_EQ(r.Next(0), 0);
  EXPECT_EQ(r.Next(-5), 0);
  for (int i = 0; i < 1000; ++i) {
    const auto v = r.Next(7);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 7);
  }
  // The first draw of Next(n) from seed 0 is the top of 1 * n.
  platform::LcgRandom zero(0);
  EXPECT_EQ(zero.Next(100), 0);
  EXPECT_EQ(zero.Seed(), 1u);
}

TEST(Cp1252, GermanLiteralsBecomeSingleBytes) {
  constexpr auto text = platform::Cp1252(u8"ZURÜCK ÄÖ €");
  // Three umlauts of two bytes and a three-byte euro sign make 16 bytes in UTF-8; here each
  // character takes one, which leaves 11.
  static_assert(text.View().size() == 11);
  EXPECT_EQ(static_cast<unsigned char>(text.View()[3]), 220);
  EXPECT_EQ(static_cast<unsigned char>(text.View()[7]), 196);
  EXPECT_EQ(static_cast<unsigned char>(text.View()[8]), 214);
  EXPECT_EQ(static_cast<unsigned char>(text.View()[10]), 0x80);
  EXPECT_EQ(platform::Cp1252ToUtf8(text.View()), "ZURÜCK ÄÖ €");
}

}  // namespace
