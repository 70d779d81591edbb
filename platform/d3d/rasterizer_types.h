// Direct3D's face is written on the rasterizer's plain types (raster/): the device resolves its
// render and stage states into them before a draw. Inside Direct3D they go by their own names.
#pragma once

namespace kestrova::raster {}

namespace kestrova::d3d {

using namespace raster;

}  // namespace kestrova::d3d
