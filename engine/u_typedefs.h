// The pre-transformed screen vertex (x, y, z, rhw, colour, u, v: 28 bytes),
// drawn with the vertex format 0x144; the brightness overlay is made of them.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"

namespace engine {

struct TScreenVertex {
  float X = 0;
  float Y = 0;
  float Z = 0;
  float RHW = 0;
  platform::D3DCOLOR Color = 0;
  float TU = 0;
  float TV = 0;
};
static_assert(sizeof(TScreenVertex) == 28);

inline constexpr platform::DWORD kScreenVertexFormat = platform::kFvfScreenVertex;

void MakeScreenVertex(platform::D3DCOLOR color, TScreenVertex& v, float x, float y, float z, float rhw, float tu,
                      float tv);

}  // namespace engine
