#include "rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "config.h"

namespace kestrova::raster {

namespace {

DepthFormat depthFormatOf(PixelFormat f) {
  switch (f) {
    case PixelFormat::Depth16:
      return DepthFormat::D16;
    case PixelFormat::Depth24:
      return DepthFormat::D24;
    case PixelFormat::Depth32:
      return DepthFormat::D32;
    default:
      return DepthFormat::None;
  }
}

// As std::llrint under the default rounding mode (to nearest, ties to even), without a call: the
// conversion instruction rounds as the floating-point control word says. Only for values well
// inside the 64-bit range.
int64_t roundToInt64(double v) {
  return _mm_cvtsd_si64(_mm_set_sd(v));
}

// Narrows rows first .. last (inclusive) to those on which the triangle (vertices in sub-pixels)
// can reach the pixel columns left .. right, where it reaches past them: its rows beyond would
// all be empty. Conservative by a row at either end; false when no row is left.
bool rowsMeetingColumns(const int64_t* X, const int64_t* Y, int64_t left, int64_t right,
                        int64_t& first, int64_t& last) {
  const int64_t lo = (left - 1) * kSubPixelScale, hi = (right + 1) * kSubPixelScale;
  if (X[0] >= lo && X[1] >= lo && X[2] >= lo && X[0] <= hi && X[1] <= hi && X[2] <= hi) return true;
  double top = INFINITY, bottom = -INFINITY;
  auto reach = [&](double y) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    if (X[i] >= lo && X[i] <= hi) reach(static_cast<double>(Y[i]));
    for (const int64_t side : {lo, hi})
      if ((X[i] < side) != (X[j] < side) && X[i] != side && X[j] != side)
        reach(static_cast<double>(Y[i]) + static_cast<double>(Y[j] - Y[i]) *
                                              static_cast<double>(side - X[i]) /
                                              static_cast<double>(X[j] - X[i]));
  }
  if (!(top <= bottom)) return false;
  first = std::max<int64_t>(first, static_cast<int64_t>(std::floor(top / kSubPixelScale)) - 1);
  last = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(bottom / kSubPixelScale)) + 1);
  return first <= last;
}

bool usable(float v) {
  return std::isfinite(v) && std::fabs(v) < kMaxScreenCoordinate;
}

}  // namespace

bool Rasterizer::configure(const RasterConfig& config) {
  config_ = config;
  const PixelBuffer& t = config.target;
  DepthFormat depth = DepthFormat::None;
  if (config.depthTest && !config.depth.empty()) depth = depthFormatOf(config.depth.format);

  // Never write outside the target, nor outside the depth buffer when one is used.
  IntRect& s = config_.scissor;
  s.left = std::max(s.left, 0);
  s.top = std::max(s.top, 0);
  s.right = std::min(s.right, t.width);
  s.bottom = std::min(s.bottom, t.height);
  if (depth != DepthFormat::None) {
    s.right = std::min(s.right, config.depth.width);
    s.bottom = std::min(s.bottom, config.depth.height);
  }

  walk_ = selectRowWalker();
  textured_ = config.texturing && config.texturing->needed() && !t.empty();
  if (textured_)
    for (int perspective = 0; perspective < 2; ++perspective)
      texturedKernels_[perspective] =
          selectTexturedSpanKernel(t.format, depth, perspective, *config.texturing);
  for (int perspective = 0; perspective < 2; ++perspective)
    for (int inRange = 0; inRange < 2; ++inRange)
      kernels_[perspective][inRange] =
          t.empty() ? nullptr
                    : selectSpanKernel(t.format, depth, perspective, config.addSpecular, inRange);

  targets_ = SpanTargets{};
  targets_.color = t.bits;
  targets_.colorPitch = t.pitch;
  targets_.colorEnd = t.bits + static_cast<intptr_t>(t.height) * t.pitch;
  if (depth != DepthFormat::None) {
    targets_.depth = config.depth.bits;
    targets_.depthPitch = config.depth.pitch;
    targets_.depthEnd =
        config.depth.bits + static_cast<intptr_t>(config.depth.height) * config.depth.pitch;
    const bool lt = config.depthCompare == DepthCompare::Less ||
                    config.depthCompare == DepthCompare::LessEqual ||
                    config.depthCompare == DepthCompare::NotEqual ||
                    config.depthCompare == DepthCompare::Always;
    const bool eq = config.depthCompare == DepthCompare::Equal ||
                    config.depthCompare == DepthCompare::LessEqual ||
                    config.depthCompare == DepthCompare::GreaterEqual ||
                    config.depthCompare == DepthCompare::Always;
    const bool gt = config.depthCompare == DepthCompare::Greater ||
                    config.depthCompare == DepthCompare::GreaterEqual ||
                    config.depthCompare == DepthCompare::NotEqual ||
                    config.depthCompare == DepthCompare::Always;
    targets_.passLess = lt ? -1 : 0;
    targets_.passEqual = eq ? -1 : 0;
    targets_.passGreater = gt ? -1 : 0;
    targets_.depthWriteMask = config.depthWrite ? -1 : 0;
  }
  return kernels_[0][0] != nullptr && (!textured_ || texturedKernels_[0] != nullptr);
}

