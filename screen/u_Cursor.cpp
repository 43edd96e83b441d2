#include "screen/u_Cursor.h"

#include <algorithm>

#include "engine/kw_engine.h"
#include "engine/u_surface.h"
#include "state/u_Variables.h"

namespace screen {

TCursor Cursor;

namespace {

class EngineCursorSprites final : public ICursorSprites {
 public:
  void Draw(std::uint16_t x, std::uint16_t y, std::uint32_t colour) override {
    engine::Engine->Sprites->Draw(x, y, shell::CursorPicture, colour);
  }
  void DrawScaled(std::uint16_t x, std::uint16_t y, float scaleX, float scaleY, std::uint32_t colour) override {
    engine::Engine->Sprites->DrawScaled(x, y, scaleX, scaleY, shell::CursorPicture, true, colour);
  }
};

// Clamps before the cast, which would otherwise wrap: pointer X 2 with DX -5 gives -3, drawn at 0
// instead of 65533.
std::uint16_t ScreenCoordinate(std::int32_t v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 65535)); }

}  // namespace

void TCursor::Draw(ICursorSprites& sprites, std::int8_t DX, std::int8_t DY, float Scale, std::uint32_t Colour) {
  const std::uint16_t x = ScreenCoordinate(shell::MouseState.X + DX);
  const std::uint16_t y = ScreenCoordinate(shell::MouseState.Y + DY);
  if (Scale == 1.0f) {
    sprites.Draw(x, y, Colour);
  } else {
    sprites.DrawScaled(x, y, Scale, Scale, Colour);
  }
}

void TCursor::Draw(std::int8_t DX, std::int8_t DY, float Scale, std::uint32_t Colour) {
  // The adapter dereferences both pointers without a check, so they are tested here first.
  if (engine::Engine == nullptr || !engine::Engine->Sprites) return;
  EngineCursorSprites sprites;
  Draw(sprites, DX, DY, Scale, Colour);
}

}  // namespace screen
