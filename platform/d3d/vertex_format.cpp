/*
 * Turns a vertex format code into byte offsets by walking the elements in their fixed order with a
 * running offset, which ends as the stride. The layout is built locally and copied to *out only on
 * success, so a refused code leaves the caller's layout alone.
 */
#include "vertex_format.h"

#include <d3dtypes.h>

namespace kestrova::d3d {

bool decodeVertexFormat(uint32_t fvf, VertexLayout* out) {
  if (fvf & (D3DFVF_RESERVED0 | D3DFVF_RESERVED2)) return false;
  VertexLayout layout;
  uint32_t offset = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
      offset = 12;
      break;
    case D3DFVF_XYZRHW:
      offset = 16;
      layout.pretransformed = true;
      break;
    default:
      return false;  // no position, or blend weights
  }
  if (fvf & D3DFVF_NORMAL) {
    if (layout.pretransformed) return false;
    layout.normal = static_cast<int32_t>(offset);
    offset += 12;
  }
  if (fvf & D3DFVF_RESERVED1) offset += 4;
  if (fvf & D3DFVF_DIFFUSE) {
    layout.diffuse = static_cast<int32_t>(offset);
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    layout.specular = static_cast<int32_t>(offset);
    offset += 4;
  }
  layout.textureSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // The count field can say up to 15, and a ninth set would shift fvf by 32 bits in the loop.
  if (layout.textureSets > 8) return false;
  for (uint32_t i = 0; i < layout.textureSets; ++i) {
    static const uint32_t floatsOfFormat[4] = {2, 3, 4, 1};  // D3DFVF_TEXTUREFORMAT2, 3, 4, 1
    const uint32_t floats = floatsOfFormat[(fvf >> (16 + 2 * i)) & 3];
    layout.texCoord[i] = static_cast<int32_t>(offset);
    layout.texCoordFloats[i] = static_cast<uint8_t>(floats);
    offset += 4 * floats;
  }
  // Size bits of sets that the count does not include must be clear.
  const uint32_t usedSizeBits =
      layout.textureSets >= 8 ? 0xFFFF : (1u << (2 * layout.textureSets)) - 1;
  if ((fvf >> 16) & ~usedSizeBits) return false;
  // Position, normal and one two-float set give 12 + 12 + 8 = 32.
  layout.stride = offset;
  *out = layout;
  return true;
}

}  // namespace kestrova::d3d