// The rows a triangle covers and the edges that bound them.
struct TriangleEdges {
  int64_t rowStart, rowEnd;
  int64_t rowMid;  // the first row the lower edge of a side with two edges bounds
  // The upper edge of each side, then the lower one where the side has two.
  FloorStepper left[2], right[2];
  int lefts, rights;
};

namespace {

// A triangle's vertices snapped to sub-pixels, clockwise on the screen once culled (the inside is
// where every edge function is positive), with the vertices they came from.
struct SnappedTriangle {
  const ScreenVertex* v[3];
  int64_t X[3], Y[3];
};

// Snaps the vertices to sub-pixels and takes their signed area (positive for a clockwise
// triangle); false when a vertex lies outside the range the rasterizer draws.
[[gnu::always_inline]] inline bool snapVertices(const ScreenVertex& v0, const ScreenVertex& v1,
                                                const ScreenVertex& v2, SnappedTriangle& t,
                                                int64_t& area) {
  t.v[0] = &v0, t.v[1] = &v1, t.v[2] = &v2;
  for (const ScreenVertex* p : t.v)
    if (!usable(p->x) || !usable(p->y)) return false;
  for (int i = 0; i < 3; ++i) {
    t.X[i] = roundToInt64(static_cast<double>(t.v[i]->x) * kSubPixelScale);
    t.Y[i] = roundToInt64(static_cast<double>(t.v[i]->y) * kSubPixelScale);
  }
  area = (t.X[1] - t.X[0]) * (t.Y[2] - t.Y[0]) - (t.X[2] - t.X[0]) * (t.Y[1] - t.Y[0]);
  return true;
}

bool dropsWinding(CullWinding cull, int64_t area) {
  return (cull == CullWinding::Positive && area > 0) || (cull == CullWinding::Negative && area < 0);
}

// Snaps the triangle and culls it by its winding; false when nothing of it is drawn. The vertices
// of a triangle that is drawn are put in clockwise order.
bool snapAndCull(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                 CullWinding cull, SnappedTriangle& t) {
  int64_t area = 0;
  if (!snapVertices(v0, v1, v2, t, area)) return false;
  if (area == 0 || dropsWinding(cull, area)) return false;
  if (area < 0) {
    std::swap(t.v[1], t.v[2]);
    std::swap(t.X[1], t.X[2]);
    std::swap(t.Y[1], t.Y[2]);
  }
  return true;
}

// Edge i runs from vertex i to vertex i+1. With clockwise vertices and y down, edges going up
// (dy < 0) are left edges and bound each row from the left, inclusively; edges going down are
// right edges and bound it from the right, exclusively. A horizontal edge going right is a top
// edge (its row is inside), one going left is a bottom edge (its row is outside).
enum class Side : uint8_t { Left, Right, Flat };

struct Edges3 {
  Side side[3];
  int64_t dx[3], dy[3];
};

// The sides of the three edges; a bottom edge ends the rows at `rowEnd` above it.
void classifyEdges(const SnappedTriangle& t, Edges3& edges, int64_t& rowEnd) {
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    edges.dx[i] = t.X[j] - t.X[i];
    edges.dy[i] = t.Y[j] - t.Y[i];
    if (edges.dy[i] < 0) {
      edges.side[i] = Side::Left;
    } else if (edges.dy[i] > 0) {
      edges.side[i] = Side::Right;
    } else {
      edges.side[i] = Side::Flat;
      if (edges.dx[i] < 0) rowEnd = std::min(rowEnd, floorDiv(t.Y[i] - 1, kSubPixelScale));
    }
  }
}

