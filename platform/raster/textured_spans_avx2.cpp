// The AVX2 textured kernels: eight pixels a step, for the setups textured_vector_setup.h lists,
// chosen where the processor has AVX2. They make the SSE2 textured kernels' operations
// (textured_spans_sse2.cpp), eight lanes wide, and so store exactly what the scalar kernels
// store: the file is built without the compiler's contraction of a multiply and an add, and
// asks for no fused multiply-add itself (the depth test it shares with the untextured AVX2
// kernels rounds as the scalar encodeDepth does).
#include <immintrin.h>

#include <cstring>

#include "span_kernels_avx2_shared.h"
#include "textured_spans_vector.h"
#include "textured_vector_setup.h"
#include "textured_vector_table.h"

// As in the untextured AVX2 kernels, whose depth test and packing these use.
#define KESTROVA_TEXTURED_AVX2_INLINE KESTROVA_AVX2_FMA_INLINE
#define KESTROVA_TEXTURED_AVX2 KESTROVA_AVX2_FMA_ENTRY

namespace kestrova::raster {

namespace {

// One plane's per-pixel evaluation for the current row: base + ddx * fx, then + ddy * fy.
struct PlaneRow8 {
  __m256d base, ddx, fromY;
};

KESTROVA_TEXTURED_AVX2_INLINE PlaneRow8 startPlane(const double* b, const double* dx,
                                                   const double* dy, int k, double fy) {
  return {_mm256_set1_pd(b[k]), _mm256_set1_pd(dx[k]), _mm256_set1_pd(dy[k] * fy)};
}

KESTROVA_TEXTURED_AVX2_INLINE __m256d planeAt(const PlaneRow8& r, __m256d fx) {
  return _mm256_add_pd(_mm256_add_pd(r.base, _mm256_mul_pd(r.ddx, fx)), r.fromY);
}

// Eight pixels' values of a plane, pixels 0..3 at fx0 and 4..7 at fx1, times inv0/inv1 under
// perspective, rounded to float.
template <bool Persp>
KESTROVA_TEXTURED_AVX2_INLINE __m256 evaluate8(const PlaneRow8& r, __m256d fx0, __m256d fx1,
                                               __m256d inv0, __m256d inv1) {
  __m256d lo = planeAt(r, fx0), hi = planeAt(r, fx1);
  if constexpr (Persp) {
    lo = _mm256_mul_pd(lo, inv0);
    hi = _mm256_mul_pd(hi, inv1);
  }
  return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
}

KESTROVA_TEXTURED_AVX2_INLINE __m256 clamp255x8(__m256 v) {
  // max() first: it turns NaN into 0, as the scalar clamp does.
  return _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
}

KESTROVA_TEXTURED_AVX2_INLINE __m256 usable8(__m256 v) {
  return _mm256_and_ps(_mm256_cmp_ps(v, _mm256_set1_ps(-1e9f), _CMP_GT_OQ),
                       _mm256_cmp_ps(v, _mm256_set1_ps(1e9f), _CMP_LT_OQ));
}

// floor(v) as an integer, 0 where v is not inside +-1e9 (NaN too): the scalar floorToTexel.
KESTROVA_TEXTURED_AVX2_INLINE __m256i floorToTexel8(__m256 v) {
  __m256i i = _mm256_cvttps_epi32(v);
  i = _mm256_add_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_cvtepi32_ps(i), _CMP_LT_OQ)));
  return _mm256_and_si256(i, _mm256_castps_si256(usable8(v)));
}

struct Texels8 {
  __m256 r, g, b;
};

template <bool Tex565>
KESTROVA_TEXTURED_AVX2_INLINE Texels8 unpackTexels8(__m256i v) {
  const __m256i m8 = _mm256_set1_epi32(0xFF);
  if constexpr (Tex565) {
    // Each channel widened to 8 bits by repeating its top bits.
    const __m256i r5 = _mm256_and_si256(_mm256_srli_epi32(v, 11), _mm256_set1_epi32(31));
    const __m256i g6 = _mm256_and_si256(_mm256_srli_epi32(v, 5), _mm256_set1_epi32(63));
    const __m256i b5 = _mm256_and_si256(v, _mm256_set1_epi32(31));
    const __m256i r = _mm256_or_si256(_mm256_slli_epi32(r5, 3), _mm256_srli_epi32(r5, 2));
    const __m256i g = _mm256_or_si256(_mm256_slli_epi32(g6, 2), _mm256_srli_epi32(g6, 4));
    const __m256i b = _mm256_or_si256(_mm256_slli_epi32(b5, 3), _mm256_srli_epi32(b5, 2));
    return {_mm256_cvtepi32_ps(r), _mm256_cvtepi32_ps(g), _mm256_cvtepi32_ps(b)};
  } else {
    return {_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 16), m8)),
            _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8), m8)),
            _mm256_cvtepi32_ps(_mm256_and_si256(v, m8))};
  }
}

