/*
 * Cuts triangles and segments by the planes set in a mask, lowest bit first. The sign of distance
 * decides which ends stay, and intersect builds the vertex where an edge crosses the plane.
 * clipTriangle passes the polygon back and forth between the object's two buffers, so its result
 * lives in the Clipper, while clipLine works on local copies.
 */
#include "clipper.h"

namespace kestrova::raster {

namespace {

// Signed distance of a position to one plane; inside when >= 0.
float distance(const Vec4& c, int plane) {
  // Case n must match bit n of ClipPlaneBit; the default is the far plane.
  switch (plane) {
    case 0:
      return c.x + c.w;
    case 1:
      return c.w - c.x;
    case 2:
      return c.y + c.w;
    case 3:
      return c.w - c.y;
    case 4:
      return c.z;
    default:
      return c.w - c.z;
  }
}

inline float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// The point at t from `in` (inside) towards `out` (outside).
ClipVertex intersect(const ClipVertex& in, const ClipVertex& out, float din, float dout) {
  // din is at least 0 and dout negative, so the divisor is positive. Distances 3 and -1 give t =
  // 0.75.
  const float t = din / (din - dout);
  ClipVertex v;
  v.clip = {lerp(in.clip.x, out.clip.x, t), lerp(in.clip.y, out.clip.y, t),
            lerp(in.clip.z, out.clip.z, t), lerp(in.clip.w, out.clip.w, t)};
  const ScreenVertex &a = in.screen, &b = out.screen;
  v.screen.r = lerp(a.r, b.r, t);
  v.screen.g = lerp(a.g, b.g, t);
  v.screen.b = lerp(a.b, b.b, t);
  v.screen.a = lerp(a.a, b.a, t);
  v.screen.sr = lerp(a.sr, b.sr, t);
  v.screen.sg = lerp(a.sg, b.sg, t);
  v.screen.sb = lerp(a.sb, b.sb, t);
  v.screen.fog = lerp(a.fog, b.fog, t);
  for (int k = 0; k < kTextureStages; ++k) {
    v.screen.tu[k] = lerp(a.tu[k], b.tu[k], t);
    v.screen.tv[k] = lerp(a.tv[k], b.tv[k], t);
  }
  v.outcode = outcodeOf(v.clip);
  // The screen position is not interpolated, even when both ends were projected.
  v.projected = false;
  return v;
}

}  // namespace

// Must equal the row size of polygons_.
constexpr int kCapacity = kMaxClippedVertices + 3;

int Clipper::clipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                          uint32_t planes, const ClipVertex** out) {
  ClipVertex* src = polygons_[0];
  ClipVertex* dst = polygons_[1];
  src[0] = a;
  src[1] = b;
  src[2] = c;
  int count = 3;
  for (int plane = 0; plane < kClipPlaneCount && count > 0; ++plane) {
    if (!(planes & (1u << plane))) continue;
    int n = 0;
    for (int i = 0; i < count; ++i) {
      const ClipVertex& cur = src[i];
      const ClipVertex& next = src[(i + 1) % count];
      const float dc = distance(cur.clip, plane), dn = distance(next.clip, plane);
      const bool curIn = dc >= 0, nextIn = dn >= 0;
      // A convex polygon gains at most one vertex per plane; the bound only guards against
      // rounding making it slightly non-convex.
      if (curIn && n < kCapacity) dst[n++] = cur;
      // With a and b inside and c outside, the edges emit a, then b and a crossing, then another
      // crossing: four vertices.
      if (curIn != nextIn && n < kCapacity)
        dst[n++] = curIn ? intersect(cur, next, dc, dn) : intersect(next, cur, dn, dc);
    }
    // Fewer than three vertices enclose no area; zero also ends the plane loop.
    count = n < 3 ? 0 : n;
    // After the swap src holds the newest polygon, or the untouched input if no plane was set.
    ClipVertex* t = src;
    src = dst;
    dst = t;
  }
  *out = src;
  return count;
}

bool Clipper::clipLine(const ClipVertex& a, const ClipVertex& b, uint32_t planes, ClipVertex* outA,
                       ClipVertex* outB) {
  ClipVertex p = a, q = b;
  for (int plane = 0; plane < kClipPlaneCount; ++plane) {
    if (!(planes & (1u << plane))) continue;
    const float dp = distance(p.clip, plane), dq = distance(q.clip, plane);
    const bool pIn = dp >= 0, qIn = dq >= 0;
    // Both ends beyond one plane put the whole segment outside; outA and outB stay unwritten.
    if (!pIn && !qIn) return false;
    if (pIn && !qIn) q = intersect(p, q, dp, dq);
    if (!pIn && qIn) p = intersect(q, p, dq, dp);
  }
  *outA = p;
  *outB = q;
  return true;
}

}  // namespace kestrova::raster
