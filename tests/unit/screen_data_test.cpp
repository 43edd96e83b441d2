// The shipped font sets and pictures of the data set in the build tree: the
// program's own readers take them, the glyphs sit in their cells, the fonts
// fit the layouts, and the pictures are what the pages need.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/u_Encrypt.h"
#include "platform/cp1252.h"
#include "screen/u_FontSet.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "tests/support/data_picture.h"
#include "tests/support/shipped_data.h"
#include "tools/lib/menu_panels.h"

namespace {

using namespace screen;
using platform::Cp1252;

using Picture = testsupport::DataPicture;
std::optional<Picture> Decode(std::string_view gamePath) { return testsupport::DecodeDataPicture(gamePath); }

class DecodingPages : public IFontPageLoader {
 public:
  std::optional<std::int32_t> Prepare(std::string_view gamePath) override {
    page = Decode(gamePath);
    if (!page) return std::nullopt;
    return page->w;
  }
  void Commit() override {}
  std::optional<Picture> page;
};

// The longest hints of the menu pages, in both languages; font 2 must carry
// each of them within the 800 reference pixels of the layout.
const std::string kLongHints[] = {
    Cp1252(u8"ABER DESTO LANGSAMER WIRD DER PC. AUF ÄLTEREN SYSTEMEN DEAKTIVIEREN!").Str(),
    "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING WILL BECOME,",
    Cp1252(u8"JE HÖHER DER WERT, DESTO BESSER WERDEN DIE KANTEN GEGLÄTTET,").Str(),
    "BUT THE THE PC BECOMES SLOWER. DEACTIVATE ON OLDER SYSTEMS!",
    Cp1252(u8"WIRD DER PC. WÄHLEN SIE NIEDRIG AUF LANGSAMEN SYSTEMEN!").Str(),
    "HINWEIS: JE DETAILLIERTER DIE OBJEKTE, DESTO LANGSAMER",
    Cp1252(u8"SOLLTEN SIE PROBLEME MIT DEN HOCHAUFLÖSENDEN TEXTUREN").Str(),
    "SETUP LANGUAGE, GRAPHICS, SYSTEM- AND GAME-PARAMETERS",
    "LEFT MOUSEBUTTON DARKER - RIGHT MOUSEBUTTON BRIGHTER",
    "EINSTELLUNGEN AM SYSTEM (SPRACHWAHL ETC.) VORNEHMEN",
    "LINKE MAUSTASTE DUNKLER - RECHTE MAUSTASTE HELLER",
    "SPRACHE-, GRAFIK-, SYSTEM- UND SPIELEINSTELLUNGEN",
    Cp1252(u8"LAUTSTÄRKE DER HINTERGRUNDGERÄUSCHE EINSTELLEN").Str(),
    Cp1252(u8"HABEN, WÄHLEN SIE BITTE DIE NIEDRIGE AUFLÖSUNG!").Str(),
    Cp1252(u8"QUENTARA VERLASSEN UND ZURÜCK ZUM DESKTOP").Str(),
};

// The widest texts of the pages and game screens, by the font they are set in.
struct FontText {
  int font;
  std::string text;
};
const FontText kLongLines[] = {
    {0, Cp1252(u8"ZURÜCK ZUM HAUPTMENÜ").Str()},
    {0, "STARTE \"CROWN JEWELS\" /C: 12"},
    {0, "SYSTEM-EINSTELLUNGEN"},
    {0, Cp1252(u8"SPIELAUTOMAT WÄHLEN").Str()},
    {0, Cp1252(u8"ZURÜCK ZUM DESKTOP").Str()},
    {1, "ESC: RETURN TO SLOTMACHINE CHOICE"},
    {1, Cp1252(u8"ESC: ZURÜCK ZUR AUTOMATENWAHL").Str()},
    {1, "WAHRSCHEINLICHKEITSBERECHNUNGEN"},
    {1, Cp1252(u8"RETURN ODER AUF MÜNZE KLICKEN: EINSATZ ÄNDERN").Str()},
    {1, "SPACE ODER HEBEL ANKLICKEN: SPIEL STARTEN"},
    {1, Cp1252(u8"SPACE: START / STOP-TASTEN DRÜCKEN").Str()},
    {1, "GELD EINWERFEN, UM WEITERZUSPIELEN..."},
    {1, Cp1252(u8"CHOOSE LANGUAGE / WÄHLE SPRACHE:").Str()},
    {1, Cp1252(u8"LAUTSTÄRKE HINTERGRUND: 100").Str()},
    {1, "BILDSCHIRM: 32 BIT 2560 X 1600"},
    {1, "ERGEBNIS GESAMT:              1234.56 %"},
    {2, Cp1252(u8" ZU ERHÖHEN. SOBALD SIE SICH DAS GELD").Str()},
    {2, Cp1252(u8" MÖGLICH ZU GEWINNEN, UM IHRE PUNKE").Str()},
    {2, "KLICKEN SIE MIT DER MAUSTASTE AUF DIE"},
    {3, "INSGESAMT: -$12345.67"},
    {3, "HISCORE: $12345.67"},
};

bool AllDrawn(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return CharToGlyph(c) != kNoGlyph; });
}

