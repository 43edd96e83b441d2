// Drawing of the text lines and the hint panel glyph by glyph from the font
// page, and of the frame counter in the engine's simple font. Called inside
// the frame's sprite batch (the frame counter after it).
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/u_FontSet.h"

namespace screen {

// What the drawing needs of the engine: the sprite batch with the font page
// as texture, the simple font and the frame-rate counter.
class ITextSprites {
 public:
  virtual ~ITextSprites() = default;
  // A cell of the font page at (x, y), unscaled.
  virtual void DrawGlyph(std::int32_t x, std::int32_t y, const TRect& cell, std::uint32_t colour) = 0;
  // A cell of the font page at (x, y), scaled by the factors.
  virtual void DrawGlyphScaled(std::int32_t x, std::int32_t y, float scaleX, float scaleY, const TRect& cell,
                               std::uint32_t colour) = 0;
  virtual void DrawSimpleText(std::int32_t x, std::int32_t y, std::string_view text, std::uint32_t colour) = 0;
  // Counts one frame; the frames per second last published.
  virtual std::int32_t GetFps() = 0;
};

// The text drawing on the engine's sprites, font page and simple font.
class TEngineTextSprites : public ITextSprites {
 public:
  void DrawGlyph(std::int32_t x, std::int32_t y, const TRect& cell, std::uint32_t colour) override;
  void DrawGlyphScaled(std::int32_t x, std::int32_t y, float scaleX, float scaleY, const TRect& cell,
                       std::uint32_t colour) override;
  void DrawSimpleText(std::int32_t x, std::int32_t y, std::string_view text, std::uint32_t colour) override;
  std::int32_t GetFps() override;
};

// Every line 1..MenuLineCount with a Style above 0, in the colour of its
// override or style and the alpha of its glow; at most DrawLength characters
// and never more than the text holds.
void DrawLines(ITextSprites& sprites);
// The three hint slots while HintGlow is above 0.
void DrawHintPanel(ITextSprites& sprites);
// "FPS: " and the count, a dark red copy one pixel right of the red one.
void DrawFps(ITextSprites& sprites);

// The same on the engine's sprites and simple font.
void DrawLines();
void DrawHintPanel();
void DrawFps();

}  // namespace screen
