// Flexible vertex format codes decoded into the layout the pipeline reads (raster/vertex_layout.h).
//
// Elements follow each other in the documented order: position (xyz, or xyzrhw for vertices that
// are already transformed), normal, the reserved DWORD, diffuse, specular, then the texture
// coordinate sets with their sizes. Blend weights (D3DFVF_XYZB1..5) are refused, as are the
// reserved bits 0x1 and 0xF000, a normal on pre-transformed vertices and formats with no position.
#pragma once

#include <cstdint>

#include "../raster/vertex_layout.h"
#include "rasterizer_types.h"

namespace kestrova::d3d {

// False for a code the pipeline does not accept.
bool decodeVertexFormat(uint32_t fvf, VertexLayout* out);

}  // namespace kestrova::d3d
