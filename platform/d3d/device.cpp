/*
 * Answers the calls of a Direct3D 7 device in software. Each interface method beyond the three of
 * IUnknown first asks fault() for a prepared result, then checks its arguments, then reads or
 * changes the stored state. Setters mostly just store; the work happens in draw(), which turns the
 * transform, light, render and texture stage state into a RasterConfig and a DrawCall and hands
 * them to pipeline_ and rasterizer_. Draws are accepted only between BeginScene and EndScene,
 * while Clear and the setters work outside a scene too. Surface memory is looked up afresh through
 * readTargets() and resolveTexturing(), so no pointer to pixels is relied on from one call to the
 * next.
 */
#include "device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "../ddraw/pixel_format.h"
#include "../machine/machine.h"
#include "device_caps.h"
#include "direct3d.h"
#include "../raster/target_fill.h"
#include "vertex_format.h"

namespace kestrova::d3d {

namespace {

// Decides in readTargets() whether an attached surface counts as a depth buffer; one of another
// format is treated as if none were attached.
bool isDepthFormat(PixelFormat f) {
  return f == PixelFormat::Depth16 || f == PixelFormat::Depth24 || f == PixelFormat::Depth32;
}

// Returns false, with `kind` untouched, for a type outside the six listed; draw() turns that into
// D3DERR_INVALIDPRIMITIVETYPE.
bool primitiveKind(D3DPRIMITIVETYPE type, PrimitiveKind* kind) {
  switch (type) {
    case D3DPT_POINTLIST:
      *kind = PrimitiveKind::PointList;
      return true;
    case D3DPT_LINELIST:
      *kind = PrimitiveKind::LineList;
      return true;
    case D3DPT_LINESTRIP:
      *kind = PrimitiveKind::LineStrip;
      return true;
    case D3DPT_TRIANGLELIST:
      *kind = PrimitiveKind::TriangleList;
      return true;
    case D3DPT_TRIANGLESTRIP:
      *kind = PrimitiveKind::TriangleStrip;
      return true;
    case D3DPT_TRIANGLEFAN:
      *kind = PrimitiveKind::TriangleFan;
      return true;
    default:
      return false;
  }
}

// The sums are made in 64 bits because the viewport comes from the caller: in 32 bits, an x of
// 0xFFFFFFFF with a width of 2 would wrap to 1 and seem to fit.
bool fitsTarget(const D3DVIEWPORT7& v, const PixelBuffer& target) {
  return static_cast<uint64_t>(v.dwX) + v.dwWidth <= static_cast<uint64_t>(target.width) &&
         static_cast<uint64_t>(v.dwY) + v.dwHeight <= static_cast<uint64_t>(target.height);
}

// The size is at least 1 by 1 even for an empty target, which keeps the rule SetViewport enforces
// that neither side is zero. The depth range is the full 0 to 1.
D3DVIEWPORT7 fullViewport(const PixelBuffer& target) {
  return {0,
          0,
          static_cast<DWORD>(std::max(target.width, 1)),
          static_cast<DWORD>(std::max(target.height, 1)),
          0.0f,
          1.0f};
}

// Turns corner and size into edges, with right and bottom just outside the area: x 10 and width
// 100 give left 10 and right 110.
IntRect viewportRect(const D3DVIEWPORT7& v) {
  return {static_cast<int32_t>(v.dwX), static_cast<int32_t>(v.dwY),
          static_cast<int32_t>(v.dwX + v.dwWidth), static_cast<int32_t>(v.dwY + v.dwHeight)};
}

}  // namespace

// Whether a depth surface is attached at creation is given to state_ and also kept in
// depthAttachedAtStart_, so that SetRenderState later compares against the same defaults. A later
// SetRenderTarget does not change either.
Device::Device(Direct3D* parent, const DeviceProfile& profile, IDirectDrawSurface7* target,
               const ddraw::SurfaceInfo& targetInfo)
    : parent_(parent),
      profile_(profile),
      target_(target),
      state_(targetInfo.depth != nullptr),
      depthAttachedAtStart_(targetInfo.depth != nullptr) {
  // These references keep both objects alive for as long as the device uses them, even if the
  // program releases its own; the destructor gives them back.
  parent_->AddRef();
  target_->AddRef();
  state_.setViewport(fullViewport(targetInfo.pixels));
}

// Private, since the object is deleted only by Release() when the last reference goes. Stages with
// no texture hold null and are skipped.
Device::~Device() {
  for (IDirectDrawSurface7* t : textures_)
    if (t) t->Release();
  target_->Release();
  parent_->Release();
}

// Asks the machine whether this call, on this device profile, is to fail. Zero means carry on;
// callers return any other value at once, before they look at their arguments or change state.
HRESULT Device::fault(const char* call) {
  return machine().faults.check(call, profile_.name);
}

// Shared body of the methods that are not implemented. A result from fault() wins and leaves no
// note; otherwise the call is noted by name on each use. The callers' arguments are not looked at,
// so output parameters stay as they were.
HRESULT Device::unsupported(const char* call) {
  if (HRESULT hr = fault(call)) return hr;
  machine().note(Note::not_implemented, {call});
  return DDERR_UNSUPPORTED;
}

HRESULT Device::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  // Both identifiers yield the same pointer, with a reference added for the caller. For others the
  // output has already been set to null.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDirect3DDevice7)) {
    AddRef();
    *ppvObject = static_cast<IDirect3DDevice7*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG Device::AddRef() {
  return ++refs_;
}

ULONG Device::Release() {
  // The count is copied first because refs_ no longer exists after `delete this`.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Fills `color` and, if there is a usable one, `depth`. A missing, unreadable or non-depth
// attachment is no error: the call succeeds with `hasDepth` false, and `depth` must then not be
// used. A lost surface fails the call, whether it is the target or its depth buffer.
HRESULT Device::readTargets(ddraw::SurfaceInfo* color, ddraw::SurfaceInfo* depth, bool* hasDepth) {
  *hasDepth = false;
  if (!ddraw::describeSurface(target_, color)) return DDERR_INVALIDOBJECT;
  if (color->lost) return DDERR_SURFACELOST;
  if (color->depth && ddraw::describeSurface(color->depth, depth) &&
      isDepthFormat(depth->pixels.format)) {
    if (depth->lost) return DDERR_SURFACELOST;
    *hasDepth = true;
  }
  return D3D_OK;
}

HRESULT Device::GetCaps(LPD3DDEVICEDESC7 desc) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetCaps")) return hr;
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = describeDevice(profile_);
  return D3D_OK;
}

HRESULT Device::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
  if (HRESULT hr = fault("IDirect3DDevice7::EnumTextureFormats")) return hr;
  if (!callback) return DDERR_INVALIDPARAMS;
  for (PixelFormat format : ddraw::kTextureFormats) {
    // The description is built anew for each format, so a callback that alters its copy does not
    // affect the next one. Cancelling ends the list early and still counts as success.
    DDPIXELFORMAT pf = ddraw::describeFormat(format);
    if (callback(&pf, context) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT Device::BeginScene() {
  if (HRESULT hr = fault("IDirect3DDevice7::BeginScene")) return hr;
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  // The surfaces are read only to find out whether they are usable. On failure inScene_ stays
  // false, so the program has no scene to end.
  ddraw::SurfaceInfo color, depth;
  bool hasDepth;
  if (HRESULT hr = readTargets(&color, &depth, &hasDepth)) return hr;
  inScene_ = true;
  return D3D_OK;
}

// Does not look at the surfaces, so a scene can be closed even when its target was lost in the
// middle of it.
HRESULT Device::EndScene() {
  if (HRESULT hr = fault("IDirect3DDevice7::EndScene")) return hr;
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  inScene_ = false;
  return D3D_OK;
}

HRESULT Device::GetDirect3D(LPDIRECT3D7* out) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetDirect3D")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  parent_->AddRef();
  *out = parent_;
  return D3D_OK;
}

// All checks come before the change, so a refused surface leaves the old target and viewport in
// place. When the viewport is replaced, its depth range returns to 0 to 1 as well: 640 by 480 on a
// new 320 by 200 target becomes 0, 0, 320, 200 with that range.
HRESULT Device::SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD) {
  if (HRESULT hr = fault("IDirect3DDevice7::SetRenderTarget")) return hr;
  ddraw::SurfaceInfo info;
  if (!surface || !ddraw::describeSurface(surface, &info)) return DDERR_INVALIDPARAMS;
  // The surface must come from the same driver as the IDirect3D7 that made this device.
  if (info.driverIndex != parent_->driverIndex()) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = checkRenderTarget(profile_, info)) return hr;
  // The new surface gains its reference before the old one loses it. If both are the same surface
  // and this device holds the last reference, the opposite order would destroy it.
  surface->AddRef();
  target_->Release();
  target_ = surface;
  // The depth surface is whatever is attached to the target when drawing; a viewport that no
  // longer fits the new target becomes the whole of it.
  if (!fitsTarget(state_.viewport(), info.pixels)) state_.setViewport(fullViewport(info.pixels));
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(LPDIRECTDRAWSURFACE7* out) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetRenderTarget")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  target_->AddRef();
  *out = target_;
  return D3D_OK;
}

