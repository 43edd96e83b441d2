/*
 * Paints pictures in floating-point RGBA with straight alpha and encodes them as PNG. Shapes
 * arrive as signed distance functions and text as coverage masks; both become a coverage value per
 * pixel and go through Image::Blend, which does the clipping and the compositing. Face sets text
 * into a Mask, which Grow, Blur and Shifted can turn into outlines, glows and shadows before
 * FillMask colours it. Drawing order matters, since each call composites over what is already
 * there. Values become bytes only in Png.
 */
#include "tools/lib/picturegen_image.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/checked.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tools::pic {

// Alpha is interpolated along with the colour, and t outside 0..1 gives the nearer end colour.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {

void BoxPass(std::vector<float>& v, int w, int h, int r, bool horizontal) {
  if (r <= 0) return;
  std::vector<float> out(v.size());
  const int n = horizontal ? w : h;
  const int lines = horizontal ? h : w;
  for (int l = 0; l < lines; ++l) {
    auto idx = [&](int i) {
      return horizontal ? static_cast<std::size_t>(l) * w + i : static_cast<std::size_t>(i) * w + l;
    };
    double sum = 0;
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? v[idx(i)] : 0.0f;
    for (int i = 0; i < n; ++i) {
      out[idx(i)] = static_cast<float>(sum / (2 * r + 1));
      // The window moves one step: the value entering on the right is added and the one leaving on
      // the left is taken away.
      const int add = i + r + 1;
      const int sub = i - r;
      if (add < n) sum += v[idx(add)];
      if (sub >= 0) sum -= v[idx(sub)];
    }
  }
  v.swap(out);
}

}  // namespace

Mask Blur(const Mask& m, int radius) {
  Mask out = m;
  // Half the radius goes to each of the three passes: radius 10 gives r = 5, so ink reaches at
  // most 15 pixels. The mask keeps its size, so it needs enough margin beforehand or the glow is
  // cut off. Radius 0 still blurs with r = 1.
  const int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(out.v, out.w, out.h, r, true);
    BoxPass(out.v, out.w, out.h, r, false);
  }
  return out;
}

Mask Grow(const Mask& m, int r) {
  // Every inked pixel spreads over a disc of radius r, fading at its rim.
  std::vector<std::tuple<int, int, float>> offsets;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      // The weight drops to one half at distance r. For r = 2 the offset (2, 0) weighs 0.5, while
      // (2, 2) at distance 2.83 is left out.
      if (d <= r + 0.5f) offsets.emplace_back(dx, dy, std::clamp(r + 0.5f - d, 0.0f, 1.0f));
    }
  Mask out(m.w, m.h);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      const float v = m.at(x, y);
      if (v <= 0.0f) continue;
      for (const auto& [dx, dy, fall] : offsets) {
        const int tx = x + dx, ty = y + dy;
        if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
        float& o = out.at(tx, ty);
        // Taking the maximum keeps overlapping discs from adding up beyond the strongest source
        // pixel.
        o = std::max(o, v * fall);
      }
    }
  return out;
}

// Positive dx and dy move the ink right and down. The size stays the same, so ink pushed over an
// edge is lost and the vacated pixels are empty.
Mask Shifted(const Mask& m, int dx, int dy) {
  Mask out(m.w, m.h);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) out.at(x, y) = m.Sample(x - dx, y - dy);
  return out;
}

Image::Image(int width, int height, Rgba fill) : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, fill) {}

// Pixels outside the picture are ignored, so callers may draw across its edges.
void Image::Blend(int x, int y, const Rgba& c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  Rgba& d = at(x, y);
  // Colours are stored unmultiplied, so the weighted sum is divided by the resulting alpha. Alpha
  // 0.5 over alpha 0.5 gives 0.75, with the new colour weighing two thirds and the old one a
  // third.
  const float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
  d.a = outA;
}

// Overwrites each pixel including its alpha; nothing below shows through.
void Image::Paint(const std::function<Rgba(float, float)>& colour) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) at(x, y) = colour(x + 0.5f, y + 0.5f);
}

