// AVX2 span kernels, chosen at run time: see span_kernels_avx2.cpp.
#pragma once

#include "span_kernels.h"

namespace kestrova::raster {

// Whether this processor has AVX2 and FMA (asked once; KESTROVA_NO_AVX2 in the environment says
// no).
bool haveAvx2();

// The eight-pixel kernel, or null when there is none for this colour format (there are for 565
// and XRGB8888). Call only when haveAvx2(). coloursInRange: as for selectSpanKernel.
SpanKernel selectAvx2SpanKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                bool specular, bool coloursInRange);

}  // namespace kestrova::raster
