// What the rasterizer draws and how: screen-space vertices and the per-draw configuration.
//
// These are the only types that pass from the pipeline to the rasterizer. They know nothing of
// COM, render-state numbers or vertex formats: the device resolves its state into a RasterConfig
// once per draw.
#pragma once

#include <cstdint>

#include "../machine/pixels.h"
#include "texture_stages.h"

namespace kestrova::raster {

// A vertex after viewport mapping. Colours are 0..255 per channel (not yet clamped).
struct ScreenVertex {
  float x = 0, y = 0;                // pixels; pixel centres sit at integer coordinates
  float z = 0;                       // depth, 0 (near) .. 1 (far)
  float rhw = 1;                     // 1/w: attributes are interpolated as a*rhw and divided back
  float r = 0, g = 0, b = 0, a = 0;  // diffuse
  float sr = 0, sg = 0, sb = 0;      // specular
  float tu[kTextureStages] = {}, tv[kTextureStages] = {};  // what each texture stage reads
  float fog = 255;  // the vertex's fog factor, 0 (all fog) .. 255 (none)
};

using DepthCompare = CompareFunction;

// Which screen windings are dropped. The signed area (x1-x0)*(y2-y0) - (x2-x0)*(y1-y0) is positive
// for triangles that run clockwise on a screen whose y axis points down.
enum class CullWinding : uint8_t { None, Positive, Negative };

struct RasterConfig {
  PixelBuffer target;  // Rgb565, Rgb888 or Xrgb8888
  PixelBuffer depth;   // Depth16/24/32; empty: no depth test
  IntRect scissor;     // pixels that may be written (already inside target)
  bool depthTest = false;
  bool depthWrite = true;
  DepthCompare depthCompare = DepthCompare::LessEqual;
  bool addSpecular = false;
  CullWinding cull = CullWinding::Negative;
  bool lastPixel = false;  // lines include their last pixel
  // The texture stages (borrowed for the draw); null or no stage: untextured.
  const TexturingSetup* texturing = nullptr;
};

}  // namespace kestrova::raster