// Every check is made before the first pixel is written: asking for colour and depth together on a
// target without a depth surface fails and leaves the colour untouched too.
HRESULT Device::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                      DWORD) {
  if (HRESULT hr = fault("IDirect3DDevice7::Clear")) return hr;
  constexpr DWORD kKnown = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  if (flags == 0 || (flags & ~kKnown) || (count > 0 && !rects)) return DDERR_INVALIDPARAMS;
  // Written as a negated range test so that a NaN is refused along with values outside 0 to 1. The
  // depth value is checked only when depth is to be cleared.
  if ((flags & D3DCLEAR_ZBUFFER) && !(z >= 0.0f && z <= 1.0f)) return DDERR_INVALIDPARAMS;
  ddraw::SurfaceInfo target, depth;
  bool hasDepth;
  if (HRESULT hr = readTargets(&target, &depth, &hasDepth)) return hr;
  if ((flags & D3DCLEAR_ZBUFFER) && !hasDepth) return D3DERR_ZBUFFER_NOTPRESENT;
  // Depth surfaces here carry no stencil bits.
  if (flags & D3DCLEAR_STENCIL) return D3DERR_STENCILBUFFER_NOTPRESENT;

  const IntRect vp = viewportRect(state_.viewport());
  // Cuts the area down to the viewport before filling: with a viewport from x 10 to 110, a
  // rectangle from 0 to 50 fills 10 to 50. Areas left empty, or given with their edges reversed,
  // are skipped without an error.
  auto clearArea = [&](IntRect area) {
    area.left = std::max(area.left, vp.left);
    area.top = std::max(area.top, vp.top);
    area.right = std::min(area.right, vp.right);
    area.bottom = std::min(area.bottom, vp.bottom);
    if (area.left >= area.right || area.top >= area.bottom) return;
    if (flags & D3DCLEAR_TARGET) fillColor(target.pixels, area, color);
    if (flags & D3DCLEAR_ZBUFFER) fillDepth(depth.pixels, area, z);
  };
  // A count of zero means the whole viewport, whatever `rects` points to.
  if (count == 0) {
    clearArea(vp);
  } else {
    for (DWORD i = 0; i < count; ++i)
      clearArea({rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2});
  }
  return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX m) {
  if (HRESULT hr = fault("IDirect3DDevice7::SetTransform")) return hr;
  if (!m || !state_.setTransform(type, *m)) return DDERR_INVALIDPARAMS;
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX m) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetTransform")) return hr;
  if (!m || !state_.getTransform(type, m)) return DDERR_INVALIDPARAMS;
  return D3D_OK;
}

