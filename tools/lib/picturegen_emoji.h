// Colour emoji for the machines' symbols: the fixed-size colour strike of
// Noto Color Emoji (FreeType, FT_LOAD_COLOR, premultiplied BGRA), scaled down
// with a box filter to the size asked for.
#pragma once

#include <cstdint>
#include <memory>

#include "tools/lib/picturegen_image.h"

namespace tools::pic {

class EmojiFont {
 public:
  // GameError naming the package when the font is not installed.
  EmojiFont();
  ~EmojiFont();
  EmojiFont(const EmojiFont&) = delete;
  EmojiFont& operator=(const EmojiFont&) = delete;
  // The glyph in a size x size picture with straight alpha, transparent around.
  Image Render(std::uint32_t codePoint, int size) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Draws src into the rectangle (x, y, w, h) of dst, sampled bilinearly,
// source-over, its alpha scaled by alpha.
void Stamp(Image& dst, const Image& src, float x, float y, float w, float h, float alpha = 1.0f);
// Sample of src at (u, v) in 0..1 (bilinear, straight alpha).
Rgba SampleBilinear(const Image& src, float u, float v);

}  // namespace tools::pic
