/*
 * Stores a device's Direct3D 7 state as the caller gave it and translates it into the structures
 * used for drawing. The kStates table governs render states: it supplies defaults, bounds what
 * setRenderState accepts and tells which states take effect. Setters store a value and mark its
 * group in dirty_; resolve then rebuilds the marked groups of resolved_ and clears the marks.
 * Since ranges are checked on the way in, resolve can turn stored numbers into enums by a
 * subtraction or cast. A changed transform also makes resolve rebuild the lights.
 */
#include "device_state.h"

#include <cmath>
#include <cstring>

namespace kestrova::d3d {

namespace {

// As maxValue with a minValue of 0 this admits every 32-bit value, as colours, masks and the raw
// bits of floats need.
constexpr uint32_t kAny = 0xFFFFFFFFu;

// One row per render state a device knows: its documented default, the range of values it
// accepts (min..max) and whether this rasterizer acts on it.
struct StateRow {
  uint32_t state;
  uint32_t defaultValue;
  uint32_t minValue;
  uint32_t maxValue;
  bool applied;
};

// Rows are found by state number, so their order is free. A state without a row can be neither set
// nor read. The lower bounds matter where the numbering starts at 1, as for blend factors and
// compare functions: resolve subtracts that first value, and a stored 0 would wrap around.
const StateRow kStates[] = {
    {D3DRENDERSTATE_ANTIALIAS, 0, 0, 2, false},
    {D3DRENDERSTATE_TEXTUREPERSPECTIVE, TRUE, 0, 1, true},  // always perspective-correct
    {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE, D3DZB_FALSE, D3DZB_USEW, true},
    {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID, D3DFILL_POINT, D3DFILL_SOLID, true},
    {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD, D3DSHADE_FLAT, D3DSHADE_PHONG, true},
    {D3DRENDERSTATE_LINEPATTERN, 0, 0, kAny, false},
    {D3DRENDERSTATE_ZWRITEENABLE, TRUE, 0, 1, true},
    {D3DRENDERSTATE_ALPHATESTENABLE, FALSE, 0, 1, true},
    {D3DRENDERSTATE_LASTPIXEL, TRUE, 0, 1, true},
    {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_BOTHINVSRCALPHA, true},
    {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLEND_BOTHINVSRCALPHA, true},
    {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW, D3DCULL_NONE, D3DCULL_CCW, true},
    {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_NEVER, D3DCMP_ALWAYS, true},
    {D3DRENDERSTATE_ALPHAREF, 0, 0, kAny, true},
    {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_ALWAYS, D3DCMP_NEVER, D3DCMP_ALWAYS, true},
    {D3DRENDERSTATE_DITHERENABLE, FALSE, 0, 1, true},  // dithering is optional: never dithered
    {D3DRENDERSTATE_ALPHABLENDENABLE, FALSE, 0, 1, true},
    {D3DRENDERSTATE_FOGENABLE, FALSE, 0, 1, true},
    {D3DRENDERSTATE_SPECULARENABLE, FALSE, 0, 1, true},
    {D3DRENDERSTATE_ZVISIBLE, 0, 0, kAny, false},
    {D3DRENDERSTATE_STIPPLEDALPHA, FALSE, 0, 1, false},
    {D3DRENDERSTATE_FOGCOLOR, 0, 0, kAny, true},
    {D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE, D3DFOG_NONE, D3DFOG_LINEAR, true},
    {D3DRENDERSTATE_FOGSTART, 0x00000000u /* 0.0f */, 0, kAny, true},
    {D3DRENDERSTATE_FOGEND, 0x3F800000u /* 1.0f */, 0, kAny, true},
    {D3DRENDERSTATE_FOGDENSITY, 0x3F800000u /* 1.0f */, 0, kAny, true},
    {D3DRENDERSTATE_EDGEANTIALIAS, FALSE, 0, 1, false},
    {D3DRENDERSTATE_COLORKEYENABLE, FALSE, 0, 1, true},
    {D3DRENDERSTATE_ZBIAS, 0, 0, 16, false},
    {D3DRENDERSTATE_RANGEFOGENABLE, FALSE, 0, 1, true},
    {D3DRENDERSTATE_STENCILENABLE, FALSE, 0, 1, false},
    {D3DRENDERSTATE_STENCILFAIL, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR, false},
    {D3DRENDERSTATE_STENCILZFAIL, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR, false},
    {D3DRENDERSTATE_STENCILPASS, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR, false},
    {D3DRENDERSTATE_STENCILFUNC, D3DCMP_ALWAYS, D3DCMP_NEVER, D3DCMP_ALWAYS, false},
    {D3DRENDERSTATE_STENCILREF, 0, 0, kAny, false},
    {D3DRENDERSTATE_STENCILMASK, 0xFFFFFFFFu, 0, kAny, false},
    {D3DRENDERSTATE_STENCILWRITEMASK, 0xFFFFFFFFu, 0, kAny, false},
    {D3DRENDERSTATE_TEXTUREFACTOR, 0xFFFFFFFFu, 0, kAny, true},
    {D3DRENDERSTATE_WRAP0, 0, 0, 15, false},
    {D3DRENDERSTATE_WRAP1, 0, 0, 15, false},
    {D3DRENDERSTATE_WRAP2, 0, 0, 15, false},
    {D3DRENDERSTATE_WRAP3, 0, 0, 15, false},
    {D3DRENDERSTATE_WRAP4, 0, 0, 15, false},
    {D3DRENDERSTATE_WRAP5, 0, 0, 15, false},
    {D3DRENDERSTATE_WRAP6, 0, 0, 15, false},
    {D3DRENDERSTATE_WRAP7, 0, 0, 15, false},
    // Geometry is always clipped: drawing unclipped geometry that needs clipping is undefined,
    // and clipping geometry that does not need it changes nothing.
    {D3DRENDERSTATE_CLIPPING, TRUE, 0, 1, true},
    {D3DRENDERSTATE_LIGHTING, TRUE, 0, 1, true},
    {D3DRENDERSTATE_EXTENTS, FALSE, 0, 1, false},
    {D3DRENDERSTATE_AMBIENT, 0, 0, kAny, true},
    {D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_NONE, D3DFOG_NONE, D3DFOG_LINEAR, true},
    {D3DRENDERSTATE_COLORVERTEX, TRUE, 0, 1, true},
    {D3DRENDERSTATE_LOCALVIEWER, TRUE, 0, 1, true},
    {D3DRENDERSTATE_NORMALIZENORMALS, FALSE, 0, 1, true},
    {D3DRENDERSTATE_COLORKEYBLENDENABLE, FALSE, 0, 1, false},
    {D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_COLOR2, true},
    {D3DRENDERSTATE_SPECULARMATERIALSOURCE, D3DMCS_COLOR2, D3DMCS_MATERIAL, D3DMCS_COLOR2, true},
    {D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_COLOR2, true},
    {D3DRENDERSTATE_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_COLOR2, true},
    {D3DRENDERSTATE_VERTEXBLEND, D3DVBLEND_DISABLE, D3DVBLEND_DISABLE, D3DVBLEND_3WEIGHTS, false},
    {D3DRENDERSTATE_CLIPPLANEENABLE, 0, 0, kAny, false},
};

// Null means the state is unknown, and callers use that as their validity test. The row belongs to
// a constant table, so the pointer does not expire.
const StateRow* findState(uint32_t state) {
  for (const StateRow& row : kStates)
    if (row.state == state) return &row;
  return nullptr;
}

// Copies the bytes as they lie, so the m array of Mat4 has to keep its elements in the order of
// D3DMATRIX: row after row, from _11 to _44.
Mat4 toMat4(const D3DMATRIX& d) {
  Mat4 m;
  std::memcpy(m.m, &d, sizeof m.m);
  return m;
}

Color4 toColor(const D3DCOLORVALUE& c) {
  return {c.r, c.g, c.b, c.a};
}

// D3DBLEND_ZERO .. SRCALPHASAT in order (BOTHSRCALPHA and BOTHINVSRCALPHA are resolved apart).
BlendFactor blendOf(uint32_t value) {
  // Needs BlendFactor to follow the D3DBLEND order starting from 0: D3DBLEND_ZERO is 1 and becomes
  // 0, D3DBLEND_SRCALPHA is 5 and becomes 4. The table's minimum keeps 0, which would wrap, from
  // getting here.
  return static_cast<BlendFactor>(value - D3DBLEND_ZERO);
}

ColorSource sourceOf(uint32_t value) {
  switch (value) {
    case D3DMCS_COLOR1:
      return ColorSource::Diffuse;
    case D3DMCS_COLOR2:
      return ColorSource::Specular;
    default:
      return ColorSource::Material;
  }
}

// The cleared fields leave specular, ambient, range and attenuation at zero, so only a white
// diffuse part remains. The inner braces are there because each component of these Direct3D
// structures is a union of two names.
D3DLIGHT7 defaultLight() {
  D3DLIGHT7 l;
  std::memset(&l, 0, sizeof l);
  l.dltType = D3DLIGHT_DIRECTIONAL;
  l.dcvDiffuse = {{1.0f}, {1.0f}, {1.0f}, {0.0f}};
  l.dvDirection = {{0.0f}, {0.0f}, {1.0f}};
  return l;
}

}  // namespace

// Fills the stored state only. dirty_ starts with all groups marked, so the first resolve call
// computes the whole of resolved_ from these defaults.
DeviceState::DeviceState(bool depthAttached) {
  for (const StateRow& row : kStates) renderStates_[row.state] = row.defaultValue;
  // Has to follow the loop, which has just stored the table's D3DZB_FALSE for this state.
  if (depthAttached) renderStates_[D3DRENDERSTATE_ZENABLE] = D3DZB_TRUE;
  D3DMATRIX identity;
  std::memset(&identity, 0, sizeof identity);
  identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
  // The array has no initializer of its own, so each slot gets the identity here, even those whose
  // numbers setTransform refuses.
  for (D3DMATRIX& m : transforms_) m = identity;
  std::memset(&material_, 0, sizeof material_);
  for (LightSlot& slot : lights_) std::memset(&slot.light, 0, sizeof slot.light);
}

// A refused value changes nothing, not even dirty_. The lookup doubles as the bounds check for
// renderStates_, since every state number in the table is below its 256 entries.
bool DeviceState::setRenderState(uint32_t state, uint32_t value) {
  const StateRow* row = findState(state);
  if (!row || value < row->minValue || value > row->maxValue) return false;
  renderStates_[state] = value;
  dirty_ |= kDirtyStates;
  return true;
}

// On failure *value is left untouched. The result is the stored number, also for states that are
// not applied.
bool DeviceState::getRenderState(uint32_t state, uint32_t* value) const {
  if (!findState(state)) return false;
  *value = renderStates_[state];
  return true;
}

// False covers two cases: a state that is stored without effect, and one that is not in the table
// at all.
bool DeviceState::isApplied(uint32_t state) {
  const StateRow* row = findState(state);
  return row && row->applied;
}

bool DeviceState::isDefault(uint32_t state, uint32_t value, bool depthAttached) {
  const StateRow* row = findState(state);
  if (!row) return false;
  // The table holds D3DZB_FALSE, but the constructor stores D3DZB_TRUE when a depth surface is
  // attached, so the default to compare with depends on that too. D3DZB_USEW is not the default in
  // either case.
  if (state == D3DRENDERSTATE_ZENABLE) return value == (depthAttached ? 1u : 0u);
  return row->defaultValue == value;
}

bool DeviceState::setTransform(uint32_t type, const D3DMATRIX& m) {
  // Accepts 1 to 6 (world, view, projection and the further world matrices) and 16 to 23 (texture
  // matrices). This also keeps the index inside the 24 slots: 0, 7 and 24 are all refused.
  if (type < D3DTRANSFORMSTATE_WORLD || type >= 24 ||
      (type > D3DTRANSFORMSTATE_WORLD3 && type < D3DTRANSFORMSTATE_TEXTURE0))
    return false;
  transforms_[type] = m;
  dirty_ |= kDirtyTransforms;
  return true;
}

bool DeviceState::getTransform(uint32_t type, D3DMATRIX* m) const {
  if (type < D3DTRANSFORMSTATE_WORLD || type >= 24 ||
      (type > D3DTRANSFORMSTATE_WORLD3 && type < D3DTRANSFORMSTATE_TEXTURE0))
    return false;
  *m = transforms_[type];
  return true;
}

void DeviceState::setViewport(const D3DVIEWPORT7& v) {
  viewport_ = v;
  dirty_ |= kDirtyViewport;
}

void DeviceState::setMaterial(const D3DMATERIAL7& m) {
  material_ = m;
  dirty_ |= kDirtyMaterial;
}

// Leaves the enabled flag alone, so new data for a light that is on takes effect at the next
// resolve without enabling it again. A refused index or type leaves the slot as it was.
bool DeviceState::setLight(uint32_t index, const D3DLIGHT7& light) {
  if (index >= kLightSlots) return false;
  if (light.dltType != D3DLIGHT_POINT && light.dltType != D3DLIGHT_SPOT &&
      light.dltType != D3DLIGHT_DIRECTIONAL)
    return false;
  lights_[index].light = light;
  lights_[index].set = true;
  dirty_ |= kDirtyLights;
  return true;
}

// A slot that was neither set nor enabled holds only zeros, so it is reported as a failure and
// *light is not written.
bool DeviceState::getLight(uint32_t index, D3DLIGHT7* light) const {
  if (index >= kLightSlots || !lights_[index].set) return false;
  *light = lights_[index].light;
  return true;
}

bool DeviceState::enableLight(uint32_t index, bool enable) {
  if (index >= kLightSlots) return false;
  LightSlot& slot = lights_[index];
  // Counts only when a light goes from off to on. Enabling one that is already on must succeed
  // even when kMaxLights are lit, since the number does not grow.
  if (enable && !slot.enabled) {
    uint32_t on = 0;
    for (const LightSlot& s : lights_) on += s.enabled ? 1 : 0;
    if (on >= kMaxLights) return false;
  }
  // Comes after the limit check, so a refused call does not leave a default light behind in the
  // slot. Disabling a light that was never set skips this, and the slot stays unset.
  if (enable && !slot.set) {
    slot.light = defaultLight();
    slot.set = true;
  }
  slot.enabled = enable;
  dirty_ |= kDirtyLights;
  return true;
}

// Goes by the set flag, not by earlier enableLight calls: a slot that was only ever disabled still
// counts as unset and returns false.
bool DeviceState::lightEnabled(uint32_t index, bool* enabled) const {
  if (index >= kLightSlots || !lights_[index].set) return false;
  *enabled = lights_[index].enabled;
  return true;
}

// The order of the blocks matters: transforms come before lights because they can mark the lights
// as changed. The result refers to a member that a later call may overwrite, so a caller that
// needs the old values must copy them.
const ResolvedState& DeviceState::resolve() {
  if (!dirty_) return resolved_;
  VertexConfig& vc = resolved_.vertex;
  // Computed outside the transform block because the light block needs it too, and that can run
  // when only a light has changed.
  const Mat4 view = toMat4(transforms_[D3DTRANSFORMSTATE_VIEW]);
  if (dirty_ & kDirtyTransforms) {
    // The factors stand in the order in which they apply to a row vector: world, then view, then
    // projection. The normal matrix is derived from the product without the projection.
    vc.worldView = toMat4(transforms_[D3DTRANSFORMSTATE_WORLD]) * view;
    vc.worldViewProjection = vc.worldView * toMat4(transforms_[D3DTRANSFORMSTATE_PROJECTION]);
    vc.normalTransform = normalMatrix(vc.worldView);
    // A projection that puts the eye-space depth in w lets table fog work on w.
    resolved_.pixel.fogOnW = transforms_[D3DTRANSFORMSTATE_PROJECTION]._34 == 1.0f;
    dirty_ |= kDirtyLights;  // lights live in camera space
  }
  if (dirty_ & kDirtyLights) {
    // Enabled lights are packed without gaps: with slots 0 and 5 on, they become lights[0] and
    // lights[1], and lightCount ends at 2.
    vc.lightCount = 0;
    for (const LightSlot& slot : lights_) {
      // enableLight already holds the number of lit slots to kMaxLights; the second test keeps the
      // write into vc.lights within that limit regardless.
      if (!slot.enabled || vc.lightCount >= kMaxLights) continue;
      const D3DLIGHT7& l = slot.light;
      LightSetup& s = vc.lights[vc.lightCount++];
      s.kind = l.dltType == D3DLIGHT_POINT  ? LightKind::Point
               : l.dltType == D3DLIGHT_SPOT ? LightKind::Spot
                                            : LightKind::Directional;
      s.diffuse = toColor(l.dcvDiffuse);
      s.specular = toColor(l.dcvSpecular);
      s.ambient = toColor(l.dcvAmbient);
      // With an identity view, the default light's direction (0, 0, 1) stays as it is and toLight
      // becomes (0, 0, -1), pointing from the surface back to the light.
      const Vec3 direction =
          normalize(transformDirection(view, {l.dvDirection.x, l.dvDirection.y, l.dvDirection.z}));
      s.toLight = direction * -1.0f;
      s.direction = direction;
      // Positions and directions use different helpers, because the view's translation has to move
      // a position but must not alter a direction.
      const Vec4 p = transformPoint(view, {l.dvPosition.x, l.dvPosition.y, l.dvPosition.z});
      s.position = {p.x, p.y, p.z};
      s.range = l.dvRange;
      s.attenuation0 = l.dvAttenuation0;
      s.attenuation1 = l.dvAttenuation1;
      s.attenuation2 = l.dvAttenuation2;
      // Theta and phi are full cone angles in radians, so they are halved before the cosine: a phi
      // of pi / 2 gives cos(pi / 4), about 0.707.
      s.cosHalfTheta = std::cos(l.dvTheta * 0.5f);
      s.cosHalfPhi = std::cos(l.dvPhi * 0.5f);
      s.falloff = l.dvFalloff;
    }
  }
  if (dirty_ & kDirtyMaterial) {
    vc.materialDiffuse = toColor(material_.dcvDiffuse);
    vc.materialAmbient = toColor(material_.dcvAmbient);
    vc.materialSpecular = toColor(material_.dcvSpecular);
    vc.materialEmissive = toColor(material_.dcvEmissive);
    vc.materialPower = material_.dvPower;
  }
  if (dirty_ & kDirtyViewport) {
    vc.viewport = {static_cast<float>(viewport_.dwX),
                   static_cast<float>(viewport_.dwY),
                   static_cast<float>(viewport_.dwWidth),
                   static_cast<float>(viewport_.dwHeight),
                   viewport_.dvMinZ,
                   viewport_.dvMaxZ};
  }
  if (dirty_ & kDirtyStates) {
    const uint32_t* rs = renderStates_;
    vc.lighting = rs[D3DRENDERSTATE_LIGHTING] != 0;
    vc.normalizeNormals = rs[D3DRENDERSTATE_NORMALIZENORMALS] != 0;
    vc.localViewer = rs[D3DRENDERSTATE_LOCALVIEWER] != 0;
    vc.specularLighting = rs[D3DRENDERSTATE_SPECULARENABLE] != 0;
    // Packed as 0xAARRGGBB, each byte scaled to 0..1: 0xFF804020 gives red 128/255 (about 0.50),
    // green 64/255 (0.25), blue 32/255 (0.13) and alpha 1.
    const uint32_t ambient = rs[D3DRENDERSTATE_AMBIENT];
    vc.ambient = {((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                  (ambient & 0xFF) / 255.0f, (ambient >> 24) / 255.0f};
    const bool colorVertex = rs[D3DRENDERSTATE_COLORVERTEX] != 0;
    // With COLORVERTEX off, all four material sources fall back to the material, whatever their
    // own states say; those stay stored and count again once it is switched on.
    auto source = [&](uint32_t state) {
      return colorVertex ? sourceOf(rs[state]) : ColorSource::Material;
    };
    vc.diffuseSource = source(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE);
    vc.ambientSource = source(D3DRENDERSTATE_AMBIENTMATERIALSOURCE);
    vc.specularSource = source(D3DRENDERSTATE_SPECULARMATERIALSOURCE);
    vc.emissiveSource = source(D3DRENDERSTATE_EMISSIVEMATERIALSOURCE);

    switch (rs[D3DRENDERSTATE_CULLMODE]) {
      case D3DCULL_NONE:
        resolved_.cull = CullWinding::None;
        break;
      case D3DCULL_CW:
        resolved_.cull = CullWinding::Positive;
        break;
      default:
        resolved_.cull = CullWinding::Negative;
        break;
    }
    switch (rs[D3DRENDERSTATE_FILLMODE]) {
      case D3DFILL_POINT:
        resolved_.fill = FillMode::Point;
        break;
      case D3DFILL_WIREFRAME:
        resolved_.fill = FillMode::Wireframe;
        break;
      default:
        resolved_.fill = FillMode::Solid;
        break;
    }
    // Only D3DSHADE_FLAT sets this, so D3DSHADE_PHONG, which the table accepts, is drawn like
    // Gouraud.
    resolved_.flat = rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT;
    // D3DZB_USEW switches depth testing on just as D3DZB_TRUE does; the difference between them is
    // not carried into resolved_.
    resolved_.depthEnable = rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE;
    resolved_.depthWrite = rs[D3DRENDERSTATE_ZWRITEENABLE] != 0;
    // D3DCMP_NEVER is 1, so D3DCMP_LESSEQUAL, which is 4, becomes 3. DepthCompare has to keep the
    // D3DCMP order starting from 0.
    resolved_.depthCompare = static_cast<DepthCompare>(rs[D3DRENDERSTATE_ZFUNC] - D3DCMP_NEVER);
    resolved_.addSpecular = rs[D3DRENDERSTATE_SPECULARENABLE] != 0;
    resolved_.lastPixel = rs[D3DRENDERSTATE_LASTPIXEL] != 0;
    // Float states arrive as raw bits in a 32-bit integer. Copying the bytes recovers the number,
    // 0x3F800000 giving 1.0f, where a cast would convert the integer's value instead.
    auto asFloat = [&](uint32_t state) {
      float f;
      std::memcpy(&f, &rs[state], sizeof f);
      return f;
    };
    const bool fog = rs[D3DRENDERSTATE_FOGENABLE] != 0;
    const auto table = static_cast<FogMode>(rs[D3DRENDERSTATE_FOGTABLEMODE]);
    // A table mode takes precedence over vertex fog: with fog enabled and both modes linear, the
    // source is Table. The vertex mode counts only while the table mode is D3DFOG_NONE.
    resolved_.pixel.fog = !fog                     ? FogSource::None
                          : table != FogMode::None ? FogSource::Table
                                                   : FogSource::Vertex;
    resolved_.pixel.fogTable = table;
    // Start, end and density go to both the pixel and the vertex side, since the same three states
    // serve either kind of fog.
    resolved_.pixel.fogStart = vc.fogStart = asFloat(D3DRENDERSTATE_FOGSTART);
    resolved_.pixel.fogEnd = vc.fogEnd = asFloat(D3DRENDERSTATE_FOGEND);
    resolved_.pixel.fogDensity = vc.fogDensity = asFloat(D3DRENDERSTATE_FOGDENSITY);
    resolved_.pixel.fogColor = rs[D3DRENDERSTATE_FOGCOLOR] & 0xFFFFFF;
    // Switched off unless vertex fog is the chosen source, so that fog is not computed per vertex
    // when it is disabled or comes from the table.
    vc.fogMode = resolved_.pixel.fog == FogSource::Vertex
                     ? static_cast<FogMode>(rs[D3DRENDERSTATE_FOGVERTEXMODE])
                     : FogMode::None;
    vc.rangeFog = rs[D3DRENDERSTATE_RANGEFOGENABLE] != 0;
    resolved_.colorKey = rs[D3DRENDERSTATE_COLORKEYENABLE] != 0;
    resolved_.pixel.alphaTest = rs[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
    resolved_.pixel.alphaFunc =
        static_cast<CompareFunction>(rs[D3DRENDERSTATE_ALPHAFUNC] - D3DCMP_NEVER);
    // The state accepts any 32-bit value, but just the low byte counts: 0x1FF compares as 0xFF.
    resolved_.pixel.alphaRef = static_cast<uint8_t>(rs[D3DRENDERSTATE_ALPHAREF] & 0xFF);
    resolved_.pixel.blend = rs[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
    // BOTHSRCALPHA as a source blend sets both: source alpha, and its inverse for the target;
    // BOTHINVSRCALPHA the other way round. The destination blend's own value is then ignored.
    const uint32_t src = rs[D3DRENDERSTATE_SRCBLEND], dest = rs[D3DRENDERSTATE_DESTBLEND];
    if (src == D3DBLEND_BOTHSRCALPHA || src == D3DBLEND_BOTHINVSRCALPHA) {
      const bool inverse = src == D3DBLEND_BOTHINVSRCALPHA;
      resolved_.pixel.srcBlend = inverse ? BlendFactor::InvSrcAlpha : BlendFactor::SrcAlpha;
      resolved_.pixel.destBlend = inverse ? BlendFactor::SrcAlpha : BlendFactor::InvSrcAlpha;
    } else {
      resolved_.pixel.srcBlend = blendOf(src);
      // The two BOTH values have a meaning only as a source blend. Given as destination they have
      // no counterpart in blendOf's range, so the factor becomes Zero.
      resolved_.pixel.destBlend = dest >= D3DBLEND_BOTHSRCALPHA ? BlendFactor::Zero : blendOf(dest);
    }
  }
  // Cleared only after all blocks have run, which also drops the light mark that the transform
  // block may have added.
  dirty_ = 0;
  return resolved_;
}

}  // namespace kestrova::d3d
