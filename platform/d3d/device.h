// IDirect3DDevice7: the COM face of a device. It validates arguments, answers the documented
// result codes, stores state (DeviceState) and, per draw, resolves that state and the render
// target's current memory into the pipeline's and rasterizer's plain configuration.
//
// The device holds a reference on its render target and on the IDirect3D7 that made it. Surfaces
// are read through ddraw::describeSurface at every BeginScene, Clear and draw, because a flip or a
// restore moves their memory; a lost target answers DDERR_SURFACELOST. The depth surface is the
// one attached to the render target at the time of the draw.
//
// Implemented: the methods the program relies on (caps, scene, render target, clear, transforms,
// viewport, material, lights, render states, DrawPrimitive, DrawIndexedPrimitive) and texturing
// (EnumTextureFormats, SetTexture, the texture stage states, ValidateDevice). The device holds a
// reference on each texture set on it. Vertex buffers, strided drawing, state blocks, clip planes
// and clip status are not: they note it in the machine's log and fail with DDERR_UNSUPPORTED.
// Render states the rasterizer does not act on (alpha blending, fog, stencil, ...) are stored and
// reported, with a note the first time one is set to something other than its default.
#pragma once

#include <d3d.h>

#include <bitset>
#include <string>

#include "../ddraw/surface_bridge.h"
#include "../machine/profile.h"
#include "device_state.h"
#include "../raster/pipeline.h"
#include "../raster/rasterizer.h"
#include "stage_states.h"

