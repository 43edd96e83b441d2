#include "engine/u_surface.h"

namespace platform {
class ID3DXSprite {};
}  // namespace platform

namespace engine {

TKWSpriteEngine::TKWSpriteEngine() = default;
TKWSpriteEngine::~TKWSpriteEngine() = default;
void TKWSpriteEngine::Init(const platform::DevicePtr& device) { Device = device; }
void TKWSpriteEngine::Release() {
  Sprite.reset();
  Device.reset();
}
void TKWSpriteEngine::OnLostDevice() {}
void TKWSpriteEngine::OnResetDevice() {}
void TKWSpriteEngine::BeginDraw() {}
void TKWSpriteEngine::EndDraw() {}
void TKWSpriteEngine::Draw(std::uint16_t, std::uint16_t, const TKWTexture&, D3DCOLOR) {}
void TKWSpriteEngine::DrawScaled(std::uint16_t, std::uint16_t, float, float, const TKWTexture&, bool, D3DCOLOR) {}
void TKWSpriteEngine::DrawRect(std::uint16_t, std::uint16_t, const TRect&, const TKWTexture&, D3DCOLOR) {}
void TKWSpriteEngine::DrawRectScaled(std::uint16_t, std::uint16_t, float, float, const TRect&, const TKWTexture&,
                                     bool, D3DCOLOR) {}
void TKWSpriteEngine::DrawRectRotated(std::uint16_t, std::uint16_t, float, float, const TRect&, const TKWTexture&,
                                      float, std::uint16_t, std::uint16_t, bool, D3DCOLOR) {}
void TKWSpriteEngine::DrawRectRotatedSigned(std::uint16_t, std::uint16_t, float, float, const TRect&,
                                            const TKWTexture&, float, std::uint16_t, std::uint16_t, std::int8_t, int,
                                            bool, D3DCOLOR) {}

}  // namespace engine
