/*
 * Rasterises one font face into a single texture and draws text as tinted sprites cut from it.
 * Create does all the FreeType work: it loads a glyph for each byte from 32 up, packs the bitmaps
 * into a page of fixed width, copies them into the texture's alpha and then makes the sprite. The
 * FreeType objects end with that call; TextWidth and DrawText need only the stored metrics and
 * rectangles, indexed by the raw bytes of the text.
 */
#include "platform/simple_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/cp1252.h"

namespace platform {

namespace {

struct LibraryCloser {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F, so the other bytes are their own code
// points: 0xE9 stays U+00E9. Create skips a byte whose result is 0.
char32_t CodePointOf(unsigned byte) {
  if (byte >= 0x80 && byte < 0xA0) return detail::kCp1252High[byte - 0x80];
  return byte;
}

constexpr int kPageWidth = 256;

}  // namespace

HRESULT SimpleFont::Create(DevicePtr device, int pixelHeight, std::unique_ptr<SimpleFont>& font,
                           const std::string& facePath) {
  font.reset();
  if (!device || pixelHeight <= 0 || pixelHeight > 256) return D3DERR_INVALIDCALL;
  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) return E_FAIL;
  // Declared before the face so that it is destroyed after it: FT_Done_FreeType also frees the
  // library's faces, and FT_Done_Face must not run on a freed one.
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> lib(rawLib);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(lib.get(), facePath.c_str(), 0, &rawFace) != 0) return E_FAIL;
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelHeight)) != 0) return E_FAIL;

  std::unique_ptr<SimpleFont> made(new SimpleFont());
  // FreeType metrics are in 1/64 pixel. Adding 63 rounds the ascender up: 912 (14.25 pixels) gives
  // 975 >> 6 = 15. The descender is negative below the baseline, hence the sign change.
  const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descender = static_cast<int>(-face->size->metrics.descender >> 6);
  made->lineHeight_ = ascender + descender;

  // Shelf-pack the bitmaps of the bytes 32..255 into one coverage page.
  struct Bitmap {
    int width = 0, rows = 0;
    std::vector<std::uint8_t> coverage;
  };
  std::array<Bitmap, 256> bitmaps;
  int penX = 1, penY = 1, shelf = 0;
  for (unsigned byte = 32; byte < 256; ++byte) {
    const char32_t cp = CodePointOf(byte);
    if (cp == 0) continue;
    if (FT_Load_Char(face.get(), cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    Glyph& g = made->glyphs_[byte];
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    // bitmap_top counts upwards from the baseline; with an ascender of 15, a bitmap_top of 11
    // starts the glyph 4 pixels below the line's top.
    g.top = ascender - slot->bitmap_top;
    Bitmap& b = bitmaps[byte];
    b.width = static_cast<int>(slot->bitmap.width);
    b.rows = static_cast<int>(slot->bitmap.rows);
    // Blanks and bitmaps too wide for the page keep their advance but an empty source, so DrawText
    // moves the pen and draws nothing.
    if (b.width == 0 || b.rows == 0 || b.width > kPageWidth - 2) continue;
    b.coverage.resize(static_cast<std::size_t>(b.width) * b.rows);
    // The next FT_Load_Char overwrites the slot, so the pixels are copied now, row by row because
    // pitch may exceed the width.
    for (int y = 0; y < b.rows; ++y) {
      std::memcpy(&b.coverage[static_cast<std::size_t>(y) * b.width], slot->bitmap.buffer + y * slot->bitmap.pitch,
                  static_cast<std::size_t>(b.width));
    }
    // Starts a new shelf below the tallest glyph of this one. At penX 250 a glyph 8 wide needs 259
    // columns, so it moves to column 1. The spare pixel keeps neighbouring glyphs apart.
    if (penX + b.width + 1 > kPageWidth) {
      penX = 1;
      penY += shelf + 1;
      shelf = 0;
    }
    g.source = {penX, penY, penX + b.width, penY + b.rows};
    penX += b.width + 1;
    shelf = std::max(shelf, b.rows);
  }
  const int pageHeight = penY + shelf + 1;

  HRESULT hr = device->CreateTexture(kPageWidth, static_cast<UINT>(pageHeight), 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, made->page_);
  if (FAILED(hr)) return hr;
  D3DLOCKED_RECT locked;
  hr = made->page_->LockRect(0, locked, 0);
  if (FAILED(hr)) return hr;
  auto* bits = static_cast<std::uint8_t*>(locked.pBits);
  for (int y = 0; y < pageHeight; ++y) {  // white, alpha = coverage
    std::uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    for (int x = 0; x < kPageWidth; ++x) {
      row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
      row[x * 4 + 3] = 0;
    }
  }
  for (unsigned byte = 32; byte < 256; ++byte) {
    const Bitmap& b = bitmaps[byte];
    const RECT& r = made->glyphs_[byte].source;
    if (b.coverage.empty()) continue;
    for (int y = 0; y < b.rows; ++y) {
      std::uint8_t* row = bits + static_cast<std::ptrdiff_t>(r.top + y) * locked.Pitch;
      for (int x = 0; x < b.width; ++x) row[(r.left + x) * 4 + 3] = b.coverage[static_cast<std::size_t>(y) * b.width + x];
    }
  }
  hr = made->page_->UnlockRect(0);
  if (FAILED(hr)) return hr;
  hr = D3DXCreateSprite(std::move(device), made->sprite_);
  if (FAILED(hr)) return hr;
  // Handed over only here, so each earlier failure leaves the caller's font null.
  font = std::move(made);
  return D3D_OK;
}

int SimpleFont::TextWidth(std::string_view text) const {
  int width = 0;
  for (const char ch : text) width += glyphs_[static_cast<unsigned char>(ch)].advance;
  return width;
}

HRESULT SimpleFont::DrawText(int x, int y, std::string_view text, D3DCOLOR color) {
  sprite_->Begin();
  int pen = x;
  for (const char ch : text) {
    const Glyph& g = glyphs_[static_cast<unsigned char>(ch)];
    if (g.source.right > g.source.left) {
      const D3DXVECTOR2 at{static_cast<float>(pen + g.left), static_cast<float>(y + g.top)};
      sprite_->Draw(page_, &g.source, nullptr, nullptr, 0.0f, &at, color);
    }
    pen += g.advance;
  }
  return sprite_->End();
}

}  // namespace platform
