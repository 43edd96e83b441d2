/*
 * Checks the matrix, vector, quaternion and colour helpers against values worked out by hand, or
 * against another helper that must give the same result. Several tests push points through a
 * transform and compare where they land, which pins down handedness and factor order without
 * fixing each element. Points are row vectors, so in a product the left factor acts first. The
 * tests share only the tolerance and the comparison helpers, and can run in any order.
 */
#include "platform/d3dx_math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3d8.h"

namespace platform {
namespace {

constexpr float kEps = 1e-5f;

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A failure names the row and column counted from 0, unlike the p(row, column) access below, which
// counts from 1.
void ExpectNear(const D3DMATRIX& a, const D3DMATRIX& b, float eps = kEps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "at " << r << "," << c;
}

// Both must have unit length: only then does a dot product of 1 or -1 mean equal rotations.
void ExpectSameRotation(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
  // q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(D3DXQuaternionDot(a, b)), 1.0f, 1e-5f);
}

TEST(D3dxMath, RotationsFollowLeftHandedRowVectorConvention) {
  struct Case {
    D3DXMATRIX m;
    D3DXVECTOR3 in, out;
  } cases[] = {
      {D3DXMatrixRotationY(D3DX_PI / 2), {1, 0, 0}, {0, 0, -1}},
      {D3DXMatrixRotationX(D3DX_PI / 2), {0, 1, 0}, {0, 0, 1}},
      {D3DXMatrixRotationZ(D3DX_PI / 2), {1, 0, 0}, {0, 1, 0}},
      {D3DXMatrixTranslation(1, 2, 3), {1, 1, 1}, {2, 3, 4}},
      {D3DXMatrixScaling(2, 3, 4), {1, 1, 1}, {2, 3, 4}},
      // The leftmost factor acts first: scale, then move.
      {D3DXMatrixScaling(2, 2, 2) * D3DXMatrixTranslation(1, 0, 0), {1, 0, 0}, {3, 0, 0}},
      {D3DXMatrixTranslation(1, 0, 0) * D3DXMatrixScaling(2, 2, 2), {1, 0, 0}, {4, 0, 0}},
      // Roll, then pitch, then yaw.
      {D3DXMatrixRotationYawPitchRoll(D3DX_PI / 2, 0, D3DX_PI / 2), {1, 0, 0}, {0, 1, 0}},
      {D3DXMatrixRotationAxis({0, 2, 0}, D3DX_PI / 2), {1, 0, 0}, {0, 0, -1}},
  };
  // In the yaw-pitch-roll case the roll takes (1,0,0) to (0,1,0), which the yaw about y leaves
  // alone; yaw first would end at (0,0,-1). The axis of length 2 shows that a rotation axis need
  // not be normalised.
  for (const auto& c : cases) ExpectNear(D3DXVec3TransformCoord(c.in, c.m), c.out);
}

TEST(D3dxMath, LookAtMovesEyeToOriginLookingDownPositiveZ) {
  const D3DXVECTOR3 eye{0, 0, -10}, at{0, 0, 0}, up{0, 1, 0};
  const D3DXMATRIX view = D3DXMatrixLookAtLH(eye, at, up);
  ExpectNear(D3DXVec3TransformCoord(eye, view), {0, 0, 0});
  ExpectNear(D3DXVec3TransformCoord(at, view), {0, 0, 10});
  ExpectNear(D3DXVec3TransformCoord({1, 0, -10}, view), {1, 0, 0});  // +x stays right

  // Looking from +x toward the origin, world +z lies to the right.
  const D3DXMATRIX side = D3DXMatrixLookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(D3DXVec3TransformCoord({0, 0, 0}, side), {0, 0, 10});
  ExpectNear(D3DXVec3TransformCoord({0, 0, 1}, side), {1, 0, 10});
  ExpectNear(D3DXVec3TransformCoord({0, 5, 0}, side), {0, 5, 10});
}

TEST(D3dxMath, PerspectiveMapsNearAndFarToZeroAndOne) {
  const D3DXMATRIX p = D3DXMatrixPerspectiveFovLH(D3DX_PI / 2, 2.0f, 1.0f, 100.0f);
  EXPECT_NEAR(p(1, 1), 0.5f, kEps);  // cot(45 deg) / aspect
  EXPECT_NEAR(p(2, 2), 1.0f, kEps);
  // This element copies view z into w; the divide by w makes the perspective.
  EXPECT_EQ(p(3, 4), 1.0f);
  EXPECT_EQ(p(4, 4), 0.0f);
  ExpectNear(D3DXVec3TransformCoord({0, 0, 1}, p), {0, 0, 0});
  ExpectNear(D3DXVec3TransformCoord({0, 0, 100}, p), {0, 0, 1});
  // x is 20 * 0.5 / 10 = 1 and y is 10 * 1 / 10 = 1, a corner of the view. Depth is not linear:
  // (100 / 99) * (10 - 1) / 10 = 0.909091.
  ExpectNear(D3DXVec3TransformCoord({20, 10, 10}, p), {1, 1, 0.909091f});
  // Undivided: w is the view-space depth.
  EXPECT_NEAR(D3DXVec3Transform({0, 0, 50}, p).w, 50.0f, kEps);
}

TEST(D3dxMath, InverseUndoesAndFailsOnSingularMatrices) {
  const D3DXMATRIX m = D3DXMatrixRotationYawPitchRoll(0.3f, -0.7f, 1.1f) * D3DXMatrixScaling(2, 3, 0.5f) *
                       D3DXMatrixTranslation(4, -5, 6);
  float det = 0;
  const auto inv = D3DXMatrixInverse(m, &det);
  ASSERT_TRUE(inv.has_value());
  // The scales multiply to 2 * 3 * 0.5 = 3; rotation and translation each have determinant 1.
  EXPECT_NEAR(det, 3.0f, 1e-4f);
  ExpectNear(m * *inv, D3DXMatrixIdentity(), 1e-5f);

  ASSERT_FALSE(D3DXMatrixInverse(D3DXMatrixScaling(1, 0, 1)).has_value());
  ASSERT_FALSE(D3DXMatrixInverse(D3DMATRIX{}).has_value());
  // NaN compares unequal to 0, so a bare test for a zero determinant would let this matrix
  // through.
  D3DXMATRIX nan = D3DXMatrixIdentity();
  nan.m[0][0] = std::nanf("");
  ASSERT_FALSE(D3DXMatrixInverse(nan).has_value());
}

TEST(D3dxMath, MultiplyMayAliasAndTransformNormalIgnoresTranslation) {
  D3DXMATRIX a = D3DXMatrixRotationX(0.5f);
  const D3DXMATRIX b = D3DXMatrixTranslation(1, 2, 3);
  // Worked out before a is overwritten, as the reference for the aliased call.
  const D3DXMATRIX expected = a * b;
  a = D3DXMatrixMultiply(a, b);
  ExpectNear(a, expected);
  ExpectNear(D3DXVec3TransformNormal({0, 0, 1}, b), {0, 0, 1});
  ExpectNear(D3DXVec3Normalize({3, 0, 4}), {0.6f, 0, 0.8f});
  // A zero vector has no direction; it comes back as zero instead of NaN from a division by 0.
  ExpectNear(D3DXVec3Normalize({0, 0, 0}), {0, 0, 0});
  ExpectNear(D3DXVec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
}

TEST(D3dxMath, QuaternionMultiplyMeansFirstThenSecond) {
  const D3DXQUATERNION qx = D3DXQuaternionRotationAxis({1, 0, 0}, D3DX_PI / 2);
  const D3DXQUATERNION qy = D3DXQuaternionRotationAxis({0, 1, 0}, D3DX_PI / 2);
  const D3DXQUATERNION both = D3DXQuaternionMultiply(qx, qy);
  ExpectNear(D3DXMatrixRotationQuaternion(both), D3DXMatrixRotationQuaternion(qx) * D3DXMatrixRotationQuaternion(qy));
  // (0,1,0) -> x turn -> (0,0,1) -> y turn -> (1,0,0)
  ExpectNear(D3DXVec3TransformCoord({0, 1, 0}, D3DXMatrixRotationQuaternion(both)), {1, 0, 0});
  // A quaternion about an axis turns as the matrix about it.
  ExpectNear(D3DXMatrixRotationQuaternion(qx), D3DXMatrixRotationX(D3DX_PI / 2));
  ExpectNear(D3DXMatrixRotationQuaternion(qy), D3DXMatrixRotationY(D3DX_PI / 2));
  // Zero axis: identity.
  EXPECT_EQ(D3DXQuaternionRotationAxis({0, 0, 0}, 1.0f), D3DXQuaternionIdentity());
  EXPECT_EQ(D3DXQuaternionNormalize({0, 0, 0, 0}), D3DXQuaternionIdentity());
  // The matrix loses the quaternion's sign, so the way back is compared as a rotation, not by
  // component.
  ExpectSameRotation(D3DXQuaternionRotationMatrix(D3DXMatrixRotationQuaternion(both)), both);
}

TEST(D3dxMath, SlerpTakesTheShortArc) {
  const D3DXQUATERNION a = D3DXQuaternionIdentity();
  const D3DXQUATERNION b = D3DXQuaternionRotationAxis({0, 0, 1}, D3DX_PI / 2);
  const D3DXQUATERNION half = D3DXQuaternionSlerp(a, b, 0.5f);
  ExpectSameRotation(half, D3DXQuaternionRotationAxis({0, 0, 1}, D3DX_PI / 4));
  EXPECT_NEAR(D3DXQuaternionLength(half), 1.0f, kEps);
  // -b is the same rotation; the interpolation must not go the long way round.
  const D3DXQUATERNION negB{-b.x, -b.y, -b.z, -b.w};
  // a and negB have a negative dot product (about -0.707), the sign that one end must be flipped
  // to reach the 45-degree midpoint.
  ExpectSameRotation(D3DXQuaternionSlerp(a, negB, 0.5f), half);
  ExpectSameRotation(D3DXQuaternionSlerp(a, b, 0.0f), a);
  ExpectSameRotation(D3DXQuaternionSlerp(a, b, 1.0f), b);
  // Nearly equal quaternions interpolate without dividing by ~0.
  const D3DXQUATERNION c = D3DXQuaternionRotationAxis({0, 0, 1}, 1e-6f);
  const D3DXQUATERNION mid = D3DXQuaternionSlerp(a, c, 0.5f);
  EXPECT_TRUE(std::isfinite(mid.w));
  ExpectSameRotation(mid, a);
}

TEST(D3dxMath, ColourHelpers) {
  EXPECT_EQ(D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78), 0x12345678u);
  EXPECT_EQ(D3DCOLOR_XRGB(1, 2, 3), 0xFF010203u);
  // 0.5 * 255 = 127.5 becomes 0x80, and 2.0 is clamped to 0xFF.
  EXPECT_EQ(D3DCOLOR_COLORVALUE(1.0f, 0.5f, 0.0f, 2.0f), 0xFFFF8000u);
  const D3DCOLORVALUE v = ColorValueFromColor(0x80FF0000u);
  EXPECT_FLOAT_EQ(v.r, 1.0f);
  // 0x80 / 0xFF = 128 / 255, about 0.502.
  EXPECT_NEAR(v.a, 0.502f, 1e-3f);
  EXPECT_EQ(FvfStride(kFvfScreenVertex), 28u);
  EXPECT_EQ(FvfStride(kFvfModelVertex), 36u);
  EXPECT_EQ(DwordToFloat(FloatToDword(1.5f)), 1.5f);
}

}  // namespace
}  // namespace platform
