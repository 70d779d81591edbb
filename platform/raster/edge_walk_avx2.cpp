// walkRows for processors with AVX2: eight consecutive rows of an edge in the eight 32-bit lanes
// of a register, each lane stepped eight rows at a time, where both edges' numbers fit 32 bits
// over the rows walked (those of triangles near a screen of a usual size do); otherwise four rows
// in the four 64-bit lanes, stepped four rows at a time.
#include <immintrin.h>

#include <cstdlib>

#include "edge_walk.h"
#include "span_kernels_avx2.h"

namespace kestrova::raster {

namespace {

// Helpers inlined into the AVX2 entry point below (AVX2 without fused multiply-add).
#define KESTROVA_EDGE_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// One edge at rows i, i+1, i+2, i+3: each lane is a FloorStepper whose step covers four rows.
// A four-row step adds 4 * inc = dq4 * d + dr4 with 0 <= dr4 < d, so a lane's remainder still
// carries at most once per step, exactly as a single row's does.
struct EdgeLanes4 {
  __m256i q, r, d, dq4, dr4;

  KESTROVA_EDGE_AVX2_INLINE explicit EdgeLanes4(const FloorStepper& s) {
    alignas(32) int64_t qs[4], rs[4];
    FloorStepper at = s;
    for (int j = 0; j < 4; ++j) {
      qs[j] = at.q;
      rs[j] = at.r;
      at.step();
    }
    q = _mm256_load_si256(reinterpret_cast<const __m256i*>(qs));
    r = _mm256_load_si256(reinterpret_cast<const __m256i*>(rs));
    d = _mm256_set1_epi64x(s.d);
    // 4 * dr is below 4 * d (no overflow for edges of usable triangles), so it holds d at most
    // three times: counted by comparisons, which cost far less than a division.
    const int64_t dr4 = 4 * s.dr;
    const int64_t carries = (dr4 >= s.d) + (dr4 >= 2 * s.d) + (dr4 >= 3 * s.d);
    dq4 = _mm256_set1_epi64x(4 * s.dq + carries);
    this->dr4 = _mm256_set1_epi64x(dr4 - carries * s.d);
  }

  KESTROVA_EDGE_AVX2_INLINE void step() {
    q = _mm256_add_epi64(q, dq4);
    r = _mm256_add_epi64(r, dr4);
    // All ones where r >= d, i.e. r > d - 1.
    const __m256i carry = _mm256_cmpgt_epi64(r, _mm256_sub_epi64(d, _mm256_set1_epi64x(1)));
    q = _mm256_sub_epi64(q, carry);
    r = _mm256_sub_epi64(r, _mm256_and_si256(d, carry));
  }

