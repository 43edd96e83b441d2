// Shared maths of the models and the machine scene: the ray under the mouse
// pointer, one-sided ray/triangle and ray/box tests, box corners through a
// matrix, world matrices from position and angles, and the material colour.
#pragma once

#include <array>

#include "platform/d3d8.h"
#include "platform/d3dx_math.h"

namespace engine {

using platform::D3DMATRIX;
using platform::D3DXVECTOR3;

struct TPoint {
  int X = 0;
  int Y = 0;
};

struct TPickRay {
  D3DXVECTOR3 Origin;
  D3DXVECTOR3 Direction;  // not normalised
};

// Where a model pick hit: the point and the unit normal of the triangle.
struct TPickHit {
  D3DXVECTOR3 Point;
  D3DXVECTOR3 Normal;
};

using TBoxCorners = std::array<D3DXVECTOR3, 8>;

// The world-space ray through a back-buffer pixel for the given view and projection.
TPickRay PickRayThrough(int x, int y, int width, int height, const D3DMATRIX& view, const D3DMATRIX& projection);
// The ray through the client point of the engine's window, from the camera;
// only while the engine is Active, else the ray is left as it was.
void ComputePickRay(const void* wnd, TPoint point, TPickRay& ray);

bool IntersectTriangle(const D3DXVECTOR3& orig, const D3DXVECTOR3& dir, const D3DXVECTOR3& v0,
                       const D3DXVECTOR3& v1, const D3DXVECTOR3& v2, float& t, float& u, float& v);
bool RayHitsBox(const TPickRay& ray, const TBoxCorners& corners);
void TransformCorners(const TBoxCorners& corners, const D3DMATRIX& m, TBoxCorners& result);

platform::D3DCOLORVALUE ColorValue(float r, float g, float b, float a);
// The engine's material: diffuse and ambient := the colour / 255, set on the device.
platform::HRESULT SetMaterialColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// C := A x B; C may be A or B.
void MatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& c);
// RotationX x RotationY x RotationZ x Translation; radians.
void MakeWorldMatrix(D3DMATRIX& m, float x, float y, float z, float rotX, float rotY, float rotZ);
// Scaling x RotationQuaternion x Translation.
void MakeSRTMatrix(const D3DXVECTOR3& position, const platform::D3DXQUATERNION& rotation, const D3DXVECTOR3& scale,
                   D3DMATRIX& m);

}  // namespace engine
