// For targets without AVX2 (the browser build): the rasterizer keeps to its SSE2 kernels, which
// emscripten compiles to WebAssembly SIMD. These answer for the AVX2 files such a target leaves
// out; the library's CMakeLists picks this file or those by target.
#include "edge_walk.h"
#include "span_kernels_avx2.h"
#include "textured_spans_vector.h"

namespace kestrova::raster {

bool haveAvx2() {
  return false;
}

SpanKernel selectAvx2SpanKernel(PixelFormat, DepthFormat, bool, bool, bool) {
  return nullptr;
}

TexturedSpanKernel selectAvx2TexturedKernel(PixelFormat, DepthFormat, bool, const TexturingSetup&) {
  return nullptr;
}

void walkRowsAvx2(FloorStepper& left, FloorStepper& right, int64_t minX, int64_t maxX, SpanRow* out,
                  int32_t rows) {
  // Never chosen here (haveAvx2() is false); the portable walk gives the same rows.
  walkRows(left, right, minX, maxX, out, rows);
}

}  // namespace kestrova::raster
