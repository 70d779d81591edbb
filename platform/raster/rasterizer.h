// The rasterizer: turns screen-space triangles, lines and points into pixels of one target.
//
// Usage: configure() once per draw with the resolved RasterConfig, then drawTriangle() for every
// triangle that survived clipping. Coverage follows Direct3D's conventions: pixel centres at
// integer coordinates and the top-left fill rule (a centre exactly on an edge belongs to the
// triangle only when the edge is a left edge or a horizontal top edge), evaluated exactly on
// vertices snapped to 1/256 pixel with 64-bit integer edge functions, so triangles that share an
// edge neither overlap nor leave gaps. Culling by screen winding happens here too, on the snapped
// vertices. Everything outside the scissor rectangle is left alone.
//
// With texture stages, the alpha test or blending in the configuration the textured kernels
// (textured_spans.h) fill the spans instead, fed with the planes of the diffuse alpha and the
// texture coordinates as well.
//
// It does not clip geometrically (the pipeline's Clipper does) or fog.
#pragma once

#include <cstdint>

#include "edge_walk.h"
#include "raster_types.h"
#include "span_kernels.h"
#include "textured_spans.h"

namespace kestrova::raster {

struct TriangleEdges;  // a triangle's rows and the edges that bound them (rasterizer.cpp)

class Rasterizer {
 public:
  // False when the target format cannot be drawn into (nothing will be drawn).
  bool configure(const RasterConfig& config);
  void drawTriangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2);
  // Whether the configured cull drops a triangle by its winding, decided on the snapped vertices
  // as drawTriangle decides it (false when a vertex lies outside the range that is drawn).
  bool culls(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2) const;
  // One pixel per pixel centre along the major axis; the last pixel only with
  // RasterConfig::lastPixel (without it line strips meet without overlap).
  void drawLine(const ScreenVertex& a, const ScreenVertex& b);
  void drawPoint(const ScreenVertex& v);

  const RasterConfig& config() const { return config_; }

 private:
  void fillConstant(const ScreenVertex& v, int32_t x, int32_t y);
  // Walks the triangle's rows and hands their runs to `fill(firstRow, rows, count)`,
  // kRowsPerCall at a time.
  template <typename Fill>
  void fillRows(TriangleEdges& edges, Fill&& fill);

  // The runs of the rows a kernel is handed at once (a taller triangle takes several calls).
  static constexpr int32_t kRowsPerCall = 256;

  RasterConfig config_;
  SpanTargets targets_;
  // [perspective][colours in range]
  SpanKernel kernels_[2][2] = {};
  // [perspective]; used instead of kernels_ when `textured_`.
  TexturedSpanKernel texturedKernels_[2] = {};
  bool textured_ = false;
  RowWalker walk_ = walkRows;
  SpanRow rows_[kRowsPerCall];
};

}  // namespace kestrova::raster
