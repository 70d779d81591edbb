// The textured span kernels: fill runs of pixels whose colour goes through the texture stages,
// the alpha test and blending.
//
// Chosen once per draw, like the untextured kernels (span_kernels.h), for the target format, the
// depth format and whether attributes need perspective correction; the stage setup is read from
// a TexturingSetup resolved once per draw. They work one pixel at a time in plain C++ and store
// exactly what the browser build stores.
//
// Besides the SpanPlanes (colours, specular, w, z) they read the planes of the diffuse alpha and
// of each stage's texture coordinates, which hold value * rhw under perspective as the colour
// planes do.
#pragma once

#include <cstdint>

#include "span_kernels.h"
#include "texture_stages.h"

namespace kestrova::raster {

enum TexturePlane : int {
  kPlaneA,
  kPlaneU0,
  kPlaneV0,
  kPlaneU1,
  kPlaneV1,
  kPlaneFog,
  kTexturePlaneCount
};

// Left uninitialised by default, as SpanPlanes.
struct TexturePlanes {
  double base[kTexturePlaneCount];
  double ddx[kTexturePlaneCount];
  double ddy[kTexturePlaneCount];
  double w;  // 1 / rhw where the planes are not perspective (every vertex has the same rhw)
};

using TexturedSpanKernel = void (*)(const SpanPlanes& planes, const TexturePlanes& texture,
                                    const SpanTargets& targets, const TexturingSetup& setup,
                                    bool specular, int32_t y, const SpanRow* rows, int32_t count);

// Null for a colour format the rasterizer cannot write.
TexturedSpanKernel selectTexturedSpanKernel(PixelFormat color, DepthFormat depth, bool perspective);

}  // namespace kestrova::raster
