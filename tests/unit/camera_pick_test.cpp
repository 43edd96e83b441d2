// Camera matrices, the ray under the pointer, the one-sided triangle and box
// tests, and the world-matrix helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/u_camera.h"
#include "engine/u_helperfunctions.h"
#include "platform/recording_device.h"

using namespace engine;
using namespace platform;

namespace {

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) { return D3DXVec3Normalize(v); }

// A matrix from its rows.
D3DXMATRIX Rows(std::array<std::array<float, 4>, 4> r) {
  D3DXMATRIX m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  return m;
}

void ExpectMatrixNear(const D3DMATRIX& got, const D3DXMATRIX& want, const char* what) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const float tolerance = 1e-5f * std::max(1.0f, std::abs(want.m[i][j]));
      EXPECT_NEAR(got.m[i][j], want.m[i][j], tolerance) << what << " " << i << "," << j;
    }
}

// Left-handed perspective: y scale cot(fov / 2), x scale that over the
// aspect, z from near (0) to far (1).
D3DXMATRIX Perspective(float cotHalfFov, float aspect, float zn, float zf) {
  const float q = zf / (zf - zn);
  return Rows({{{cotHalfFov / aspect, 0, 0, 0}, {0, cotHalfFov, 0, 0}, {0, 0, q, 1}, {0, 0, -q * zn, 0}}});
}

TEST(Camera, DefaultsAndUpdatesOnTheDevice) {
  RecordingDirect3D d3d;
  const DevicePtr device = d3d.CreateWindowedDevice(64, 64);
  ASSERT_TRUE(device);
  const D3DXMATRIX marker = D3DXMatrixTranslation(1, 2, 3);
  device->SetTransform(D3DTS_VIEW, marker);
  auto deviceMatrix = [&](D3DTRANSFORMSTATETYPE t) {
    D3DMATRIX m;
    device->GetTransform(t, m);
    return m;
  };
  constexpr float kCotEighthPi = 2.41421356f;  // cot(pi / 8)

  TCamera cam(device);
  EXPECT_FLOAT_EQ(cam.FOV, D3DX_PI / 4);
  EXPECT_FLOAT_EQ(cam.Aspect, 1.2566371f);
  // Looking from the origin along +z with y up: the identity.
  ExpectMatrixNear(cam.View, D3DXMatrixIdentity(), "default view");
  // The projection reaches the device at once, the view only through UpdateView.
  ExpectMatrixNear(deviceMatrix(D3DTS_PROJECTION), Perspective(kCotEighthPi, 1.2566371f, 1, 1000), "default projection");
  ExpectMatrixNear(deviceMatrix(D3DTS_VIEW), marker, "view before UpdateView");

  cam.SetProjection(D3DX_PI / 4, 1.6f, 30, 1700);
  EXPECT_FLOAT_EQ(cam.NearZ, 30);
  EXPECT_FLOAT_EQ(cam.FarZ, 1700);
  ExpectMatrixNear(cam.Projection, Perspective(kCotEighthPi, 1.6f, 30, 1700), "projection");
  ExpectMatrixNear(deviceMatrix(D3DTS_PROJECTION), Perspective(kCotEighthPi, 1.6f, 30, 1700), "device projection");

  // Moving the eye reaches the view (and the device) through UpdateView.
  cam.Eye = {0, 0, -300};
  ExpectMatrixNear(deviceMatrix(D3DTS_VIEW), marker, "view after assigning Eye");
  cam.UpdateView();
  const D3DXMATRIX back = Rows({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 300, 1}}});
  ExpectMatrixNear(cam.View, back, "view from -300");
  ExpectMatrixNear(deviceMatrix(D3DTS_VIEW), back, "device view from -300");
  // From +x toward the origin: the camera's x axis is world +z, its z axis world -x.
  cam.Eye = {10, 0, 0};
  cam.LookAt = {0, 0, 0};
  cam.UpdateView();
  const D3DXMATRIX side = Rows({{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 10, 1}}});
  ExpectMatrixNear(cam.View, side, "view from +x");
  ExpectMatrixNear(deviceMatrix(D3DTS_VIEW), side, "device view from +x");
}

TEST(PickRay, CentreLooksAlongTheViewAndCornersSpreadByTheFieldOfView) {
  const D3DXVECTOR3 eye(10, 20, -300), at(10, 20, 0);
  const D3DXMATRIX view = D3DXMatrixLookAtLH(eye, at, {0, 1, 0});
  const D3DXMATRIX proj = D3DXMatrixPerspectiveFovLH(D3DX_PI / 2, 4.0f / 3.0f, 1, 1000);
  const TPickRay centre = PickRayThrough(400, 300, 800, 600, view, proj);
  ExpectNear(centre.Origin, eye);
  ExpectNear(Unit(centre.Direction), {0, 0, 1});
  // With a 90-degree view the top-left pixel lies at 45 degrees up and
  // (4/3 x 45) degrees in tangent to the left.
  const TPickRay corner = PickRayThrough(0, 0, 800, 600, view, proj);
  ExpectNear(corner.Direction, {-4.0f / 3.0f, 1.0f, 1.0f});
  // Every point of the ray projects back onto the pixel it came from.
  const TPickRay p = PickRayThrough(123, 456, 800, 600, view, proj);
  const D3DXVECTOR3 onRay = p.Origin + p.Direction * 200.0f;
  const D3DXVECTOR3 clip = D3DXVec3TransformCoord(onRay, D3DXMatrixMultiply(view, proj));
  EXPECT_NEAR((clip.x + 1) * 400, 123, 0.01);
  EXPECT_NEAR((1 - clip.y) * 300, 456, 0.01);
}