  // The stepper of lane 0, for the rows after the last whole four.
  KESTROVA_EDGE_AVX2_INLINE void storeLane0(FloorStepper& s) const {
    s.q = _mm256_extract_epi64(q, 0);
    s.r = _mm256_extract_epi64(r, 0);
  }
};

// The low 32 bits of four 64-bit lanes. The edges of a usable triangle stay inside +-2^21
// pixels over its rows, so nothing is lost; anything else would still be clamped to the scissor.
KESTROVA_EDGE_AVX2_INLINE __m128i low32(__m256i v) {
  return _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// One edge at rows i .. i+7 in 32-bit lanes, each a FloorStepper whose step covers eight rows:
// 8 * inc = dq8 * d + dr8 with 0 <= dr8 < d, so a lane's remainder carries at most once a step.
struct EdgeLanes8 {
  __m256i q, r, dLess1, d, dq8, dr8;

  // Whether the lanes hold an edge over n rows (and the eight past them, which the last step
  // reaches): its divisor and remainders below 2^30, so that r + dr8 cannot overflow, and its
  // bounds within 2^30 of 0, which they cannot leave before the last row since they move by at
  // most |dq| + 1 a row.
  static bool fits(const FloorStepper& s, int32_t n) {
    constexpr int64_t kLimit = int64_t{1} << 30;
    if (s.d >= kLimit || std::llabs(s.dq) >= kLimit || std::llabs(s.q) >= kLimit) return false;
    return std::llabs(s.q) + (int64_t{n} + 8) * (std::llabs(s.dq) + 1) < kLimit;
  }

  // Lane j starts j rows on: stepped by one, two and four rows where bit 0, 1 and 2 of j are set.
  // Each of those steps is twice the one before, as is the eight-row step after them: doubling
  // a step doubles its remainder, which then holds d once at most.
  KESTROVA_EDGE_AVX2_INLINE explicit EdgeLanes8(const FloorStepper& s) {
    q = _mm256_set1_epi32(static_cast<int32_t>(s.q));
    r = _mm256_set1_epi32(static_cast<int32_t>(s.r));
    d = _mm256_set1_epi32(static_cast<int32_t>(s.d));
    dLess1 = _mm256_set1_epi32(static_cast<int32_t>(s.d - 1));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int64_t dq = s.dq, dr = s.dr;
    for (int32_t bit = 1; bit < 8; bit *= 2) {
      const __m256i where = _mm256_cmpeq_epi32(_mm256_and_si256(lane, _mm256_set1_epi32(bit)),
                                               _mm256_set1_epi32(bit));
      add(_mm256_and_si256(where, _mm256_set1_epi32(static_cast<int32_t>(dq))),
          _mm256_and_si256(where, _mm256_set1_epi32(static_cast<int32_t>(dr))));
      // Without a branch: whether the doubled remainder carries follows the edge's slope.
      const int64_t carry = 2 * dr >= s.d;
      dq = 2 * dq + carry;
      dr = 2 * dr - (s.d & -carry);
    }
    dq8 = _mm256_set1_epi32(static_cast<int32_t>(dq));
    dr8 = _mm256_set1_epi32(static_cast<int32_t>(dr));
  }

  // Adds dq and dr (below d) to each lane's quotient and remainder.
  KESTROVA_EDGE_AVX2_INLINE void add(__m256i dq, __m256i dr) {
    q = _mm256_add_epi32(q, dq);
    r = _mm256_add_epi32(r, dr);
    const __m256i carry = _mm256_cmpgt_epi32(r, dLess1);  // all ones where r >= d
    q = _mm256_sub_epi32(q, carry);
    r = _mm256_sub_epi32(r, _mm256_and_si256(d, carry));
  }

  KESTROVA_EDGE_AVX2_INLINE void step() { add(dq8, dr8); }

  // The stepper of lane `lane`: where the walk stops.
  KESTROVA_EDGE_AVX2_INLINE void storeLane(int32_t lane, FloorStepper& s) const {
    const __m256i at = _mm256_set1_epi32(lane);
    s.q = _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(q, at));
    s.r = _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(r, at));
  }
};

// The runs of eight rows from their bounds: each row's first pixel and one past its last,
// clamped to lo .. hi, (0, 0) where nothing is left; in row order, two rows to a 128-bit lane.
struct Runs8 {
  __m256i first4, last4;  // rows 0-3 and rows 4-7
};

KESTROVA_EDGE_AVX2_INLINE Runs8 runs8(const EdgeLanes8& l, const EdgeLanes8& r, __m256i lo,
                                      __m256i hi) {
  const __m256i xl = _mm256_max_epi32(lo, _mm256_sub_epi32(_mm256_setzero_si256(), l.q));
  const __m256i xr = _mm256_min_epi32(hi, r.q);
  const __m256i empty = _mm256_cmpgt_epi32(xl, xr);
  const __m256i x0 = _mm256_andnot_si256(empty, xl);
  const __m256i x1 = _mm256_andnot_si256(empty, _mm256_sub_epi32(xr, _mm256_set1_epi32(-1)));
  const __m256i low = _mm256_unpacklo_epi32(x0, x1);   // rows 0, 1 | 4, 5
  const __m256i high = _mm256_unpackhi_epi32(x0, x1);  // rows 2, 3 | 6, 7
  return {_mm256_permute2x128_si256(low, high, 0x20), _mm256_permute2x128_si256(low, high, 0x31)};
}

KESTROVA_EDGE_AVX2_INLINE void walkRows8(FloorStepper& leftEdge, FloorStepper& rightEdge,
                                         int64_t minX, int64_t maxX, SpanRow* out, int32_t n) {
  EdgeLanes8 l(leftEdge), r(rightEdge);
  const __m256i lo = _mm256_set1_epi32(static_cast<int32_t>(minX));
  const __m256i hi = _mm256_set1_epi32(static_cast<int32_t>(maxX));
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const Runs8 runs = runs8(l, r, lo, hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), runs.first4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 4), runs.last4);
    l.step();
    r.step();
  }
  const int32_t left = n - i;
  if (left > 0) {
    // The last one to seven rows under a mask, so that nothing past them is written.
    const Runs8 runs = runs8(l, r, lo, hi);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i words = _mm256_set1_epi32(2 * left);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), _mm256_cmpgt_epi32(words, lane),
                           runs.first4);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i + 4),
                           _mm256_cmpgt_epi32(words, _mm256_add_epi32(lane, _mm256_set1_epi32(8))),
                           runs.last4);
  }
  l.storeLane(left, leftEdge);
  r.storeLane(left, rightEdge);
}

#undef KESTROVA_EDGE_AVX2_INLINE

}  // namespace

__attribute__((target("avx2"))) void walkRowsAvx2(FloorStepper& leftEdge, FloorStepper& rightEdge,
                                                  int64_t minX, int64_t maxX, SpanRow* out,
                                                  int32_t n) {
  if (n >= 8 && EdgeLanes8::fits(leftEdge, n) && EdgeLanes8::fits(rightEdge, n))
    return walkRows8(leftEdge, rightEdge, minX, maxX, out, n);
  int32_t i = 0;
  if (n >= 8) {
    EdgeLanes4 l(leftEdge), r(rightEdge);
    const __m128i lo = _mm_set1_epi32(static_cast<int32_t>(minX));
    const __m128i hi = _mm_set1_epi32(static_cast<int32_t>(maxX));
    for (; i + 4 <= n; i += 4) {
      const __m128i xl = _mm_max_epi32(lo, _mm_sub_epi32(_mm_setzero_si128(), low32(l.q)));
      const __m128i xr = _mm_min_epi32(hi, low32(r.q));
      l.step();
      r.step();
      const __m128i empty = _mm_cmpgt_epi32(xl, xr);
      const __m128i x0 = _mm_andnot_si128(empty, xl);
      const __m128i x1 = _mm_andnot_si128(empty, _mm_sub_epi32(xr, _mm_set1_epi32(-1)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(x0, x1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 2), _mm_unpackhi_epi32(x0, x1));
    }
    l.storeLane0(leftEdge);
    r.storeLane0(rightEdge);
  }
  walkRows(leftEdge, rightEdge, minX, maxX, out + i, n - i);
}

}  // namespace kestrova::raster
