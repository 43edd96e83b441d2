/*
 * Turns menu lines and hint slots into glyph sprites and prints the frame rate. Lines and hints
 * each get one colour from GlyphColour and share DrawText, which walks the characters, takes each
 * source cell from GlyphCell and advances the pen. The font metrics and scales are read from
 * globals at every call, so they must be loaded before the first draw.
 */
#include "screen/u_DrawLines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/checked.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"

namespace screen {
namespace {

using platform::Round;

// Replaces the top byte of the colour: with FadeAlpha 1 a glow of 128 turns 0x00FF8000 into
// 0x80FF8000, while any other FadeAlpha gives 0xFFFF8000.
std::uint32_t GlyphColour(std::uint32_t colour, float glow, const TLineStyle& style) {
  const std::int64_t alpha = style.FadeAlpha == 1 ? std::min<std::int64_t>(std::abs(Round(glow)), 255) : 255;
  return (colour & 0xFFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24);
}

void DrawGlyphCell(ITextSprites& sprites, std::int64_t x, std::int64_t y, const TRect& cell, std::uint32_t colour) {
  // Screen positions are 16-bit unsigned; a glyph outside them is left out.
  if (x < 0 || y < 0 || x > 65535 || y > 65535) return;
  if (FontScaleY == 1.0f) {
    sprites.DrawGlyph(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), cell, colour);
  } else {
    sprites.DrawGlyphScaled(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), FontScaleX, FontScaleY, cell,
                            colour);
  }
}

void DrawText(ITextSprites& sprites, std::string_view text, std::int64_t length, int font, std::int32_t x,
              std::int32_t y, std::int32_t letterSpacing, std::uint32_t colour) {
  const TMenuFont& f = MenuFonts[font];
  // GlyphTrim comes off the advance because GlyphCell cuts the same amount from the cell's right
  // edge.
  const std::int32_t perGlyph = f.Spacing - GlyphTrim + FontKerning[font] + letterSpacing;
  // A negative length becomes 0 and draws nothing.
  const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(text.size())));
  std::int64_t adv = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t g = CharToGlyph(text[i]);
    if (g == kNoGlyph) continue;
    DrawGlyphCell(sprites, x + adv, y, GlyphCell(g, font), colour);
    // Rounded per glyph, so the pen stays on whole pixels: a 12 pixel cell with perGlyph 1 at
    // scale 2 advances 26.
    adv += Round(static_cast<double>(f.GlyphEdge[g + 1] - f.GlyphEdge[g] + perGlyph) * FontScaleX);
  }
}

}  // namespace

void DrawLines(ITextSprites& sprites) {
  const int count = std::min<int>(MenuLineCount, kLineCount);
  for (int b = 1; b <= count; ++b) {
    const TLine& line = MenuLines[b];
    if (line.Style == 0) continue;
    const TLineStyle& style = LineStyles[line.HighlightStyle];
    const std::uint32_t c = line.ColourOverride != kStyleColour ? line.ColourOverride : LineColour(b);
    DrawText(sprites, line.Text, std::min(line.DrawLength, 255), line.Font, line.X, line.Y, line.LetterSpacing,
             GlyphColour(c, line.Glow, style));
  }
}

void DrawHintPanel(ITextSprites& sprites) {
  const THint& h = HintPanel;
  // The negated test also returns for a NaN glow.
  if (!(h.HintGlow > 0.0f)) return;
  const TLineStyle& style = LineStyles[h.HintStyle];
  for (int s = 1; s <= 3; ++s) {
    if (h.Length[s] == 0) continue;
    DrawText(sprites, h.Text[s], std::min<int>(h.Length[s], 255), h.Font[s], h.X[s], h.Y[s], 0,
             GlyphColour(h.Colour[s], h.HintGlow, style));
  }
}

void DrawFps(ITextSprites& sprites) {
  sprites.DrawSimpleText(2, 10, "FPS: " + std::to_string(sprites.GetFps()), 0xFF400000u);
  // Drawn second so that the red text covers the dark copy.
  sprites.DrawSimpleText(1, 10, "FPS: " + std::to_string(sprites.GetFps()), 0xFFFF0000u);
}

}  // namespace screen