// Reads the stored matrix, multiplies and stores the result in its place. A transform type that
// state_ does not know is refused before anything is computed.
HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX m) {
  if (HRESULT hr = fault("IDirect3DDevice7::MultiplyTransform")) return hr;
  D3DMATRIX current;
  if (!m || !state_.getTransform(type, &current)) return DDERR_INVALIDPARAMS;
  // The given matrix first, then the current one.
  Mat4 a, b;
  // The matrices are copied as raw bytes, so D3DMATRIX and Mat4 must keep their elements in the
  // same order and size.
  std::memcpy(a.m, m, sizeof a.m);
  std::memcpy(b.m, &current, sizeof b.m);
  const Mat4 product = a * b;
  D3DMATRIX result;
  std::memcpy(&result, product.m, sizeof result);
  state_.setTransform(type, result);
  return D3D_OK;
}

HRESULT Device::SetViewport(LPD3DVIEWPORT7 v) {
  if (HRESULT hr = fault("IDirect3DDevice7::SetViewport")) return hr;
  if (!v || v->dwWidth == 0 || v->dwHeight == 0) return DDERR_INVALIDPARAMS;
  // The negated form also refuses NaN. The two depths are not compared with each other.
  if (!(v->dvMinZ >= 0.0f && v->dvMinZ <= 1.0f && v->dvMaxZ >= 0.0f && v->dvMaxZ <= 1.0f))
    return DDERR_INVALIDPARAMS;
  ddraw::SurfaceInfo info;
  // The size can be checked only while the target can be described; if it cannot, the viewport is
  // stored without that check.
  if (ddraw::describeSurface(target_, &info) && !fitsTarget(*v, info.pixels))
    return DDERR_INVALIDPARAMS;
  state_.setViewport(*v);
  return D3D_OK;
}