// The level a draw samples, as the loop reads it. A 565 texel is gathered as the aligned 32-bit
// word that holds it (from `words`, the level's start rounded down to four bytes) and shifted
// down: such a word never reaches past the four-byte block of a texel that is there.
struct Level8 {
  const int* words;
  int32_t lead;  // the bytes from `words` to the level's start
  __m256i pitch;
  __m256 width, height;
  __m256i lastU, lastV;  // the last column and row; with wrapping, the masks of the low bits
  bool clampU, clampV;
};

template <bool Tex565>
KESTROVA_TEXTURED_AVX2_INLINE Level8 levelOf(const TextureLevel& l, const VectorTexturing& vt) {
  const auto start = reinterpret_cast<uintptr_t>(l.bits);
  const uintptr_t aligned = Tex565 ? start & ~uintptr_t{3} : start;
  return {reinterpret_cast<const int*>(aligned),
          static_cast<int32_t>(start - aligned),
          _mm256_set1_epi32(l.pitch),
          _mm256_set1_ps(static_cast<float>(l.width)),
          _mm256_set1_ps(static_cast<float>(l.height)),
          _mm256_set1_epi32(l.width - 1),
          _mm256_set1_epi32(l.height - 1),
          vt.clampU,
          vt.clampV};
}

// Texel i of a row or column whose last is `last`, wrapped or clamped: the scalar addressTexel.
KESTROVA_TEXTURED_AVX2_INLINE __m256i address8(__m256i i, __m256i last, bool clamp) {
  if (!clamp) return _mm256_and_si256(i, last);
  return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), last);
}

// The texels at columns x of the rows whose byte offsets are rowOffset, eight pixels.
template <bool Tex565>
KESTROVA_TEXTURED_AVX2_INLINE __m256i fetch8(const Level8& l, __m256i x, __m256i rowOffset) {
  if constexpr (Tex565) {
    const __m256i at = _mm256_add_epi32(
        rowOffset, _mm256_add_epi32(_mm256_set1_epi32(l.lead), _mm256_slli_epi32(x, 1)));
    const __m256i word =
        _mm256_i32gather_epi32(l.words, _mm256_andnot_si256(_mm256_set1_epi32(3), at), 1);
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(at, _mm256_set1_epi32(2)), 3);
    return _mm256_and_si256(_mm256_srlv_epi32(word, shift), _mm256_set1_epi32(0xFFFF));
  } else {
    return _mm256_i32gather_epi32(l.words, _mm256_add_epi32(rowOffset, _mm256_slli_epi32(x, 2)), 1);
  }
}

// A bilinear sample of a 565 level reads each row's two texels as one 32-bit word: texel x0 in
// the low half, x1 = x0 + 1 in the high half. Lanes whose x1 is not the next column (it wrapped
// to column 0, or both were clamped to one edge) read the two apart, each as fetch8 does.
KESTROVA_TEXTURED_AVX2_INLINE __m256i fetchPairs8(const Level8& l, __m256i x0, __m256i x1,
                                                  __m256i rowOffset, __m256i apart, bool anyApart) {
  const __m256i at = _mm256_add_epi32(_mm256_add_epi32(rowOffset, _mm256_set1_epi32(l.lead)),
                                      _mm256_slli_epi32(x0, 1));
  if (!anyApart) return _mm256_i32gather_epi32(l.words, at, 1);
  const __m256i pairs = _mm256_mask_i32gather_epi32(
      _mm256_setzero_si256(), l.words, at, _mm256_xor_si256(apart, _mm256_set1_epi32(-1)), 1);
  const __m256i separate = _mm256_or_si256(fetch8<true>(l, x0, rowOffset),
                                           _mm256_slli_epi32(fetch8<true>(l, x1, rowOffset), 16));
  return _mm256_blendv_epi8(pairs, separate, apart);
}

KESTROVA_TEXTURED_AVX2_INLINE __m256 lowHalves(__m256i c) {
  return _mm256_cvtepi32_ps(_mm256_and_si256(c, _mm256_set1_epi32(0xFFFF)));
}

