// walkRows for processors with AVX2: four consecutive rows of an edge in the four 64-bit lanes
// of a register, each lane stepped four rows at a time.
#include <immintrin.h>

#include "edge_walk.h"
#include "span_kernels_avx2.h"

namespace kestrova::d3d {

namespace {

#define KESTROVA_AVX2 __attribute__((target("avx2"), always_inline)) inline

// One edge at rows i, i+1, i+2, i+3: each lane is a FloorStepper whose step covers four rows.
// A four-row step adds 4 * inc = dq4 * d + dr4 with 0 <= dr4 < d, so a lane's remainder still
// carries at most once per step, exactly as a single row's does.
struct Lanes4 {
  __m256i q, r, d, dq4, dr4;

  KESTROVA_AVX2 explicit Lanes4(const FloorStepper& s) {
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

  KESTROVA_AVX2 void step() {
    q = _mm256_add_epi64(q, dq4);
    r = _mm256_add_epi64(r, dr4);
    // All ones where r >= d, i.e. r > d - 1.
    const __m256i carry = _mm256_cmpgt_epi64(r, _mm256_sub_epi64(d, _mm256_set1_epi64x(1)));
    q = _mm256_sub_epi64(q, carry);
    r = _mm256_sub_epi64(r, _mm256_and_si256(d, carry));
  }

  // The stepper of lane 0, for the rows after the last whole four.
  KESTROVA_AVX2 void storeLane0(FloorStepper& s) const {
    s.q = _mm256_extract_epi64(q, 0);
    s.r = _mm256_extract_epi64(r, 0);
  }
};

// The low 32 bits of four 64-bit lanes. The edges of a usable triangle stay inside +-2^21
// pixels over its rows, so nothing is lost; anything else would still be clamped to the scissor.
KESTROVA_AVX2 __m128i low32(__m256i v) {
  return _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

}  // namespace

__attribute__((target("avx2"))) void walkRowsAvx2(FloorStepper& leftEdge, FloorStepper& rightEdge,
                                                  int64_t minX, int64_t maxX, SpanRow* out,
                                                  int32_t n) {
  int32_t i = 0;
  if (n >= 8) {
    Lanes4 l(leftEdge), r(rightEdge);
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

}  // namespace kestrova::d3d
