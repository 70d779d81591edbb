// The look-at view matrix and the two vector operations it is built from.
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "demo/demo_app.h"
#include "demo/vector_ops.h"

namespace {

D3DVECTOR vec(float x, float y, float z) {
  D3DVECTOR v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

using Rows = float[4][4];

// The sixteen elements row by row (D3DMATRIX names them one by one).
std::array<float, 16> elements(const D3DMATRIX& m) {
  // The copy relies on D3DMATRIX being sixteen consecutive floats, 64 bytes, stored row after row.
  // The size comes from the matrix, so a larger type would overrun the array.
  std::array<float, 16> e;
  std::memcpy(e.data(), &m, sizeof m);
  return e;
}

void expectMatrix(const D3DMATRIX& m, const Rows& rows) {
  std::array<float, 16> p = elements(m);
  // Element (r, c) sits at r * 4 + c. For r = 3 and c = 2 that is index 14, and the message prints
  // it as _43, counting from one as the member names do.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(p[r * 4 + c], rows[r][c], 1e-6f) << "element _" << r + 1 << c + 1;
}

// Gives the output matrix a known content before a call, so the tests can tell written elements
// from untouched ones.
D3DMATRIX filled(float value) {
  std::array<float, 16> p;
  p.fill(value);
  D3DMATRIX m;
  std::memcpy(&m, p.data(), sizeof m);
  return m;
}

// 1*4 + 2*(-5) + 3*6 = 12, and 4 + 9 + 36 = 49: the length is left squared, with no root taken.
TEST(VectorOps, DotProductAndSquaredLength) {
  EXPECT_FLOAT_EQ(dotProduct(vec(1, 2, 3), vec(4, -5, 6)), 12.0f);
  EXPECT_FLOAT_EQ(dotProduct(vec(1, 0, 0), vec(0, 1, 0)), 0.0f);
  EXPECT_FLOAT_EQ(squaredLength(vec(2, -3, 6)), 49.0f);
  EXPECT_FLOAT_EQ(squaredLength(vec(0, 0, 0)), 0.0f);
}

struct LookAtCase {
  const char* name;
  D3DVECTOR eye, at, up;
  Rows rows;
};

constexpr Rows kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

void PrintTo(const LookAtCase& c, std::ostream* os) {
  *os << c.name;
}

class LookAt : public testing::TestWithParam<LookAtCase> {};

TEST_P(LookAt, BuildsTheExpectedMatrix) {
  const LookAtCase& c = GetParam();
  // No expected matrix contains a 7, so any element the builder fails to write shows up as a
  // mismatch.
  D3DMATRIX out = filled(7.0f);
  ASSERT_EQ(DemoApp::buildLookAtMatrix(out, c.eye, c.at, c.up), S_OK);
  expectMatrix(out, c.rows);
}

// The axes stand in the columns (right, up, view) and the last row holds minus the eye's dot
// product with each. InitialView: eye (0,0,-10) looking along +z gives _43 = 10.
// UpAlongViewFallsBackToZ: the view is (0,-1,0) and up becomes (0,0,1), so right is (1,0,0) and
// _43 = 5. TiltedUpIsStraightened: (0,5,5) loses its part along z and leaves (0,5,0), which
// normalises to (0,1,0).
INSTANTIATE_TEST_SUITE_P(
    Cases, LookAt,
    testing::Values(
        LookAtCase{"AlongZ",
                   vec(0, 0, 0),
                   vec(0, 0, 1),
                   vec(0, 1, 0),
                   {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        LookAtCase{"InitialView",
                   vec(0, 0, -10),
                   vec(0, 0, 0),
                   vec(0, 1, 0),
                   {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}},
        // The projected up vanishes: world y is taken instead.
        LookAtCase{"ZeroUpFallsBackToY",
                   vec(0, 0, 0),
                   vec(0, 0, 1),
                   vec(0, 0, 0),
                   {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        // Up along the view, and world y too: world z is taken.
        LookAtCase{"UpAlongViewFallsBackToZ",
                   vec(0, 5, 0),
                   vec(0, 0, 0),
                   vec(0, 1, 0),
                   {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 5, 1}}},
        // A tilted up direction is straightened; the scale of the view vector does not matter.
        LookAtCase{"TiltedUpIsStraightened",
                   vec(1, 2, 3),
                   vec(1, 2, 103),
                   vec(0, 5, 5),
                   {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -2, -3, 1}}},
        // Looking along +x: right becomes -z.
        LookAtCase{"AlongX",
                   vec(0, 0, 0),
                   vec(3, 0, 0),
                   vec(0, 1, 0),
                   {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}}),
    [](const testing::TestParamInfo<LookAtCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  D3DVECTOR eye, at, up;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class LookAtRefused : public testing::TestWithParam<RefusedCase> {};

// A refused call must not leave a half-written matrix. The comparison is exact because the
// elements should be untouched, not recomputed.
TEST_P(LookAtRefused, LeavesTheMatrixAlone) {
  const RefusedCase& c = GetParam();
  D3DMATRIX out = filled(7.0f);
  EXPECT_EQ(DemoApp::buildLookAtMatrix(out, c.eye, c.at, c.up), E_INVALIDARG);
  std::array<float, 16> p = elements(out);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 7.0f) << "element " << i;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// A NaN makes every ordered comparison false, so a plain "length below the threshold" test would
// let it through; the NaNEye case requires it to be refused.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// CloserThanEpsilon uses a distance of 5e-7 and the threshold test below uses 2e-6, so together
// they pin the limit between those two values.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookAtRefused,
    testing::Values(RefusedCase{"EyeEqualsAt", vec(1, 2, 3), vec(1, 2, 3), vec(0, 1, 0)},
                    RefusedCase{"CloserThanEpsilon", vec(0, 0, 0), vec(0, 0, 5e-7f), vec(0, 1, 0)},
                    RefusedCase{"InfiniteAt", vec(0, 0, 0), vec(kInf, 0, 0), vec(0, 1, 0)},
                    RefusedCase{"NaNEye", vec(kNaN, 0, 0), vec(0, 0, 1), vec(0, 1, 0)}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Just above the threshold the view direction still forms.
TEST(LookAtThreshold, DistanceJustAboveEpsilonIsAccepted) {
  D3DMATRIX out = filled(7.0f);
  EXPECT_EQ(DemoApp::buildLookAtMatrix(out, vec(0, 0, 0), vec(0, 0, 2e-6f), vec(0, 1, 0)), S_OK);
  // _33 is the z part of the view direction. It must come out as 1 even though the raw vector is
  // only 2e-6 long, which shows that it was normalised.
  EXPECT_NEAR(out._33, 1.0f, 1e-5f);
}

// The orbiting camera's matrix is a rigid motion: orthonormal rows, and the eye maps to the origin.
TEST(LookAtOrbit, EyeMapsToOriginAndAxesAreOrthonormal) {
  // Steps of 0.7 radians, about 40 degrees, take the camera once around the circle.
  for (float t = 0.0f; t < 6.3f; t += 0.7f) {
    D3DVECTOR eye = vec(5 * std::sin(t), 3, 5 * std::cos(t));
    // The target runs 0.1 radians ahead on a circle of radius 4, inside the eye's radius of 5. The
    // two stay at least 1 apart, so the view direction is well defined at every step.
    D3DVECTOR at = vec(4 * std::sin(t + 0.1f), 2.5f, 4 * std::cos(t + 0.1f));
    D3DMATRIX m;
    ASSERT_EQ(DemoApp::buildLookAtMatrix(m, eye, at, vec(0, 1, 0)), S_OK);
    // Each axis is read down a column, since the matrix multiplies row vectors from the right.
    D3DVECTOR right = vec(m._11, m._21, m._31), up = vec(m._12, m._22, m._32),
              view = vec(m._13, m._23, m._33);
    EXPECT_NEAR(squaredLength(right), 1.0f, 1e-5f);
    EXPECT_NEAR(squaredLength(up), 1.0f, 1e-5f);
    EXPECT_NEAR(squaredLength(view), 1.0f, 1e-5f);
    EXPECT_NEAR(dotProduct(right, up), 0.0f, 1e-5f);
    EXPECT_NEAR(dotProduct(up, view), 0.0f, 1e-5f);
    // Unit length and right angles would also hold for an upside-down camera; the sign of up.y
    // rules that out.
    EXPECT_GT(up.y, 0.0f);
    // The eye's coordinate along each axis plus the translation must cancel, which is what puts
    // the eye at the origin of view space.
    EXPECT_NEAR(dotProduct(eye, right) + m._41, 0.0f, 1e-5f);
    EXPECT_NEAR(dotProduct(eye, up) + m._42, 0.0f, 1e-5f);
    EXPECT_NEAR(dotProduct(eye, view) + m._43, 0.0f, 1e-5f);
  }
}

}  // namespace
