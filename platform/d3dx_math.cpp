/*
 * Does the arithmetic behind transforms and colours: packing colours, combining vectors, building
 * and inverting matrices, and turning rotations between axis, quaternion and matrix form. The
 * functions keep no state between calls, so what matters is the order of factors, not the order of
 * calls. Longer functions build on shorter ones: normalising goes through length and dot product,
 * a rotation about an axis goes through a quaternion, and yaw, pitch and roll become a product of
 * three single-axis matrices. Several functions answer degenerate input with a fixed fallback
 * (zero vector, identity quaternion, empty optional) instead of dividing by zero.
 */
#include "platform/d3dx_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d8.h"

namespace platform {

// ---------------------------------------------------------------- colours
D3DCOLOR D3DCOLOR_COLORVALUE(float r, float g, float b, float a) {
  // Clamping comes before the conversion, so lround only sees values between 0 and 255. Halves
  // round away from zero: 0.5 gives 127.5 and becomes 128.
  auto byte = [](float v) {
    if (!(v > 0.0f)) return 0u;  // also catches NaN
    if (v >= 1.0f) return 255u;
    return static_cast<std::uint32_t>(std::lround(v * 255.0f));
  };
  return D3DCOLOR_ARGB(byte(a), byte(r), byte(g), byte(b));
}

D3DCOLOR ColorFromValue(const D3DCOLORVALUE& v) { return D3DCOLOR_COLORVALUE(v.r, v.g, v.b, v.a); }

// Dividing by 255, not 256, makes byte 255 exactly 1.0 and lets ColorFromValue recover the same
// byte: 128 becomes about 0.50196 and rounds back to 128.
D3DCOLORVALUE ColorValueFromColor(D3DCOLOR c) {
  return {static_cast<float>(ColorRed(c)) / 255.0f, static_cast<float>(ColorGreen(c)) / 255.0f,
          static_cast<float>(ColorBlue(c)) / 255.0f, static_cast<float>(ColorAlpha(c)) / 255.0f};
}

// ---------------------------------------------------------------- device helpers
UINT FvfStride(DWORD fvf) {
  // The strides are byte counts and must equal the size of the vertex struct that goes with each
  // format. A result of 0 means the format is not one of these two, so test for it before dividing
  // by the stride.
  switch (fvf) {
    case kFvfScreenVertex: return 28;
    case kFvfModelVertex: return 36;
    default: return 0;
  }
}

DWORD FloatToDword(float f) {
  DWORD d;
  // Copies the bit pattern, not the numeric value: 1.0f becomes 0x3F800000, not 1. memcpy does
  // this without breaking the aliasing rules, as a pointer cast would. DwordToFloat is the exact
  // reverse.
  std::memcpy(&d, &f, sizeof d);
  return d;
}

float DwordToFloat(DWORD d) {
  float f;
  std::memcpy(&f, &d, sizeof f);
  return f;
}

// ---------------------------------------------------------------- vectors
float D3DXVec3Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 D3DXVec3Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float D3DXVec3LengthSq(const D3DXVECTOR3& v) { return D3DXVec3Dot(v, v); }
float D3DXVec3Length(const D3DXVECTOR3& v) { return std::sqrt(D3DXVec3LengthSq(v)); }

D3DXVECTOR3 D3DXVec3Normalize(const D3DXVECTOR3& v) {
  const float len = D3DXVec3Length(v);
  // The negated test also catches a NaN length, which a plain comparison with zero would let
  // through to the division.
  if (!(len > 0.0f)) return {};
  return v / len;
}

// s is not clamped: 0 gives a, 1 gives b up to rounding, and values outside that range extrapolate
// along the same line.
D3DXVECTOR3 D3DXVec3Lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float s) { return a + (b - a) * s; }

D3DXVECTOR4 D3DXVec4Transform(const D3DXVECTOR4& v, const D3DMATRIX& m) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int c = 0; c < 4; ++c) {
    // With row vectors, each output component is the dot product of v with one column of M, so row
    // 3 (the translation) is weighted by v.w.
    out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
  }
  return {out[0], out[1], out[2], out[3]};
}

D3DXVECTOR4 D3DXVec3Transform(const D3DXVECTOR3& v, const D3DMATRIX& m) {
  return D3DXVec4Transform({v.x, v.y, v.z, 1.0f}, m);
}

