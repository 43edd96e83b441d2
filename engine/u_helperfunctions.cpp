/*
 * Supplies picking maths, matrix builders and the material colour. For a pick, ComputePickRay
 * takes the size from the engine and the matrices from the camera, and PickRayThrough makes a
 * world-space ray of them; RayHitsBox tests such a ray against box corners, triangle by triangle.
 * Matrices follow the row-vector order of D3DX, so the leftmost factor acts first.
 */
#include "engine/u_helperfunctions.h"

#include "engine/kw_engine.h"
#include "engine/u_camera.h"

namespace engine {

using namespace platform;

TPickRay PickRayThrough(int x, int y, int width, int height, const D3DMATRIX& view, const D3DMATRIX& projection) {
  TPickRay ray;
  if (width <= 0 || height <= 0) return ray;
  const float px = projection.m[0][0];
  const float py = projection.m[1][1];
  // The point on the view plane at depth 1. In 800 x 600, pixel (600, 150) gives 0.5 / px and 0.5
  // / py; y is negated because pixels count downwards.
  const D3DXVECTOR3 v(((2.0f * static_cast<float>(x) / static_cast<float>(width)) - 1.0f) / px,
                      -((2.0f * static_cast<float>(y) / static_cast<float>(height)) - 1.0f) / py, 1.0f);
  const D3DXMATRIX inv = D3DXMatrixInverse(view).value_or(D3DXMatrixIdentity());
  // Only the 3x3 part turns the direction; the last row of the inverse view is the eye's position
  // and becomes the origin.
  ray.Direction = D3DXVECTOR3(v.x * inv.m[0][0] + v.y * inv.m[1][0] + v.z * inv.m[2][0],
                              v.x * inv.m[0][1] + v.y * inv.m[1][1] + v.z * inv.m[2][1],
                              v.x * inv.m[0][2] + v.y * inv.m[1][2] + v.z * inv.m[2][2]);
  ray.Origin = D3DXVECTOR3(inv.m[3][0], inv.m[3][1], inv.m[3][2]);
  return ray;
}

void ComputePickRay(const void* /*wnd*/, TPoint point, TPickRay& ray) {
  if (Engine == nullptr || !Engine->Active || !Camera) return;
  ray = PickRayThrough(point.X, point.Y, static_cast<int>(Engine->BackBufferDesc.Width),
                       static_cast<int>(Engine->BackBufferDesc.Height), Camera->View, Camera->Projection);
}

// t, u and v are written only on a hit, which lies at orig + t * dir; t counts in lengths of dir
// and its sign is not tested.
bool IntersectTriangle(const D3DXVECTOR3& orig, const D3DXVECTOR3& dir, const D3DXVECTOR3& v0,
                       const D3DXVECTOR3& v1, const D3DXVECTOR3& v2, float& t, float& u, float& v) {
  const D3DXVECTOR3 e1 = v1 - v0;
  const D3DXVECTOR3 e2 = v2 - v0;
  const D3DXVECTOR3 p = D3DXVec3Cross(dir, e2);
  const float det = D3DXVec3Dot(e1, p);
  if (det < 0.0001f) return false;  // parallel, or seen from the back
  const D3DXVECTOR3 s = orig - v0;
  const float uu = D3DXVec3Dot(s, p);
  // uu and vv are still scaled by det, so they are held against det and the division waits until a
  // hit is certain.
  if (uu < 0.0f || uu > det) return false;
  const D3DXVECTOR3 q = D3DXVec3Cross(s, e1);
  const float vv = D3DXVec3Dot(dir, q);
  if (vv < 0.0f || uu + vv > det) return false;
  t = D3DXVec3Dot(e2, q) / det;
  u = uu / det;
  v = vv / det;
  return true;
}

bool RayHitsBox(const TPickRay& ray, const TBoxCorners& c) {
  // Two triangles a face, with corner i + 4 across from corner i. The order within a triple
  // decides which side counts.
  static constexpr int kTriangles[12][3] = {{4, 7, 5}, {7, 6, 5}, {4, 5, 0}, {5, 1, 0}, {6, 7, 2}, {7, 3, 2},
                                            {5, 6, 1}, {6, 2, 1}, {7, 4, 3}, {4, 0, 3}, {0, 1, 3}, {1, 2, 3}};
  float t = 0, u = 0, v = 0;
  for (const auto& tri : kTriangles) {
    if (IntersectTriangle(ray.Origin, ray.Direction, c[static_cast<std::size_t>(tri[0])],
                          c[static_cast<std::size_t>(tri[1])], c[static_cast<std::size_t>(tri[2])], t, u, v)) {
      return true;
    }
  }
  return false;
}

void TransformCorners(const TBoxCorners& corners, const D3DMATRIX& m, TBoxCorners& result) {
  for (std::size_t i = 0; i < corners.size(); ++i) result[i] = D3DXVec3TransformCoord(corners[i], m);
}

D3DCOLORVALUE ColorValue(float r, float g, float b, float a) { return D3DCOLORVALUE{r, g, b, a}; }

HRESULT SetMaterialColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (Engine == nullptr) return E_FAIL;
  const D3DCOLORVALUE c{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  // The material is changed even without a device, though the call then returns E_FAIL.
  Engine->Material.Diffuse = c;
  Engine->Material.Ambient = c;
  if (!Engine->Device) return E_FAIL;
  return Engine->Device->SetMaterial(Engine->Material);
}

void MatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& c) { c = D3DXMatrixMultiply(a, b); }

void MakeWorldMatrix(D3DMATRIX& m, float x, float y, float z, float rotX, float rotY, float rotZ) {
  // Turns first, then moves: with rotZ of 90 degrees and x = 10, point (1, 0, 0) goes to (0, 1, 0)
  // and then to (10, 1, 0).
  m = D3DXMatrixRotationX(rotX) * D3DXMatrixRotationY(rotY) * D3DXMatrixRotationZ(rotZ) *
      D3DXMatrixTranslation(x, y, z);
}

void MakeSRTMatrix(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation, const D3DXVECTOR3& scale,
                   D3DMATRIX& m) {
  m = D3DXMatrixScaling(scale.x, scale.y, scale.z) * D3DXMatrixRotationQuaternion(rotation) *
      D3DXMatrixTranslation(position.x, position.y, position.z);
}

}  // namespace engine
