// A small system font for plain status text such as the frame counter:
// one face rasterised by FreeType into a glyph page, drawn glyph by glyph as
// sprites through the device.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d8.h"
#include "platform/d3dx_sprite.h"

namespace platform {

inline constexpr const char* kSimpleFontFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class SimpleFont {
 public:
  // pixelHeight is the character (em) height in pixels. Fails (font stays
  // null) when the face cannot be read or the glyph page not made.
  static HRESULT Create(DevicePtr device, int pixelHeight, std::unique_ptr<SimpleFont>& font,
                        const std::string& facePath = kSimpleFontFace);

  // Text in Windows-1252 bytes, top-left corner of the line at (x, y),
  // left-aligned, in color (alpha included).
  HRESULT DrawText(int x, int y, std::string_view text, D3DCOLOR color);
  // Width in pixels of the line, and the height of a line.
  int TextWidth(std::string_view text) const;
  int LineHeight() const { return lineHeight_; }

  HRESULT OnLostDevice() { return sprite_->OnLostDevice(); }
  HRESULT OnResetDevice() { return sprite_->OnResetDevice(); }

 private:
  struct Glyph {
    RECT source{};  // in the glyph page; empty for blanks
    int left = 0;   // offset of the bitmap from the pen
    int top = 0;    // offset of the bitmap from the line's top
    int advance = 0;
  };

  SimpleFont() = default;

  SpritePtr sprite_;
  TexturePtr page_;
  std::array<Glyph, 256> glyphs_{};
  int lineHeight_ = 0;
};

}  // namespace platform