// The left and right bounds of each row from e.rowStart to e.rowEnd: one or two edges on each side
// (two on the side that has the middle vertex), horizontal edges excepted. Of two edges on one
// side the upper one bounds the rows above the middle vertex and the lower one the rest: the
// triangle is convex, so there the other edge's bound is never the tighter one (at the vertex
// itself both agree).
bool setUpSteppers(const SnappedTriangle& t, const Edges3& edges, TriangleEdges& e) {
  const int64_t* X = t.X;
  const int64_t* Y = t.Y;
  int edgesLeft[2], edgesRight[2];
  int lefts = 0, rights = 0;
  for (int i = 0; i < 3; ++i) {
    if (edges.side[i] == Side::Left) edgesLeft[lefts++] = i;
    if (edges.side[i] == Side::Right) edgesRight[rights++] = i;
  }
  if (lefts == 0 || rights == 0) return false;  // cannot happen with a non-zero area
  auto top = [&](int i) { return std::min(Y[i], Y[(i + 1) % 3]); };
  auto bottom = [&](int i) { return std::max(Y[i], Y[(i + 1) % 3]); };
  e.rowMid = e.rowEnd + 1;
  if (lefts == 2) {
    if (top(edgesLeft[1]) < top(edgesLeft[0])) std::swap(edgesLeft[0], edgesLeft[1]);
    e.rowMid = ceilDiv(bottom(edgesLeft[0]), kSubPixelScale);
  } else if (rights == 2) {
    if (top(edgesRight[1]) < top(edgesRight[0])) std::swap(edgesRight[0], edgesRight[1]);
    e.rowMid = ceilDiv(bottom(edgesRight[0]), kSubPixelScale);
  }
  auto stepperAt = [&](int i, int64_t row) {
    // A = dx * (Py - Yi) + dy * Xi at the row's pixel centres.
    const int64_t a = edges.dx[i] * (row * kSubPixelScale - Y[i]) + edges.dy[i] * X[i];
    const int64_t inc = edges.dx[i] * kSubPixelScale;
    FloorStepper f;
    if (edges.side[i] == Side::Right)
      f.init(a - 1, edges.dy[i] * kSubPixelScale, inc);  // px <= floor((A-1) / (dy*S))
    else
      f.init(a, -edges.dy[i] * kSubPixelScale, inc);  // px >= -floor(A / (-dy*S))
    return f;
  };
  const int64_t lowerFrom = std::max(e.rowStart, e.rowMid);
  e.left[0] = stepperAt(edgesLeft[0], e.rowStart);
  e.left[1] = lefts == 2 ? stepperAt(edgesLeft[1], lowerFrom) : FloorStepper{};
  e.right[0] = stepperAt(edgesRight[0], e.rowStart);
  e.right[1] = rights == 2 ? stepperAt(edgesRight[1], lowerFrom) : FloorStepper{};
  e.lefts = lefts;
  e.rights = rights;
  return true;
}

