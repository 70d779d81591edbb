// Filling rectangles of a render target or a depth buffer with one value: what Clear does.
//
// Colours come as 0xAARRGGBB and are stored in the target's format by the machine's packRgb
// (XRGB8888 stores alpha as 0; an 8-bit target's grey level is rounded down); depths as 0..1,
// stored as the rasterizer stores them. Rectangles are clipped to the buffer, then filled by the
// machine's fillRect.
#pragma once

#include <cstdint>

#include "../machine/pixels.h"

namespace kestrova::raster {

void fillColor(const PixelBuffer& target, IntRect area, uint32_t argb);
void fillDepth(const PixelBuffer& depth, IntRect area, float z);

}  // namespace kestrova::raster
