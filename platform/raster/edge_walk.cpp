#include "edge_walk.h"

#include <algorithm>

#include "span_kernels_avx2.h"

namespace kestrova::raster {

void walkRows(FloorStepper& leftEdge, FloorStepper& rightEdge, int64_t minX, int64_t maxX,
              SpanRow* out, int32_t n) {
  // Copied in and out so that the loop keeps the steppers in registers.
  FloorStepper l = leftEdge, r = rightEdge;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t xl = std::max(minX, -l.q), xr = std::min(maxX, r.q);
    l.step();
    r.step();
    // A row that is not empty lies inside the scissor, so its bounds fit 32 bits.
    out[i] = xl <= xr ? SpanRow{static_cast<int32_t>(xl), static_cast<int32_t>(xr + 1)} : SpanRow{};
  }
  leftEdge = l;
  rightEdge = r;
}

RowWalker selectRowWalker() {
  return haveAvx2() ? walkRowsAvx2 : walkRows;
}

}  // namespace kestrova::raster