HRESULT Device::GetViewport(LPD3DVIEWPORT7 v) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetViewport")) return hr;
  if (!v) return DDERR_INVALIDPARAMS;
  *v = state_.viewport();
  return D3D_OK;
}

HRESULT Device::SetMaterial(LPD3DMATERIAL7 m) {
  if (HRESULT hr = fault("IDirect3DDevice7::SetMaterial")) return hr;
  if (!m) return DDERR_INVALIDPARAMS;
  state_.setMaterial(*m);
  return D3D_OK;
}

HRESULT Device::GetMaterial(LPD3DMATERIAL7 m) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetMaterial")) return hr;
  if (!m) return DDERR_INVALIDPARAMS;
  *m = state_.material();
  return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, LPD3DLIGHT7 light) {
  if (HRESULT hr = fault("IDirect3DDevice7::SetLight")) return hr;
  if (!light || !state_.setLight(index, *light)) return DDERR_INVALIDPARAMS;
  return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, LPD3DLIGHT7 light) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetLight")) return hr;
  if (!light || !state_.getLight(index, light)) return DDERR_INVALIDPARAMS;
  return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
  if (HRESULT hr = fault("IDirect3DDevice7::LightEnable")) return hr;
  if (!state_.enableLight(index, enable != 0)) return DDERR_INVALIDPARAMS;
  return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enabled) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetLightEnable")) return hr;
  // A local takes the answer, so the caller's variable is written only on success.
  bool on = false;
  if (!enabled || !state_.lightEnabled(index, &on)) return DDERR_INVALIDPARAMS;
  *enabled = on ? TRUE : FALSE;
  return D3D_OK;
}

// The value is stored first, and a state the rasterizer ignores is still a success. The note needs
// three things: the state is not applied, the value differs from its default, and this state was
// not noted before on this device. A program that sets the same ignored state every frame
// therefore logs it once.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE type, DWORD value) {
  if (HRESULT hr = fault("IDirect3DDevice7::SetRenderState")) return hr;
  const auto state = static_cast<uint32_t>(type);
  if (!state_.setRenderState(state, value)) return DDERR_INVALIDPARAMS;
  if (!DeviceState::isApplied(state) &&
      !DeviceState::isDefault(state, value, depthAttachedAtStart_) && !noted_[state]) {
    noted_.set(state);
    machine().note(Note::render_state_not_applied, {uint32_t(state)});
  }
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE type, LPDWORD value) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetRenderState")) return hr;
  uint32_t v = 0;
  if (!value || !state_.getRenderState(static_cast<uint32_t>(type), &v)) return DDERR_INVALIDPARAMS;
  *value = v;
  return D3D_OK;
}