KESTROVA_TEXTURED_AVX2_INLINE __m256 highHalves(__m256i c) {
  return _mm256_cvtepi32_ps(_mm256_srli_epi32(c, 16));
}

struct TexelPairs8 {
  Texels8 left, right;
};

// Both texels of eight pairs, their channels widened in 16-bit lanes at once.
KESTROVA_TEXTURED_AVX2_INLINE TexelPairs8 unpackPairs8(__m256i p) {
  const __m256i r5 = _mm256_srli_epi16(p, 11);
  const __m256i g6 = _mm256_and_si256(_mm256_srli_epi16(p, 5), _mm256_set1_epi16(63));
  const __m256i b5 = _mm256_and_si256(p, _mm256_set1_epi16(31));
  const __m256i r = _mm256_or_si256(_mm256_slli_epi16(r5, 3), _mm256_srli_epi16(r5, 2));
  const __m256i g = _mm256_or_si256(_mm256_slli_epi16(g6, 2), _mm256_srli_epi16(g6, 4));
  const __m256i b = _mm256_or_si256(_mm256_slli_epi16(b5, 3), _mm256_srli_epi16(b5, 2));
  return {{lowHalves(r), lowHalves(g), lowHalves(b)},
          {highHalves(r), highHalves(g), highHalves(b)}};
}

KESTROVA_TEXTURED_AVX2_INLINE __m256 lerp8(__m256 a, __m256 b, __m256 w) {
  return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), w));
}

KESTROVA_TEXTURED_AVX2_INLINE __m256 mix8(__m256 a, __m256 b, __m256 c, __m256 d, __m256 wu,
                                          __m256 wv) {
  return lerp8(lerp8(a, b, wu), lerp8(c, d, wu), wv);
}

template <bool Linear, bool Tex565>
KESTROVA_TEXTURED_AVX2_INLINE Texels8 sample8(const Level8& l, __m256 u, __m256 v) {
  if constexpr (!Linear) {
    const __m256i x = address8(floorToTexel8(_mm256_mul_ps(u, l.width)), l.lastU, l.clampU);
    const __m256i y = address8(floorToTexel8(_mm256_mul_ps(v, l.height)), l.lastV, l.clampV);
    return unpackTexels8<Tex565>(fetch8<Tex565>(l, x, _mm256_mullo_epi32(y, l.pitch)));
  } else {
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 fu = _mm256_sub_ps(_mm256_mul_ps(u, l.width), half);
    const __m256 fv = _mm256_sub_ps(_mm256_mul_ps(v, l.height), half);
    const __m256i iu = floorToTexel8(fu), iv = floorToTexel8(fv);
    // The weights of the right and lower texels, 0 where the coordinate is unusable.
    const __m256 wu = _mm256_and_ps(_mm256_sub_ps(fu, _mm256_cvtepi32_ps(iu)), usable8(fu));
    const __m256 wv = _mm256_and_ps(_mm256_sub_ps(fv, _mm256_cvtepi32_ps(iv)), usable8(fv));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i x0 = address8(iu, l.lastU, l.clampU);
    const __m256i x1 = address8(_mm256_add_epi32(iu, one), l.lastU, l.clampU);
    const __m256i row0 = _mm256_mullo_epi32(address8(iv, l.lastV, l.clampV), l.pitch);
    const __m256i row1 =
        _mm256_mullo_epi32(address8(_mm256_add_epi32(iv, one), l.lastV, l.clampV), l.pitch);
    if constexpr (Tex565) {
      const __m256i apart = _mm256_xor_si256(_mm256_cmpeq_epi32(x1, _mm256_add_epi32(x0, one)),
                                             _mm256_set1_epi32(-1));
      const bool anyApart = !_mm256_testz_si256(apart, apart);
      const TexelPairs8 top = unpackPairs8(fetchPairs8(l, x0, x1, row0, apart, anyApart));
      const TexelPairs8 bottom = unpackPairs8(fetchPairs8(l, x0, x1, row1, apart, anyApart));
      return {mix8(top.left.r, top.right.r, bottom.left.r, bottom.right.r, wu, wv),
              mix8(top.left.g, top.right.g, bottom.left.g, bottom.right.g, wu, wv),
              mix8(top.left.b, top.right.b, bottom.left.b, bottom.right.b, wu, wv)};
    }
    const Texels8 t00 = unpackTexels8<Tex565>(fetch8<Tex565>(l, x0, row0));
    const Texels8 t10 = unpackTexels8<Tex565>(fetch8<Tex565>(l, x1, row0));
    const Texels8 t01 = unpackTexels8<Tex565>(fetch8<Tex565>(l, x0, row1));
    const Texels8 t11 = unpackTexels8<Tex565>(fetch8<Tex565>(l, x1, row1));
    return {mix8(t00.r, t10.r, t01.r, t11.r, wu, wv), mix8(t00.g, t10.g, t01.g, t11.g, wu, wv),
            mix8(t00.b, t10.b, t01.b, t11.b, wu, wv)};
  }
}

