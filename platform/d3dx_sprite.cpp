/*
 * Draws textured, tinted rectangles straight in screen coordinates through a Direct3D 8 style
 * device. Begin saves the device state it is about to change and applies the sprite state; End
 * puts the saved state back. Draw works out the four corners with SpriteCorners and sends them as
 * a two-triangle strip, opening and closing its own Begin and End pair when none is active.
 * Batching draws between one Begin and one End therefore avoids a full save and restore for each
 * sprite.
 */
#include "platform/d3dx_sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Handed to the device as raw bytes, so field order and size must match kFvfScreenVertex: 16 bytes
// of position, 4 of colour and 8 of texture coordinates.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

// Save, Apply and Restore all walk this table, and the saved array takes its size from it, so a
// state added here is saved and restored without further changes.
constexpr std::pair<D3DRENDERSTATETYPE, DWORD> kSpriteRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, 1},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_ALPHATESTENABLE, 0},
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, 0},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_LIGHTING, 0},
    {D3DRS_FOGENABLE, 0},
    {D3DRS_STENCILENABLE, 0},
    {D3DRS_COLORWRITEENABLE, 0xF},
};

// Texture and vertex colour are multiplied, so opaque white leaves the texture as it is and the
// colour's alpha fades it. Clamping stops filtering from wrapping in texels from the opposite
// edge.
constexpr std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> kSpriteStage0States[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE},
    {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP},
    {D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP},
    {D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
    {D3DTSS_MINFILTER, D3DTEXF_LINEAR},
    {D3DTSS_MIPFILTER, D3DTEXF_NONE},
    {D3DTSS_TEXCOORDINDEX, 0},
    {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
};

// Ends the texture cascade after stage 0, so a second texture left bound by other drawing has no
// effect.
constexpr std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> kSpriteStage1States[] = {
    {D3DTSS_COLOROP, D3DTOP_DISABLE},
    {D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

class Sprite final : public ID3DXSprite {
 public:
  explicit Sprite(DevicePtr device) : device_(std::move(device)) {}
  // Destroying a sprite in the middle of a batch still gives the device its earlier state back.
  ~Sprite() override { End(); }

  HRESULT Begin() override {
    // A nested Begin must not save again, or the sprite's own states would overwrite the caller's
    // saved ones. Begins are not counted: the first End closes the batch.
    if (active_) return D3D_OK;
    Save();
    Apply();
    active_ = true;
    return D3D_OK;
  }

  HRESULT End() override {
    if (!active_) return D3D_OK;
    active_ = false;
    Restore();
    return D3D_OK;
  }

  HRESULT Draw(const TexturePtr& texture, const RECT* source, const D3DXVECTOR2* scaling,
               const D3DXVECTOR2* rotationCenter, float rotation, const D3DXVECTOR2* translation,
               D3DCOLOR color) override {
    if (!texture) return D3DERR_INVALIDCALL;
    const TextureSize size = GetTextureSize(texture.get());
    if (size.width == 0 || size.height == 0) return D3DERR_INVALIDCALL;
    RECT r{0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)};
    // The rectangle is used as given, without clipping to the texture. Its size also sets the
    // unscaled size on screen.
    if (source) r = *source;
    const float w = static_cast<float>(r.right - r.left);
    const float h = static_cast<float>(r.bottom - r.top);
    const auto corners = SpriteCorners(w, h, scaling, rotationCenter, rotation, translation);
    const float tw = static_cast<float>(size.width), th = static_cast<float>(size.height);
    // Texture coordinates are fractions of the whole texture: left 16 and right 48 on a width of
    // 64 give 0.25 and 0.75.
    const float u0 = static_cast<float>(r.left) / tw, u1 = static_cast<float>(r.right) / tw;
    const float v0 = static_cast<float>(r.top) / th, v1 = static_cast<float>(r.bottom) / th;
    // Strip order is top left, top right, bottom left, bottom right. An rhw of 1 marks positions
    // already in screen space, without perspective.
    const ScreenVertex quad[4] = {
        {corners[0].x, corners[0].y, 0.0f, 1.0f, color, u0, v0},
        {corners[1].x, corners[1].y, 0.0f, 1.0f, color, u1, v0},
        {corners[2].x, corners[2].y, 0.0f, 1.0f, color, u0, v1},
        {corners[3].x, corners[3].y, 0.0f, 1.0f, color, u1, v1},
    };
    const bool own = !active_;
    if (own) Begin();
    // Must follow Begin, since Save records the texture bound to stage 0 and would otherwise take
    // this one for the caller's.
    device_->SetTexture(0, texture);
    const HRESULT hr =
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, std::as_bytes(std::span(quad)), sizeof(ScreenVertex));
    if (own) End();
    return hr;
  }

  // Ends any open batch, which also releases the references to the saved texture and vertex
  // buffer. Drawing after the reset starts from a fresh Begin.
  HRESULT OnLostDevice() override { return End(); }
  HRESULT OnResetDevice() override { return D3D_OK; }

 private:
  void Save() {
    for (std::size_t i = 0; i < std::size(kSpriteRenderStates); ++i) {
      device_->GetRenderState(kSpriteRenderStates[i].first, savedRender_[i]);
    }
    for (std::size_t i = 0; i < std::size(kSpriteStage0States); ++i) {
      device_->GetTextureStageState(0, kSpriteStage0States[i].first, savedStage0_[i]);
    }
    for (std::size_t i = 0; i < std::size(kSpriteStage1States); ++i) {
      device_->GetTextureStageState(1, kSpriteStage1States[i].first, savedStage1_[i]);
    }
    device_->GetTexture(0, savedTexture_);
    device_->GetVertexShader(savedFvf_);
    // Apply does not touch stream 0, but drawing from user memory in Direct3D 8 leaves it unset,
    // so it is saved too.
    device_->GetStreamSource(0, savedStream_, savedStride_);
  }

  void Apply() {
    for (const auto& [state, value] : kSpriteRenderStates) device_->SetRenderState(state, value);
    for (const auto& [type, value] : kSpriteStage0States) device_->SetTextureStageState(0, type, value);
    for (const auto& [type, value] : kSpriteStage1States) device_->SetTextureStageState(1, type, value);
    device_->SetVertexShader(kFvfScreenVertex);
  }

  void Restore() {
    for (std::size_t i = 0; i < std::size(kSpriteRenderStates); ++i) {
      device_->SetRenderState(kSpriteRenderStates[i].first, savedRender_[i]);
    }
    for (std::size_t i = 0; i < std::size(kSpriteStage0States); ++i) {
      device_->SetTextureStageState(0, kSpriteStage0States[i].first, savedStage0_[i]);
    }
    for (std::size_t i = 0; i < std::size(kSpriteStage1States); ++i) {
      device_->SetTextureStageState(1, kSpriteStage1States[i].first, savedStage1_[i]);
    }
    device_->SetTexture(0, std::move(savedTexture_));
    // A saved value of 0 is not passed back, so the sprite's vertex format then stays selected.
    if (savedFvf_ != 0) device_->SetVertexShader(savedFvf_);
    device_->SetStreamSource(0, std::move(savedStream_), savedStride_);
    // Leaves both members empty, so the sprite holds no references to the caller's resources
    // between batches.
    savedTexture_.reset();
    savedStream_.reset();
  }

  DevicePtr device_;
  // True from Begin to End; the saved values below describe the caller's state only during that
  // time.
  bool active_ = false;
  // Entry i belongs to entry i of the matching table, as in the two arrays that follow.
  std::array<DWORD, std::size(kSpriteRenderStates)> savedRender_{};
  std::array<DWORD, std::size(kSpriteStage0States)> savedStage0_{};
  std::array<DWORD, std::size(kSpriteStage1States)> savedStage1_{};
  TexturePtr savedTexture_;
  DWORD savedFvf_ = 0;
  VertexBufferPtr savedStream_;
  UINT savedStride_ = 0;
};

}  // namespace