// Common path of both draw methods. Arguments are checked first, then the surfaces are read, then
// state and textures are resolved, and only then does the pipeline run, so a failure on the way
// draws nothing. Null `indices` means the vertices are used in the order they are stored.
HRESULT Device::draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                     const WORD* indices, DWORD indexCount) {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  DrawCall call;
  if (!primitiveKind(type, &call.kind)) return D3DERR_INVALIDPRIMITIVETYPE;
  if (!decodeVertexFormat(fvf, &call.layout)) return DDERR_INVALIDPARAMS;
  if (vertexCount > kMaxVerticesPerDraw || (vertexCount > 0 && !vertices) ||
      indexCount > kMaxVerticesPerDraw || (indexCount > 0 && !indices))
    return DDERR_INVALIDPARAMS;
  // Every index is checked before drawing so that none can lead past the vertex array: with 4
  // vertices, 3 passes and 4 fails the whole call. A draw without indices has a count of zero and
  // skips the loop.
  for (DWORD i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) return DDERR_INVALIDPARAMS;

  ddraw::SurfaceInfo target, depth;
  bool hasDepth;
  if (HRESULT hr = readTargets(&target, &depth, &hasDepth)) return hr;
  // An empty draw succeeds, but only after the checks above, so it still reports a lost target.
  // The index count matters only when there are indices, since a plain draw passes zero.
  if (vertexCount == 0 || (indices && indexCount == 0)) return D3D_OK;

  const ResolvedState& rs = state_.resolve();
  RasterConfig rc;
  rc.target = target.pixels;
  // Without a usable depth surface the depth test is off, even when the render state asks for it,
  // and rc.depth is left unset.
  rc.depthTest = rs.depthEnable && hasDepth;
  if (rc.depthTest) rc.depth = depth.pixels;
  rc.scissor = viewportRect(state_.viewport());
  rc.depthWrite = rs.depthWrite;
  rc.depthCompare = rs.depthCompare;
  rc.addSpecular = rs.addSpecular;
  rc.cull = rs.cull;
  rc.lastPixel = rs.lastPixel;
  // Has to come before configure(), which is given a pointer to texturing_. It also fills in the
  // coordinate sets that the pipeline needs in `call`.
  if (HRESULT hr = resolveTexturing(&call.texCoords)) return hr;
  rc.texturing = &texturing_;
  if (!rasterizer_.configure(rc)) return DDERR_INVALIDPIXELFORMAT;

  call.vertices = static_cast<const uint8_t*>(vertices);
  call.vertexCount = vertexCount;
  call.indices = indices;
  call.indexCount = indexCount;
  call.flat = rs.flat;
  call.fill = rs.fill;
  pipeline_.draw(call, rs.vertex, rasterizer_);
  return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD count,
                              DWORD) {
  if (HRESULT hr = fault("IDirect3DDevice7::DrawPrimitive")) return hr;
  return draw(type, fvf, vertices, count, nullptr, 0);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                     DWORD vertexCount, LPWORD indices, DWORD indexCount, DWORD) {
  if (HRESULT hr = fault("IDirect3DDevice7::DrawIndexedPrimitive")) return hr;
  // Refused here because draw() takes null indices to mean a draw without them.
  if (!indices) return DDERR_INVALIDPARAMS;
  return draw(type, fvf, vertices, vertexCount, indices, indexCount);
}

