// One draw call from vertices to pixels: transform and light, assemble primitives, clip, map
// through the viewport, rasterize.
//
// Usage: fill a VertexConfig and a Rasterizer (configured) once per draw, then call draw(). The
// pipeline keeps its scratch memory between draws, so a draw allocates nothing once it has seen
// the largest vertex count.
//
// Assembly follows Direct3D: in a strip every odd triangle has its first two vertices swapped
// back so that all triangles keep the first one's winding; a fan does not alternate. With flat
// shading a triangle takes the colours of its first vertex (in a fan: of vertex i + 1 for
// triangle i). Culling happens on the winding seen on the screen, after clipping and projection.
#pragma once

#include <cstdint>
#include <vector>

#include "clip_vertex.h"
#include "clipper.h"
#include "rasterizer.h"
#include "vertex_layout.h"
#include "vertex_processor.h"

namespace kestrova::raster {

enum class PrimitiveKind : uint8_t {
  PointList,
  LineList,
  LineStrip,
  TriangleList,
  TriangleStrip,
  TriangleFan
};

enum class FillMode : uint8_t { Point, Wireframe, Solid };

struct DrawCall {
  PrimitiveKind kind = PrimitiveKind::TriangleList;
  const uint8_t* vertices = nullptr;
  uint32_t vertexCount = 0;
  VertexLayout layout;
  const uint16_t* indices = nullptr;  // null: vertices in order
  uint32_t indexCount = 0;
  bool flat = false;
  FillMode fill = FillMode::Solid;
  TexCoordSources texCoords;
};

class Pipeline {
 public:
  Pipeline();
  // The draw must be valid: every index below vertexCount (the device checks).
  void draw(const DrawCall& call, const VertexConfig& config, Rasterizer& rasterizer);

 private:
  void triangle(uint32_t i0, uint32_t i1, uint32_t i2, uint32_t provoking);
  void line(uint32_t i0, uint32_t i1);
  void point(uint32_t i);
  void rasterize(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);

  std::vector<ClipVertex> vertices_;
  Clipper clipper_;
  Rasterizer* rasterizer_ = nullptr;
  const VertexConfig* config_ = nullptr;
  bool flat_ = false;
  FillMode fill_ = FillMode::Solid;
};

}  // namespace kestrova::raster