class ShippedData : public testsupport::ShippedDataTest {};

TEST_F(ShippedData, BothFontSetsLoadAndFitTheLayouts) {
  platform::TStringList sets;
  engine::Encryptor.LoadList("FONTS.TXT", engine::kModeUnscramble, sets, engine::FileKey, false, true);
  ASSERT_EQ(sets.size(), 2u);  // two sets, so that the graphics page offers the choice
  for (std::uint8_t index = 0; index < 2; ++index) {
    DecodingPages pages;
    ASSERT_TRUE(LoadFontSet(index, pages)) << sets[index];
    const Picture& page = *pages.page;
    EXPECT_EQ(FontPercent, 100);
    EXPECT_EQ(LineStyles[1], kDefaultLineStyles[1]);  // the program's own styles stay
    for (int f = 0; f < 4; ++f) {
      for (int g = 0; g < kGlyphCount; ++g) {
        const TRect c = GlyphCell(g, f);
        ASSERT_GE(c.Left, 0);
        ASSERT_GE(c.Top, 0);
        ASSERT_LE(c.Right, page.w) << sets[index] << " font " << f << " glyph " << g;
        ASSERT_LE(c.Bottom, page.h);
        int ink = 0;
        for (int y = c.Top; y < c.Bottom; ++y)
          for (int x = c.Left; x < c.Right; ++x) {
            ink += page.Alpha(x, y) > 128;
            EXPECT_EQ(page.Channel(x, y, 0), 255);  // white: the line colour tints it
          }
        if (g == CharToGlyph(' ')) {
          EXPECT_EQ(ink, 0);
        } else {
          EXPECT_GT(ink, 3) << sets[index] << " font " << f << " glyph " << g;
        }
        // Nothing of the glyph spills out of its cell's rows.
        if (c.Top > 0) {
          for (int x = c.Left; x < c.Right; ++x) EXPECT_LE(page.Alpha(x, c.Top - 1), 200);
        }
      }
    }
    // Font 0 for rows 60 apart, font 1 for 40, font 3 for 30; the longest
    // German hint fits 800 pixels in font 2.
    EXPECT_LE(MenuFonts[0].GlyphHeight, 55);
    EXPECT_LE(MenuFonts[1].GlyphHeight, 38);
    EXPECT_LE(MenuFonts[3].GlyphHeight, 30);
    for (const std::string& hint : kLongHints) {
      EXPECT_TRUE(AllDrawn(hint)) << hint;
      HintPanel.Text[3] = hint;
      ParseHintPlacement("3-2,");
      EXPECT_LE(HintPanel.Width[3], 800) << sets[index] << ": " << hint;
      EXPECT_GE(HintPanel.X[3], 0) << sets[index] << ": " << hint;
    }
    for (const auto& [font, text] : kLongLines) {
      EXPECT_TRUE(AllDrawn(text)) << text;
      MenuLines[1].Text = text;
      ParseLinePlacement(std::string("1-") + static_cast<char>('0' + font) + "0,");
      EXPECT_LE(MenuLines[1].Width, 800) << sets[index] << " font " << font << ": " << text;
      EXPECT_GE(MenuLines[1].X, 0) << sets[index] << " font " << font << ": " << text;
    }
  }
}

