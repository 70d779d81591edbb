// Flexible vertex format codes decoded into a layout: where each element sits in a vertex.
//
// Elements follow each other in the documented order: position (xyz, or xyzrhw for vertices that
// are already transformed), normal, the reserved DWORD, diffuse, specular, then the texture
// coordinate sets with their sizes. Blend weights (D3DFVF_XYZB1..5) are refused, as are the
// reserved bits 0x1 and 0xF000, a normal on pre-transformed vertices and formats with no position.
#pragma once

#include <cstdint>

namespace kestrova::d3d {

struct VertexLayout {
  uint32_t stride = 0;
  bool pretransformed = false;  // xyzrhw: skips transform and lighting
  int32_t normal = -1;          // byte offsets, -1 when absent
  int32_t diffuse = -1;
  int32_t specular = -1;
  uint32_t textureSets = 0;
  int32_t texCoord[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // byte offset of each set
  uint8_t texCoordFloats[8] = {};                          // floats in each set (1 to 4)
};

// False for a code the pipeline does not accept.
bool decodeVertexFormat(uint32_t fvf, VertexLayout* out);

}  // namespace kestrova::d3d