// Rebuilds texturing_ from the stage states, the render states and the textures set at this
// moment. It runs on each draw that gets this far, as texture memory can move just as the target's
// can.
HRESULT Device::resolveTexturing(TexCoordSources* texCoords) {
  bool hasTexture[kTextureStages];
  for (int s = 0; s < kTextureStages; ++s) hasTexture[s] = textures_[s] != nullptr;
  stages_.resolve(hasTexture, &texturing_);
  // All ones stand as the factor should state_ not answer for it.
  uint32_t factor = 0xFFFFFFFFu;
  state_.getRenderState(D3DRENDERSTATE_TEXTUREFACTOR, &factor);
  texturing_.factor = factor;
  const ResolvedState& rs = state_.resolve();
  texturing_.ops = rs.pixel;
  for (int s = 0; s < texturing_.stageCount; ++s) {
    TextureSampler& sampler = texturing_.stages[s].sampler;
    // texturing_ lives on between draws, so the count is cleared before the texture test;
    // otherwise a stage whose texture was removed would keep the levels of an earlier draw.
    sampler.levelCount = 0;
    if (!textures_[s]) continue;
    texCoords->set[s] = static_cast<int32_t>(stages_.texCoordSet(static_cast<uint32_t>(s)));
    ddraw::SurfaceInfo info;
    IDirectDrawSurface7* level = textures_[s];
    // Follows the chain of mip levels from the texture down and stops at its end or at
    // kMaxTextureLevels, leaving further levels unused. One lost or empty level among those read
    // fails the draw.
    while (level && sampler.levelCount < kMaxTextureLevels) {
      if (!ddraw::describeSurface(level, &info)) return DDERR_INVALIDOBJECT;
      if (info.lost) return DDERR_SURFACELOST;
      if (info.pixels.empty()) return DDERR_INVALIDOBJECT;
      sampler.format = info.pixels.format;
      sampler.levels[sampler.levelCount++] = {info.pixels.bits, info.pixels.width,
                                              info.pixels.height, info.pixels.pitch};
      level = info.nextLevel;
    }
    // Keeps the starting level inside the chain: with 3 levels, a requested 5 becomes 2. At least
    // one level has been read by now.
    sampler.firstLevel = std::min(sampler.firstLevel, sampler.levelCount - 1);
    // The first level's key stands for the chain's.
    ddraw::describeSurface(textures_[s], &info);
    // Keying needs both the render state and a source key on the texture.
    sampler.colorKey = rs.colorKey && info.hasSourceKey;
    if (sampler.colorKey) {
      const DDPIXELFORMAT pf = ddraw::describeFormat(sampler.format);
      sampler.keyLow = info.sourceKeyLow;
      sampler.keyHigh = info.sourceKeyHigh;
      // Only the colour bits go into the mask, so alpha plays no part: a 1-5-5-5 layout gives
      // 0x7FFF and leaves out the top bit.
      sampler.keyMask = pf.dwRBitMask | pf.dwGBitMask | pf.dwBBitMask;
    }
  }
  // An unsupported stage setup is noted once per device and does not stop the draw. Until that
  // first note the setup is validated at each textured draw; afterwards the check is skipped.
  if (texturing_.stageCount > 0 && !setupNoted_) {
    if (HRESULT hr = validateStages()) {
      setupNoted_ = true;
      machine().note(Note::texture_setup_not_supported, {uint32_t(hr)});
    }
  }
  return D3D_OK;
}

// A null texture empties the stage. Others must carry the texture capability and belong to this
// device's driver; a refused one leaves the stage as it was.
HRESULT Device::SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) {
  if (HRESULT hr = fault("IDirect3DDevice7::SetTexture")) return hr;
  if (stage >= StageStates::kStages) return DDERR_INVALIDPARAMS;
  if (texture) {
    ddraw::SurfaceInfo info;
    if (!ddraw::describeSurface(texture, &info) || !(info.caps & DDSCAPS_TEXTURE) ||
        info.driverIndex != parent_->driverIndex())
      return DDERR_INVALIDPARAMS;
    // Taken before the old texture is released, so setting the same texture again cannot drop its
    // last reference.
    texture->AddRef();
  }
  if (textures_[stage]) textures_[stage]->Release();
  textures_[stage] = texture;
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetTexture")) return hr;
  if (stage >= StageStates::kStages || !texture) return DDERR_INVALIDPARAMS;
  *texture = textures_[stage];
  // The caller gets a reference of its own to release. An empty stage gives null and still
  // succeeds.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, LPDWORD value) {
  if (HRESULT hr = fault("IDirect3DDevice7::GetTextureStageState")) return hr;
  uint32_t v = 0;
  if (!value || !stages_.get(stage, static_cast<uint32_t>(state), &v)) return DDERR_INVALIDPARAMS;
  *value = v;
  return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
  if (HRESULT hr = fault("IDirect3DDevice7::SetTextureStageState")) return hr;
  if (!stages_.set(stage, static_cast<uint32_t>(state), value)) return DDERR_INVALIDPARAMS;
  return D3D_OK;
}

// The pass count is set to 0 before validation, so it reads 0 when the setup is refused and 1 when
// it is accepted.
HRESULT Device::ValidateDevice(LPDWORD passes) {
  if (HRESULT hr = fault("IDirect3DDevice7::ValidateDevice")) return hr;
  if (!passes) return DDERR_INVALIDPARAMS;
  *passes = 0;
  if (HRESULT hr = validateStages()) return hr;
  *passes = 1;
  return D3D_OK;
}

