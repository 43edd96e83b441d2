// Screen-space sprites: textured quads drawn through the device with
// pre-transformed vertices (pixel coordinates, y down). Each sprite is
// scaled, then rotated by its angle about the rotation centre, then moved by
// its translation; its texture is modulated by the colour and alpha blended
// (source alpha / inverse source alpha), without depth test or depth writes,
// clamped and linearly filtered. Begin saves the 3D state that a batch
// changes and End puts it back.
#pragma once

#include <array>
#include <memory>

#include "platform/d3d8.h"
#include "platform/d3dx_math.h"
#include "platform/d3dx_texture.h"

namespace platform {

class ID3DXSprite {
 public:
  virtual ~ID3DXSprite() = default;
  // A Begin inside a batch, and an End outside one, do nothing.
  virtual HRESULT Begin() = 0;
  virtual HRESULT End() = 0;
  // source null: the whole texture. scaling null: 1, 1. rotationCenter null:
  // 0, 0 (in scaled pixels from the sprite's top-left corner). rotation in
  // radians, positive turns clockwise on the screen. A draw outside a batch
  // makes its own.
  virtual HRESULT Draw(const TexturePtr& texture, const RECT* source, const D3DXVECTOR2* scaling,
                       const D3DXVECTOR2* rotationCenter, float rotation, const D3DXVECTOR2* translation,
                       D3DCOLOR color) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

using SpritePtr = std::unique_ptr<ID3DXSprite>;

HRESULT D3DXCreateSprite(DevicePtr device, SpritePtr& sprite);

// The four corners (top-left, top-right, bottom-left, bottom-right) of a
// w x h sprite after scale, rotation about the centre and translation.
std::array<D3DXVECTOR2, 4> SpriteCorners(float w, float h, const D3DXVECTOR2* scaling,
                                         const D3DXVECTOR2* rotationCenter, float rotation,
                                         const D3DXVECTOR2* translation);

}  // namespace platform
