// The clipper in clip space: what it keeps, where it cuts, and that shared edges get the same cut.
#include <gtest/gtest.h>
#include <cmath>

#include "platform/raster/clipper.h"

namespace kestrova::rastertest {
namespace {

using raster::ClipVertex;

ClipVertex cv(float x, float y, float z, float w, float red = 0) {
  ClipVertex v;
  v.clip = {x, y, z, w};
  v.outcode = raster::outcodeOf(v.clip);
  v.screen.r = red;
  return v;
}

TEST(Outcodes, NameThePlanesAVertexIsOutsideOf) {
  EXPECT_EQ(raster::outcodeOf({0, 0, 0.5f, 1}), 0u);
  EXPECT_EQ(raster::outcodeOf({1, -1, 0, 1}), 0u);  // on the boundary is inside
  EXPECT_EQ(raster::outcodeOf({-2, 0, 0.5f, 1}), raster::kClipLeft);
  EXPECT_EQ(raster::outcodeOf({2, 2, 0.5f, 1}), raster::kClipRight | raster::kClipTop);
  EXPECT_EQ(raster::outcodeOf({0, -3, -0.1f, 1}), raster::kClipBottom | raster::kClipNear);
  EXPECT_EQ(raster::outcodeOf({0, 0, 2, 1}), raster::kClipFar);
  EXPECT_EQ(raster::outcodeOf({0, 0, 0.5f, std::nanf("")}), 0x3Fu);
}

TEST(Clipper, KeepsATriangleInsideAsItIs) {
  raster::Clipper clipper;
  const ClipVertex* out = nullptr;
  ASSERT_EQ(
      clipper.clipTriangle(cv(0, 0, 0.5f, 1), cv(0.5f, 0, 0.5f, 1), cv(0, 0.5f, 0.5f, 1), 0, &out),
      3);
  EXPECT_FLOAT_EQ(out[1].clip.x, 0.5f);
}

TEST(Clipper, CutsATriangleCrossingTheNearPlane) {
  raster::Clipper clipper;
  const ClipVertex* out = nullptr;
  // One vertex behind the eye (z < 0): the cut leaves a quadrilateral, all of it at z >= 0,
  // with the colour interpolated at the cut.
  const ClipVertex a = cv(0, 0, -1, 1, 0), b = cv(0.5f, 0, 1, 2, 200), c = cv(0, 0.5f, 1, 2, 200);
  const int n = clipper.clipTriangle(a, b, c, a.outcode | b.outcode | c.outcode, &out);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(out[i].clip.z, -1e-6f);
    EXPECT_LE(out[i].clip.z, out[i].clip.w + 1e-6f);
  }
  // The cut on a-b is half way (z goes -1 .. 1): colour 100.
  bool found = false;
  for (int i = 0; i < n; ++i)
    if (!out[i].projected && std::fabs(out[i].clip.z) < 1e-6f && out[i].clip.x > 0.1f) {
      EXPECT_FLOAT_EQ(out[i].screen.r, 100.0f);
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST(Clipper, DropsWhatIsLeftOfNothing) {
  raster::Clipper clipper;
  const ClipVertex* out = nullptr;
  const ClipVertex a = cv(-3, 0, 0.5f, 1), b = cv(-2, 0, 0.5f, 1), c = cv(-2, 1, 0.5f, 1);
  EXPECT_EQ(clipper.clipTriangle(a, b, c, raster::kClipLeft, &out), 0);
}

TEST(Clipper, CutsASharedEdgeAtTheSamePointFromBothSides) {
  raster::Clipper clipper;
  const ClipVertex* out = nullptr;
  const ClipVertex p = cv(-0.3f, 0.1f, -0.37f, 1.3f), q = cv(0.7f, 0.2f, 0.9f, 2.1f);
  const ClipVertex left = cv(-0.9f, 0.8f, 0.5f, 1.7f), right = cv(0.8f, -0.9f, 0.5f, 1.9f);
  auto cutOnEdge = [&](const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    const int n = clipper.clipTriangle(a, b, c, raster::kClipNear, &out);
    for (int i = 0; i < n; ++i) {
      const raster::Vec4& v = out[i].clip;
      const float across =
          (v.x - p.clip.x) * (q.clip.y - p.clip.y) - (v.y - p.clip.y) * (q.clip.x - p.clip.x);
      if (std::fabs(v.z) < 1e-6f && std::fabs(across) < 1e-5f) return v;
    }
    return raster::Vec4{99, 99, 99, 99};
  };
  // The edge runs p -> q in one triangle and q -> p in the other.
  const raster::Vec4 one = cutOnEdge(p, q, left);
  const raster::Vec4 other = cutOnEdge(q, p, right);
  ASSERT_NE(one.x, 99.0f);
  EXPECT_EQ(one.x, other.x);
  EXPECT_EQ(one.y, other.y);
  EXPECT_EQ(one.w, other.w);
}

TEST(Clipper, ClipsLines) {
  raster::Clipper clipper;
  ClipVertex a, b;
  ASSERT_TRUE(clipper.clipLine(cv(-2, 0, 0.5f, 1), cv(0, 0, 0.5f, 1), raster::kClipLeft, &a, &b));
  EXPECT_FLOAT_EQ(a.clip.x, -1.0f);
  EXPECT_FLOAT_EQ(b.clip.x, 0.0f);
  EXPECT_FALSE(clipper.clipLine(cv(0, 0, -1, 1), cv(0, 0, -2, 1), raster::kClipNear, &a, &b));
}

}  // namespace
}  // namespace kestrova::rastertest
