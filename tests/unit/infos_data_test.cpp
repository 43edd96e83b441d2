// The shipped info pages: three colours, then full sub-pages of eight lines
// in the info line format, drawn in the menu glyphs, each line within 780
// reference pixels in font 1 of both font sets; the manual names every key.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/u_Encrypt.h"
#include "platform/numbers.h"
#include "screen/u_FontSet.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "tests/support/shipped_data.h"

namespace {

using namespace screen;

// Lets the font set load without a graphics device: it descrambles the page picture and reports
// only the width from its header, without decoding pixels or making a texture.
class DecodedPageWidth : public IFontPageLoader {
 public:
  std::optional<std::int32_t> Prepare(std::string_view gamePath) override {
    const auto bytes = engine::LoadScrambledFile(gamePath);
    int w = 0, h = 0, n = 0;
    // A file that is empty or not a picture makes stb return 0, which is passed on as no width.
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) == 0) return std::nullopt;
    return w;
  }
  void Commit() override {}
};

platform::TStringList Info(std::string_view name) {
  platform::TStringList lines;
  engine::Encryptor.LoadList("INFOS\\" + std::string(name) + ".TXT", engine::kModeUnscramble, lines, engine::FileKey,
                             false, true);
  return lines;
}

// The order matters: neighbours are the two languages of one page, and the format test compares
// entries k and k + 1 for equal length.
constexpr const char* kInfos[] = {"PROGRAM0", "PROGRAM1", "MANUAL0", "MANUAL1", "CREDITS0", "CREDITS1"};

class ShippedInfos : public testsupport::ShippedDataTest {};

TEST_F(ShippedInfos, FilesHaveTheInfoFormat) {
  for (const char* name : kInfos) {
    SCOPED_TRACE(name);
    const auto lines = Info(name);
    // Three colours and at least one sub-page of eight lines. Stopping here also keeps the
    // unsigned subtraction below from wrapping on a short file.
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ((lines.size() - 3) % 8, 0u) << "sub-pages of eight lines";
    for (std::size_t i = 0; i < 3; ++i) {
      const auto colour = platform::ParseInteger(lines[i]);
      ASSERT_TRUE(colour) << lines[i];
      EXPECT_GE(*colour, 0);
      EXPECT_LE(*colour, 0xFFFFFF);
    }
    for (std::size_t i = 3; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      // Must stop the test, since the three prefix characters are read by index and substr(3)
      // throws on a shorter line.
      ASSERT_GE(l.size(), 3u) << "line " << i;
      EXPECT_TRUE(l[0] == '-' || (l[0] >= 'A' && l[0] <= 'Z')) << l;
      EXPECT_NE(std::string("12345").find(l[1]), std::string::npos) << l;
      EXPECT_EQ(l[2], ' ') << l;
      for (const char c : l.substr(3)) EXPECT_NE(CharToGlyph(c), kNoGlyph) << l;
      if ((i - 3) % 8 == 0) {
        EXPECT_EQ(l[1], '1') << "a title in colour 1 starts each sub-page: " << l;
      }
      if (std::string_view(name).starts_with("PROGRAM") && (i - 3) % 8 == 3) {
        EXPECT_EQ(l.size(), 3u) << "the version takes the fourth line of each sub-page: " << l;
      }
    }
  }
  // Both languages have the same sub-pages.
  for (std::size_t k = 0; k < std::size(kInfos); k += 2) EXPECT_EQ(Info(kInfos[k]).size(), Info(kInfos[k + 1]).size());
}

TEST_F(ShippedInfos, EveryLineFitsInFontOneOfBothSets) {
  for (std::uint8_t set = 0; set < 2; ++set) {
    DecodedPageWidth pages;
    // Asserted so that no line is measured with the widths of the set loaded before.
    ASSERT_TRUE(LoadFontSet(set, pages));
    for (const char* name : kInfos) {
      const auto lines = Info(name);
      for (std::size_t i = 3; i < lines.size(); ++i) {
        // The text goes in without its three-character prefix, and before the placement call,
        // which works out the width from it.
        MenuLines[1].Text = lines[i].substr(3);
        ParseLinePlacement("1-10,");
        EXPECT_LE(MenuLines[1].Width, 780) << "set " << int(set) << " " << name << ": " << lines[i];
      }
    }
  }
}

TEST_F(ShippedInfos, TheManualNamesEveryKey) {
  for (const char* name : {"MANUAL0", "MANUAL1"}) {
    std::string all;
    // The line breaks keep a key name from being found across the end of one line and the start of
    // the next.
    for (const auto& l : Info(name)) all += l + "\n";
    for (const char* key : {"F1-F5", "F9", "F12", "SPACE", "RETURN", "ESC", "CURSOR", "BILD HOCH", "PAGE UP",
                            "RAD", "WHEEL", "SHIFT+I"}) {
      // MANUAL1 is the German text. Each manual skips the two names that belong to the other
      // language, so ten of the twelve are looked for in each.
      const bool german = std::string_view(name) == "MANUAL1";
      const std::string_view k = key;
      if ((k == "PAGE UP" || k == "WHEEL") && german) continue;
      if ((k == "BILD HOCH" || k == "RAD") && !german) continue;
      EXPECT_NE(all.find(key), std::string::npos) << name << " lacks " << key;
    }
  }
}

}  // namespace
