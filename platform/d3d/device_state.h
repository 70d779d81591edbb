// What a device has been told: render states, transforms, viewport, material and lights, as the
// API gave them, with the documented defaults; and their resolution into the plain structs that
// the pipeline and rasterizer use.
//
// Every setter marks what it changed; resolve() recomputes only that (products of matrices,
// lights in camera space, flags), once per draw. Validation of argument values happens here so
// that the device can answer DDERR_INVALIDPARAMS before it changes anything.
#pragma once

#include <d3d.h>

#include <cstdint>

#include "../raster/pipeline.h"
#include "../raster/raster_types.h"
#include "../raster/vertex_processor.h"
#include "rasterizer_types.h"

namespace kestrova::d3d {

// Everything a draw needs from the device's state.
struct ResolvedState {
  VertexConfig vertex;
  CullWinding cull = CullWinding::Negative;
  FillMode fill = FillMode::Solid;
  bool flat = false;
  bool depthEnable = false;  // still needs a depth surface to take effect
  bool depthWrite = true;
  DepthCompare depthCompare = DepthCompare::LessEqual;
  bool addSpecular = false;
  bool lastPixel = true;
  bool colorKey = false;  // textures' source colour keys are applied
  PixelOps pixel;         // the vertex side of fog lives in `vertex`
};

class DeviceState {
 public:
  static constexpr uint32_t kRenderStateCount = 256;
  static constexpr uint32_t kLightSlots = 32;

  // Documented defaults; D3DRENDERSTATE_ZENABLE starts on when a depth surface is attached.
  explicit DeviceState(bool depthAttached = false);

  // False for an unknown state number or a value out of the state's range.
  bool setRenderState(uint32_t state, uint32_t value);
  bool getRenderState(uint32_t state, uint32_t* value) const;
  // Whether the rasterizer honours the state (others are stored and reported, not applied).
  static bool isApplied(uint32_t state);
  static bool isDefault(uint32_t state, uint32_t value, bool depthAttached);

  // Types D3DTRANSFORMSTATE_WORLD .. TEXTURE7; false for any other.
  bool setTransform(uint32_t type, const D3DMATRIX& m);
  bool getTransform(uint32_t type, D3DMATRIX* m) const;

  void setViewport(const D3DVIEWPORT7& v);
  const D3DVIEWPORT7& viewport() const { return viewport_; }
  void setMaterial(const D3DMATERIAL7& m);
  const D3DMATERIAL7& material() const { return material_; }

  // False for an index out of range or a light type that does not exist.
  bool setLight(uint32_t index, const D3DLIGHT7& light);
  bool getLight(uint32_t index, D3DLIGHT7* light) const;
  // Enabling a light that was never set gives it the default light (white, directional, along
  // +z). False for an index out of range, or when kMaxLights are already on.
  bool enableLight(uint32_t index, bool enable);
  bool lightEnabled(uint32_t index, bool* enabled) const;

  const ResolvedState& resolve();

 private:
  enum : uint32_t {
    kDirtyTransforms = 1,
    kDirtyLights = 2,
    kDirtyMaterial = 4,
    kDirtyStates = 8,
    kDirtyViewport = 16,
    kDirtyAll = 31
  };
  struct LightSlot {
    D3DLIGHT7 light;
    bool set = false;
    bool enabled = false;
  };

  uint32_t renderStates_[kRenderStateCount] = {};
  D3DMATRIX transforms_[24];  // indexed by D3DTRANSFORMSTATETYPE
  D3DVIEWPORT7 viewport_{0, 0, 1, 1, 0.0f, 1.0f};
  D3DMATERIAL7 material_{};
  LightSlot lights_[kLightSlots];
  uint32_t dirty_ = kDirtyAll;
  ResolvedState resolved_;
};

}  // namespace kestrova::d3d
