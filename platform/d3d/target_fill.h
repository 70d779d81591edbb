// Filling rectangles of a render target or a depth buffer with one value: what Clear does.
//
// Colours come as 0xAARRGGBB and are stored in the target's format (565 keeps the top 5, 6 and 5
// bits of each channel, XRGB8888 stores alpha as 0); depths as 0..1, stored as the rasterizer
// stores them. Rectangles are clipped to the buffer.
#pragma once

#include <cstdint>

#include "../machine/pixels.h"

namespace kestrova::d3d {

// The pixel value of an 0xAARRGGBB colour in `format` (a 16-bit value in the low half for 565).
uint32_t packColor(PixelFormat format, uint32_t argb);

void fillColor(const PixelBuffer& target, IntRect area, uint32_t argb);
void fillDepth(const PixelBuffer& depth, IntRect area, float z);

}  // namespace kestrova::d3d
