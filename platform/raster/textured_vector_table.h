// The table a family of vector textured kernels is picked from: one kernel for every target
// (565 or X8R8G8B8), depth format, with and without perspective, point or bilinear, 565 or 32-bit
// texture.
//
// Use: a family is a struct with a static variable template
//   template <PixelFormat F, DepthFormat D, bool Persp, bool Linear, bool Tex565>
//   static constexpr TexturedSpanKernel kernel = ...;
// pickVectorTexturedKernel<Family>(color, depth, perspective, vt) is its kernel for a draw.
#pragma once

#include "textured_spans.h"
#include "textured_vector_setup.h"

namespace kestrova::raster {

template <typename Family, PixelFormat F, DepthFormat D, bool Persp>
TexturedSpanKernel pickVectorSampling(const VectorTexturing& vt) {
  if (vt.linear)
    return vt.texture565 ? Family::template kernel<F, D, Persp, true, true>
                         : Family::template kernel<F, D, Persp, true, false>;
  return vt.texture565 ? Family::template kernel<F, D, Persp, false, true>
                       : Family::template kernel<F, D, Persp, false, false>;
}

template <typename Family, PixelFormat F>
TexturedSpanKernel pickVectorDepth(DepthFormat depth, bool perspective, const VectorTexturing& vt) {
  auto of = [&]<DepthFormat D>() {
    return perspective ? pickVectorSampling<Family, F, D, true>(vt)
                       : pickVectorSampling<Family, F, D, false>(vt);
  };
  switch (depth) {
    case DepthFormat::None:
      return of.template operator()<DepthFormat::None>();
    case DepthFormat::D16:
      return of.template operator()<DepthFormat::D16>();
    case DepthFormat::D24:
      return of.template operator()<DepthFormat::D24>();
    case DepthFormat::D32:
      return of.template operator()<DepthFormat::D32>();
  }
  return nullptr;
}

// Null for a target the vector kernels do not draw into.
template <typename Family>
TexturedSpanKernel pickVectorTexturedKernel(PixelFormat color, DepthFormat depth, bool perspective,
                                            const VectorTexturing& vt) {
  switch (color) {
    case PixelFormat::Rgb565:
      return pickVectorDepth<Family, PixelFormat::Rgb565>(depth, perspective, vt);
    case PixelFormat::Xrgb8888:
      return pickVectorDepth<Family, PixelFormat::Xrgb8888>(depth, perspective, vt);
    default:
      return nullptr;
  }
}

}  // namespace kestrova::raster
