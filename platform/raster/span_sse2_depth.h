// The four-pixel SSE2 pieces the untextured and the textured kernels share: choosing between two
// vectors by a mask, packing 32-bit lanes to 16 bits, and the depth test with its write.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "config.h"
#include "span_kernels.h"

namespace kestrova::raster::sse2 {

// `fresh` in the lanes set in `mask`, `old` in the others.
inline __m128i blend(__m128i fresh, __m128i old, __m128i mask) {
  return _mm_or_si128(_mm_and_si128(mask, fresh), _mm_andnot_si128(mask, old));
}

// Four 32-bit lanes holding values 0..65535 packed into four 16-bit lanes (low 64 bits).
inline __m128i pack16(__m128i v) {
  v = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
  return _mm_packs_epi32(v, v);
}

// The targets' depth compare and write masks, one per lane.
struct DepthTest4 {
  __m128i less, equal, greater, write;

  explicit DepthTest4(const SpanTargets& t)
      : less(_mm_set1_epi32(t.passLess)),
        equal(_mm_set1_epi32(t.passEqual)),
        greater(_mm_set1_epi32(t.passGreater)),
        write(_mm_set1_epi32(t.depthWriteMask)) {}
};

// Tests four depths `z` against those stored at `dp`, writes the passing ones where depth is
// written, and returns the lanes that passed.
template <DepthFormat D>
[[gnu::always_inline]] inline __m128i testDepth4(__m128 z, const DepthTest4& test, uint8_t* dp) {
  const __m128 zc = _mm_min_ps(_mm_max_ps(z, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  __m128i iz, old, raw;
  if constexpr (D == DepthFormat::D16) {
    iz = _mm_cvtps_epi32(_mm_mul_ps(zc, _mm_set1_ps(kDepth16Scale)));
    raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dp));
    old = _mm_unpacklo_epi16(raw, _mm_setzero_si128());
  } else if constexpr (D == DepthFormat::D24) {
    iz = _mm_cvtps_epi32(_mm_mul_ps(zc, _mm_set1_ps(kDepth24Scale)));
    raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    old = _mm_and_si128(raw, _mm_set1_epi32(0x00FFFFFF));
  } else {
    // Compared as signed numbers with the top bit flipped, which orders them as unsigned.
    iz = _mm_cvtps_epi32(
        _mm_sub_ps(_mm_mul_ps(zc, _mm_set1_ps(kDepth32Scale)), _mm_set1_ps(kDepth32Bias)));
    raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    old = _mm_xor_si128(raw, _mm_set1_epi32(INT32_MIN));
  }
  const __m128i pass =
      _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmplt_epi32(iz, old), test.less),
                                _mm_and_si128(_mm_cmpeq_epi32(iz, old), test.equal)),
                   _mm_and_si128(_mm_cmpgt_epi32(iz, old), test.greater));
  const __m128i wmask = _mm_and_si128(pass, test.write);
  if constexpr (D == DepthFormat::D16) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dp),
                     blend(pack16(iz), raw, _mm_packs_epi32(wmask, wmask)));
  } else if constexpr (D == DepthFormat::D24) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), blend(iz, raw, wmask));
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                     blend(_mm_xor_si128(iz, _mm_set1_epi32(INT32_MIN)), raw, wmask));
  }
  return pass;
}

}  // namespace kestrova::raster::sse2