TEST_F(ShippedData, PicturesOfTheMenusAndSlides) {
  for (const char* name : {"DEFAULT", "G-1", "G-2", "G-49", "G-99", "LANGUAGE", "SPLASH", "SPLASHB", "SPLASH1",
                           "SPLASH2", "SPLASH3", "NEUTRAL", "000WAL"}) {
    const auto p = Decode("GRAPHICS\\" + std::string(name) + ".R7G");
    ASSERT_TRUE(p) << name;
    EXPECT_EQ(p->w * 3, p->h * 4) << name << " is not 4:3";
    if (std::string_view(name) != "G-49") {
      EXPECT_EQ(p->Alpha(p->w / 2, p->h / 3), 255) << name;
    }
  }
  // The chooser lets the machine through its middle but not its top.
  const auto chooser = Decode("GRAPHICS\\G-49.R7G");
  EXPECT_EQ(chooser->Alpha(chooser->w / 2, chooser->h * 332 / 600), 0);
  EXPECT_EQ(chooser->Alpha(chooser->w / 2, chooser->h * 40 / 600), 255);
  // The loading bar fills the rectangle the progress cover shrinks over.
  const auto splash = Decode("GRAPHICS\\SPLASH.R7G");
  for (const int rx : {366, 560, 752}) {
    const int x = splash->w * rx / 800, y = splash->h * 515 / 600;
    EXPECT_GT(splash->Channel(x, y, 0), 200) << rx;  // bright gold
    EXPECT_GT(splash->Channel(x, y, 1), 100) << rx;
  }
  // The cursor: an arrow with its tip at the top-left corner.
  const auto cursor = Decode("GRAPHICS\\CURSOR.R7P");
  ASSERT_TRUE(cursor);
  EXPECT_GT(cursor->Alpha(1, 1), 200);
  EXPECT_EQ(cursor->Alpha(cursor->w - 1, 0), 0);
  EXPECT_EQ(cursor->Alpha(cursor->w - 1, cursor->h - 1), 0);
}

// The hint panel's three rows run over the bottom band of every page
// picture: the gold frame round the picture leaves them clear.
TEST_F(ShippedData, ThePageFrameLeavesTheHintRowsClear) {
  for (const char* name : {"DEFAULT", "G-1", "G-2", "G-99", "LANGUAGE"}) {
    const auto p = Decode("GRAPHICS\\" + std::string(name) + ".R7G");
    ASSERT_TRUE(p) << name;
    const tools::TPicturePanels* panels = tools::FindPanels(std::string(name) + ".R7G");
    ASSERT_NE(panels, nullptr) << name;
    const tools::TPanelRect band = panels->Bottom();
    ASSERT_FALSE(band.Empty()) << name;
    int gold = 0;
    // Inside the band, clear of its own fine edge and rounded corners.
    for (int ry = band.y0 + 4; ry <= band.y1 - 4; ++ry)
      for (int rx = band.x0 + 14; rx <= band.x1 - 14; ++rx) {
        const int x = p->w * rx / 800, y = p->h * ry / 600;
        const int r = p->Channel(x, y, 0), g = p->Channel(x, y, 1), b = p->Channel(x, y, 2);
        if (r >= 60 && g >= 40 && r - b >= 35) ++gold;  // also dimmed by the band
      }
    EXPECT_EQ(gold, 0) << name << ": the frame's gold runs through the hint rows";
  }
}

}  // namespace
