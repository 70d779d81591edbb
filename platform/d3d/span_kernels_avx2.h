// AVX2 span kernels, chosen at run time: see span_kernels_avx2.cpp.
#pragma once

#include "span_kernels.h"

namespace kestrova::d3d {

// Whether this processor has AVX2 (asked once).
bool haveAvx2();

// The eight-pixel kernel for a target without depth test, or null when there is none for this
// format. Call only when haveAvx2().
SpanKernel selectAvx2SpanKernel(PixelFormat color, bool perspective, bool specular);

}  // namespace kestrova::d3d
