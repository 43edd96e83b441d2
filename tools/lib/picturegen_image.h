// A small painter for the generated pictures of the data set: an RGBA image
// in floating point, shapes drawn through signed distances (smooth edges at
// any size), gradients, blurred glow layers, text set with FreeType and PNG
// output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tools::pic {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba Hex(std::uint32_t rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, a};
}
Rgba Mix(const Rgba& a, const Rgba& b, float t);

// One channel of coverage, e.g. a text or shape mask.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> v;
  Mask() = default;
  Mask(int width, int height) : w(width), h(height), v(static_cast<std::size_t>(width) * height, 0.0f) {}
  float& at(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
  float at(int x, int y) const { return v[static_cast<std::size_t>(y) * w + x]; }
  float Sample(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : at(x, y); }
};

// A separable blur of about the given radius (three box passes).
Mask Blur(const Mask& m, int radius);
// Coverage grown by about r pixels (for outlines).
Mask Grow(const Mask& m, int r);
Mask Shifted(const Mask& m, int dx, int dy);

class Image {
 public:
  Image(int width, int height, Rgba fill = {0, 0, 0, 1});
  int W() const { return w_; }
  int H() const { return h_; }
  Rgba& at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
  const Rgba& at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

  // Source-over blend of colour with coverage in 0..1.
  void Blend(int x, int y, const Rgba& c, float coverage);
  // Colour per pixel from a function of the pixel centre.
  void Paint(const std::function<Rgba(float x, float y)>& colour);
  // A shape given by its signed distance (negative inside), filled by a colour
  // function. lipschitz bounds how fast the distance changes per pixel (1 for
  // true distances); 0 when it is unbounded, which tests every pixel.
  void FillShape(const std::function<float(float x, float y)>& sdf, const std::function<Rgba(float x, float y)>& colour,
                 float x0 = 0, float y0 = 0, float x1 = 1e9f, float y1 = 1e9f, float lipschitz = 1.0f);
  void FillShape(const std::function<float(float x, float y)>& sdf, const Rgba& colour, float lipschitz = 1.0f);
  // A mask placed at (ox, oy), filled with a colour function.
  void FillMask(const Mask& m, int ox, int oy, const std::function<Rgba(float x, float y)>& colour, float strength = 1);
  void FillMask(const Mask& m, int ox, int oy, const Rgba& colour, float strength = 1);
  // Multiplies alpha (a see-through window); alpha(x, y) in 0..1.
  void ScaleAlpha(const std::function<float(float x, float y)>& alpha);
  // Darkens towards the corners.
  void Vignette(float strength);
  // Fine random grain, same for the same seed.
  void Grain(float amount, std::uint32_t seed);

  std::vector<std::uint8_t> Png() const;
  void SavePng(const std::string& path) const;

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// Signed distance helpers (pixels; negative inside).
float SdCircle(float x, float y, float cx, float cy, float r);
float SdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r);
float SdSegment(float x, float y, float ax, float ay, float bx, float by, float thickness);
// A regular star with n points.
float SdStar(float x, float y, float cx, float cy, float outer, float inner, int points, float rotation = 0);
float SdPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts);

// Text set with a TrueType face.
class Face {
 public:
  explicit Face(const std::string& file);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  // A mask of the text (Windows-1252 bytes) at the pixel size, with margin
  // pixels around; baseline reports where the baseline lies in the mask.
  Mask Text(std::string_view text, int pixelSize, int margin, int* baseline = nullptr, float tracking = 0) const;
  // One glyph's rendered coverage with its bearing (left, top above the baseline) and advance.
  struct Glyph {
    Mask mask;
    int left = 0, top = 0;
    float advance = 0;
  };
  Glyph Render(std::uint32_t codePoint, int pixelSize) const;
  float Advance(std::uint32_t codePoint, int pixelSize) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The fonts shipped in the Debian font packages that the data tool uses.
std::string FontFile(std::string_view name);  // e.g. "DejaVuSans-Bold.ttf"
// Windows-1252 byte to Unicode code point.
std::uint32_t CodePoint(unsigned char c);

}  // namespace tools::pic
