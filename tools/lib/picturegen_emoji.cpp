/*
 * Draws colour emoji from the installed Noto font and places pictures, scaled, on other pictures.
 * EmojiFont keeps one FreeType face open for its lifetime; Render loads a glyph's bitmap and
 * box-filters it into a square Image. Stamp then maps target pixels back into a source and reads
 * them through SampleBilinear. Both filters weight colour by alpha and divide it out at the end,
 * so an Image holds plain, unmultiplied colour.
 */
#include "tools/lib/picturegen_emoji.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/checked.h"

namespace tools::pic {

struct EmojiFont::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};

namespace {

// Returns the first path that exists, and throws when neither does.
std::string EmojiFile() {
  for (const char* p : {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "/usr/share/fonts/noto/NotoColorEmoji.ttf"}) {
    if (std::filesystem::exists(p)) return p;
  }
  throw platform::GameError("font NotoColorEmoji.ttf not installed (package fonts-noto-color-emoji)");
}

}  // namespace

EmojiFont::EmojiFont() : impl_(std::make_unique<Impl>()) {
  // Looked up before FreeType starts, so a missing font throws with nothing to release.
  const std::string file = EmojiFile();
  if (FT_Init_FreeType(&impl_->lib) != 0) throw platform::GameError("FreeType failed to start");
  // The tests rely on short-circuit order: the strike is selected only on an open face that has
  // one. Colour bitmaps come in fixed sizes, so strike 0 is taken and Render does the scaling.
  if (FT_New_Face(impl_->lib, file.c_str(), 0, &impl_->face) != 0 || impl_->face->num_fixed_sizes < 1 ||
      FT_Select_Size(impl_->face, 0) != 0) {
    // The destructor will not run after this throw, so both handles are released here, the face
    // before its library.
    if (impl_->face != nullptr) FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->lib);
    throw platform::GameError("cannot open the colour strike of " + file);
  }
}

EmojiFont::~EmojiFont() {
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->lib);
}

Image EmojiFont::Render(std::uint32_t codePoint, int size) const {
  FT_Face face = impl_->face;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  // Index 0 means the font lacks the character. The BGRA check guarantees the four bytes per pixel
  // read below. Loading overwrites the face's single glyph slot, so calls on the same font must
  // not overlap, although Render is const.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR | FT_LOAD_RENDER) != 0 ||
      face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
    throw platform::GameError("the emoji font has no colour glyph for U+" + std::to_string(codePoint));
  }
  const FT_Bitmap& b = face->glyph->bitmap;
  const int bw = static_cast<int>(b.width), bh = static_cast<int>(b.rows);
  // Premultiplied BGRA into a square, centred.
  const int side = std::max(bw, bh);
  std::vector<float> acc(static_cast<std::size_t>(size) * size * 4, 0.0f);
  // The longer side fills the target: a 136 by 128 glyph at size 68 scales by 0.5 and is centred
  // with 4 empty source rows above.
  const float scale = static_cast<float>(size) / static_cast<float>(side);
  const int ox = (side - bw) / 2, oy = (side - bh) / 2;
  // Box filter: every source pixel adds its area to the target pixels it covers.
  for (int y = 0; y < bh; ++y) {
    // pitch is the row's step in bytes and may include padding, so it can't be replaced by 4 * bw.
    const std::uint8_t* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
    for (int x = 0; x < bw; ++x) {
      const std::uint8_t* p = row + 4 * x;
      if (p[3] == 0) continue;
      const float x0 = static_cast<float>(x + ox) * scale, y0 = static_cast<float>(y + oy) * scale;
      const float x1 = x0 + scale, y1 = y0 + scale;
      for (int ty = static_cast<int>(y0); ty <= static_cast<int>(y1) && ty < size; ++ty)
        for (int tx = static_cast<int>(x0); tx <= static_cast<int>(x1) && tx < size; ++tx) {
          // Overlap width times overlap height. At scale 0.5, source column 3 spans 1.5 to 2, so
          // it gives target column 1 half a pixel of width and column 2 nothing.
          const float cover = std::max(0.0f, std::min(x1, tx + 1.0f) - std::max(x0, static_cast<float>(tx))) *
                              std::max(0.0f, std::min(y1, ty + 1.0f) - std::max(y0, static_cast<float>(ty)));
          if (cover <= 0) continue;
          float* a = &acc[(static_cast<std::size_t>(ty) * size + tx) * 4];
          a[0] += cover * p[2] / 255.0f;
          a[1] += cover * p[1] / 255.0f;
          a[2] += cover * p[0] / 255.0f;
          a[3] += cover * p[3] / 255.0f;
        }
    }
  }
  Image img(size, size, {0, 0, 0, 0});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float* a = &acc[(static_cast<std::size_t>(y) * size + x) * 4];
      const float alpha = std::min(1.0f, a[3]);
      if (alpha <= 0) continue;
      // Dividing by the summed alpha undoes the premultiplication; min catches sums that round
      // above 1.
      img.at(x, y) = {std::min(1.0f, a[0] / a[3]), std::min(1.0f, a[1] / a[3]), std::min(1.0f, a[2] / a[3]), alpha};
    }
  return img;
}

Rgba SampleBilinear(const Image& src, float u, float v) {
  // The half shifts from edges to texel centres: with width 4, u = 0.5 gives 1.5, an even mix of
  // texels 1 and 2.
  const float fx = u * static_cast<float>(src.W()) - 0.5f, fy = v * static_cast<float>(src.H()) - 0.5f;
  // floor, not a plain cast, because fx is -0.5 at u = 0 and must give -1; the clamp below then
  // repeats the edge texel.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  Rgba out{0, 0, 0, 0};
  float weight = 0;
  for (int dy = 0; dy <= 1; ++dy)
    for (int dx = 0; dx <= 1; ++dx) {
      const int x = std::clamp(x0 + dx, 0, src.W() - 1), y = std::clamp(y0 + dy, 0, src.H() - 1);
      const float w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
      const Rgba& c = src.at(x, y);
      // Premultiplied while filtering, so transparent texels add no colour.
      out.r += c.r * c.a * w;
      out.g += c.g * c.a * w;
      out.b += c.b * c.a * w;
      out.a += c.a * w;
      weight += w;
    }
  // A fully transparent result keeps colour 0 instead of dividing by zero.
  if (out.a > 0) {
    out.r /= out.a;
    out.g /= out.a;
    out.b /= out.a;
  }
  out.a /= weight;
  return out;
}

void Stamp(Image& dst, const Image& src, float x, float y, float w, float h, float alpha) {
  const int x0 = std::max(0, static_cast<int>(std::floor(x))), y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min(dst.W(), static_cast<int>(std::ceil(x + w))), y1 = std::min(dst.H(), static_cast<int>(std::ceil(y + h)));
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) {
      // Samples at the pixel's centre. With x = 10.3 and w = 5 the loop visits columns 10 to 15;
      // column 10 gets u = 0.04, while column 15 gets 1.04 and is skipped.
      const float u = (static_cast<float>(px) + 0.5f - x) / w, v = (static_cast<float>(py) + 0.5f - y) / h;
      if (u < 0 || v < 0 || u > 1 || v > 1) continue;
      const Rgba c = SampleBilinear(src, u, v);
      dst.Blend(px, py, c, alpha);
    }
}

}  // namespace tools::pic
