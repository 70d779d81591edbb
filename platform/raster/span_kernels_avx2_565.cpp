// The AVX2 kernels for 565 targets without a depth buffer: sixteen pixels a store.
#include "span_kernels_avx2_shared.h"

namespace kestrova::raster::avx2 {

namespace {

// Sixteen 565 pixels as two groups of eight lanes, the even pixels and the odd ones: rounded
// channels of an even and an odd group then sit in the low and high halves of the 32-bit lanes
// of one register already in pixel order, with no permute across lanes.
struct Planes16 {
  __m256 r[2], g[2], b[2], sr[2], sg[2], sb[2], w[2];
};

// Plane k's even group from the row's start value; the odd group follows from it (withOdd) only
// where it is shaded, which keeps a span's set-up and the registers it holds to half.
KESTROVA_AVX2_FMA_INLINE void lanes16(__m256* v, const float* start, const PlaneSteps& s, int k) {
  v[0] = _mm256_add_ps(_mm256_broadcast_ss(start + k * kStartBatch), s.even[k]);
}

template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void startPlanes16(Planes16& q, const float* start, const PlaneSteps& s) {
  lanes16(q.r, start, s, kPlaneR);
  lanes16(q.g, start, s, kPlaneG);
  lanes16(q.b, start, s, kPlaneB);
  if constexpr (Colour == ColourMode::Specular) {
    lanes16(q.sr, start, s, kPlaneSR);
    lanes16(q.sg, start, s, kPlaneSG);
    lanes16(q.sb, start, s, kPlaneSB);
  }
  if constexpr (Persp) lanes16(q.w, start, s, kPlaneW);
}

// Group `to` of each plane shaded here: its even group (group 0) plus `step`. Stepping the even
// groups on by sixteen pixels and deriving the odd groups from the even ones are both this.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void addToEven(Planes16& q, int to, const __m256* step) {
  q.r[to] = _mm256_add_ps(q.r[0], step[kPlaneR]);
  q.g[to] = _mm256_add_ps(q.g[0], step[kPlaneG]);
  q.b[to] = _mm256_add_ps(q.b[0], step[kPlaneB]);
  if constexpr (Colour == ColourMode::Specular) {
    q.sr[to] = _mm256_add_ps(q.sr[0], step[kPlaneSR]);
    q.sg[to] = _mm256_add_ps(q.sg[0], step[kPlaneSG]);
    q.sb[to] = _mm256_add_ps(q.sb[0], step[kPlaneSB]);
  }
  if constexpr (Persp) q.w[to] = _mm256_add_ps(q.w[0], step[kPlaneW]);
}

template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void advance16(Planes16& q, const PlaneSteps& s) {
  addToEven<Persp, Colour>(q, 0, s.step16);
}

// The even groups of `q` with the odd ones beside them.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE Planes16 withOdd(const Planes16& q, const PlaneSteps& s) {
  Planes16 full = q;
  addToEven<Persp, Colour>(full, 1, s.one);
  return full;
}

// The 565 kernels take each colour channel straight to its 5 or 6 bits. Rounding a channel c to
// 8 bits and keeping its top n bits is floor((c + 0.5) / 2^(8-n)), which is c / 2^(8-n) - (1/2 -
// 1/2^(9-n)) rounded to nearest (apart from values exactly on a half, which may round to the
// neighbour, as the wide and narrow kernels may anyway). That is a scale and an offset per
// channel, and with perspective the offset is taken times the w plane, since the colour planes
// hold colour * rhw: the planes themselves are rescaled once per call.
struct Channel565 {
  double scale, offset;
  float low, high;  // the range a clamped channel is held to, in the scaled units
};
constexpr Channel565 kRed565{1.0 / 8, 7.0 / 16, -7.0f / 16, 255.0f / 8 - 7.0f / 16};
constexpr Channel565 kGreen565{1.0 / 4, 3.0 / 8, -3.0f / 8, 255.0f / 4 - 3.0f / 8};
constexpr Channel565 kBlue565 = kRed565;

KESTROVA_AVX2_FMA_INLINE void rescalePlane(SpanPlanes& p, int k, const Channel565& c, bool persp,
                                           bool offset) {
  const double o = offset ? c.offset : 0.0;
  p.base[k] = p.base[k] * c.scale - o * (persp ? p.base[kPlaneW] : 1.0);
  p.ddx[k] = p.ddx[k] * c.scale - o * (persp ? p.ddx[kPlaneW] : 0.0);
  p.ddy[k] = p.ddy[k] * c.scale - o * (persp ? p.ddy[kPlaneW] : 0.0);
}

KESTROVA_AVX2_FMA_INLINE void rescaleFor565(SpanPlanes& p, bool persp, bool specular) {
  rescalePlane(p, kPlaneR, kRed565, persp, true);
  rescalePlane(p, kPlaneG, kGreen565, persp, true);
  rescalePlane(p, kPlaneB, kBlue565, persp, true);
  if (specular) {
    // Added to the diffuse channel before rounding: scaled, without a second offset.
    rescalePlane(p, kPlaneSR, kRed565, persp, false);
    rescalePlane(p, kPlaneSG, kGreen565, persp, false);
    rescalePlane(p, kPlaneSB, kBlue565, persp, false);
  }
}

