// The shipped font sets: four white bitmap fonts per set, set with FreeType
// from a free face, laid out on one page by the program's own row wrap, with
// the metrics file the program reads.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "screen/u_FontSet.h"
#include "tools/lib/datagen.h"
#include "tools/lib/picturegen_image.h"
#include "tools/lib/picturegen_preview.h"

namespace tools {
namespace {

using pic::Face;
using platform::Cp1252;

constexpr int kPageWidth = 1024;
constexpr int kPad = 2;  // transparent pixels on each side of a glyph cell

struct FontSpec {
  int pixelSize;      // largest size tried
  int maxHeight;      // cell height the rows of its layouts allow
  int maxWidth;       // the longest text must stay this narrow
  int tracking;       // extra pixels between letters
  std::vector<std::string> fit;  // longest texts set in this font
};

struct BuiltFont {
  std::vector<Face::Glyph> glyphs;
  std::vector<int> advance;
  int top = 0;      // ascent above the baseline in the cell
  int height = 0;   // cell height
  screen::TMenuFont font;
};

BuiltFont Build(const Face& face, int px, int tracking) {
  BuiltFont b;
  int descent = 0;
  for (int g = 0; g < screen::kGlyphCount; ++g) {
    b.glyphs.push_back(face.Render(pic::CodePoint(static_cast<unsigned char>(screen::GlyphChar(g))), px));
    const auto& gl = b.glyphs.back();
    b.advance.push_back(static_cast<int>(std::lround(gl.advance)) + tracking);
    b.top = std::max(b.top, gl.top);
    descent = std::max(descent, gl.mask.h - gl.top);
  }
  b.height = kPad + b.top + descent + kPad;
  int x = 0;
  for (int g = 0; g < screen::kGlyphCount; ++g) {
    b.font.GlyphEdge[g] = static_cast<std::uint16_t>(x);
    x += b.advance[static_cast<std::size_t>(g)] + 2 * kPad;
  }
  b.font.GlyphEdge[screen::kGlyphCount] = static_cast<std::uint16_t>(x);
  b.font.GlyphHeight = static_cast<std::int16_t>(b.height);
  b.font.Spacing = -2 * kPad;
  return b;
}

int Width(const BuiltFont& b, std::string_view text) {
  int w = 0;
  for (const char c : text) {
    const auto g = screen::CharToGlyph(c);
    if (g != screen::kNoGlyph) w += b.advance[g];
  }
  return w + 2 * kPad;
}

BuiltFont Fit(const Face& face, const FontSpec& spec) {
  for (int px = spec.pixelSize; px > 6; --px) {
    BuiltFont b = Build(face, px, spec.tracking);
    const bool narrow = std::all_of(spec.fit.begin(), spec.fit.end(),
                                    [&](const std::string& t) { return Width(b, t) <= spec.maxWidth; });
    if (narrow && b.height <= spec.maxHeight) return b;
  }
  throw platform::GameError("no font size fits");
}

struct SetSpec {
  std::string name;
  std::string face;
  std::vector<FontSpec> fonts;
};

std::vector<std::string> Texts(std::initializer_list<std::string_view> texts) {
  return {texts.begin(), texts.end()};
}

std::vector<SetSpec> Sets() {
  // The longest texts each font carries on the pages and game screens.
  const auto menu = Texts({Cp1252(u8"ZURÜCK ZUM HAUPTMENÜ").View(), "START \"QUENTARA DELUXE 7\"",
                           Cp1252(u8"SPIELAUTOMAT WÄHLEN").View()});
  const auto rows = Texts({Cp1252(u8"RETURN ODER AUF MÜNZE KLICKEN: EINSATZ ÄNDERN").View(),
                           "WAHRSCHEINLICHKEITSBERECHNUNGEN", Cp1252(u8"LAUTSTÄRKE HINTERGRUND: 100").View(),
                           "GELD EINWERFEN, UM WEITERZUSPIELEN..."});
  const auto hints = Texts({Cp1252(u8"ABER DESTO LANGSAMER WIRD DER PC. AUF ÄLTEREN SYSTEMEN DEAKTIVIEREN!").View(),
                            "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING WILL BECOME,",
                            Cp1252(u8"SOLLTEN SIE PROBLEME MIT DEN HOCHAUFLÖSENDEN TEXTUREN").View(),
                            "HINWEIS: JE DETAILLIERTER DIE OBJEKTE, DESTO LANGSAMER"});
  const auto stats = Texts({"VERSPIELT: $12345.67", "INSGESAMT: -$12345.67", "NEUE HISCORE!"});
  return {
      {"CLASSIC", "DejaVuSans-Bold.ttf",
       {{36, 50, 700, 1, menu}, {26, 35, 780, 0, rows}, {18, 24, 790, 0, hints}, {22, 29, 700, 0, stats}}},
      {"CONDENSED", "DejaVuSansCondensed-Bold.ttf",
       {{40, 50, 700, 1, menu}, {28, 35, 780, 0, rows}, {20, 24, 790, 0, hints}, {24, 29, 700, 0, stats}}},
  };
}

void BuildSet(const BuildContext& ctx, const SetSpec& set) {
  const Face face(pic::FontFile(set.face));
  std::vector<BuiltFont> fonts;
  for (const FontSpec& spec : set.fonts) fonts.push_back(Fit(face, spec));

  int rowHeight = 0;
  for (const auto& f : fonts) rowHeight = std::max(rowHeight, f.height + 2);
  int y = 1;
  for (auto& f : fonts) {
    const auto rows = screen::WrapRows(f.font, screen::kGlyphCount + 1, kPageWidth);
    if (!rows) throw platform::GameError("font strip does not fit the page");
    int count = 1;
    for (int r = 0; r < 4; ++r) count += (*rows)[r] != screen::kNoRow;
    f.font.StripY = static_cast<std::int16_t>(y);
    y += count * rowHeight;
  }
  const int pageHeight = (y + 3) / 4 * 4;

  // The metrics file, one number a line.
  platform::TStringList ofs;
  auto add = [&](long long v) { ofs.push_back(std::to_string(v)); };
  for (int i = 0; i < 5; ++i) add(0);  // StripX of fonts 0..3, one line not read
  add(100);                            // FontPercent
  add(rowHeight);
  add(3);                              // fonts 0..3
  add(-1);                             // the styles stay the program's own
  add(screen::kGlyphCount);            // edges 0..58
  add(0);
  for (const auto& f : fonts) {
    add(f.font.Spacing);
    add(0);
    add(f.font.GlyphHeight);
    add(f.font.StripY);
  }
  for (const auto& f : fonts)
    for (int e = 0; e <= screen::kGlyphCount; ++e) add(f.font.GlyphEdge[e]);
  add(0);  // GlyphTrim
  for (int i = 0; i < 4; ++i) add(0);

  // Read it back with the program's own reader and paint every glyph into
  // the cell the program will take it from.
  screen::TFontMetrics m = screen::CurrentFontMetrics();
  const std::string ofsName = "FONTS\\" + set.name + ".OFS";
  if (screen::ParseFontMetrics(ofs, kPageWidth, ofsName, m) != screen::TMetricsResult::Ok) {
    throw platform::GameError("generated metrics are unusable", ofsName);
  }
  screen::ApplyFontMetrics(m);
  pic::Image page(kPageWidth, pageHeight, {1, 1, 1, 0});
  for (int f = 0; f < 4; ++f) {
    const BuiltFont& bf = fonts[static_cast<std::size_t>(f)];
    for (int g = 0; g < screen::kGlyphCount; ++g) {
      const screen::TRect cell = screen::GlyphCell(g, f);
      const auto& gl = bf.glyphs[static_cast<std::size_t>(g)];
      const int ox = cell.Left + kPad + gl.left;
      const int oy = cell.Top + kPad + bf.top - gl.top;
      for (int yy = 0; yy < gl.mask.h; ++yy)
        for (int xx = 0; xx < gl.mask.w; ++xx) {
          const int px = ox + xx, py = oy + yy;
          if (px >= cell.Left && px < cell.Right && py >= cell.Top && py < cell.Bottom) {
            page.at(px, py).a = std::max(page.at(px, py).a, gl.mask.at(xx, yy));
          }
        }
    }
  }
  ctx.Write("FONTS\\" + set.name + ".R7P", page.Png());
  ctx.Write(ofsName, platform::JoinLines(ofs));
  pic::Image view(kPageWidth, pageHeight, pic::Hex(0x301838));
  for (int yy = 0; yy < pageHeight; ++yy)
    for (int xx = 0; xx < kPageWidth; ++xx) view.Blend(xx, yy, page.at(xx, yy), 1);
  pic::Preview("FONTS_" + set.name, view);
  ctx.Log("font set " + set.name + ": heights " + std::to_string(fonts[0].height) + ", " +
          std::to_string(fonts[1].height) + ", " + std::to_string(fonts[2].height) + ", " +
          std::to_string(fonts[3].height) + " on a " + std::to_string(kPageWidth) + "x" + std::to_string(pageHeight) +
          " page");
}

}  // namespace

void BuildFonts(const BuildContext& ctx) {
  platform::TStringList names;
  for (const SetSpec& set : Sets()) {
    BuildSet(ctx, set);
    names.push_back(set.name);
  }
  ctx.Write("FONTS.TXT", platform::JoinLines(names));
  // The data tool leaves the program's defaults as it found them.
  screen::SetDefaultLineStyles();
}

}  // namespace tools