template <PixelFormat F>
KESTROVA_TEXTURED_AVX2_INLINE void store8(__m256i r, __m256i g, __m256i b, __m256i pass,
                                          uint8_t* cp) {
  if constexpr (F == PixelFormat::Xrgb8888) {
    const __m256i px =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cp));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cp), _mm256_blendv_epi8(old, px, pass));
  } else {
    const __m256i v = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(r, _mm256_set1_epi32(0xF8)), 8),
                        _mm256_slli_epi32(_mm256_and_si256(g, _mm256_set1_epi32(0xFC)), 3)),
        _mm256_srli_epi32(b, 3));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cp),
                     _mm_blendv_epi8(old, avx2::pack16(v), avx2::mask16(pass)));
  }
}

// What one row's pixels read, set up once per row.
struct Row8 {
  PlaneRow8 r, g, b, sr, sg, sb, w, z, u, v;
  __m256d ox;
};

template <PixelFormat F, DepthFormat D, bool Persp, bool Linear, bool Tex565>
KESTROVA_TEXTURED_AVX2_INLINE void shade8(const Row8& row, const Level8& level,
                                          const SpanTargets& targets, bool modulate, bool specular,
                                          int32_t x, uint8_t* cp, uint8_t* dp) {
  const __m256d fx0 = _mm256_sub_pd(_mm256_set_pd(x + 3, x + 2, x + 1, x), row.ox);
  const __m256d fx1 = _mm256_sub_pd(_mm256_set_pd(x + 7, x + 6, x + 5, x + 4), row.ox);
  __m256i pass = _mm256_set1_epi32(-1);
  if constexpr (D != DepthFormat::None) {
    pass =
        avx2::testDepth8<D, false>(evaluate8<false>(row.z, fx0, fx1, fx0, fx1), targets, dp, pass);
    if (_mm256_testz_si256(pass, pass)) return;
  }
  __m256d inv0 = fx0, inv1 = fx1;
  if constexpr (Persp) {
    const __m256d one = _mm256_set1_pd(1.0);
    inv0 = _mm256_div_pd(one, planeAt(row.w, fx0));
    inv1 = _mm256_div_pd(one, planeAt(row.w, fx1));
  }
  const Texels8 tex = sample8<Linear, Tex565>(level, evaluate8<Persp>(row.u, fx0, fx1, inv0, inv1),
                                              evaluate8<Persp>(row.v, fx0, fx1, inv0, inv1));
  __m256 cr = clamp255x8(tex.r), cg = clamp255x8(tex.g), cb = clamp255x8(tex.b);
  if (modulate) {
    const __m256 k255 = _mm256_set1_ps(255.0f);
    const __m256 dr = clamp255x8(evaluate8<Persp>(row.r, fx0, fx1, inv0, inv1));
    const __m256 dg = clamp255x8(evaluate8<Persp>(row.g, fx0, fx1, inv0, inv1));
    const __m256 db = clamp255x8(evaluate8<Persp>(row.b, fx0, fx1, inv0, inv1));
    cr = clamp255x8(_mm256_div_ps(_mm256_mul_ps(tex.r, dr), k255));
    cg = clamp255x8(_mm256_div_ps(_mm256_mul_ps(tex.g, dg), k255));
    cb = clamp255x8(_mm256_div_ps(_mm256_mul_ps(tex.b, db), k255));
  }
  if (specular) {
    cr = clamp255x8(_mm256_add_ps(cr, clamp255x8(evaluate8<Persp>(row.sr, fx0, fx1, inv0, inv1))));
    cg = clamp255x8(_mm256_add_ps(cg, clamp255x8(evaluate8<Persp>(row.sg, fx0, fx1, inv0, inv1))));
    cb = clamp255x8(_mm256_add_ps(cb, clamp255x8(evaluate8<Persp>(row.sb, fx0, fx1, inv0, inv1))));
  }
  store8<F>(_mm256_cvtps_epi32(cr), _mm256_cvtps_epi32(cg), _mm256_cvtps_epi32(cb), pass, cp);
}

