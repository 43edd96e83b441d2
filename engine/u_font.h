// The small system font of the frame counter: one line of text at a point.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d8.h"
#include "platform/simple_font.h"

namespace engine {

class TSimpleFont {
 public:
  void Init(const platform::DevicePtr& device);
  // Text is Windows-1252 bytes; drawn left-aligned with its top-left at (x, y).
  void DrawText(int x, int y, std::string_view text, platform::D3DCOLOR color);
  void OnLostDevice();
  void OnResetDevice();
  void Release();

  std::unique_ptr<platform::SimpleFont> D3DFont;  // null when it could not be made
  platform::DevicePtr Device;
  std::string FaceName = "Verdana";
  int FontHeight = -12;
};

}  // namespace engine
