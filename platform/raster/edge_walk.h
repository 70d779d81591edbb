// The left and right bounds of a triangle's rows, from its edges in exact fixed point.
//
// An edge bounds row py at floor(A(py) / D) for an edge function A that grows by the same amount
// from one row to the next, so each edge is walked with a quotient and remainder carried from row
// to row instead of a division per row. Where the processor has AVX2, eight rows are walked at
// once (four where an edge's numbers need 64 bits).
#pragma once

#include <cstdint>

#include "span_kernels.h"

namespace kestrova::raster {

// floor(n / d) for d > 0.
inline int64_t floorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  if (n % d != 0 && n < 0) --q;
  return q;
}

inline int64_t ceilDiv(int64_t n, int64_t d) {
  return -floorDiv(-n, d);
}

// floor(n / d) along the rows of a triangle, where n grows by `inc` from one row to the next.
struct FloorStepper {
  int64_t q = 0, r = 0, d = 1, dq = 0, dr = 0;

  void init(int64_t n, int64_t den, int64_t inc) {
    d = den;
    q = floorDiv(n, d);
    r = n - q * d;
    dq = floorDiv(inc, d);
    dr = inc - dq * d;
  }
  // Without a branch: whether the remainder carries follows the edge's slope, which a branch
  // predictor cannot learn.
  void step() {
    q += dq;
    r += dr;
    const int64_t carry = r >= d;
    q += carry;
    r -= d & -carry;
  }
};

// The runs of n rows between a left edge (the first pixel is -left.q) and a right edge (the last
// pixel is right.q), clamped to minX .. maxX; a row with no pixel left is empty. Both steppers are
// moved on past the n rows.
using RowWalker = void (*)(FloorStepper& left, FloorStepper& right, int64_t minX, int64_t maxX,
                           SpanRow* out, int32_t n);

void walkRows(FloorStepper& left, FloorStepper& right, int64_t minX, int64_t maxX, SpanRow* out,
              int32_t n);

// walkRows eight or four rows at a time; call only where the processor has AVX2.
void walkRowsAvx2(FloorStepper& left, FloorStepper& right, int64_t minX, int64_t maxX, SpanRow* out,
                  int32_t n);

// walkRowsAvx2 where the processor has AVX2, else walkRows.
RowWalker selectRowWalker();

}  // namespace kestrova::raster
