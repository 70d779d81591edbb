// The AVX2 kernels for 565 targets with a 16-bit depth buffer: sixteen pixels and their depths a
// store, the last ones under a lane mask; eight at a time where sixteen would reach past the end
// of a buffer.
#include "span_kernels_avx2_shared.h"

namespace kestrova::raster::avx2 {

namespace {

// Sixteen 565 pixels in order from two groups of eight from shadeColor8<..., true>: channels
// narrowed to 16-bit lanes with unsigned saturation (which does their clamp below 0), composed
// there, and put back in pixel order.
KESTROVA_AVX2_FMA_INLINE __m256i compose565(const Color8& a, const Color8& b) {
  const __m256i r = _mm256_packus_epi32(a.r, b.r), g = _mm256_packus_epi32(a.g, b.g),
                bl = _mm256_packus_epi32(a.b, b.b);
  const __m256i v = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(r, _mm256_set1_epi16(0xF8)), 8),
                      _mm256_slli_epi16(_mm256_and_si256(g, _mm256_set1_epi16(0xFC)), 3)),
      _mm256_srli_epi16(bl, 3));
  return _mm256_permute4x64_epi64(v, 0xD8);
}

// The depth test of sixteen 16-bit values at once, its answers read from the targets once per
// span (stores through the pixel pointers could otherwise make the compiler read them again).
struct DepthTest16 {
  __m256i less, equal, greater, write;

  KESTROVA_AVX2_FMA_INLINE explicit DepthTest16(const SpanTargets& t)
      : less(_mm256_set1_epi16(static_cast<int16_t>(t.passLess))),
        equal(_mm256_set1_epi16(static_cast<int16_t>(t.passEqual))),
        greater(_mm256_set1_epi16(static_cast<int16_t>(t.passGreater))),
        write(_mm256_set1_epi16(static_cast<int16_t>(t.depthWriteMask))) {}

  // All ones where `incoming` passes against `stored` (both unsigned).
  KESTROVA_AVX2_FMA_INLINE __m256i pass(__m256i incoming, __m256i stored) const {
    const __m256i eq = _mm256_cmpeq_epi16(incoming, stored);
    const __m256i le = _mm256_cmpeq_epi16(_mm256_min_epu16(incoming, stored), incoming);
    return _mm256_blendv_epi8(greater, _mm256_blendv_epi8(less, equal, eq), le);
  }
};

// Sixteen 16-bit depth values in pixel order from two groups of eight. Narrowing with unsigned
// saturation does the clamp below 0 (NaN converts to INT32_MIN and so ends at 0 too), so only the
// clamp above 1 is left: min() with 1 first keeps NaN and sends +inf to 1, as clamping would.
KESTROVA_AVX2_FMA_INLINE __m256i depth16x16(__m256 a, __m256 b) {
  const __m256 one = _mm256_set1_ps(1.0f), scale = _mm256_set1_ps(kDepth16Scale);
  const __m256i ia = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_min_ps(one, a), scale));
  const __m256i ib = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_min_ps(one, b), scale));
  return _mm256_permute4x64_epi64(_mm256_packus_epi32(ia, ib), 0xD8);
}

// Sixteen 565 pixels with 16-bit depth: shaded, tested and written in one store each. Masked:
// only the lanes set in `lanes` may change; all sixteen must lie inside the buffers.
template <bool Persp, ColourMode Colour, bool Masked>
KESTROVA_AVX2_FMA_INLINE void shade16Depth16(Planes8& l, const DepthTest16& test, uint8_t* cp,
                                             uint8_t* dp, __m256i lanes) {
  const Color8 a = shadeColor8<Persp, Colour, true>(l);
  const __m256 za = l.z.v;
  advanceAll<Persp, Colour, true>(l);
  const Color8 b = shadeColor8<Persp, Colour, true>(l);
  const __m256 zb = l.z.v;
  advanceAll<Persp, Colour, true>(l);
  const __m256i incoming = depth16x16(za, zb);
  __m256i* const depthAt = reinterpret_cast<__m256i*>(dp);
  __m256i* const colorAt = reinterpret_cast<__m256i*>(cp);
  const __m256i stored = _mm256_loadu_si256(depthAt);
  __m256i pass = test.pass(incoming, stored);
  if constexpr (Masked) pass = _mm256_and_si256(pass, lanes);
  _mm256_storeu_si256(depthAt,
                      _mm256_blendv_epi8(stored, incoming, _mm256_and_si256(pass, test.write)));
  _mm256_storeu_si256(colorAt,
                      _mm256_blendv_epi8(_mm256_loadu_si256(colorAt), compose565(a, b), pass));
}

template <bool Persp, ColourMode Colour>
struct Kernel565Depth16 {
  static KESTROVA_AVX2_FMA_INLINE void fillSpan(const PlaneSteps& steps, const SpanTargets& t,
                                                const float* start, int32_t y, int32_t x0,
                                                int32_t x1) {
    Planes8 l = startPlanes8<Persp, Colour, true>(steps, start);
    uint8_t* cp = colorAt<PixelFormat::Rgb565>(t, y, x0);
    uint8_t* dp = depthAt<DepthFormat::D16>(t, y, x0);
    int32_t x = x0;
    const DepthTest16 test(t);
    const __m256i all = _mm256_set1_epi16(-1);
    for (; x + 16 <= x1; x += 16) {
      shade16Depth16<Persp, Colour, false>(l, test, cp, dp, all);
      cp += 32;
      dp += 32;
    }
    if (x < x1 && cp + 32 <= t.colorEnd && dp + 32 <= t.depthEnd) {
      shade16Depth16<Persp, Colour, true>(l, test, cp, dp, firstLanes16(x1 - x));
      return;
    }
    fillGroups8<PixelFormat::Rgb565, DepthFormat::D16, Persp, Colour>(l, t, cp, dp, x, x1);
  }

  static KESTROVA_AVX2_FMA_INLINE void fillBatch(const PlaneSteps& steps, const SpanTargets& t,
                                                 const RowStarts& starts, int32_t y,
                                                 const SpanRow* rows, int32_t n) {
    fillEachRow<Kernel565Depth16>(steps, t, starts, y, rows, n);
  }

  static KESTROVA_AVX2_FMA_ENTRY void fillRows(const SpanPlanes& p, const SpanTargets& t, int32_t y,
                                               const SpanRow* rows, int32_t count) {
    fillRowBatches<Colour == ColourMode::Specular, Persp, true, Kernel565Depth16>(p, t, y, rows,
                                                                                  count);
  }
};

}  // namespace

SpanKernel select565Depth16Kernel(bool perspective, ColourMode colour) {
  return pickKernel<Kernel565Depth16>(perspective, colour);
}

}  // namespace kestrova::raster::avx2

#undef KESTROVA_AVX2_FMA_INLINE
#undef KESTROVA_AVX2_FMA_ENTRY
