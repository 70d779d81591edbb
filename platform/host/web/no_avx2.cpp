// The browser build has no AVX2: the rasterizer keeps to its SSE2 kernels, which emscripten
// compiles to WebAssembly SIMD. These answer for the AVX2 files the web build leaves out.
#include "../../d3d/edge_walk.h"
#include "../../d3d/span_kernels_avx2.h"

namespace kestrova::d3d {

bool haveAvx2() {
  return false;
}

SpanKernel selectAvx2SpanKernel(PixelFormat, DepthFormat, bool, bool, bool) {
  return nullptr;
}

void walkRowsAvx2(FloorStepper& left, FloorStepper& right, int64_t minX, int64_t maxX, SpanRow* out,
                  int32_t rows) {
  // Never chosen here (haveAvx2() is false); the portable walk gives the same rows.
  walkRows(left, right, minX, maxX, out, rows);
}

}  // namespace kestrova::d3d
