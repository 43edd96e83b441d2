// The drawn mouse cursor: the cursor picture at the pointer position, the
// last sprite of the menu and game frames' batch.
#pragma once

#include <cstdint>

namespace screen {

// What the cursor needs of the sprites: the cursor picture at a point.
class ICursorSprites {
 public:
  virtual ~ICursorSprites() = default;
  virtual void Draw(std::uint16_t x, std::uint16_t y, std::uint32_t colour) = 0;
  virtual void DrawScaled(std::uint16_t x, std::uint16_t y, float scaleX, float scaleY, std::uint32_t colour) = 0;
};

class TCursor {
 public:
  // At the pointer moved by (DX, DY) screen pixels, never left of or above
  // the screen; the picture scaled by Scale unless it is exactly 1.
  void Draw(std::int8_t DX, std::int8_t DY, float Scale, std::uint32_t Colour);
  void Draw(ICursorSprites& sprites, std::int8_t DX, std::int8_t DY, float Scale, std::uint32_t Colour);
};

extern TCursor Cursor;

}  // namespace screen
