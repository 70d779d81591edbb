// The AVX2 kernels that work on eight pixels a vector: XRGB8888 targets with or without a depth
// buffer, and 565 targets with a 24- or 32-bit one.
#include "span_kernels_avx2_shared.h"

namespace kestrova::raster::avx2 {

namespace {

// Bound in two stages: fixing the formats here leaves Kernel with just the <bool, ColourMode>
// parameters that pickKernel() expects of its template argument.
template <PixelFormat F, DepthFormat D>
struct EightPixelKernels {
  template <bool Persp, ColourMode Colour>
  struct Kernel {
    // Has to be the same in fillRows and fillSpan: without it the z steps and start values are
    // never filled in, so fillSpan must not read them.
    static constexpr bool kDepth = D != DepthFormat::None;

    // `start` points at this row's entry for plane 0, and the other planes lie kStartBatch floats
    // apart. The span must not be empty, which fillEachRow() ensures.
    static KESTROVA_AVX2_FMA_INLINE void fillSpan(const PlaneSteps& steps, const SpanTargets& t,
                                                  const float* start, int32_t y, int32_t x0,
                                                  int32_t x1) {
      Planes8 l = startPlanes8<Persp, Colour, kDepth>(steps, start);
      // For x0 = 3 and x1 = 22, two full groups cover pixels 3 to 18 and the last three go through
      // the masked or scratch path.
      fillGroups8<F, D, Persp, Colour>(l, t, colorAt<F>(t, y, x0), depthAt<D>(t, y, x0), x0, x1);
    }

    static KESTROVA_AVX2_FMA_INLINE void fillBatch(const PlaneSteps& steps, const SpanTargets& t,
                                                   const RowStarts& starts, int32_t y,
                                                   const SpanRow* rows, int32_t n) {
      fillEachRow<Kernel>(steps, t, starts, y, rows, n);
    }

    // Not forced inline like the helpers, as pickKernel() hands out its address. A count of 100
    // runs as batches of 64 and 36 rows.
    static KESTROVA_AVX2_FMA_ENTRY void fillRows(const SpanPlanes& p, const SpanTargets& t,
                                                 int32_t y, const SpanRow* rows, int32_t count) {
      fillRowBatches<Colour == ColourMode::Specular, Persp, kDepth, Kernel>(p, t, y, rows, count);
    }
  };
};

// Turns the run-time depth format into a template argument, so the pixel loops carry no branch on
// it.
template <PixelFormat F>
SpanKernel pickDepth(DepthFormat depth, bool perspective, ColourMode colour) {
  switch (depth) {
    case DepthFormat::None:
      return pickKernel<EightPixelKernels<F, DepthFormat::None>::template Kernel>(perspective,
                                                                                  colour);
    case DepthFormat::D16:
      return pickKernel<EightPixelKernels<F, DepthFormat::D16>::template Kernel>(perspective,
                                                                                 colour);
    case DepthFormat::D24:
      return pickKernel<EightPixelKernels<F, DepthFormat::D24>::template Kernel>(perspective,
                                                                                 colour);
    case DepthFormat::D32:
      return pickKernel<EightPixelKernels<F, DepthFormat::D32>::template Kernel>(perspective,
                                                                                 colour);
  }
  // Reached only by a value that matches none of the cases.
  return nullptr;
}

}  // namespace

// 565 without depth or with D16 also yields a kernel here, so preferring the sixteen-pixel
// families is up to the caller.
SpanKernel selectEightPixelKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                  ColourMode colour) {
  switch (color) {
    case PixelFormat::Rgb565:
      return pickDepth<PixelFormat::Rgb565>(depth, perspective, colour);
    case PixelFormat::Xrgb8888:
      return pickDepth<PixelFormat::Xrgb8888>(depth, perspective, colour);
    default:
      return nullptr;
  }
}

}  // namespace kestrova::raster::avx2

#undef KESTROVA_AVX2_FMA_INLINE
#undef KESTROVA_AVX2_FMA_ENTRY
