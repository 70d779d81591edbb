// Flexible vertex format codes: strides and offsets of every combination the device draws, and
// the codes it refuses.
#include <d3d.h>
#include <gtest/gtest.h>

#include "platform/d3d/vertex_format.h"

namespace kestrova::d3dtest {
namespace {

struct LayoutCase {
  uint32_t fvf;
  uint32_t stride;
  bool pretransformed;
  int normal, diffuse, specular;
};

TEST(VertexFormat, DecodesStridesAndOffsets) {
  const LayoutCase cases[] = {
      {D3DFVF_XYZ, 12, false, -1, -1, -1},
      {D3DFVF_VERTEX, 32, false, 12, -1, -1},  // D3DVERTEX
      {D3DFVF_XYZ | D3DFVF_NORMAL, 24, false, 12, -1, -1},
      {D3DFVF_LVERTEX, 32, false, -1, 16, 20},  // D3DLVERTEX, with its reserved DWORD
      {D3DFVF_TLVERTEX, 32, true, -1, 16, 20},  // D3DTLVERTEX
      {D3DFVF_XYZRHW, 16, true, -1, -1, -1},
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 32, false, 12, 24, 28},
      {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2, 32, false, -1, 12, -1},
      {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0), 16, false, -1, -1, -1},
      {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE4(0), 40, false, -1,
       -1, -1},
  };
  for (const LayoutCase& c : cases) {
    d3d::VertexLayout l;
    ASSERT_TRUE(d3d::decodeVertexFormat(c.fvf, &l)) << std::hex << c.fvf;
    EXPECT_EQ(l.stride, c.stride) << std::hex << c.fvf;
    EXPECT_EQ(l.pretransformed, c.pretransformed) << std::hex << c.fvf;
    EXPECT_EQ(l.normal, c.normal) << std::hex << c.fvf;
    EXPECT_EQ(l.diffuse, c.diffuse) << std::hex << c.fvf;
    EXPECT_EQ(l.specular, c.specular) << std::hex << c.fvf;
  }
}

TEST(VertexFormat, RefusesWhatItCannotDraw) {
  const uint32_t refused[] = {
      0,               // no position
      D3DFVF_DIFFUSE,  // no position either
      D3DFVF_XYZB1,    // blend weights
      D3DFVF_XYZ | D3DFVF_RESERVED0,
      D3DFVF_XYZ | D3DFVF_RESERVED2,
      D3DFVF_XYZRHW | D3DFVF_NORMAL,                       // a normal on a transformed vertex
      D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(2),  // size bits of a set not present
      D3DFVF_XYZ | 0x900,                                  // nine texture sets
  };
  for (uint32_t fvf : refused) {
    d3d::VertexLayout l;
    EXPECT_FALSE(d3d::decodeVertexFormat(fvf, &l)) << std::hex << fvf;
  }
}

}  // namespace
}  // namespace kestrova::d3dtest