// Tells the stage states which of the kStages slots hold a texture and returns their verdict.
// Changes nothing, so resolveTexturing() can use it in the middle of a draw.
HRESULT Device::validateStages() const {
  bool hasTexture[StageStates::kStages];
  for (uint32_t s = 0; s < StageStates::kStages; ++s) hasTexture[s] = textures_[s] != nullptr;
  return stages_.validate(hasTexture);
}

// Recording never starts, so state set after this call takes effect at once as usual.
HRESULT Device::BeginStateBlock() {
  return unsupported("IDirect3DDevice7::BeginStateBlock");
}
// No block handle is written.
HRESULT Device::EndStateBlock(LPDWORD) {
  return unsupported("IDirect3DDevice7::EndStateBlock");
}
HRESULT Device::PreLoad(LPDIRECTDRAWSURFACE7) {
  return unsupported("IDirect3DDevice7::PreLoad");
}
HRESULT Device::SetClipStatus(LPD3DCLIPSTATUS) {
  return unsupported("IDirect3DDevice7::SetClipStatus");
}
HRESULT Device::GetClipStatus(LPD3DCLIPSTATUS) {
  return unsupported("IDirect3DDevice7::GetClipStatus");
}
HRESULT Device::DrawPrimitiveStrided(D3DPRIMITIVETYPE, DWORD, LPD3DDRAWPRIMITIVESTRIDEDDATA, DWORD,
                                     DWORD) {
  return unsupported("IDirect3DDevice7::DrawPrimitiveStrided");
}
HRESULT Device::DrawIndexedPrimitiveStrided(D3DPRIMITIVETYPE, DWORD, LPD3DDRAWPRIMITIVESTRIDEDDATA,
                                            DWORD, LPWORD, DWORD, DWORD) {
  return unsupported("IDirect3DDevice7::DrawIndexedPrimitiveStrided");
}
HRESULT Device::DrawPrimitiveVB(D3DPRIMITIVETYPE, LPDIRECT3DVERTEXBUFFER7, DWORD, DWORD, DWORD) {
  return unsupported("IDirect3DDevice7::DrawPrimitiveVB");
}
HRESULT Device::DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE, LPDIRECT3DVERTEXBUFFER7, DWORD, DWORD,
                                       LPWORD, DWORD, DWORD) {
  return unsupported("IDirect3DDevice7::DrawIndexedPrimitiveVB");
}
// The array for the results is left as it was, so a caller must look at the return code before
// reading it.
HRESULT Device::ComputeSphereVisibility(LPD3DVECTOR, LPD3DVALUE, DWORD, DWORD, LPDWORD) {
  return unsupported("IDirect3DDevice7::ComputeSphereVisibility");
}
HRESULT Device::ApplyStateBlock(DWORD) {
  return unsupported("IDirect3DDevice7::ApplyStateBlock");
}
HRESULT Device::CaptureStateBlock(DWORD) {
  return unsupported("IDirect3DDevice7::CaptureStateBlock");
}
HRESULT Device::DeleteStateBlock(DWORD) {
  return unsupported("IDirect3DDevice7::DeleteStateBlock");
}
HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE, LPDWORD) {
  return unsupported("IDirect3DDevice7::CreateStateBlock");
}
// Copies nothing; the destination texture keeps its contents.
HRESULT Device::Load(LPDIRECTDRAWSURFACE7, LPPOINT, LPDIRECTDRAWSURFACE7, LPRECT, DWORD) {
  return unsupported("IDirect3DDevice7::Load");
}
HRESULT Device::SetClipPlane(DWORD, D3DVALUE*) {
  return unsupported("IDirect3DDevice7::SetClipPlane");
}
HRESULT Device::GetClipPlane(DWORD, D3DVALUE*) {
  return unsupported("IDirect3DDevice7::GetClipPlane");
}
HRESULT Device::GetInfo(DWORD, LPVOID, DWORD) {
  return unsupported("IDirect3DDevice7::GetInfo");
}

}  // namespace kestrova::d3d
