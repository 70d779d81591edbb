// Where each element sits in a vertex the pipeline reads: byte offsets into one vertex of
// `stride` bytes, -1 for an element the vertices do not have.
#pragma once

#include <cstdint>

namespace kestrova::raster {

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

}  // namespace kestrova::raster
