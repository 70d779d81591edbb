// A family of span kernels as the table selectSpanKernel picks from: one kernel for every depth
// format, with and without perspective, with and without specular, for one colour format.
//
// Use: a family is a class template Family<F, D, Persp, Specular> with a static
//   void fillRows(const SpanPlanes&, const SpanTargets&, int32_t y, const SpanRow*, int32_t n);
// pickSpanKernel<Family, F>(depth, perspective, specular) is its kernel for those.
#pragma once

#include "span_kernels.h"

namespace kestrova::raster {

template <template <PixelFormat, DepthFormat, bool, bool> class Family, PixelFormat F,
          DepthFormat D>
SpanKernel pickSpanKernelOf(bool perspective, bool specular) {
  if (perspective)
    return specular ? &Family<F, D, true, true>::fillRows : &Family<F, D, true, false>::fillRows;
  return specular ? &Family<F, D, false, true>::fillRows : &Family<F, D, false, false>::fillRows;
}

template <template <PixelFormat, DepthFormat, bool, bool> class Family, PixelFormat F>
SpanKernel pickSpanKernel(DepthFormat depth, bool perspective, bool specular) {
  switch (depth) {
    case DepthFormat::None:
      return pickSpanKernelOf<Family, F, DepthFormat::None>(perspective, specular);
    case DepthFormat::D16:
      return pickSpanKernelOf<Family, F, DepthFormat::D16>(perspective, specular);
    case DepthFormat::D24:
      return pickSpanKernelOf<Family, F, DepthFormat::D24>(perspective, specular);
    case DepthFormat::D32:
      return pickSpanKernelOf<Family, F, DepthFormat::D32>(perspective, specular);
  }
  return nullptr;
}

}  // namespace kestrova::raster