void Image::FillShape(const std::function<float(float, float)>& sdf, const std::function<Rgba(float, float)>& colour,
                      float x0, float y0, float x1, float y1, float lipschitz) {
  const int ax = std::max(0, static_cast<int>(std::floor(x0)));
  const int ay = std::max(0, static_cast<int>(std::floor(y0)));
  // The cap keeps very large bounds within the range of int before the conversion.
  const int bx = std::min(w_, static_cast<int>(std::ceil(std::min(x1, 1e8f))));
  const int by = std::min(h_, static_cast<int>(std::ceil(std::min(y1, 1e8f))));
  constexpr int kTile = 16;
  for (int ty = ay; ty < by; ty += kTile) {
    for (int tx = ax; tx < bx; tx += kTile) {
      const int ex = std::min(tx + kTile, bx), ey = std::min(ty + kTile, by);
      if (lipschitz > 0) {
        // A tile whose centre lies far enough outside cannot hold any of the shape.
        const float cx = (tx + ex) * 0.5f, cy = (ty + ey) * 0.5f;
        // Half the tile's diagonal is the farthest any of its pixels lies from the centre. For a
        // full tile that is 11.3, so with lipschitz 1 a centre distance above 12.3 rules it out. A
        // distance function that changes faster than lipschitz states would lose whole tiles of
        // its shape.
        const float half = std::hypot((ex - tx) * 0.5f, (ey - ty) * 0.5f);
        if (sdf(cx, cy) > lipschitz * half + 1.0f) continue;
      }
      for (int y = ty; y < ey; ++y) {
        for (int x = tx; x < ex; ++x) {
          const float fx = x + 0.5f, fy = y + 0.5f;
          // The edge is smoothed over one pixel: distance -0.5 gives full coverage, 0 gives half
          // and 0.5 gives none.
          const float cov = std::clamp(0.5f - sdf(fx, fy), 0.0f, 1.0f);
          if (cov > 0) Blend(x, y, colour(fx, fy), cov);
        }
      }
    }
  }
}

void Image::FillShape(const std::function<float(float, float)>& sdf, const Rgba& colour, float lipschitz) {
  FillShape(sdf, [&](float, float) { return colour; }, 0, 0, 1e9f, 1e9f, lipschitz);
}

// The colour function receives picture coordinates, not mask coordinates, so a gradient lines up
// with other shapes. A strength above 1 thickens soft edges, as Blend clamps the product.
void Image::FillMask(const Mask& m, int ox, int oy, const std::function<Rgba(float, float)>& colour, float strength) {
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) {
      const float c = m.at(x, y) * strength;
      if (c > 0.001f) Blend(ox + x, oy + y, colour(ox + x + 0.5f, oy + y + 0.5f), c);
    }
  }
}

void Image::FillMask(const Mask& m, int ox, int oy, const Rgba& colour, float strength) {
  FillMask(m, ox, oy, [&](float, float) { return colour; }, strength);
}

void Image::ScaleAlpha(const std::function<float(float, float)>& alpha) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) at(x, y).a *= std::clamp(alpha(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
}

void Image::Vignette(float strength) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const float dx = (x + 0.5f) / w_ - 0.5f, dy = (y + 0.5f) / h_ - 0.5f;
      // 0.7071 is the distance from the centre to a corner in units of the picture's sides, so d
      // is about 1 there. With strength 0.4 the corners keep 0.6 of their brightness and the
      // middles of the sides 0.8. Alpha is left alone.
      const float d = std::sqrt(dx * dx + dy * dy) / 0.7071f;
      const float k = 1 - strength * d * d;
      Rgba& p = at(x, y);
      p.r *= k;
      p.g *= k;
      p.b *= k;
    }
  }
}

void Image::Grain(float amount, std::uint32_t seed) {
  std::uint32_t s = seed * 2654435761u + 1;
  for (Rgba& p : px_) {
    // One xorshift step per pixel in row order. The same offset goes to all three channels, so the
    // grain changes brightness rather than hue; amount 0.04 shifts values by at most 0.02.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    const float n = (static_cast<float>(s & 0xFFFF) / 65535.0f - 0.5f) * amount;
    p.r = std::clamp(p.r + n, 0.0f, 1.0f);
    p.g = std::clamp(p.g + n, 0.0f, 1.0f);
    p.b = std::clamp(p.b + n, 0.0f, 1.0f);
  }
}

std::vector<std::uint8_t> Image::Png() const {
  std::vector<std::uint8_t> raw(px_.size() * 4);
  auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (std::size_t i = 0; i < px_.size(); ++i) {
    raw[i * 4 + 0] = to8(px_[i].r);
    raw[i * 4 + 1] = to8(px_[i].g);
    raw[i * 4 + 2] = to8(px_[i].b);
    raw[i * 4 + 3] = to8(px_[i].a);
  }
  std::vector<std::uint8_t> png;
  stbi_write_png_compression_level = 2;  // quick to write; the pictures stay small enough
  // The encoder hands its output to the callback, which appends it to png through the context
  // pointer. An empty vector afterwards means that encoding failed.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
        const auto* b = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), b, b + size);
      },
      &png, w_, h_, 4, raw.data(), w_ * 4);
  if (png.empty()) throw platform::GameError("PNG encoding failed");
  return png;
}

void Image::SavePng(const std::string& path) const {
  // Encoding comes first, so a failure there throws before any folder or file is created.
  const auto png = Png();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                              static_cast<std::streamsize>(png.size()));
}

float SdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// hw and hh are half the outer size, corners included. The box is shrunk by r, measured, and grown
// again by subtracting r, which rounds the corners. With hw = 50 and r = 10, a point 60 right of
// the centre has qx = 20 and distance 10.
float SdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SdSegment(float x, float y, float ax, float ay, float bx, float by, float thickness) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // t is the nearest place on the segment, held between its ends, which makes the caps round. The
  // small floor under the divisor lets a segment of zero length become a dot.
  const float t = std::clamp((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - thickness / 2;
}

float SdPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
  float d = 1e9f;
  bool inside = false;
  // j trails i by one and starts at the last point, so the outline closes itself. An empty list
  // skips the loop and returns 1e9, far outside.
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const auto [xi, yi] = pts[i];
    const auto [xj, yj] = pts[j];
    const float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
    const float t = std::clamp((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-6f), 0.0f, 1.0f);
    d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
    // Counts crossings of a ray to the right; an odd number means inside. The first test also
    // ensures that yi and yj differ before the division.
    if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
  }
  return inside ? -d : d;
}

float SdStar(float x, float y, float cx, float cy, float outer, float inner, int points, float rotation) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Corners alternate between outer and inner radius, starting at the top because y grows
    // downwards. Five points give ten corners 36 degrees apart.
    const float a = rotation - 1.5707963f + static_cast<float>(i) * 3.14159265f / points;
    const float r = i % 2 == 0 ? outer : inner;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return SdPolygon(x, y, pts);
}

std::uint32_t CodePoint(unsigned char c) {
  static constexpr char32_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                         0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  // Only 0x80 to 0x9F differ from Unicode: 0x80 becomes 0x20AC. Bytes with no character there
  // become a question mark.
  if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80] ? kHigh[c - 0x80] : '?';
  return c;
}

// Folders are tried in order and the first one holding the file wins.
std::string FontFile(std::string_view name) {
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/freefont/",
                          "/usr/share/fonts/truetype/"}) {
    const std::string p = std::string(dir) + std::string(name);
    if (std::filesystem::exists(p)) return p;
  }
  throw platform::GameError("font " + std::string(name) + " not installed (package fonts-dejavu-core)");
}

struct Face::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};

Face::Face(const std::string& file) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->lib) != 0) throw platform::GameError("FreeType failed to start");
  if (FT_New_Face(impl_->lib, file.c_str(), 0, &impl_->face) != 0) {
    // The destructor does not run when a constructor throws, so the library must be released here.
    FT_Done_FreeType(impl_->lib);
    throw platform::GameError("cannot open font " + file);
  }
}

Face::~Face() {
  // The face belongs to the library and has to go first.
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->lib);
}

// Although const, this changes the size and the glyph slot of the shared FreeType face. The next
// load overwrites that slot, so the coverage is copied out; one Face must not be used from two
// threads at once.
Face::Glyph Face::Render(std::uint32_t codePoint, int pixelSize) const {
  FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
  if (FT_Load_Char(impl_->face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
    throw platform::GameError("glyph missing from the font: " + std::to_string(codePoint));
  }
  const FT_GlyphSlot g = impl_->face->glyph;
  Glyph out;
  out.mask = Mask(static_cast<int>(g->bitmap.width), static_cast<int>(g->bitmap.rows));
  for (int y = 0; y < out.mask.h; ++y)
    for (int x = 0; x < out.mask.w; ++x)
      out.mask.at(x, y) = g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.0f;
  out.left = g->bitmap_left;
  out.top = g->bitmap_top;
  // FreeType gives advances in 64ths of a pixel: 640 means 10.
  out.advance = static_cast<float>(g->advance.x) / 64.0f;
  return out;
}

float Face::Advance(std::uint32_t codePoint, int pixelSize) const { return Render(codePoint, pixelSize).advance; }

// Works in two passes: the first renders the glyphs and measures pen positions, height and depth,
// the second copies them into a mask of that size. Empty text still yields a mask made of margins.
Mask Face::Text(std::string_view text, int pixelSize, int margin, int* baseline, float tracking) const {
  std::vector<Glyph> glyphs;
  float pen = 0;
  int top = 0, bottom = 0;
  std::vector<float> pens;
  for (const char c : text) {
    glyphs.push_back(Render(CodePoint(static_cast<unsigned char>(c)), pixelSize));
    pens.push_back(pen);
    pen += glyphs.back().advance + tracking;
    top = std::max(top, glyphs.back().top);
    bottom = std::max(bottom, glyphs.back().mask.h - glyphs.back().top);
  }
  const int width = static_cast<int>(std::ceil(pen)) + 2 * margin + 4;
  Mask m(width, top + bottom + 2 * margin);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    // Pen positions are rounded only here, so fractions do not pile up: advances of 7.4 place
    // glyphs at 0, 7 and 15.
    const int ox = margin + static_cast<int>(std::lround(pens[i])) + g.left;
    const int oy = margin + top - g.top;
    for (int y = 0; y < g.mask.h; ++y)
      for (int x = 0; x < g.mask.w; ++x) {
        const int tx = ox + x, ty = oy + y;
        // Overlapping glyphs join by maximum, and ink outside the mask is dropped.
        if (tx >= 0 && ty >= 0 && tx < m.w && ty < m.h) m.at(tx, ty) = std::max(m.at(tx, ty), g.mask.at(x, y));
      }
  }
  if (baseline) *baseline = margin + top;
  return m;
}

}  // namespace tools::pic
