// The vector textured kernels, for the setups textured_vector_setup.h lists;
// selectTexturedSpanKernel picks among them and the scalar kernels.
#pragma once

#include "textured_spans.h"

namespace kestrova::raster {

// Four pixels a step (textured_spans_sse2.cpp); null for a setup or target they do not draw
// (they draw into 565 and X8R8G8B8 targets).
TexturedSpanKernel selectSse2TexturedKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                            const TexturingSetup& setup);

// Eight pixels a step (textured_spans_avx2.cpp), for the same setups and targets; call only when
// haveAvx2(). Null where the target has no AVX2 (no_avx2.cpp).
TexturedSpanKernel selectAvx2TexturedKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                            const TexturingSetup& setup);

}  // namespace kestrova::raster