// Sixteen 565 pixels. Shifted left, the 5- and 6-bit channels leave the bias's bits behind past
// bit 31: an even pixel is composed in the low half of its lane, an odd one in the high half.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE __m256i shade565x16(const Planes16& q) {
  __m256 inv[2] = {_mm256_set1_ps(1.0f), _mm256_set1_ps(1.0f)};
  if constexpr (Persp) {
    inv[0] = _mm256_div_ps(_mm256_set1_ps(1.0f), q.w[0]);
    inv[1] = _mm256_div_ps(_mm256_set1_ps(1.0f), q.w[1]);
  }
  __m256i c[3][2];
  for (int i = 0; i < 2; ++i) {
    c[0][i] = roundedChannel<Persp, Colour>(q.r[i], q.sr[i], inv[i], kRed565.low, kRed565.high);
    c[1][i] = roundedChannel<Persp, Colour>(q.g[i], q.sg[i], inv[i], kGreen565.low, kGreen565.high);
    c[2][i] = roundedChannel<Persp, Colour>(q.b[i], q.sb[i], inv[i], kBlue565.low, kBlue565.high);
  }
  const __m256i even = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi32(c[0][0], 11), _mm256_slli_epi32(c[1][0], 5)), c[2][0]);
  const __m256i odd = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi32(c[0][1], 27), _mm256_slli_epi32(c[1][1], 21)),
      _mm256_slli_epi32(c[2][1], 16));
  return _mm256_blend_epi16(even, odd, 0xAA);
}

// A 565 span without depth on the row starting at `row` (at least one pixel): sixteen pixels per
// store, the last one to sixteen blended into the row under a lane mask (through a scratch copy at
// the very end of the buffer, `bufferEnd`). Ending every span on the masked group, full or not,
// spares a span the test of whether anything is left after its whole groups, and most spans are
// a single group.
template <bool Persp, ColourMode Colour>
KESTROVA_AVX2_FMA_INLINE void fillSpan565(const PlaneSteps& steps, uint8_t* row,
                                          const uint8_t* bufferEnd, const float* start, int32_t x0,
                                          int32_t x1) {
  Planes16 q{};
  startPlanes16<Persp, Colour>(q, start, steps);
  uint8_t* cp = row + static_cast<intptr_t>(x0) * 2;
  uint8_t* const end = row + static_cast<intptr_t>(x1) * 2;
  // The whole groups' loop is entered behind one test for the span and tested at its end, so a
  // span of a single group takes one branch and runs straight on to its masked group.
  if (end - cp > 32) {
    do {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp),
                          shade565x16<Persp, Colour>(withOdd<Persp, Colour>(q, steps)));
      advance16<Persp, Colour>(q, steps);
      cp += 32;
    } while (end - cp > 32);
  }
  const __m256i px = shade565x16<Persp, Colour>(withOdd<Persp, Colour>(q, steps));
  if (cp + 32 <= bufferEnd) [[likely]] {
    __m256i* at = reinterpret_cast<__m256i*>(cp);
    _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), px, firstBytes(end - cp)));
  } else {
    // Fewer than 32 bytes: a whole group ending here would have fitted.
    alignas(32) uint8_t copy[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(copy), px);
    copySmall(cp, copy, static_cast<int32_t>(end - cp));
  }
}

template <bool Persp, ColourMode Colour>
struct Kernel565 {
  static KESTROVA_AVX2_FMA_INLINE void fillBatch(const PlaneSteps& steps, const SpanTargets& t,
                                                 const RowStarts& starts, int32_t y,
                                                 const SpanRow* rows, int32_t n) {
    // The targets read once: stores through the pixel pointers could otherwise make the
    // compiler read them again for every row.
    const intptr_t pitch = t.colorPitch;
    const uint8_t* const bufferEnd = t.colorEnd;
    uint8_t* row = t.color + static_cast<intptr_t>(y) * pitch;
    for (int32_t i = 0; i < n; ++i, row += pitch) {
      const SpanRow span = rows[i];
      if (span.x0 >= span.x1) continue;
      fillSpan565<Persp, Colour>(steps, row, bufferEnd, &starts.value[0][i], span.x0, span.x1);
    }
  }

  static KESTROVA_AVX2_FMA_ENTRY void fillRows(const SpanPlanes& given, const SpanTargets& t,
                                               int32_t y, const SpanRow* rows, int32_t count) {
    SpanPlanes rescaled = given;
    rescaleFor565(rescaled, Persp, Colour == ColourMode::Specular);
    fillRowBatches<Colour == ColourMode::Specular, Persp, false, Kernel565>(rescaled, t, y, rows,
                                                                            count);
  }
};

}  // namespace

SpanKernel select565Kernel(bool perspective, ColourMode colour) {
  return pickKernel<Kernel565>(perspective, colour);
}

}  // namespace kestrova::raster::avx2

#undef KESTROVA_AVX2_FMA_INLINE
#undef KESTROVA_AVX2_FMA_ENTRY