TEST(Triangle, OneSidedHitsWithEdgesCountingAndBackFacesMissing) {
  // Clockwise seen from -z: the front faces a ray travelling along +z.
  const D3DXVECTOR3 v0(0, 0, 5), v1(0, 1, 5), v2(1, 0, 5);
  struct Case { const char* name; D3DXVECTOR3 orig, dir; bool hit; float t, u, v; };
  const Case cases[] = {
      {"inside", {0.25f, 0.25f, 0}, {0, 0, 1}, true, 5, 0.25f, 0.25f},
      {"edge u = 0", {0.5f, 0, 0}, {0, 0, 1}, true, 5, 0, 0.5f},
      {"edge u + v = 1", {0.5f, 0.5f, 0}, {0, 0, 1}, true, 5, 0.5f, 0.5f},
      {"direction twice as long", {0.25f, 0.25f, 0}, {0, 0, 2}, true, 2.5f, 0.25f, 0.25f},
      {"behind the origin counts", {0.25f, 0.25f, 10}, {0, 0, 1}, true, -5, 0.25f, 0.25f},
      {"outside", {0.8f, 0.8f, 0}, {0, 0, 1}, false, 0, 0, 0},
      {"from the back", {0.25f, 0.25f, 10}, {0, 0, -1}, false, 0, 0, 0},
      {"parallel", {0.25f, 0.25f, 0}, {1, 0, 0}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    float t = -99, u = -99, v = -99;
    EXPECT_EQ(IntersectTriangle(c.orig, c.dir, v0, v1, v2, t, u, v), c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(t, c.t, 1e-5) << c.name;
      EXPECT_NEAR(u, c.u, 1e-5) << c.name;
      EXPECT_NEAR(v, c.v, 1e-5) << c.name;
    }
  }
}

TEST(Box, HitFromOutsideOnlyAndCornersTransform) {
  const D3DXVECTOR3 lo(-1, -1, -1), hi(1, 1, 1);
  const TBoxCorners box = {D3DXVECTOR3{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                           {lo.x, lo.y, hi.z},            {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                           {hi.x, hi.y, hi.z},            {lo.x, hi.y, hi.z}};
  struct Case { D3DXVECTOR3 orig, dir; bool hit; };
  for (const Case& c : {Case{{0, 0, -10}, {0, 0, 1}, true}, Case{{0, 0, 10}, {0, 0, -1}, true},
                        Case{{-10, 0.5f, 0}, {1, 0, 0}, true}, Case{{0, 10, 0}, {0, -1, 0}, true},
                        Case{{0, -10, 0}, {0, 1, 0}, true}, Case{{10, 0, 0}, {-1, 0, 0}, true},
                        Case{{0, 5, -10}, {0, 0, 1}, false}}) {
    EXPECT_EQ(RayHitsBox(TPickRay{c.orig, c.dir}, box), c.hit) << c.orig.x << "," << c.orig.y << "," << c.orig.z;
  }
  TBoxCorners moved;
  TransformCorners(box, D3DXMatrixTranslation(10, 0, 0), moved);
  ExpectNear(moved[6], {11, 1, 1});
  EXPECT_FALSE(RayHitsBox(TPickRay{{0, 0, -10}, {0, 0, 1}}, moved));
  EXPECT_TRUE(RayHitsBox(TPickRay{{10, 0, -10}, {0, 0, 1}}, moved));
}

TEST(Matrices, WorldAndSrtMatricesAndAliasedMultiply) {
  D3DMATRIX m;
  MakeWorldMatrix(m, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(D3DXMatrixIsIdentity(m));
  MakeWorldMatrix(m, 0, 0, 0, 0, D3DX_PI / 2, 0);
  ExpectNear(D3DXVec3TransformCoord({1, 0, 0}, m), {0, 0, -1});
  // Rotation about X acts before Y, then the translation.
  MakeWorldMatrix(m, 5, 6, 7, D3DX_PI / 2, D3DX_PI / 2, 0);
  const D3DXMATRIX expect = D3DXMatrixRotationX(D3DX_PI / 2) * D3DXMatrixRotationY(D3DX_PI / 2) *
                            D3DXMatrixTranslation(5, 6, 7);
  ExpectNear(D3DXVec3TransformCoord({0, 1, 0}, m), D3DXVec3TransformCoord({0, 1, 0}, expect));
  ExpectNear(D3DXVec3TransformCoord({0, 0, 0}, m), {5, 6, 7});

  D3DMATRIX a = D3DXMatrixTranslation(1, 2, 3);
  const D3DMATRIX b = D3DXMatrixScaling(2, 2, 2);
  MatrixMultiply(a, b, a);
  ExpectNear(D3DXVec3TransformCoord({0, 0, 0}, a), {2, 4, 6});  // translate, then scale

  D3DMATRIX srt;
  MakeSRTMatrix({1, 0, 0}, D3DXQuaternionRotationAxis({0, 0, 1}, D3DX_PI / 2), {2, 2, 2}, srt);
  ExpectNear(D3DXVec3TransformCoord({1, 0, 0}, srt), D3DXVec3TransformCoord({2, 0, 0}, D3DXMatrixRotationZ(D3DX_PI / 2)) +
                                                        D3DXVECTOR3(1, 0, 0));
}

}  // namespace
