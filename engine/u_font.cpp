#include "engine/u_font.h"

#include <cstdlib>

namespace engine {

void TSimpleFont::Init(const platform::DevicePtr& device) {
  D3DFont.reset();
  Device = device;
  if (!device) return;
  // A negative height is the character height; DejaVu Sans stands in for the face.
  if (platform::FAILED(platform::SimpleFont::Create(device, std::abs(FontHeight), D3DFont))) D3DFont.reset();
}

void TSimpleFont::DrawText(int x, int y, std::string_view text, platform::D3DCOLOR color) {
  if (D3DFont) D3DFont->DrawText(x, y, text, color);
}

void TSimpleFont::OnLostDevice() {
  if (D3DFont) D3DFont->OnLostDevice();
}

void TSimpleFont::OnResetDevice() {
  if (D3DFont) D3DFont->OnResetDevice();
}

void TSimpleFont::Release() {
  D3DFont.reset();
  Device.reset();
}

}  // namespace engine
