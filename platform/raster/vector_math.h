// Small vector and matrix types for the transform and lighting stage.
//
// Row vectors, as Direct3D: a point p is transformed by p * M, so a translation sits in the fourth
// row. Mat4 stores m[row][col]. Plain aggregates with no API types, so the pipeline stays free of
// the COM face.
#pragma once

#include <cmath>

namespace kestrova::raster {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float length(Vec3 a) {
  return std::sqrt(dot(a, a));
}
// A zero vector stays zero.
inline Vec3 normalize(Vec3 a) {
  float len = length(a);
  return len > 0 ? a * (1.0f / len) : Vec3{};
}

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 identity() { return Mat4{}; }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}

// [x y z 1] * m
inline Vec4 transformPoint(const Mat4& m, Vec3 p) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
          p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}

// [x y z 0] * m: directions ignore the translation row.
inline Vec3 transformDirection(const Mat4& m, Vec3 d) {
  return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
          d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
          d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}

// The inverse transpose of the upper 3x3 of m, as a Mat4 with no translation: normals transformed
// by it stay perpendicular to surfaces under any invertible transform. A singular matrix gives
// all zeros (normals vanish rather than turning into NaN).
inline Mat4 normalMatrix(const Mat4& m) {
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
  const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
  const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
  // Cofactors of the 3x3 block; the inverse transpose is cofactor / determinant.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  const float det = a * A + b * B + c * C;
  Mat4 r;
  r.m[3][3] = 1;
  if (det == 0 || !std::isfinite(det)) {
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) r.m[row][col] = 0;
    return r;
  }
  const float s = 1.0f / det;
  r.m[0][0] = A * s, r.m[0][1] = B * s, r.m[0][2] = C * s;
  r.m[1][0] = D * s, r.m[1][1] = E * s, r.m[1][2] = F * s;
  r.m[2][0] = G * s, r.m[2][1] = H * s, r.m[2][2] = I * s;
  return r;
}

}  // namespace kestrova::raster
