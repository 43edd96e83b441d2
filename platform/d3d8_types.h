// Plain value types shared by the device interface and the maths: vectors,
// row-vector matrices, colours. Layouts match Direct3D 8 byte for byte.
#pragma once

#include <cstdint>

namespace platform {

using DWORD = std::uint32_t;
using UINT = std::uint32_t;

// A colour packed as 0xAARRGGBB; stored in memory as the bytes B, G, R, A.
using D3DCOLOR = std::uint32_t;

struct D3DVECTOR {
  float x = 0, y = 0, z = 0;
};

struct D3DCOLORVALUE {
  float r = 0, g = 0, b = 0, a = 0;
};

// Row-vector matrix: a point p maps to p x M. m[row][col], so M11 is m[0][0]
// and the translation sits in m[3][0..2]. The memory layout equals that of a
// column-major OpenGL matrix, so glLoadMatrixf takes it unchanged.
struct D3DMATRIX {
  float m[4][4] = {};
};

struct D3DRECT {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct RECT {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

constexpr D3DCOLOR D3DCOLOR_ARGB(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
constexpr D3DCOLOR D3DCOLOR_RGBA(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return D3DCOLOR_ARGB(a, r, g, b);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return D3DCOLOR_ARGB(0xFF, r, g, b);
}
constexpr std::uint32_t ColorAlpha(D3DCOLOR c) { return (c >> 24) & 0xFFu; }
constexpr std::uint32_t ColorRed(D3DCOLOR c) { return (c >> 16) & 0xFFu; }
constexpr std::uint32_t ColorGreen(D3DCOLOR c) { return (c >> 8) & 0xFFu; }
constexpr std::uint32_t ColorBlue(D3DCOLOR c) { return c & 0xFFu; }

// Components from 0 to 1 (clamped), rounded to the nearest byte.
D3DCOLOR D3DCOLOR_COLORVALUE(float r, float g, float b, float a);
D3DCOLOR ColorFromValue(const D3DCOLORVALUE& v);
D3DCOLORVALUE ColorValueFromColor(D3DCOLOR c);

}  // namespace platform
