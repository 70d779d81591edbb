// The presented picture scaled and converted into 32-bit XRGB pixels in one pass, for hosts whose
// display path is plain memory (SDL's software renderer): the window's own format, so that what
// follows is a copy.
//
// Use: PictureScaler scaler; scaler.scale(source, visible, out, outPitch, outWidth, outHeight)
// each frame. Nearest pixel: each output pixel takes the source pixel under its centre, so a
// picture shown at a whole multiple of its size keeps its pixels square and sharp. Colours are
// those a capture of the frame has (16-bit channels widened by repeating their top bits, 8-bit
// pictures through the grey ramp; a 32-bit pixel's unused top byte is left as it is). The column
// table is kept between frames and remade only when a size changes: a frame allocates nothing. Not
// here: smoothing, any SDL call.
#pragma once

#include <cstdint>
#include <vector>

#include "../../machine/pixels.h"

namespace kestrova::sdl {

class PictureScaler {
 public:
  void scale(const PixelBuffer& source, const IntRect& visible, uint32_t* out, int32_t outPitch,
             int32_t outWidth, int32_t outHeight);

 private:
  std::vector<int32_t> columns_;   // the source column of each output column
  std::vector<uint32_t> widened_;  // one source row in XRGB
  int32_t sourceWidth_ = -1, outWidth_ = -1;
};

}  // namespace kestrova::sdl