template <PixelFormat F, DepthFormat D, bool Persp, bool Linear, bool Tex565>
KESTROVA_TEXTURED_AVX2 void fillRows8(const SpanPlanes& p, const TexturePlanes& t,
                                      const SpanTargets& targets, const TexturingSetup& setup,
                                      bool specular, int32_t y0, const SpanRow* rows,
                                      int32_t count) {
  constexpr int kBpp = F == PixelFormat::Rgb565 ? 2 : 4;
  constexpr int kDepthBytes = D == DepthFormat::D16 ? 2 : 4;
  constexpr bool kDepth = D != DepthFormat::None;
  VectorTexturing vt;
  if (!vectorTexturingFor(setup, &vt)) return;  // never chosen for such a setup
  const Level8 level = levelOf<Tex565>(*vt.level, vt);

  for (int32_t i = 0; i < count; ++i) {
    const SpanRow run = rows[i];
    if (run.x0 >= run.x1) continue;
    const int32_t y = y0 + i;
    const double fy = y - p.oy;
    Row8 row;
    row.r = startPlane(p.base, p.ddx, p.ddy, kPlaneR, fy);
    row.g = startPlane(p.base, p.ddx, p.ddy, kPlaneG, fy);
    row.b = startPlane(p.base, p.ddx, p.ddy, kPlaneB, fy);
    if (specular) {
      row.sr = startPlane(p.base, p.ddx, p.ddy, kPlaneSR, fy);
      row.sg = startPlane(p.base, p.ddx, p.ddy, kPlaneSG, fy);
      row.sb = startPlane(p.base, p.ddx, p.ddy, kPlaneSB, fy);
    }
    if constexpr (Persp) row.w = startPlane(p.base, p.ddx, p.ddy, kPlaneW, fy);
    if constexpr (kDepth) row.z = startPlane(p.base, p.ddx, p.ddy, kPlaneZ, fy);
    row.u = startPlane(t.base, t.ddx, t.ddy, kPlaneU0, fy);
    row.v = startPlane(t.base, t.ddx, t.ddy, kPlaneV0, fy);
    row.ox = _mm256_set1_pd(p.ox);

    uint8_t* cp = targets.color + static_cast<intptr_t>(y) * targets.colorPitch +
                  static_cast<intptr_t>(run.x0) * kBpp;
    uint8_t* dp = kDepth ? targets.depth + static_cast<intptr_t>(y) * targets.depthPitch +
                               static_cast<intptr_t>(run.x0) * kDepthBytes
                         : nullptr;
    int32_t x = run.x0;
    for (; x + 8 <= run.x1; x += 8) {
      shade8<F, D, Persp, Linear, Tex565>(row, level, targets, vt.modulate, specular, x, cp, dp);
      cp += 8 * kBpp;
      if constexpr (kDepth) dp += 8 * kDepthBytes;
    }
    if (x < run.x1) {
      // The last one to seven pixels go through a scratch copy so nothing past the run is
      // touched.
      const auto n = static_cast<size_t>(run.x1 - x);
      alignas(32) uint8_t color[32] = {};
      alignas(32) uint8_t depth[32] = {};
      std::memcpy(color, cp, n * kBpp);
      if constexpr (kDepth) std::memcpy(depth, dp, n * kDepthBytes);
      shade8<F, D, Persp, Linear, Tex565>(row, level, targets, vt.modulate, specular, x, color,
                                          depth);
      std::memcpy(cp, color, n * kBpp);
      if constexpr (kDepth) std::memcpy(dp, depth, n * kDepthBytes);
    }
  }
}

struct Avx2Textured {
  template <PixelFormat F, DepthFormat D, bool Persp, bool Linear, bool Tex565>
  static constexpr TexturedSpanKernel kernel = &fillRows8<F, D, Persp, Linear, Tex565>;
};

}  // namespace

TexturedSpanKernel selectAvx2TexturedKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                            const TexturingSetup& setup) {
  VectorTexturing vt;
  if (!vectorTexturingFor(setup, &vt)) return nullptr;
  // Offsets into the level are gathered as 32-bit numbers.
  const TextureLevel& l = *vt.level;
  if (int64_t{l.pitch} * l.height + 4 > INT32_MAX) return nullptr;
  return pickVectorTexturedKernel<Avx2Textured>(color, depth, perspective, vt);
}

}  // namespace kestrova::raster

#undef KESTROVA_TEXTURED_AVX2_INLINE
#undef KESTROVA_TEXTURED_AVX2
#undef KESTROVA_AVX2_FMA_INLINE
#undef KESTROVA_AVX2_FMA_ENTRY
