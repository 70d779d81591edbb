// Clipping of triangles and lines against the clip volume, in homogeneous clip space.
//
// Sutherland-Hodgman: the polygon is cut by one plane after another (only the planes some vertex
// is outside of). A new vertex on an edge is always interpolated from the edge's inside end
// towards its outside end, so two triangles sharing an edge get exactly the same new vertex and
// no crack opens between them. Positions and colours are interpolated linearly in clip space,
// which is correct under perspective. New vertices are not projected; the caller maps them
// through the viewport. Nothing is allocated: the polygons live in two fixed buffers.
#pragma once

#include "clip_vertex.h"
#include "config.h"

namespace kestrova::raster {

class Clipper {
 public:
  // Clips triangle (a, b, c) against the planes in `planes` (ClipPlaneBit). Returns the number of
  // vertices of the convex polygon left (0, or 3 to kMaxClippedVertices) and points `out` at them,
  // in the triangle's order. Valid until the next call.
  int clipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t planes,
                   const ClipVertex** out);
  // Clips segment (a, b); false when nothing is left.
  bool clipLine(const ClipVertex& a, const ClipVertex& b, uint32_t planes, ClipVertex* outA,
                ClipVertex* outB);

 private:
  ClipVertex polygons_[2][kMaxClippedVertices + 3];
};

}  // namespace kestrova::raster