D3DXVECTOR3 D3DXVec3TransformCoord(const D3DXVECTOR3& v, const D3DMATRIX& m) {
  const D3DXVECTOR4 r = D3DXVec3Transform(v, m);
  // Only an exact zero skips the division; a tiny w still divides and gives very large
  // coordinates. For affine matrices w is 1 and the division changes nothing.
  if (r.w == 0.0f) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

D3DXVECTOR3 D3DXVec3TransformNormal(const D3DXVECTOR3& v, const D3DMATRIX& m) {
  // Setting w to 0 cancels row 3. The result is not renormalised, so any scale in M also changes
  // the length of the direction.
  const D3DXVECTOR4 r = D3DXVec4Transform({v.x, v.y, v.z, 0.0f}, m);
  return {r.x, r.y, r.z};
}

// ---------------------------------------------------------------- matrices
bool operator==(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  // Elements are compared exactly, with no tolerance: 0 equals -0, and a matrix holding a NaN is
  // unequal even to itself.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.m[r][c] != b.m[r][c]) return false;
  return true;
}

D3DXMATRIX D3DXMatrixIdentity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Because the comparison is exact, a product that should cancel out, such as a rotation times its
// inverse, may still report false after rounding.
bool D3DXMatrixIsIdentity(const D3DMATRIX& m) { return D3DXMATRIX(m) == D3DXMatrixIdentity(); }

D3DXMATRIX D3DXMatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  // The product is built in a separate matrix, so the caller may assign the result back to a or b.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

D3DXMATRIX operator*(const D3DXMATRIX& a, const D3DXMATRIX& b) { return D3DXMatrixMultiply(a, b); }

D3DXMATRIX D3DXMatrixTranspose(const D3DMATRIX& m) {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
  return r;
}

namespace {

// Cofactor expansion in double precision; adjugate written into adj.
double Adjugate(const D3DMATRIX& src, double adj[16]) {
  double a[16];
  // Flattens by rows, so a[4 * row + col] is m[row][col]. The adjugate uses the same layout,
  // already transposed: adj[4] is the cofactor of a[1].
  for (int i = 0; i < 16; ++i) a[i] = src.m[i / 4][i % 4];
  adj[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  adj[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  adj[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  adj[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  adj[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  adj[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  adj[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  adj[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  adj[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  adj[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  adj[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  adj[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  adj[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  adj[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  adj[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  adj[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first row: its four elements times their cofactors, which lie in the first
  // column of the adjugate. That reuses values computed above.
  return a[0] * adj[0] + a[1] * adj[4] + a[2] * adj[8] + a[3] * adj[12];
}

}  // namespace

float D3DXMatrixDeterminant(const D3DMATRIX& m) {
  double adj[16];
  return static_cast<float>(Adjugate(m, adj));
}

std::optional<D3DXMATRIX> D3DXMatrixInverse(const D3DMATRIX& m, float* determinant) {
  double adj[16];
  const double det = Adjugate(m, adj);
  // Written before the singularity test, so the caller gets the determinant even when no inverse
  // is returned.
  if (determinant) *determinant = static_cast<float>(det);
  if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
  D3DXMATRIX r;
  for (int i = 0; i < 16; ++i) {
    const double v = adj[i] / det;
    // A determinant that is tiny but not zero can still overflow the quotient, so each element is
    // checked as well.
    if (!std::isfinite(v)) return std::nullopt;
    r.m[i / 4][i % 4] = static_cast<float>(v);
  }
  return r;
}

D3DXMATRIX D3DXMatrixTranslation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

D3DXMATRIX D3DXMatrixScaling(float sx, float sy, float sz) { return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1}; }

// Turns +Y towards +Z: at 90 degrees (0, 1, 0) picks up row 1 and becomes (0, 0, 1).
D3DXMATRIX D3DXMatrixRotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

// Turns +Z towards +X, which is why the minus sign sits in the first row here and below the
// diagonal in the X and Z rotations.
D3DXMATRIX D3DXMatrixRotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

// Turns +X towards +Y: at 90 degrees (1, 0, 0) becomes (0, 1, 0).
D3DXMATRIX D3DXMatrixRotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

D3DXMATRIX D3DXMatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
  return D3DXMatrixRotationZ(roll) * D3DXMatrixRotationX(pitch) * D3DXMatrixRotationY(yaw);
}

// Expects a unit quaternion; any other length brings scale or shear into the result. For 90
// degrees about Z, z and w are about 0.7071, so zz and zw are 0.5, M11 is 0 and M12 is 1, as in
// D3DXMatrixRotationZ.
D3DXMATRIX D3DXMatrixRotationQuaternion(const D3DXQUATERNION& q) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
  return {1 - 2 * (yy + zz), 2 * (xy + zw),     2 * (xz - yw),     0,  //
          2 * (xy - zw),     1 - 2 * (xx + zz), 2 * (yz + xw),     0,  //
          2 * (xz + yw),     2 * (yz - xw),     1 - 2 * (xx + yy), 0,  //
          0,                 0,                 0,                 1};
}

D3DXMATRIX D3DXMatrixRotationAxis(const D3DXVECTOR3& axis, float angle) {
  return D3DXMatrixRotationQuaternion(D3DXQuaternionRotationAxis(axis, angle));
}

D3DXMATRIX D3DXMatrixLookAtLH(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
  // eye and at must differ, and up must not be parallel to the view direction. Otherwise a
  // normalised axis collapses to zero and the matrix is singular.
  const D3DXVECTOR3 z = D3DXVec3Normalize(at - eye);
  const D3DXVECTOR3 x = D3DXVec3Normalize(D3DXVec3Cross(up, z));
  // Needs no normalising, because z and x are already perpendicular unit vectors.
  const D3DXVECTOR3 y = D3DXVec3Cross(z, x);
  // The camera axes form the columns, which is the inverse of the camera's own rotation. The last
  // row then moves eye to the origin.
  return {x.x,
          y.x,
          z.x,
          0,
          x.y,
          y.y,
          z.y,
          0,
          x.z,
          y.z,
          z.z,
          0,
          -D3DXVec3Dot(x, eye),
          -D3DXVec3Dot(y, eye),
          -D3DXVec3Dot(z, eye),
          1};
}

// Needs zn and zf to differ, a nonzero aspect and an angle strictly between 0 and pi. The 1 in the
// third row copies view z into w for the later divide. With zn 1 and zf 101, q is 1.01: z = 1
// gives 1.01 - 1.01 = 0, and z = 101 gives 102.01 - 1.01 = 101, equal to w.
D3DXMATRIX D3DXMatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  const float xScale = yScale / aspect;
  const float q = zf / (zf - zn);
  return {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0};
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1, with w staying 1. Each pair must differ. b may
// exceed t for y-down coordinates: with t 0 and b 480, y = 0 lands at 480 / 480 = 1, the top edge.
D3DXMATRIX D3DXMatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
  return {2 / (r - l),        0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,
          (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1};
}

// ---------------------------------------------------------------- quaternions
D3DXQUATERNION D3DXQuaternionIdentity() { return {0, 0, 0, 1}; }

D3DXQUATERNION D3DXQuaternionRotationAxis(const D3DXVECTOR3& axis, float angle) {
  const float len = D3DXVec3Length(axis);
  if (!(len > 0.0f) || !std::isfinite(len)) return D3DXQuaternionIdentity();
  // Dividing by the length here normalises the axis, so callers may pass one of any finite nonzero
  // length.
  const float s = std::sin(angle / 2.0f) / len;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f)};
}

// Expects a pure rotation without scale. Each branch first finds one component from the diagonal,
// with s equal to four times that component, then divides sums or differences of opposite elements
// by s. Choosing a dominant component keeps s well away from zero. A half turn about X has
// diagonal 1, -1, -1 and trace -1, so the second branch gets s = 4 and x = 1.
D3DXQUATERNION D3DXQuaternionRotationMatrix(const D3DMATRIX& mm) {
  const auto& m = mm.m;
  const float trace = m[0][0] + m[1][1] + m[2][2];
  D3DXQUATERNION q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
    q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] - m[2][1]) / s};
  } else if (m[1][1] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
    q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
  } else {
    const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
    q = {(m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
  }
  return q;
}

D3DXQUATERNION D3DXQuaternionMultiply(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
  // Hamilton product b * a.
  return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

float D3DXQuaternionDot(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float D3DXQuaternionLength(const D3DXQUATERNION& q) { return std::sqrt(D3DXQuaternionDot(q, q)); }

D3DXQUATERNION D3DXQuaternionNormalize(const D3DXQUATERNION& q) {
  const float len = D3DXQuaternionLength(q);
  // A NaN or infinite length also falls back to the identity.
  if (!(len > 0.0f) || !std::isfinite(len)) return D3DXQuaternionIdentity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// This is the inverse rotation only for a unit quaternion, since no division by the squared length
// takes place.
D3DXQUATERNION D3DXQuaternionConjugate(const D3DXQUATERNION& q) { return {-q.x, -q.y, -q.z, q.w}; }

D3DXQUATERNION D3DXQuaternionSlerp(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float t) {
  float cosine = D3DXQuaternionDot(a, b);
  float sign = 1.0f;
  // q and -q describe the same rotation, so a negative dot product means that -b is nearer to a.
  // The sign is remembered and applied to b's weight at the end.
  if (cosine < 0.0f) {
    cosine = -cosine;
    sign = -1.0f;
  }
  float wa = 1.0f - t;
  float wb = t;
  // For nearly equal rotations sin(theta) approaches zero, so the linear weights stay in place.
  // With unit inputs and t from 0 to 1, the result is then short of unit length by at most about
  // 0.0000025. At 90 degrees between a and b and t = 0.5, both weights are about 0.7071.
  if (1.0f - cosine > 1e-5f) {
    const float theta = std::acos(std::min(cosine, 1.0f));
    const float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  wb *= sign;
  return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

}  // namespace platform
