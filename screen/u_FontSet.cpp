#include "screen/u_FontSet.h"

#include <algorithm>
#include <string>

#include "engine/u_Encrypt.h"
#include "platform/line_numbers.h"
#include "screen/u_Numbers.h"
#include "screen/u_Shared.h"

namespace screen {
namespace {

using platform::GameError;
using platform::Round;

// Reads the metrics lines in order, naming the file and line in every error.
class MetricsReader {
 public:
  // Holds the list by reference, so the list must outlive the reader; the file name is copied.
  MetricsReader(const platform::TStringList& lines, std::string_view file) : lines_(lines), file_(file) {}

  std::optional<std::int64_t> Raw(std::size_t line) const {
    return ParseInteger(platform::RequiredLine(lines_, line, file_));
  }
  std::int64_t Number(std::size_t line, std::int64_t lo, std::int64_t hi) const {
    return platform::IntegerOnLine(lines_, line, file_, lo, hi);
  }

 private:
  const platform::TStringList& lines_;
  std::string file_;
};

constexpr std::int64_t kI16Min = -32768;
constexpr std::int64_t kI16Max = 32767;

}  // namespace

// Adds each glyph's cell plus Spacing, rounded one by one, then takes off the Spacing after the
// last glyph: cells of 10 and 12 with Spacing 2 at scale 1 give 12 + 14 - 2 = 24.
std::int32_t TextWidth(std::string_view text, int font) {
  const TMenuFont& f = MenuFonts[font];
  if (text.empty()) return 0;
  std::int64_t w = 0;
  for (const char c : text) {
    const std::uint8_t g = CharToGlyph(c);
    if (g == kNoGlyph) continue;
    const int cell = f.GlyphEdge[g + 1] - f.GlyphEdge[g];
    w += Round(static_cast<double>(cell + f.Spacing) * FontScaleX);
  }
  // With a positive Spacing, a text without any drawable glyph stays at 0 instead of going
  // negative.
  if (f.Spacing < w) w -= Round(static_cast<double>(f.Spacing) * FontScaleX);
  return platform::CheckedNarrow<std::int32_t>(w, "text width");
}

// Glyph edges count along one unbroken strip, so the row has to be found first and its start
// subtracted. With a row start of 250, the glyph from 250 to 262 lands at StripX, one
// FontRowHeight below StripY.
TRect GlyphCell(int glyph, int font) {
  const TMenuFont& f = MenuFonts[font];
  const TRowStarts& rows = FontRowStart[font];
  const std::uint16_t right = f.GlyphEdge[glyph + 1];
  std::int32_t dx = f.StripX;
  std::int32_t dy = 0;
  for (int k = 3; k >= 0; --k) {
    // Searching from the last row down finds the lowest row that applies. The strict test leaves a
    // glyph ending exactly at a row start on the row before, and kNoRow is never below a 16-bit
    // edge, so unused rows drop out.
    if (rows[k] < right) {
      dx = f.StripX - rows[k];
      dy = (k + 1) * FontRowHeight;
      break;
    }
  }
  TRect r;
  r.Left = f.GlyphEdge[glyph] + dx;
  r.Top = f.StripY + dy;
  r.Right = std::max(r.Left, right + dx - GlyphTrim);  // a trim wider than the cell leaves it empty
  r.Bottom = f.StripY + dy + f.GlyphHeight;
  return r;
}

// Starts a new row at the left edge of the first glyph that would pass the page width. With a page
// of 256 and edges 240, 250, 262, the second glyph ends past 256, so a row starts at 250 and the
// next break comes past 506.
std::optional<TRowStarts> WrapRows(const TMenuFont& font, int edgeCount, std::int32_t pageWidth) {
  TRowStarts rows;
  rows.Fill(kNoRow);
  std::int64_t start = 0;
  int r = 0;
  for (int e = 0; e + 1 < edgeCount; ++e) {
    const std::uint16_t left = font.GlyphEdge[e];
    const std::uint16_t right = font.GlyphEdge[e + 1];
    // Edges past the last glyph's right edge belong to no glyph: any value goes.
    if (e < kGlyphCount && right < left) return std::nullopt;
    if (right > start + pageWidth) {
      if (r == 4) return std::nullopt;  // a sixth row
      start = left;
      rows[r++] = left;
    }
  }
  return rows;
}

TFontMetrics CurrentFontMetrics() {
  TFontMetrics m;
  m.Fonts = MenuFonts;
  m.RowStarts = FontRowStart;
  m.Styles = LineStyles;
  m.RowHeight = FontRowHeight;
  m.Percent = FontPercent;
  m.Trim = GlyphTrim;
  m.Kerning = FontKerning;
  return m;
}

TMetricsResult ParseFontMetrics(const platform::TStringList& lines, std::int32_t pageWidth,
                                std::string_view fileName, TFontMetrics& m) {
  const MetricsReader in(lines, fileName);
  const int n = static_cast<int>(in.Number(7, 0, 3));
  const auto mRaw = in.Number(8, kI16Min, 5);
  const int styles = mRaw < 0 ? 0 : static_cast<int>(mRaw) + 1;
  const auto kRaw = in.Number(9, kI16Min, kMaxGlyphEdge);
  const int edges = kRaw < 0 ? 0 : static_cast<int>(kRaw) + 1;
  in.Number(10, kI16Min, kI16Max);  // reserved
  for (int i = 0; i <= n; ++i) m.Fonts[i].StripX = static_cast<std::int16_t>(in.Number(static_cast<std::size_t>(i), kI16Min, kI16Max));
  const auto percent = in.Raw(5);
  // Only text that is no number falls back to 100 percent; a number out of range makes this call
  // throw.
  if (percent && (*percent < 0 || *percent > 65535)) in.Number(5, 0, 65535);  // reports the range
  m.Percent = percent ? static_cast<std::uint16_t>(*percent) : 100;
  m.RowHeight = static_cast<std::uint16_t>(in.Number(6, 0, 65535));
  std::size_t line = 11;
  for (int i = 0; i <= n; ++i) {
    TMenuFont& f = m.Fonts[i];
    f.Spacing = static_cast<std::int16_t>(in.Number(line++, kI16Min, kI16Max));
    // The value is unused, but reading it moves on to the next line and still demands a number.
    in.Number(line++, kI16Min, kI16Max);  // reserved
    f.GlyphHeight = static_cast<std::int16_t>(in.Number(line++, kI16Min, kI16Max));
    f.StripY = static_cast<std::int16_t>(in.Number(line++, kI16Min, kI16Max));
  }
  for (int j = 0; j < styles; ++j) {
    TLineStyle& s = m.Styles[j];
    s.HoverLevel = static_cast<std::uint8_t>(in.Number(line++, 0, 255));
    s.IdleLevel = static_cast<std::uint8_t>(in.Number(line++, 0, 255));
    s.FadeInRate = static_cast<std::int32_t>(in.Number(line++, 0, 2147483647));
    s.FadeOutRate = static_cast<std::int32_t>(in.Number(line++, 0, 2147483647));
    // Colours are 0x00RRGGBB; anything above the 24 colour bits is dropped.
    s.IdleColour = static_cast<std::uint32_t>(in.Number(line++, 0, 2147483647)) & 0xFFFFFFu;
    s.HoverColour = static_cast<std::uint32_t>(in.Number(line++, 0, 2147483647)) & 0xFFFFFFu;
  }
  for (int i = 0; i <= n; ++i) {
    for (int e = 0; e < edges; ++e) {
      m.Fonts[i].GlyphEdge[e] = static_cast<std::uint16_t>(in.Number(line++, 0, 65535));
    }
  }
  m.Trim = static_cast<std::uint8_t>(in.Number(line++, 0, 255));
  for (int i = 0; i <= n; ++i) m.Kerning[i] = static_cast<std::int8_t>(in.Number(line++, -128, 127));

  // Every glyph needs both its edges; the strips must fit five rows.
  if (edges < kGlyphCount + 1) return TMetricsResult::Unusable;
  for (int i = 0; i <= n; ++i) {
    const auto rows = WrapRows(m.Fonts[i], edges, pageWidth);
    if (!rows) return TMetricsResult::Unusable;
    m.RowStarts[i] = *rows;
  }
  return TMetricsResult::Ok;
}

// The scale update comes last because it reads the FontPercent set just above.
void ApplyFontMetrics(const TFontMetrics& m) {
  MenuFonts = m.Fonts;
  FontRowStart = m.RowStarts;
  LineStyles = m.Styles;
  FontRowHeight = m.RowHeight;
  FontPercent = m.Percent;
  GlyphTrim = m.Trim;
  FontKerning = m.Kerning;
  UpdateFontScale();
}

// 80 percent at a display scale of 1.25 gives 1.0, at which DrawGlyphCell takes its unscaled path.
void UpdateFontScale() {
  FontScaleX = static_cast<float>(FontPercent * static_cast<double>(ScaleX) / 100.0);
  FontScaleY = static_cast<float>(FontPercent * static_cast<double>(ScaleY) / 100.0);
}

namespace {

// Why a set failed, or nothing once it has loaded.
using TProblem = std::optional<std::string>;

// A path built from a name in FONTS.TXT, as a message shows it.
std::string Shown(std::string_view path) { return platform::QuoteValue(path, platform::kShownPathLength); }

TProblem TryLoadFontSet(std::uint8_t index, IFontPageLoader& pages) {
  if (!platform::FileExists("FONTS.TXT")) return "FONTS.TXT is missing";
  platform::TStringList list;
  engine::Encryptor.LoadList("FONTS.TXT", engine::kModeUnscramble, list, engine::FileKey, false, true);
  if (list.empty()) return "FONTS.TXT names no font set";
  if (index >= list.size()) index = static_cast<std::uint8_t>(std::min<std::size_t>(list.size() - 1, 255));
  FontSetList = list;
  const std::string name(TrimBlanks(list[index]));
  if (name.empty()) return "FONTS.TXT, line " + std::to_string(index + 1) + ": no font set name";
  const std::string page = "FONTS\\" + name + ".R7P";
  if (!platform::FileExists(page)) return Shown(page) + " is missing";
  const auto width = pages.Prepare(page);
  if (!width) return Shown(page) + " cannot be read as a picture";

  const std::string metricsFile = "FONTS\\" + name + ".OFS";
  TFontMetrics m = CurrentFontMetrics();
  try {
    platform::TStringList lines;
    engine::Encryptor.LoadList(metricsFile, engine::kModeUnscramble, lines, engine::FileKey, false, true);
    if (ParseFontMetrics(lines, *width, metricsFile, m) != TMetricsResult::Ok) {
      return Shown(metricsFile) + ": the glyph edges do not fit the font page";
    }
  } catch (const GameError& e) {
    const std::string line = e.Line() > 0 ? ", line " + std::to_string(e.Line()) : std::string();
    return Shown(metricsFile) + line + ": " + e.Message();
  }
  pages.Commit();
  FontPageWidth = *width;
  ApplyFontMetrics(m);
  FontIndex = index;  // only a loaded set is named, so the settings keep the set on screen
  return std::nullopt;
}

}  // namespace

bool LoadFontSet(std::uint8_t index, IFontPageLoader& pages, std::string* problem) {
  const TProblem why = TryLoadFontSet(index, pages);
  if (why && problem != nullptr) *problem = *why;
  return !why;
}

}  // namespace screen