namespace kestrova::d3d {

class Direct3D;

class Device final : public IDirect3DDevice7 {
 public:
  // Takes a reference on `parent` and on `target`; starts with one reference of its own.
  Device(Direct3D* parent, const DeviceProfile& profile, IDirectDrawSurface7* target,
         const ddraw::SurfaceInfo& targetInfo);

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IDirect3DDevice7
  HRESULT GetCaps(LPD3DDEVICEDESC7 lpD3DDevDesc) override;
  HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK lpD3DEnumPixelProc,
                             LPVOID lpArg) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT GetDirect3D(LPDIRECT3D7* lplpD3D) override;
  HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 lpNewRenderTarget, DWORD dwFlags) override;
  HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* lplpRenderTarget) override;
  HRESULT Clear(DWORD dwCount, LPD3DRECT lpRects, DWORD dwFlags, D3DCOLOR dwColor, D3DVALUE dvZ,
                DWORD dwStencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX lpD3DMatrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX lpD3DMatrix) override;
  HRESULT SetViewport(LPD3DVIEWPORT7 lpViewport) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX lpD3DMatrix) override;
  HRESULT GetViewport(LPD3DVIEWPORT7 lpViewport) override;
  HRESULT SetMaterial(LPD3DMATERIAL7 lpMaterial) override;
  HRESULT GetMaterial(LPD3DMATERIAL7 lpMaterial) override;
  HRESULT SetLight(DWORD dwLightIndex, LPD3DLIGHT7 lpLight) override;
  HRESULT GetLight(DWORD dwLightIndex, LPD3DLIGHT7 lpLight) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE dwRenderStateType, DWORD dwRenderState) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE dwRenderStateType, LPDWORD lpdwRenderState) override;
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(LPDWORD lpdwBlockHandle) override;
  HRESULT PreLoad(LPDIRECTDRAWSURFACE7 lpddsTexture) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE dptPrimitiveType, DWORD dwVertexTypeDesc,
                        LPVOID lpvVertices, DWORD dwVertexCount, DWORD dwFlags) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE d3dptPrimitiveType, DWORD dwVertexTypeDesc,
                               LPVOID lpvVertices, DWORD dwVertexCount, LPWORD lpwIndices,
                               DWORD dwIndexCount, DWORD dwFlags) override;
  HRESULT SetClipStatus(LPD3DCLIPSTATUS lpD3DClipStatus) override;
  HRESULT GetClipStatus(LPD3DCLIPSTATUS lpD3DClipStatus) override;
  HRESULT DrawPrimitiveStrided(D3DPRIMITIVETYPE dptPrimitiveType, DWORD dwVertexTypeDesc,
                               LPD3DDRAWPRIMITIVESTRIDEDDATA lpVertexArray, DWORD dwVertexCount,
                               DWORD dwFlags) override;
  HRESULT DrawIndexedPrimitiveStrided(D3DPRIMITIVETYPE d3dptPrimitiveType, DWORD dwVertexTypeDesc,
                                      LPD3DDRAWPRIMITIVESTRIDEDDATA lpVertexArray,
                                      DWORD dwVertexCount, LPWORD lpwIndices, DWORD dwIndexCount,
                                      DWORD dwFlags) override;
  HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE d3dptPrimitiveType,
                          LPDIRECT3DVERTEXBUFFER7 lpd3dVertexBuffer, DWORD dwStartVertex,
                          DWORD dwNumVertices, DWORD dwFlags) override;
  HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE d3dptPrimitiveType,
                                 LPDIRECT3DVERTEXBUFFER7 lpd3dVertexBuffer, DWORD dwStartVertex,
                                 DWORD dwNumVertices, LPWORD lpwIndices, DWORD dwIndexCount,
                                 DWORD dwFlags) override;
  HRESULT ComputeSphereVisibility(LPD3DVECTOR lpCenters, LPD3DVALUE lpRadii, DWORD dwNumSpheres,
                                  DWORD dwFlags, LPDWORD lpdwReturnValues) override;
  HRESULT GetTexture(DWORD dwStage, LPDIRECTDRAWSURFACE7* lplpTexture) override;
  HRESULT SetTexture(DWORD dwStage, LPDIRECTDRAWSURFACE7 lpTexture) override;
  HRESULT GetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE dwState,
                               LPDWORD lpdwValue) override;
  HRESULT SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE dwState,
                               DWORD dwValue) override;
  HRESULT ValidateDevice(LPDWORD lpdwPasses) override;
  HRESULT ApplyStateBlock(DWORD dwBlockHandle) override;
  HRESULT CaptureStateBlock(DWORD dwBlockHandle) override;
  HRESULT DeleteStateBlock(DWORD dwBlockHandle) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE d3dsbType, LPDWORD lpdwBlockHandle) override;
  HRESULT Load(LPDIRECTDRAWSURFACE7 lpDestTex, LPPOINT lpDestPoint, LPDIRECTDRAWSURFACE7 lpSrcTex,
               LPRECT lprcSrcRect, DWORD dwFlags) override;
  HRESULT LightEnable(DWORD dwLightIndex, BOOL bEnable) override;
  HRESULT GetLightEnable(DWORD dwLightIndex, BOOL* pbEnable) override;
  HRESULT SetClipPlane(DWORD dwIndex, D3DVALUE* pPlaneEquation) override;
  HRESULT GetClipPlane(DWORD dwIndex, D3DVALUE* pPlaneEquation) override;
  HRESULT GetInfo(DWORD dwDevInfoID, LPVOID pDevInfoStruct, DWORD dwSize) override;

 private:
  ~Device();
  HRESULT fault(const char* call);
  HRESULT unsupported(const char* call);
  // Reads the target's (and its depth surface's) current memory.
  HRESULT readTargets(ddraw::SurfaceInfo* color, ddraw::SurfaceInfo* depth, bool* hasDepth);
  // The textures of the first stages as the rasterizer reads them (texturing_), and the
  // coordinate sets they read; fails for a texture that is lost or gone.
  HRESULT resolveTexturing(TexCoordSources* texCoords);
  // What ValidateDevice answers for the stage setup and textures.
  HRESULT validateStages() const;
  HRESULT draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
               const WORD* indices, DWORD indexCount);

  ULONG refs_ = 1;
  Direct3D* parent_;
  DeviceProfile profile_;
  IDirectDrawSurface7* target_;
  DeviceState state_;
  bool inScene_ = false;
  bool depthAttachedAtStart_ = false;
  std::bitset<DeviceState::kRenderStateCount> noted_;
  StageStates stages_;
  IDirectDrawSurface7* textures_[StageStates::kStages] = {};
  TexturingSetup texturing_;
  bool setupNoted_ = false;
  Pipeline pipeline_;
  Rasterizer rasterizer_;
};

}  // namespace kestrova::d3d
