// Span kernels written for WebAssembly SIMD, for the browser build only (span_kernels.cpp picks
// them there before its SSE2 kernels; the native build never compiles this folder).
//
// They store exactly what the SSE2 kernels store, pixel for pixel and depth for depth: the same
// plane values, stepped in the same order, shaded by the same operations. What differs is how
// the work is laid out for a WebAssembly engine: eight pixels a loop (two vectors of four, each
// the one before plus the step, as the SSE2 kernels step), channels rounded by adding 1.5 * 2^23
// instead of a conversion (which WebAssembly has only as a slow saturating one), the clamp to
// 0..255 left out on rows where it provably changes nothing, and the last pixels of a run
// written under a lane mask instead of through a scratch copy.
#pragma once

#include "../span_kernels.h"

namespace kestrova::raster {

// The kernel for a 565 or XRGB8888 target, or null for any other target (the SSE2 kernels then
// serve).
SpanKernel selectWasmSpanKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                bool specular);

}  // namespace kestrova::raster
