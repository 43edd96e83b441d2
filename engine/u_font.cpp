#include "engine/u_font.h"

namespace platform {
class ID3DXFont {};
}  // namespace platform

namespace engine {

TSimpleFont::TSimpleFont() = default;
TSimpleFont::~TSimpleFont() = default;
void TSimpleFont::Init(const platform::DevicePtr& device) { Device = device; }
void TSimpleFont::DrawText(int, int, std::string_view, platform::D3DCOLOR) {}
void TSimpleFont::OnLostDevice() {}
void TSimpleFont::OnResetDevice() {}
void TSimpleFont::Release() {
  D3DFont.reset();
  Device.reset();
}

}  // namespace engine
