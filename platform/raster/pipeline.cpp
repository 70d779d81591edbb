/*
 * Processes all of a draw's vertices once into a shared array, then walks the index pattern of the
 * primitive kind and passes triples, pairs or single indices to triangle(), line() and point().
 * These use the outcodes to reject or clip, project what clipping leaves unprojected, and pass
 * screen vertices to the rasterizer. Triangles go through rasterize(), which applies the fill
 * mode. draw() must set the member pointers and modes first, because the helpers read them from
 * there.
 */
#include "pipeline.h"

#include "config.h"

namespace kestrova::raster {

Pipeline::Pipeline() {
  vertices_.resize(kInitialVertexCapacity);
}

void Pipeline::draw(const DrawCall& call, const VertexConfig& config, Rasterizer& rasterizer) {
  if (call.vertexCount == 0) return;
  // Only ever grows, so entries past vertexCount may be left over from an earlier draw.
  if (vertices_.size() < call.vertexCount) vertices_.resize(call.vertexCount);
  rasterizer_ = &rasterizer;
  config_ = &config;
  flat_ = call.flat;
  fill_ = call.fill;
  processVertices(config, call.layout, call.vertices, call.vertexCount, vertices_.data(),
                  call.texCoords);

  const uint32_t n = call.indices ? call.indexCount : call.vertexCount;
  auto at = [&](uint32_t k) -> uint32_t { return call.indices ? call.indices[k] : k; };
  switch (call.kind) {
    case PrimitiveKind::TriangleList:
      // Writing k + 2 < n rather than k < n - 2 keeps the unsigned bound from wrapping when n is
      // below 2. Leftover vertices are ignored: n = 7 draws two triangles.
      for (uint32_t k = 0; k + 2 < n; k += 3) triangle(at(k), at(k + 1), at(k + 2), at(k));
      break;
    case PrimitiveKind::TriangleStrip:
      for (uint32_t k = 0; k + 2 < n; ++k) {
        // For k = 1 this draws 1, 3, 2, while vertex 1 still gives the flat colour.
        if (k & 1)
          triangle(at(k), at(k + 2), at(k + 1), at(k));
        else
          triangle(at(k), at(k + 1), at(k + 2), at(k));
      }
      break;
    case PrimitiveKind::TriangleFan:
      for (uint32_t k = 1; k + 1 < n; ++k) triangle(at(0), at(k), at(k + 1), at(k));
      break;
    case PrimitiveKind::LineList:
      for (uint32_t k = 0; k + 1 < n; k += 2) line(at(k), at(k + 1));
      break;
    case PrimitiveKind::LineStrip:
      for (uint32_t k = 0; k + 1 < n; ++k) line(at(k), at(k + 1));
      break;
    case PrimitiveKind::PointList:
      for (uint32_t k = 0; k < n; ++k) point(at(k));
      break;
  }
}

void Pipeline::triangle(uint32_t i0, uint32_t i1, uint32_t i2, uint32_t provoking) {
  const ClipVertex &given0 = vertices_[i0], &given1 = vertices_[i1], &given2 = vertices_[i2];
  if (given0.outcode & given1.outcode & given2.outcode) return;  // wholly outside one plane
  uint32_t planes = given0.outcode | given1.outcode | given2.outcode;
  // The side planes are dropped only when all three vertices are inside the guard band; the
  // scissor then trims the overhang. Other planes still clip.
  if ((planes & kClipSides) && insideGuardBand(given0.clip) && insideGuardBand(given1.clip) &&
      insideGuardBand(given2.clip))
    planes &= ~kClipSides;
  // The common case draws the vertices as they are: inside the guard band they are projected.
  if (planes == 0 && !flat_) {
    rasterize(given0, given1, given2);
    return;
  }
  // Copies, because other triangles may share these vertices. The flat colour goes in before
  // clipping, so it holds for the whole clipped polygon.
  ClipVertex a = given0, b = given1, c = given2;
  if (flat_) {
    const ScreenVertex& p = vertices_[provoking].screen;
    for (ClipVertex* v : {&a, &b, &c}) {
      v->screen.r = p.r, v->screen.g = p.g, v->screen.b = p.b, v->screen.a = p.a;
      v->screen.sr = p.sr, v->screen.sg = p.sg, v->screen.sb = p.sb;
    }
  }
  if (planes == 0) {
    rasterize(a, b, c);
    return;
  }
  const ClipVertex* polygon = nullptr;
  const int count = clipper_.clipTriangle(a, b, c, planes, &polygon);
  if (count < 3) return;
  ClipVertex projected[kMaxClippedVertices + 3];
  for (int i = 0; i < count; ++i) {
    projected[i] = polygon[i];
    if (!projected[i].projected) projectVertex(config_->viewport, projected[i]);
  }
  // A fan around vertex 0 keeps the winding: five vertices give 0 1 2, 0 2 3 and 0 3 4.
  for (int i = 1; i + 1 < count; ++i) rasterize(projected[0], projected[i], projected[i + 1]);
}

void Pipeline::rasterize(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
  if (fill_ == FillMode::Solid) {
    rasterizer_->drawTriangle(a.screen, b.screen, c.screen);
    return;
  }
  // Wireframe and point fill cull like solid triangles, on the winding seen on the screen.
  const ScreenVertex &p = a.screen, &q = b.screen, &r = c.screen;
  // drawLine() and drawPoint() do not cull, so it happens here. A triangle of zero area is not
  // culled and still shows its edges or points.
  if (rasterizer_->culls(p, q, r)) return;
  if (fill_ == FillMode::Wireframe) {
    // The edges form a closed loop, so a corner left out as one line's last pixel is the next
    // line's first.
    rasterizer_->drawLine(p, q);
    rasterizer_->drawLine(q, r);
    rasterizer_->drawLine(r, p);
  } else {
    rasterizer_->drawPoint(p);
    rasterizer_->drawPoint(q);
    rasterizer_->drawPoint(r);
  }
}

void Pipeline::line(uint32_t i0, uint32_t i1) {
  ClipVertex a = vertices_[i0], b = vertices_[i1];
  if (a.outcode & b.outcode) return;
  if (flat_) {
    b.screen.r = a.screen.r, b.screen.g = a.screen.g, b.screen.b = a.screen.b;
    b.screen.sr = a.screen.sr, b.screen.sg = a.screen.sg, b.screen.sb = a.screen.sb;
  }
  // No guard band here: drawLine() steps over every pixel between the endpoints, even those
  // outside the scissor.
  const uint32_t planes = a.outcode | b.outcode;
  if (planes != 0) {
    ClipVertex p, q;
    if (!clipper_.clipLine(a, b, planes, &p, &q)) return;
    a = p;
    b = q;
    if (!a.projected) projectVertex(config_->viewport, a);
    if (!b.projected) projectVertex(config_->viewport, b);
  }
  rasterizer_->drawLine(a.screen, b.screen);
}

void Pipeline::point(uint32_t i) {
  const ClipVertex& v = vertices_[i];
  if (v.outcode == 0) rasterizer_->drawPoint(v.screen);
}

}  // namespace kestrova::raster
