// The texture stage states of a device (SetTextureStageState), with their documented defaults,
// and their resolution into the rasterizer's TexturingSetup.
//
// Every state of all eight stages is stored; the rasterizer blends the first two. ValidateDevice's
// answer comes from here: the first thing of the setup that the rasterizer cannot do.
#pragma once

#include <d3d.h>

#include <cstdint>

#include "../raster/texture_stages.h"
#include "rasterizer_types.h"

namespace kestrova::d3d {

class StageStates {
 public:
  static constexpr uint32_t kStages = 8;
  static constexpr uint32_t kStateCount = 25;  // D3DTSS_COLOROP (1) .. D3DTSS_TEXTURETRANSFORMFLAGS

  StageStates();

  // False for a stage or state out of range, or a value the state cannot take.
  bool set(uint32_t stage, uint32_t state, uint32_t value);
  bool get(uint32_t stage, uint32_t state, uint32_t* value) const;
  uint32_t value(uint32_t stage, uint32_t state) const { return values_[stage][state]; }

  // The stages that take part: from stage 0 up to the first whose colour operation is disabled.
  uint32_t activeStages() const;
  // D3D_OK when the rasterizer draws the setup as asked; otherwise the code ValidateDevice gives.
  // hasTexture[i]: a texture is set on stage i.
  HRESULT validate(const bool* hasTexture) const;
  // Fills the operations, arguments, addressing and filters of the active stages (not their
  // texture levels) and the stage count; 0 stages where every pixel would be its diffuse colour.
  // hasTexture[i]: a texture is set on stage i.
  void resolve(const bool* hasTexture, TexturingSetup* out) const;
  // The texture coordinate set stage i reads.
  uint32_t texCoordSet(uint32_t stage) const {
    return values_[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
  }

 private:
  uint32_t values_[kStages][kStateCount];
};

}  // namespace kestrova::d3d
