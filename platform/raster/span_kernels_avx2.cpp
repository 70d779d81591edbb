// The AVX2 span kernels for 16- and 32-bit targets (with or without a depth test), for processors
// with AVX2 and FMA: eight pixels to a vector, sixteen to a store for 565. They compute what the
// SSE2 kernels compute to within one step of the format (a value that sits on a half may round
// either way); selectSpanKernel uses them only when the processor says it has both. The kernels
// themselves are in the files span_kernels_avx2_shared.h lists.
#include "span_kernels_avx2.h"

#include <cstdlib>

#include "span_kernels_avx2_shared.h"

namespace kestrova::raster {

bool haveAvx2() {
  // The kernels use fused multiply-add too, which every processor with AVX2 has but which has
  // its own feature bit. KESTROVA_NO_AVX2 in the environment runs everything on the SSE2
  // kernels, as a processor without AVX2 would.
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                           !std::getenv("KESTROVA_NO_AVX2");
  return have;
}

SpanKernel selectAvx2SpanKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                bool specular, bool coloursInRange) {
  using avx2::ColourMode;
  const ColourMode colour = specular         ? ColourMode::Specular
                            : coloursInRange ? ColourMode::InRange
                                             : ColourMode::Clamped;
  if (color == PixelFormat::Rgb565 && depth == DepthFormat::None)
    return avx2::select565Kernel(perspective, colour);
  if (color == PixelFormat::Rgb565 && depth == DepthFormat::D16)
    return avx2::select565Depth16Kernel(perspective, colour);
  return avx2::selectEightPixelKernel(color, depth, perspective, colour);
}

}  // namespace kestrova::raster

#undef KESTROVA_AVX2_FMA_INLINE
#undef KESTROVA_AVX2_FMA_ENTRY
