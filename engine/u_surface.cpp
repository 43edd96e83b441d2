/*
 * Turns each draw call into one call on the shared sprite object, after working out scale, source
 * rectangle and angle from the caller's figures. Init comes first and may leave no sprite; the
 * draw and device steps then return without effect. BeginDraw and EndDraw bracket a run of draws,
 * while OnLostDevice and OnResetDevice go before and after a device reset.
 */
#include "engine/u_surface.h"

#include "platform/d3dx_math.h"

namespace engine {

using namespace platform;

namespace {

// Pixels wanted over pixels present: 96 from a picture 64 wide gives 1.5. A size of zero or less
// gives the factor 0 instead of a division by zero.
float Factor(float wanted, int size) { return size > 0 ? wanted / static_cast<float>(size) : 0.0f; }

RECT ToRect(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

void TKWSpriteEngine::Init(const DevicePtr& device) {
  Sprite.reset();
  Device = device;
  // A failure is not reported to the caller: Sprite stays null while Device stays set, and
  // HasSprite tells the two cases apart.
  if (!device || FAILED(D3DXCreateSprite(device, Sprite))) Sprite.reset();
}

void TKWSpriteEngine::Release() {
  Sprite.reset();
  Device.reset();
}

void TKWSpriteEngine::OnLostDevice() {
  if (Sprite) Sprite->OnLostDevice();
}

void TKWSpriteEngine::OnResetDevice() {
  if (Sprite) Sprite->OnResetDevice();
}

void TKWSpriteEngine::BeginDraw() {
  if (Sprite) Sprite->Begin();
}

void TKWSpriteEngine::EndDraw() {
  if (Sprite) Sprite->End();
}

void TKWSpriteEngine::Draw(std::uint16_t x, std::uint16_t y, const TKWTexture& tex, D3DCOLOR color) {
  if (!Sprite) return;
  const D3DXVECTOR2 at(x, y);
  Sprite->Draw(tex.Texture, nullptr, nullptr, nullptr, 0.0f, &at, color);
}

void TKWSpriteEngine::DrawScaled(std::uint16_t x, std::uint16_t y, float w, float h, const TKWTexture& tex,
                                 bool asFactors, D3DCOLOR color) {
  if (!Sprite) return;
  const D3DXVECTOR2 scale = asFactors ? D3DXVECTOR2(w, h) : D3DXVECTOR2(Factor(w, tex.Width), Factor(h, tex.Height));
  const D3DXVECTOR2 at(x, y);
  Sprite->Draw(tex.Texture, nullptr, &scale, nullptr, 0.0f, &at, color);
}

void TKWSpriteEngine::DrawRect(std::uint16_t x, std::uint16_t y, const TRect& src, const TKWTexture& tex,
                               D3DCOLOR color) {
  if (!Sprite) return;
  const D3DXVECTOR2 at(x, y);
  const RECT r = ToRect(src);
  Sprite->Draw(tex.Texture, &r, nullptr, nullptr, 0.0f, &at, color);
}

void TKWSpriteEngine::DrawRectScaled(std::uint16_t x, std::uint16_t y, float w, float h, const TRect& src,
                                     const TKWTexture& tex, bool asFactors, D3DCOLOR color) {
  if (!Sprite) return;
  // The base is the source rectangle, not the whole picture: a glyph 16 wide drawn with w = 24
  // gets the factor 1.5.
  const D3DXVECTOR2 scale = asFactors ? D3DXVECTOR2(w, h)
                                      : D3DXVECTOR2(Factor(w, src.Width()), Factor(h, src.Height()));
  const D3DXVECTOR2 at(x, y);
  const RECT r = ToRect(src);
  Sprite->Draw(tex.Texture, &r, &scale, nullptr, 0.0f, &at, color);
}

void TKWSpriteEngine::DrawRectRotated(std::uint16_t x, std::uint16_t y, float w, float h, const TRect& src,
                                      const TKWTexture& tex, float angle, std::uint16_t cx, std::uint16_t cy,
                                      bool asFactors, D3DCOLOR color) {
  DrawRectRotatedSigned(x, y, w, h, src, tex, angle, cx, cy, 1, 0, asFactors, color);
}

void TKWSpriteEngine::DrawRectRotatedSigned(std::uint16_t x, std::uint16_t y, float w, float h, const TRect& src,
                                            const TKWTexture& tex, float angle, std::uint16_t cx, std::uint16_t cy,
                                            std::int8_t sign, int /*unused*/, bool asFactors, D3DCOLOR color) {
  if (!Sprite) return;
  D3DXVECTOR2 scale = asFactors ? D3DXVECTOR2(w, h)
                                : D3DXVECTOR2(Factor(w, src.Width()), Factor(h, src.Height()));
  // The sign falls on both axes, so -1 flips the picture both ways, which amounts to a half turn
  // and not to a mirror image.
  scale.x *= sign;
  scale.y *= sign;
  const D3DXVECTOR2 centre(cx, cy);
  const D3DXVECTOR2 at(x, y);
  const RECT r = ToRect(src);
  Sprite->Draw(tex.Texture, &r, &scale, &centre, D3DXToRadian(-angle), &at, color);
}

}  // namespace engine