// The rows of the triangle inside the scissor and the edge steppers that bound them; false when
// no row is left.
bool setUpEdges(const SnappedTriangle& t, const IntRect& s, TriangleEdges& e) {
  const int64_t* Y = t.Y;
  e.rowStart = ceilDiv(std::min({Y[0], Y[1], Y[2]}), kSubPixelScale);
  e.rowEnd = floorDiv(std::max({Y[0], Y[1], Y[2]}), kSubPixelScale);
  Edges3 edges;
  classifyEdges(t, edges, e.rowEnd);
  e.rowStart = std::max<int64_t>(e.rowStart, s.top);
  e.rowEnd = std::min<int64_t>(e.rowEnd, s.bottom - 1);
  if (e.rowStart > e.rowEnd || s.left >= s.right) return false;
  if (!rowsMeetingColumns(t.X, Y, s.left, s.right - 1, e.rowStart, e.rowEnd)) return false;
  return setUpSteppers(t, edges, e);
}

// The edges of a snapped triangle from vertex 0, in pixels: what fits a plane through it.
struct PlaneBasis {
  double ex1, ey1, ex2, ey2, inverseArea;

  explicit PlaneBasis(const SnappedTriangle& t)
      : ex1(static_cast<double>(t.X[1] - t.X[0]) / kSubPixelScale),
        ey1(static_cast<double>(t.Y[1] - t.Y[0]) / kSubPixelScale),
        ex2(static_cast<double>(t.X[2] - t.X[0]) / kSubPixelScale),
        ey2(static_cast<double>(t.Y[2] - t.Y[0]) / kSubPixelScale),
        inverseArea(1.0 / (ex1 * ey2 - ex2 * ey1)) {}

  // The plane through values a0, a1, a2 at the three vertices.
  void fit(double a0, double a1, double a2, double& base, double& ddx, double& ddy) const {
    const double d1 = a1 - a0, d2 = a2 - a0;
    base = a0;
    ddx = (d1 * ey2 - d2 * ey1) * inverseArea;
    ddy = (d2 * ex1 - d1 * ex2) * inverseArea;
  }
};

// The attribute planes through the snapped vertices, relative to vertex 0. perspective: whether
// the colour planes hold colour * rhw (the vertices' rhw are usable and differ).
void setUpPlanes(const SnappedTriangle& t, bool specular, SpanPlanes& planes, bool& perspective) {
  const ScreenVertex* const* v = t.v;
  const PlaneBasis basis(t);
  planes.ox = static_cast<double>(t.X[0]) / kSubPixelScale;
  planes.oy = static_cast<double>(t.Y[0]) / kSubPixelScale;
  auto plane = [&](int k, double a0, double a1, double a2) {
    basis.fit(a0, a1, a2, planes.base[k], planes.ddx[k], planes.ddy[k]);
  };

  const float w0 = v[0]->rhw, w1 = v[1]->rhw, w2 = v[2]->rhw;
  const bool validW =
      std::isfinite(w0) && std::isfinite(w1) && std::isfinite(w2) && w0 > 0 && w1 > 0 && w2 > 0;
  perspective = validW && !(w0 == w1 && w1 == w2);
  const double q0 = perspective ? w0 : 1.0, q1 = perspective ? w1 : 1.0,
               q2 = perspective ? w2 : 1.0;
  plane(kPlaneR, v[0]->r * q0, v[1]->r * q1, v[2]->r * q2);
  plane(kPlaneG, v[0]->g * q0, v[1]->g * q1, v[2]->g * q2);
  plane(kPlaneB, v[0]->b * q0, v[1]->b * q1, v[2]->b * q2);
  if (specular) {
    plane(kPlaneSR, v[0]->sr * q0, v[1]->sr * q1, v[2]->sr * q2);
    plane(kPlaneSG, v[0]->sg * q0, v[1]->sg * q1, v[2]->sg * q2);
    plane(kPlaneSB, v[0]->sb * q0, v[1]->sb * q1, v[2]->sb * q2);
  } else {
    for (int k : {kPlaneSR, kPlaneSG, kPlaneSB}) planes.base[k] = planes.ddx[k] = planes.ddy[k] = 0;
  }
  plane(kPlaneW, q0, q1, q2);
  plane(kPlaneZ, v[0]->z, v[1]->z, v[2]->z);
}

