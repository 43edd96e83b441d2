// Small vector, matrix and quaternion maths with the D3DX conventions:
// row vectors (p' = p x M, so the leftmost factor of a product acts first),
// left-handed look-at and perspective, angles in radians.
#pragma once

#include <optional>

#include "platform/d3d8_types.h"

namespace platform {

constexpr float D3DX_PI = 3.141592654f;
constexpr float D3DXToRadian(float degrees) { return degrees * (D3DX_PI / 180.0f); }
constexpr float D3DXToDegree(float radians) { return radians * (180.0f / D3DX_PI); }

struct D3DXVECTOR2 {
  float x = 0, y = 0;
  constexpr D3DXVECTOR2() = default;
  constexpr D3DXVECTOR2(float x_, float y_) : x(x_), y(y_) {}
  friend constexpr bool operator==(const D3DXVECTOR2&, const D3DXVECTOR2&) = default;
};

struct D3DXVECTOR3 : D3DVECTOR {
  constexpr D3DXVECTOR3() = default;
  constexpr D3DXVECTOR3(float x_, float y_, float z_) : D3DVECTOR{x_, y_, z_} {}
  constexpr D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}  // NOLINT: implicit as in D3DX

  constexpr D3DXVECTOR3& operator+=(const D3DXVECTOR3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr D3DXVECTOR3& operator-=(const D3DXVECTOR3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr D3DXVECTOR3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr D3DXVECTOR3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  friend constexpr D3DXVECTOR3 operator+(D3DXVECTOR3 a, const D3DXVECTOR3& b) { return a += b; }
  friend constexpr D3DXVECTOR3 operator-(D3DXVECTOR3 a, const D3DXVECTOR3& b) { return a -= b; }
  friend constexpr D3DXVECTOR3 operator*(D3DXVECTOR3 a, float s) { return a *= s; }
  friend constexpr D3DXVECTOR3 operator*(float s, D3DXVECTOR3 a) { return a *= s; }
  friend constexpr D3DXVECTOR3 operator/(D3DXVECTOR3 a, float s) { return a /= s; }
  friend constexpr D3DXVECTOR3 operator-(const D3DXVECTOR3& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr bool operator==(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

struct D3DXVECTOR4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr D3DXVECTOR4() = default;
  constexpr D3DXVECTOR4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  friend constexpr bool operator==(const D3DXVECTOR4&, const D3DXVECTOR4&) = default;
};

struct D3DXMATRIX : D3DMATRIX {
  constexpr D3DXMATRIX() = default;
  constexpr D3DXMATRIX(const D3DMATRIX& m_) : D3DMATRIX(m_) {}  // NOLINT: implicit as in D3DX
  constexpr D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
      : D3DMATRIX{{{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}}} {}

  // 1-based access as in the D3DX documentation: M(1, 1) is M11.
  constexpr float& operator()(int row, int col) { return m[row - 1][col - 1]; }
  constexpr float operator()(int row, int col) const { return m[row - 1][col - 1]; }
  friend bool operator==(const D3DXMATRIX& a, const D3DXMATRIX& b);
};

// (x, y, z) is the vector part, w the scalar part.
struct D3DXQUATERNION {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr D3DXQUATERNION() = default;
  constexpr D3DXQUATERNION(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  friend constexpr bool operator==(const D3DXQUATERNION&, const D3DXQUATERNION&) = default;
};

// --- vectors
float D3DXVec3Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
D3DXVECTOR3 D3DXVec3Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
float D3DXVec3Length(const D3DXVECTOR3& v);
float D3DXVec3LengthSq(const D3DXVECTOR3& v);
// A zero vector stays zero.
D3DXVECTOR3 D3DXVec3Normalize(const D3DXVECTOR3& v);
D3DXVECTOR3 D3DXVec3Lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float s);
// (x, y, z, 1) x M, divided by the resulting w (a w of 0 leaves the xyz undivided).
D3DXVECTOR3 D3DXVec3TransformCoord(const D3DXVECTOR3& v, const D3DMATRIX& m);
// (x, y, z, 0) x M: direction only, no translation.
D3DXVECTOR3 D3DXVec3TransformNormal(const D3DXVECTOR3& v, const D3DMATRIX& m);
// (x, y, z, 1) x M, undivided.
D3DXVECTOR4 D3DXVec3Transform(const D3DXVECTOR3& v, const D3DMATRIX& m);
D3DXVECTOR4 D3DXVec4Transform(const D3DXVECTOR4& v, const D3DMATRIX& m);

// --- matrices
D3DXMATRIX D3DXMatrixIdentity();
bool D3DXMatrixIsIdentity(const D3DMATRIX& m);
// a x b: a acts first.
D3DXMATRIX D3DXMatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b);
D3DXMATRIX operator*(const D3DXMATRIX& a, const D3DXMATRIX& b);
D3DXMATRIX D3DXMatrixTranspose(const D3DMATRIX& m);
float D3DXMatrixDeterminant(const D3DMATRIX& m);
// Empty when the matrix is singular (determinant 0 or not finite).
std::optional<D3DXMATRIX> D3DXMatrixInverse(const D3DMATRIX& m, float* determinant = nullptr);
D3DXMATRIX D3DXMatrixTranslation(float x, float y, float z);
D3DXMATRIX D3DXMatrixScaling(float sx, float sy, float sz);
// Left-handed: looking along the positive axis, positive angles turn clockwise.
D3DXMATRIX D3DXMatrixRotationX(float angle);
D3DXMATRIX D3DXMatrixRotationY(float angle);
D3DXMATRIX D3DXMatrixRotationZ(float angle);
// Roll about Z first, then pitch about X, then yaw about Y.
D3DXMATRIX D3DXMatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
D3DXMATRIX D3DXMatrixRotationAxis(const D3DXVECTOR3& axis, float angle);
D3DXMATRIX D3DXMatrixRotationQuaternion(const D3DXQUATERNION& q);
D3DXMATRIX D3DXMatrixLookAtLH(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up);
// Vertical field of view; clip z runs 0..w from the near to the far plane.
D3DXMATRIX D3DXMatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
D3DXMATRIX D3DXMatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);

// --- quaternions
D3DXQUATERNION D3DXQuaternionIdentity();
// A zero axis gives the identity.
D3DXQUATERNION D3DXQuaternionRotationAxis(const D3DXVECTOR3& axis, float angle);
D3DXQUATERNION D3DXQuaternionRotationMatrix(const D3DMATRIX& m);
// "a, then b": the rotation of the result is that of a followed by that of b
// (the Hamilton product b * a).
D3DXQUATERNION D3DXQuaternionMultiply(const D3DXQUATERNION& a, const D3DXQUATERNION& b);
float D3DXQuaternionDot(const D3DXQUATERNION& a, const D3DXQUATERNION& b);
float D3DXQuaternionLength(const D3DXQUATERNION& q);
// A zero quaternion gives the identity.
D3DXQUATERNION D3DXQuaternionNormalize(const D3DXQUATERNION& q);
D3DXQUATERNION D3DXQuaternionConjugate(const D3DXQUATERNION& q);
// Spherical interpolation along the shorter arc (b's sign is flipped when
// the two point into opposite half-spaces); t 0 gives a, t 1 gives +-b.
D3DXQUATERNION D3DXQuaternionSlerp(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float t);

}  // namespace platform
