// The textured span kernels: fill runs of pixels whose colour goes through the texture stages,
// the alpha test and blending.
//
// Chosen once per draw, like the untextured kernels (span_kernels.h), for the target format, the
// depth format, whether attributes need perspective correction and the stage setup (a
// TexturingSetup resolved once per draw). The scalar kernels draw every setup one pixel at a time
// in plain C++; the common setups (textured_vector_setup.h) have vector kernels, four pixels a
// step with SSE2 (WebAssembly SIMD in the browser build) and eight with AVX2 where the processor
// has it, which store exactly what the scalar kernels store.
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

// The kernel for a draw of `setup` (which it reads at every call: it must not change in between);
// null for a colour format the rasterizer cannot write.
TexturedSpanKernel selectTexturedSpanKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                            const TexturingSetup& setup);

// The kernel families, narrowest first.
enum class TexturedKernels : uint8_t { Scalar, Sse2, Avx2 };

// The widest family selectTexturedSpanKernel may pick (Avx2 by default, used only where the
// processor has it); tests and benchmarks narrow it to compare the families.
void limitTexturedKernels(TexturedKernels widest);

}  // namespace kestrova::raster