// The planes of the diffuse alpha and of each stage's texture coordinates, times rhw where the
// colour planes are.
void setUpTexturePlanes(const SnappedTriangle& t, bool perspective, TexturePlanes& planes) {
  const ScreenVertex* const* v = t.v;
  const PlaneBasis basis(t);
  const double q0 = perspective ? v[0]->rhw : 1.0, q1 = perspective ? v[1]->rhw : 1.0,
               q2 = perspective ? v[2]->rhw : 1.0;
  auto plane = [&](int k, float a0, float a1, float a2) {
    basis.fit(a0 * q0, a1 * q1, a2 * q2, planes.base[k], planes.ddx[k], planes.ddy[k]);
  };
  plane(kPlaneA, v[0]->a, v[1]->a, v[2]->a);
  plane(kPlaneFog, v[0]->fog, v[1]->fog, v[2]->fog);
  const float rhw = v[0]->rhw;
  planes.w = std::isfinite(rhw) && rhw > 0 ? 1.0 / rhw : 1.0;
  for (int s = 0; s < kTextureStages; ++s) {
    plane(kPlaneU0 + 2 * s, v[0]->tu[s], v[1]->tu[s], v[2]->tu[s]);
    plane(kPlaneV0 + 2 * s, v[0]->tv[s], v[1]->tv[s], v[2]->tv[s]);
  }
}

// Whether every vertex colour lies inside 0..255 (false for NaN).
bool coloursInRange(const SnappedTriangle& t) {
  auto inRange = [](float c) { return c >= 0.0f && c <= 255.0f; };
  bool all = true;
  for (const ScreenVertex* p : t.v) all = all && inRange(p->r) && inRange(p->g) && inRange(p->b);
  return all;
}

}  // namespace

bool Rasterizer::culls(const ScreenVertex& v0, const ScreenVertex& v1,
                       const ScreenVertex& v2) const {
  SnappedTriangle t;
  int64_t area = 0;
  return snapVertices(v0, v1, v2, t, area) && dropsWinding(config_.cull, area);
}

void Rasterizer::drawTriangle(const ScreenVertex& v0, const ScreenVertex& v1,
                              const ScreenVertex& v2) {
  if (!kernels_[0][0]) return;
  SnappedTriangle t;
  if (!snapAndCull(v0, v1, v2, config_.cull, t)) return;
  TriangleEdges edges;
  if (!setUpEdges(t, config_.scissor, edges)) return;
  SpanPlanes planes;
  bool perspective = false;
  setUpPlanes(t, config_.addSpecular, planes, perspective);
  if (textured_) {
    TexturePlanes texture;
    setUpTexturePlanes(t, perspective, texture);
    const TexturedSpanKernel kernel = texturedKernels_[perspective];
    fillRows(edges, [&](int32_t y, const SpanRow* rows, int32_t n) {
      kernel(planes, texture, targets_, *config_.texturing, config_.addSpecular, y, rows, n);
    });
    return;
  }
  const SpanKernel kernel = kernels_[perspective][coloursInRange(t)];
  fillRows(edges, [&](int32_t y, const SpanRow* rows, int32_t n) {
    kernel(planes, targets_, y, rows, n);
  });
}

template <typename Fill>
void Rasterizer::fillRows(TriangleEdges& e, Fill&& fill) {
  const IntRect& s = config_.scissor;
  int32_t count = 0;
  int64_t firstRow = e.rowStart;
  for (int64_t py = e.rowStart; py <= e.rowEnd;) {
    const bool upper = py < e.rowMid;
    const int64_t last = upper ? std::min(e.rowEnd, e.rowMid - 1) : e.rowEnd;
    const auto n = static_cast<int32_t>(std::min<int64_t>(last - py + 1, kRowsPerCall - count));
    walk_(e.left[upper ? 0 : e.lefts - 1], e.right[upper ? 0 : e.rights - 1], s.left, s.right - 1,
          rows_ + count, n);
    count += n;
    py += n;
    if (count == kRowsPerCall || py > e.rowEnd) {
      fill(static_cast<int32_t>(firstRow), rows_, count);
      firstRow = py;
      count = 0;
    }
  }
}

