// The bitmap font set: one page picture holding the glyph strips of up to four
// menu fonts, and its metrics file. "FONTS.TXT" names the sets; FONTS\{name}.R7P
// is the page and FONTS\{name}.OFS the metrics (one decimal number a line).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/u_texture.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/window.h"
#include "screen/u_MenuLines.h"

namespace screen {

inline constexpr int kGlyphCount = 58;        // glyphs of every font
inline constexpr int kMaxGlyphEdge = 60;      // edges 0..60 are stored
inline constexpr int kFontSlots = 4;          // menu fonts 0..3
inline constexpr std::uint8_t kNoGlyph = 255;
inline constexpr std::uint16_t kNoRow = 0xFFFF;

struct TMenuFont {
  platform::CheckedArray<std::uint16_t, 0, kMaxGlyphEdge> GlyphEdge;  // glyph g spans [g, g+1)
  std::int16_t GlyphHeight = 0;
  std::int16_t Spacing = 0;  // added to every advance, trimmed once from a text width
  std::int16_t StripX = 0;   // page x where every row of the strip begins
  std::int16_t StripY = 0;   // page y of the strip's first row
  friend constexpr bool operator==(const TMenuFont&, const TMenuFont&) = default;
};

using TRowStarts = platform::CheckedArray<std::uint16_t, 0, 3>;

// The loaded font set.
inline platform::CheckedArray<TMenuFont, 0, kFontSlots - 1> MenuFonts;
inline platform::CheckedArray<TRowStarts, 0, kFontSlots - 1> FontRowStart;  // strip x of rows 1..4
inline std::uint16_t FontRowHeight = 0;
inline std::uint16_t FontPercent = 0;
inline std::uint8_t GlyphTrim = 0;
inline platform::CheckedArray<std::int8_t, 0, kFontSlots - 1> FontKerning;
inline std::int32_t FontPageWidth = 0;   // width of the font page picture
inline platform::TStringList FontSetList;  // names read from FONTS.TXT

// Source rectangles on a page: left, top, right, bottom.
using TRect = platform::TRect;

// The font page picture of the loaded set.
inline engine::TKWTexture FontTexture;

// Glyph 0..57 of a Windows-1252 character, kNoGlyph for every other code.
constexpr std::uint8_t CharToGlyph(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= '0' && u <= '9') return static_cast<std::uint8_t>(u - '0');
  if (u >= 'A' && u <= 'Z') return static_cast<std::uint8_t>(u - 'A' + 10);
  switch (u) {
    case ' ': return 36;
    case '!': return 37;
    case '"': return 38;
    case '$': return 39;
    case '%': return 40;
    case '&': return 41;
    case '(': return 42;
    case ')': return 43;
    case '+': return 44;
    case ',': return 45;
    case '-': return 46;
    case '.': return 47;
    case '/': return 48;
    case ':': return 49;
    case '<': return 50;
    case '>': return 51;
    case '?': return 52;
    case '@': return 53;
    case '_': return 54;
    case 196: return 55;  // A with diaeresis
    case 214: return 56;  // O with diaeresis
    case 220: return 57;  // U with diaeresis
    default: return kNoGlyph;
  }
}

// The character drawn by glyph g (the inverse of CharToGlyph).
constexpr char GlyphChar(int g) {
  constexpr std::string_view kChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ !\"$%&()+,-./:<>?@_\xC4\xD6\xDC";
  return kChars[static_cast<std::size_t>(g)];
}

// Width in pixels of a text in menu font 0..3 at the current FontScaleX.
std::int32_t TextWidth(std::string_view text, int font);

// Source rectangle of glyph g of font f on the font page.
TRect GlyphCell(int glyph, int font);

// Strip x where each wrapped row 1..4 of a strip begins, for a page of the
// given width; nothing when the strip needs more than five rows or a glyph's
// edges (0 to 58) run backwards. Edges past 58 belong to no glyph.
std::optional<TRowStarts> WrapRows(const TMenuFont& font, int edgeCount, std::int32_t pageWidth);

// Everything a metrics file sets, applied over the values already loaded.
struct TFontMetrics {
  platform::CheckedArray<TMenuFont, 0, kFontSlots - 1> Fonts;
  platform::CheckedArray<TRowStarts, 0, kFontSlots - 1> RowStarts;
  TLineStyles Styles;
  std::uint16_t RowHeight = 0;
  std::uint16_t Percent = 0;
  std::uint8_t Trim = 0;
  platform::CheckedArray<std::int8_t, 0, kFontSlots - 1> Kerning;
};

enum class TMetricsResult { Ok, Unusable };

// The loaded set's values, as the base a metrics file is read over.
TFontMetrics CurrentFontMetrics();
// Reads a metrics file (its lines) over base for a page of pageWidth pixels.
// A missing line, a line that is no number or a value out of range raises a
// GameError naming the file and line; a strip that needs a sixth row, fewer
// edges than the 58 glyphs need, or edges that run backwards give Unusable.
TMetricsResult ParseFontMetrics(const platform::TStringList& lines, std::int32_t pageWidth,
                                std::string_view fileName, TFontMetrics& base);
void ApplyFontMetrics(const TFontMetrics& m);
// FontScaleX and FontScaleY from FontPercent and the current display scales.
void UpdateFontScale();

// The font page picture of a set, decoded before the set replaces the old one.
class IFontPageLoader {
 public:
  virtual ~IFontPageLoader() = default;
  // Decodes the picture; its width in pixels, or nothing when it is unreadable.
  virtual std::optional<std::int32_t> Prepare(std::string_view gamePath) = 0;
  // Makes the prepared picture the font page.
  virtual void Commit() = 0;
};

// Loads entry index of FONTS.TXT (clamped to the last entry) and sets
// FontIndex to it. False when the list is missing or empty, the name is empty,
// the page is missing or unreadable, or the metrics are damaged or unusable;
// the previous set and FontIndex then stay as they were, and problem (when
// given) names the file and what is wrong with it.
bool LoadFontSet(std::uint8_t index, IFontPageLoader& pages, std::string* problem = nullptr);
// The same with the page loaded as a texture into FontTexture.
bool LoadFontSet(std::uint8_t index, std::string* problem = nullptr);

}  // namespace screen
