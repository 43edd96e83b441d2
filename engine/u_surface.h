// The sprite drawer: every 2D picture (backgrounds, transitions, glyphs of the
// bitmap font, the cursor) is a textured quad drawn through one sprite object,
// scaled, then rotated about a centre, then moved, and colour-modulated.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/u_texture.h"
#include "platform/d3d8.h"
#include "platform/d3d8_types.h"
#include "platform/d3dx_sprite.h"
#include "platform/window.h"

namespace engine {

using platform::D3DCOLOR;
using platform::TRect;  // source rectangles: left, top, right, bottom

class TKWSpriteEngine {
 public:
  void Init(const platform::DevicePtr& device);
  void Release();
  void OnLostDevice();
  void OnResetDevice();
  void BeginDraw();
  void EndDraw();

  void Draw(std::uint16_t x, std::uint16_t y, const TKWTexture& tex, D3DCOLOR color);
  void DrawScaled(std::uint16_t x, std::uint16_t y, float w, float h, const TKWTexture& tex, bool asFactors,
                  D3DCOLOR color);
  void DrawRect(std::uint16_t x, std::uint16_t y, const TRect& src, const TKWTexture& tex, D3DCOLOR color);
  void DrawRectScaled(std::uint16_t x, std::uint16_t y, float w, float h, const TRect& src, const TKWTexture& tex,
                      bool asFactors, D3DCOLOR color);
  // Rotated by -angle degrees about (cx, cy).
  void DrawRectRotated(std::uint16_t x, std::uint16_t y, float w, float h, const TRect& src, const TKWTexture& tex,
                       float angle, std::uint16_t cx, std::uint16_t cy, bool asFactors, D3DCOLOR color);
  void DrawRectRotatedSigned(std::uint16_t x, std::uint16_t y, float w, float h, const TRect& src,
                             const TKWTexture& tex, float angle, std::uint16_t cx, std::uint16_t cy,
                             std::int8_t sign, int unused, bool asFactors, D3DCOLOR color);

  bool HasSprite() const { return Sprite != nullptr; }

  platform::SpritePtr Sprite;  // null when it could not be made
  platform::DevicePtr Device;
};

}  // namespace engine