std::array<D3DXVECTOR2, 4> SpriteCorners(float w, float h, const D3DXVECTOR2* scaling,
                                         const D3DXVECTOR2* rotationCenter, float rotation,
                                         const D3DXVECTOR2* translation) {
  const D3DXVECTOR2 s = scaling ? *scaling : D3DXVECTOR2{1, 1};
  const D3DXVECTOR2 c = rotationCenter ? *rotationCenter : D3DXVECTOR2{0, 0};
  const D3DXVECTOR2 t = translation ? *translation : D3DXVECTOR2{0, 0};
  const float cs = std::cos(rotation), sn = std::sin(rotation);
  std::array<D3DXVECTOR2, 4> out{D3DXVECTOR2{0, 0}, {w, 0}, {0, h}, {w, h}};
  for (auto& p : out) {
    // Scaling comes before the centre is subtracted, so the rotation centre is measured in scaled
    // pixels. For a 10 by 10 sprite with scale 2, centre (10, 10) and a 90 degree turn, corner (0,
    // 0) becomes (-10, -10), turns to (10, -10) and lands at (20, 0). With y pointing down, that
    // is clockwise.
    const float x = p.x * s.x - c.x, y = p.y * s.y - c.y;
    p = {x * cs - y * sn + c.x + t.x, x * sn + y * cs + c.y + t.y};
  }
  return out;
}

HRESULT D3DXCreateSprite(DevicePtr device, SpritePtr& sprite) {
  // Cleared first, so a failed call leaves the caller with an empty pointer and not an old sprite.
  sprite.reset();
  if (!device) return D3DERR_INVALIDCALL;
  sprite = std::make_unique<Sprite>(std::move(device));
  return D3D_OK;
}

}  // namespace platform