void Rasterizer::fillConstant(const ScreenVertex& v, int32_t x, int32_t y) {
  const IntRect& s = config_.scissor;
  if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) return;
  SpanPlanes planes{};
  planes.ox = x;
  planes.oy = y;
  planes.base[kPlaneR] = v.r;
  planes.base[kPlaneG] = v.g;
  planes.base[kPlaneB] = v.b;
  planes.base[kPlaneSR] = v.sr;
  planes.base[kPlaneSG] = v.sg;
  planes.base[kPlaneSB] = v.sb;
  planes.base[kPlaneW] = 1;
  planes.base[kPlaneZ] = v.z;
  const SpanRow row{x, x + 1};
  if (textured_) {
    TexturePlanes texture{};
    texture.base[kPlaneA] = v.a;
    texture.base[kPlaneFog] = v.fog;
    texture.w = std::isfinite(v.rhw) && v.rhw > 0 ? 1.0 / v.rhw : 1.0;
    for (int s = 0; s < kTextureStages; ++s) {
      texture.base[kPlaneU0 + 2 * s] = v.tu[s];
      texture.base[kPlaneV0 + 2 * s] = v.tv[s];
    }
    texturedKernels_[0](planes, texture, targets_, *config_.texturing, config_.addSpecular, y, &row,
                        1);
    return;
  }
  kernels_[0][0](planes, targets_, y, &row, 1);
}

void Rasterizer::drawPoint(const ScreenVertex& v) {
  if (!kernels_[0][0] || !usable(v.x) || !usable(v.y)) return;
  // The pixel whose centre is nearest.
  fillConstant(v, static_cast<int32_t>(std::floor(v.x + 0.5f)),
               static_cast<int32_t>(std::floor(v.y + 0.5f)));
}

void Rasterizer::drawLine(const ScreenVertex& a, const ScreenVertex& b) {
  if (!kernels_[0][0] || !usable(a.x) || !usable(a.y) || !usable(b.x) || !usable(b.y)) return;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const float major0 = xMajor ? a.x : a.y, major1 = xMajor ? b.x : b.y;
  const float length = major1 - major0;
  if (length == 0) return;
  const float minor0 = xMajor ? a.y : a.x;
  const float slope = (xMajor ? dy : dx) / length;
  // One pixel per pixel centre along the major axis, from the first endpoint's pixel up to the
  // last endpoint's pixel (included only when asked).
  const auto first = static_cast<int64_t>(std::floor(major0 + 0.5f));
  const auto last = static_cast<int64_t>(std::floor(major1 + 0.5f));
  const int64_t step = last >= first ? 1 : -1;
  const int64_t end = config_.lastPixel ? last + step : last;
  ScreenVertex p = a;
  for (int64_t m = first; m != end; m += step) {
    const float t = std::clamp((static_cast<float>(m) - major0) / length, 0.0f, 1.0f);
    const float minor = minor0 + slope * (static_cast<float>(m) - major0);
    const auto n = static_cast<int64_t>(std::floor(minor + 0.5f));
    p.r = a.r + (b.r - a.r) * t;
    p.g = a.g + (b.g - a.g) * t;
    p.b = a.b + (b.b - a.b) * t;
    p.sr = a.sr + (b.sr - a.sr) * t;
    p.sg = a.sg + (b.sg - a.sg) * t;
    p.sb = a.sb + (b.sb - a.sb) * t;
    p.z = a.z + (b.z - a.z) * t;
    p.a = a.a + (b.a - a.a) * t;
    p.fog = a.fog + (b.fog - a.fog) * t;
    for (int s = 0; s < kTextureStages; ++s) {
      p.tu[s] = a.tu[s] + (b.tu[s] - a.tu[s]) * t;
      p.tv[s] = a.tv[s] + (b.tv[s] - a.tv[s]) * t;
    }
    fillConstant(p, static_cast<int32_t>(xMajor ? m : n), static_cast<int32_t>(xMajor ? n : m));
  }
}

}  // namespace kestrova::raster
