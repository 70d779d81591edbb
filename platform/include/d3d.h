// Direct3D 7 immediate mode: the interface and device GUIDs, the result codes, and the COM
// interfaces IDirect3D7, IDirect3DDevice7 and IDirect3DVertexBuffer7.
//
// The interfaces are C++ abstract classes deriving from IUnknown with their methods in the
// documented vtable order. An IDirect3D7 comes from IDirectDraw7::QueryInterface(IID_IDirect3D7).
// Methods the platform does not implement answer E_NOTIMPL or DDERR_UNSUPPORTED and say so in
// the machine's log; they are declared so that the vtable keeps its documented shape.
#pragma once

#include <ddraw.h>

#include "d3dtypes.h"
#include "d3dcaps.h"

#ifndef DIRECT3D_VERSION
// Defined just when the includer has not chosen a version already, so a definition placed before
// this include wins.
#define DIRECT3D_VERSION 0x0700
#endif

// Interface and device GUIDs ------------------------------------------------------------------

inline constexpr GUID IID_IDirect3D7 = {
    0xf5049e77, 0x4861, 0x11d2, {0xa4, 0x07, 0x00, 0xa0, 0xc9, 0x06, 0x29, 0xa8}};
// This differs from IID_IDirect3D7 in the last byte of the first field alone (0x79 against 0x77),
// so a comparison has to cover the whole GUID.
inline constexpr GUID IID_IDirect3DDevice7 = {
    0xf5049e79, 0x4861, 0x11d2, {0xa4, 0x07, 0x00, 0xa0, 0xc9, 0x06, 0x29, 0xa8}};
inline constexpr GUID IID_IDirect3DVertexBuffer7 = {
    0xf5049e7d, 0x4861, 0x11d2, {0xa4, 0x07, 0x00, 0xa0, 0xc9, 0x06, 0x29, 0xa8}};

// From here on the GUIDs name kinds of device rather than interfaces: they are what a caller
// passes as rclsid to CreateDevice or as riidDevice to EnumZBufferFormats.
inline constexpr GUID IID_IDirect3DRampDevice = {
    0xf2086b20, 0x259f, 0x11cf, {0xa3, 0x1a, 0x00, 0xaa, 0x00, 0xb9, 0x33, 0x56}};
inline constexpr GUID IID_IDirect3DRGBDevice = {
    0xa4665c60, 0x2673, 0x11cf, {0xa3, 0x1a, 0x00, 0xaa, 0x00, 0xb9, 0x33, 0x56}};
inline constexpr GUID IID_IDirect3DHALDevice = {
    0x84e63de0, 0x46aa, 0x11cf, {0x81, 0x6f, 0x00, 0x00, 0xc0, 0x20, 0x15, 0x6e}};
inline constexpr GUID IID_IDirect3DMMXDevice = {
    0x881949a1, 0xd6f3, 0x11d0, {0x89, 0xab, 0x00, 0xa0, 0xc9, 0x05, 0x41, 0x29}};
inline constexpr GUID IID_IDirect3DRefDevice = {
    0x50936643, 0x13e9, 0x11d1, {0x89, 0xaa, 0x00, 0xa0, 0xc9, 0x05, 0x41, 0x29}};
inline constexpr GUID IID_IDirect3DNullDevice = {
    0x8767df22, 0xbacc, 0x11d1, {0x89, 0x69, 0x00, 0xa0, 0xc9, 0x06, 0x29, 0xa8}};
// The first field, 0x...78, falls between those of IDirect3D7 and IDirect3DDevice7, yet this names
// a device class and is not an interface to query for.
inline constexpr GUID IID_IDirect3DTnLHalDevice = {
    0xf5049e78, 0x4861, 0x11d2, {0xa4, 0x07, 0x00, 0xa0, 0xc9, 0x06, 0x29, 0xa8}};

// Result codes ---------------------------------------------------------------------------------

#ifndef MAKE_DDHRESULT
#define MAKE_DDHRESULT(code) ((HRESULT)(0x88760000u | (DWORD)(code)))
#endif

// Zero, the same value as S_OK, so SUCCEEDED holds for it and code may compare with either name.
#define D3D_OK ((HRESULT)0)
// The decimal code lands in the low 16 bits: 700 is 0x2BC, which gives 0x887602BC. The top bit is
// set by the base value, so FAILED is true for every code built this way.
#define D3DERR_BADMAJORVERSION MAKE_DDHRESULT(700)
#define D3DERR_BADMINORVERSION MAKE_DDHRESULT(701)
#define D3DERR_INVALID_DEVICE MAKE_DDHRESULT(705)
#define D3DERR_INITFAILED MAKE_DDHRESULT(706)
#define D3DERR_DEVICEAGGREGATED MAKE_DDHRESULT(707)
#define D3DERR_EXECUTE_CREATE_FAILED MAKE_DDHRESULT(710)
#define D3DERR_EXECUTE_DESTROY_FAILED MAKE_DDHRESULT(711)
#define D3DERR_EXECUTE_LOCK_FAILED MAKE_DDHRESULT(712)
#define D3DERR_EXECUTE_UNLOCK_FAILED MAKE_DDHRESULT(713)
#define D3DERR_EXECUTE_LOCKED MAKE_DDHRESULT(714)
#define D3DERR_EXECUTE_NOT_LOCKED MAKE_DDHRESULT(715)
#define D3DERR_EXECUTE_FAILED MAKE_DDHRESULT(716)
#define D3DERR_EXECUTE_CLIPPED_FAILED MAKE_DDHRESULT(717)
#define D3DERR_TEXTURE_NO_SUPPORT MAKE_DDHRESULT(720)
#define D3DERR_TEXTURE_CREATE_FAILED MAKE_DDHRESULT(721)
#define D3DERR_TEXTURE_DESTROY_FAILED MAKE_DDHRESULT(722)
#define D3DERR_TEXTURE_LOCK_FAILED MAKE_DDHRESULT(723)
#define D3DERR_TEXTURE_UNLOCK_FAILED MAKE_DDHRESULT(724)
#define D3DERR_TEXTURE_LOAD_FAILED MAKE_DDHRESULT(725)
#define D3DERR_TEXTURE_SWAP_FAILED MAKE_DDHRESULT(726)
#define D3DERR_TEXTURE_LOCKED MAKE_DDHRESULT(727)
#define D3DERR_TEXTURE_NOT_LOCKED MAKE_DDHRESULT(728)
#define D3DERR_TEXTURE_GETSURF_FAILED MAKE_DDHRESULT(729)
#define D3DERR_MATRIX_CREATE_FAILED MAKE_DDHRESULT(730)
#define D3DERR_MATRIX_DESTROY_FAILED MAKE_DDHRESULT(731)
#define D3DERR_MATRIX_SETDATA_FAILED MAKE_DDHRESULT(732)
#define D3DERR_MATRIX_GETDATA_FAILED MAKE_DDHRESULT(733)
#define D3DERR_SETVIEWPORTDATA_FAILED MAKE_DDHRESULT(734)
#define D3DERR_INVALIDCURRENTVIEWPORT MAKE_DDHRESULT(735)
#define D3DERR_INVALIDPRIMITIVETYPE MAKE_DDHRESULT(736)
#define D3DERR_INVALIDVERTEXTYPE MAKE_DDHRESULT(737)
#define D3DERR_TEXTURE_BADSIZE MAKE_DDHRESULT(738)
#define D3DERR_INVALIDRAMPTEXTURE MAKE_DDHRESULT(739)
#define D3DERR_MATERIAL_CREATE_FAILED MAKE_DDHRESULT(740)
#define D3DERR_MATERIAL_DESTROY_FAILED MAKE_DDHRESULT(741)
#define D3DERR_MATERIAL_SETDATA_FAILED MAKE_DDHRESULT(742)
#define D3DERR_MATERIAL_GETDATA_FAILED MAKE_DDHRESULT(743)
#define D3DERR_INVALIDPALETTE MAKE_DDHRESULT(744)
#define D3DERR_ZBUFF_NEEDS_SYSTEMMEMORY MAKE_DDHRESULT(745)
#define D3DERR_ZBUFF_NEEDS_VIDEOMEMORY MAKE_DDHRESULT(746)
#define D3DERR_SURFACENOTINVIDMEM MAKE_DDHRESULT(747)
#define D3DERR_LIGHT_SET_FAILED MAKE_DDHRESULT(750)
#define D3DERR_LIGHTHASVIEWPORT MAKE_DDHRESULT(751)
#define D3DERR_LIGHTNOTINTHISVIEWPORT MAKE_DDHRESULT(752)
// The scene codes report unbalanced BeginScene and EndScene calls: this one stands for a second
// begin inside an open scene, the next for an end without a begin.
#define D3DERR_SCENE_IN_SCENE MAKE_DDHRESULT(760)
#define D3DERR_SCENE_NOT_IN_SCENE MAKE_DDHRESULT(761)
#define D3DERR_SCENE_BEGIN_FAILED MAKE_DDHRESULT(762)
#define D3DERR_SCENE_END_FAILED MAKE_DDHRESULT(763)
#define D3DERR_INBEGIN MAKE_DDHRESULT(770)
#define D3DERR_NOTINBEGIN MAKE_DDHRESULT(771)
#define D3DERR_NOVIEWPORTS MAKE_DDHRESULT(772)
#define D3DERR_VIEWPORTDATANOTSET MAKE_DDHRESULT(773)
#define D3DERR_VIEWPORTHASNODEVICE MAKE_DDHRESULT(774)
#define D3DERR_NOCURRENTVIEWPORT MAKE_DDHRESULT(775)
// The numbering jumps from 775 to 2048, which is 0x800 and gives 0x88760800. The gaps belong to
// the published values, so the codes must not be renumbered to close them.
#define D3DERR_INVALIDVERTEXFORMAT MAKE_DDHRESULT(2048)
#define D3DERR_COLORKEYATTACHED MAKE_DDHRESULT(2050)
#define D3DERR_VERTEXBUFFEROPTIMIZED MAKE_DDHRESULT(2060)
#define D3DERR_VBUF_CREATE_FAILED MAKE_DDHRESULT(2061)
// In Direct3D 7 this is the answer when a vertex buffer is used for drawing while it is still
// locked, so Unlock has to come before the draw call.
#define D3DERR_VERTEXBUFFERLOCKED MAKE_DDHRESULT(2062)
#define D3DERR_VERTEXBUFFERUNLOCKFAILED MAKE_DDHRESULT(2063)
#define D3DERR_ZBUFFER_NOTPRESENT MAKE_DDHRESULT(2070)
#define D3DERR_STENCILBUFFER_NOTPRESENT MAKE_DDHRESULT(2071)
#define D3DERR_WRONGTEXTUREFORMAT MAKE_DDHRESULT(2072)
#define D3DERR_UNSUPPORTEDCOLOROPERATION MAKE_DDHRESULT(2073)
#define D3DERR_UNSUPPORTEDCOLORARG MAKE_DDHRESULT(2074)
#define D3DERR_UNSUPPORTEDALPHAOPERATION MAKE_DDHRESULT(2075)
#define D3DERR_UNSUPPORTEDALPHAARG MAKE_DDHRESULT(2076)
#define D3DERR_TOOMANYOPERATIONS MAKE_DDHRESULT(2077)
#define D3DERR_CONFLICTINGTEXTUREFILTER MAKE_DDHRESULT(2078)
#define D3DERR_UNSUPPORTEDFACTORVALUE MAKE_DDHRESULT(2079)
#define D3DERR_CONFLICTINGRENDERSTATE MAKE_DDHRESULT(2081)
#define D3DERR_UNSUPPORTEDTEXTUREFILTER MAKE_DDHRESULT(2082)
#define D3DERR_TOOMANYPRIMITIVES MAKE_DDHRESULT(2083)
#define D3DERR_INVALIDMATRIX MAKE_DDHRESULT(2084)
#define D3DERR_TOOMANYVERTICES MAKE_DDHRESULT(2085)
#define D3DERR_CONFLICTINGTEXTUREPALETTE MAKE_DDHRESULT(2086)
#define D3DERR_INVALIDSTATEBLOCK MAKE_DDHRESULT(2100)
#define D3DERR_INBEGINSTATEBLOCK MAKE_DDHRESULT(2101)
#define D3DERR_NOTINBEGINSTATEBLOCK MAKE_DDHRESULT(2102)
#define D3DERR_COMMAND_UNPARSED MAKE_DDHRESULT(3000)

// Interfaces ---------------------------------------------------------------------------------

struct IDirect3D7;
// Declared ahead of their bodies because the interfaces refer to one another through pointers:
// IDirect3D7 hands out devices and buffers, and a device hands back its IDirect3D7.
struct IDirect3DDevice7;
struct IDirect3DVertexBuffer7;
typedef IDirect3D7* LPDIRECT3D7;
typedef IDirect3DDevice7* LPDIRECT3DDEVICE7;
typedef IDirect3DVertexBuffer7* LPDIRECT3DVERTEXBUFFER7;

// IUnknown takes vtable slots 0 to 2, so EnumDevices is slot 3 and EvictManagedTextures slot 7.
// Inserting, reordering or overloading a method, or adding a virtual destructor, would shift the
// slots that follow. Without a virtual destructor, objects are given up through Release and not
// through delete.
struct IDirect3D7 : public IUnknown {
  // lpUserArg is handed to the callback untouched, which lets the caller collect results without
  // globals. By the Direct3D convention the callback's return value decides whether the
  // enumeration goes on.
  virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 lpEnumDevicesCallback,
                              LPVOID lpUserArg) = 0;
  // The surface becomes the device's render target. In Direct3D 7 it must have been created with
  // the 3D device capability, and a depth buffer should be attached to it before this call.
  virtual HRESULT CreateDevice(REFCLSID rclsid, LPDIRECTDRAWSURFACE7 lpDDS,
                               LPDIRECT3DDEVICE7* lplpD3DDevice) = 0;
  // The description fixes the vertex format and the number of vertices for the buffer's lifetime;
  // a larger buffer means creating another one.
  virtual HRESULT CreateVertexBuffer(LPD3DVERTEXBUFFERDESC lpVBDesc,
                                     LPDIRECT3DVERTEXBUFFER7* lplpD3DVertexBuffer,
                                     DWORD dwFlags) = 0;
  // Depth formats depend on the kind of device, hence the GUID: the caller picks a format here
  // before it has created the device.
  virtual HRESULT EnumZBufferFormats(REFCLSID riidDevice,
                                     LPD3DENUMPIXELFORMATSCALLBACK lpEnumCallback,
                                     LPVOID lpContext) = 0;
  virtual HRESULT EvictManagedTextures() = 0;
};

// GetCaps is slot 3 and GetInfo slot 48. The order is not grouped by purpose, so tidying the list
// would break callers that rely on the documented slots.
struct IDirect3DDevice7 : public IUnknown {
  virtual HRESULT GetCaps(LPD3DDEVICEDESC7 lpD3DDevDesc) = 0;
  virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK lpD3DEnumPixelProc,
                                     LPVOID lpArg) = 0;
  // Direct3D 7 expects drawing to happen between BeginScene and EndScene, with the two calls
  // strictly paired and not nested.
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Under COM rules an interface returned through an out parameter carries its own reference,
  // which the caller releases. The same holds for GetRenderTarget and GetTexture.
  virtual HRESULT GetDirect3D(LPDIRECT3D7* lplpD3D) = 0;
  virtual HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 lpNewRenderTarget, DWORD dwFlags) = 0;
  virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* lplpRenderTarget) = 0;
  // By the Direct3D convention a count of 0 with null rectangles clears the whole viewport.
  // dwFlags selects which of colour, depth and stencil are touched, so the other values are
  // ignored; the farthest depth is 1.0.
  virtual HRESULT Clear(DWORD dwCount, LPD3DRECT lpRects, DWORD dwFlags, D3DCOLOR dwColor,
                        D3DVALUE dvZ, DWORD dwStencil) = 0;
  // Direct3D multiplies row vectors, so a vertex passes through the world, then the view, then the
  // projection matrix. Transposed matrices from a column-vector library give wrong positions
  // without an error.
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE dtstTransformStateType,
                               LPD3DMATRIX lpD3DMatrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE dtstTransformStateType,
                               LPD3DMATRIX lpD3DMatrix) = 0;
  virtual HRESULT SetViewport(LPD3DVIEWPORT7 lpViewport) = 0;
  // Stands between SetViewport and GetViewport because that is its documented slot, 14, and not by
  // oversight.
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE dtstTransformStateType,
                                    LPD3DMATRIX lpD3DMatrix) = 0;
  virtual HRESULT GetViewport(LPD3DVIEWPORT7 lpViewport) = 0;
  virtual HRESULT SetMaterial(LPD3DMATERIAL7 lpMaterial) = 0;
  virtual HRESULT GetMaterial(LPD3DMATERIAL7 lpMaterial) = 0;
  virtual HRESULT SetLight(DWORD dwLightIndex, LPD3DLIGHT7 lpLight) = 0;
  virtual HRESULT GetLight(DWORD dwLightIndex, LPD3DLIGHT7 lpLight) = 0;
  // The value is a raw DWORD. States that hold a float take its bit pattern and not a converted
  // number: 1.0f has to be passed as 0x3F800000.
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE dwRenderStateType, DWORD dwRenderState) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE dwRenderStateType, LPDWORD lpdwRenderState) = 0;
  // Between this call and EndStateBlock, state settings are recorded into a block instead of
  // taking effect, and EndStateBlock then hands out the handle. Forgetting the end leaves later
  // settings in the recording.
  virtual HRESULT BeginStateBlock() = 0;
  virtual HRESULT EndStateBlock(LPDWORD lpdwBlockHandle) = 0;
  virtual HRESULT PreLoad(LPDIRECTDRAWSURFACE7 lpddsTexture) = 0;
  // dwVertexCount counts vertices and not primitives: 6 vertices make 2 triangles as a list but 4
  // as a strip. dwVertexTypeDesc must describe the memory layout exactly, since the stride is
  // derived from it.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE dptPrimitiveType, DWORD dwVertexTypeDesc,
                                LPVOID lpvVertices, DWORD dwVertexCount, DWORD dwFlags) = 0;
  // The indices are 16-bit words, so a single call cannot reach beyond vertex 65535. dwVertexCount
  // is the size of the vertex array, while dwIndexCount decides how much is drawn.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE d3dptPrimitiveType, DWORD dwVertexTypeDesc,
                                       LPVOID lpvVertices, DWORD dwVertexCount, LPWORD lpwIndices,
                                       DWORD dwIndexCount, DWORD dwFlags) = 0;
  virtual HRESULT SetClipStatus(LPD3DCLIPSTATUS lpD3DClipStatus) = 0;
  virtual HRESULT GetClipStatus(LPD3DCLIPSTATUS lpD3DClipStatus) = 0;
  // The strided form gives each vertex component its own pointer and stride, so positions, normals
  // and colours may stay in separate arrays instead of one interleaved array.
  virtual HRESULT DrawPrimitiveStrided(D3DPRIMITIVETYPE dptPrimitiveType, DWORD dwVertexTypeDesc,
                                       LPD3DDRAWPRIMITIVESTRIDEDDATA lpVertexArray,
                                       DWORD dwVertexCount, DWORD dwFlags) = 0;
  virtual HRESULT DrawIndexedPrimitiveStrided(D3DPRIMITIVETYPE d3dptPrimitiveType,
                                              DWORD dwVertexTypeDesc,
                                              LPD3DDRAWPRIMITIVESTRIDEDDATA lpVertexArray,
                                              DWORD dwVertexCount, LPWORD lpwIndices,
                                              DWORD dwIndexCount, DWORD dwFlags) = 0;
  virtual HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE d3dptPrimitiveType,
                                  LPDIRECT3DVERTEXBUFFER7 lpd3dVertexBuffer, DWORD dwStartVertex,
                                  DWORD dwNumVertices, DWORD dwFlags) = 0;
  // The indices are relative to dwStartVertex: with a start of 100, index 0 means vertex 100 of
  // the buffer and index 5 means vertex 105.
  virtual HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE d3dptPrimitiveType,
                                         LPDIRECT3DVERTEXBUFFER7 lpd3dVertexBuffer,
                                         DWORD dwStartVertex, DWORD dwNumVertices,
                                         LPWORD lpwIndices, DWORD dwIndexCount, DWORD dwFlags) = 0;
  // The centres, radii and results are parallel arrays, so the caller has to provide dwNumSpheres
  // entries in all three.
  virtual HRESULT ComputeSphereVisibility(LPD3DVECTOR lpCenters, LPD3DVALUE lpRadii,
                                          DWORD dwNumSpheres, DWORD dwFlags,
                                          LPDWORD lpdwReturnValues) = 0;
  virtual HRESULT GetTexture(DWORD dwStage, LPDIRECTDRAWSURFACE7* lplpTexture) = 0;
  // Passing null empties the stage. Direct3D 7 numbers its stages from 0 to 7.
  virtual HRESULT SetTexture(DWORD dwStage, LPDIRECTDRAWSURFACE7 lpTexture) = 0;
  virtual HRESULT GetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE dwState,
                                       LPDWORD lpdwValue) = 0;
  virtual HRESULT SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE dwState,
                                       DWORD dwValue) = 0;
  virtual HRESULT ValidateDevice(LPDWORD lpdwPasses) = 0;
  // Apply writes the block's saved values to the device, while Capture goes the other way and
  // refreshes the block from the device's present state. Mixing them up overwrites the saved
  // values.
  virtual HRESULT ApplyStateBlock(DWORD dwBlockHandle) = 0;
  virtual HRESULT CaptureStateBlock(DWORD dwBlockHandle) = 0;
  virtual HRESULT DeleteStateBlock(DWORD dwBlockHandle) = 0;
  virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE d3dsbType, LPDWORD lpdwBlockHandle) = 0;
  virtual HRESULT Load(LPDIRECTDRAWSURFACE7 lpDestTex, LPPOINT lpDestPoint,
                       LPDIRECTDRAWSURFACE7 lpSrcTex, LPRECT lprcSrcRect, DWORD dwFlags) = 0;
  virtual HRESULT LightEnable(DWORD dwLightIndex, BOOL bEnable) = 0;
  virtual HRESULT GetLightEnable(DWORD dwLightIndex, BOOL* pbEnable) = 0;
  // The pointer refers to four floats A, B, C and D. Points with Ax + By + Cz + Dw >= 0 are kept,
  // so negating the four values keeps the opposite side.
  virtual HRESULT SetClipPlane(DWORD dwIndex, D3DVALUE* pPlaneEquation) = 0;
  virtual HRESULT GetClipPlane(DWORD dwIndex, D3DVALUE* pPlaneEquation) = 0;
  virtual HRESULT GetInfo(DWORD dwDevInfoID, LPVOID pDevInfoStruct, DWORD dwSize) = 0;
};

struct IDirect3DVertexBuffer7 : public IUnknown {
  // The pointer is good until Unlock and must not be kept beyond it. lpdwSize is optional in
  // Direct3D 7 and reports the size in bytes, not in vertices.
  virtual HRESULT Lock(DWORD dwFlags, LPVOID* lplpData, LPDWORD lpdwSize) = 0;
  virtual HRESULT Unlock() = 0;
  // This buffer is the destination and lpSrcBuffer the source. dwDestIndex and dwSrcIndex count
  // vertices, and the transforms and lights come from the device that is passed in.
  virtual HRESULT ProcessVertices(DWORD dwVertexOp, DWORD dwDestIndex, DWORD dwCount,
                                  LPDIRECT3DVERTEXBUFFER7 lpSrcBuffer, DWORD dwSrcIndex,
                                  LPDIRECT3DDEVICE7 lpD3DDevice, DWORD dwFlags) = 0;
  virtual HRESULT GetVertexBufferDesc(LPD3DVERTEXBUFFERDESC lpVBDesc) = 0;
  // One-way in Direct3D 7: an optimized buffer can no longer be locked, so its contents have to be
  // final before this call.
  virtual HRESULT Optimize(LPDIRECT3DDEVICE7 lpD3DDevice, DWORD dwFlags) = 0;
  virtual HRESULT ProcessVerticesStrided(DWORD dwVertexOp, DWORD dwDestIndex, DWORD dwCount,
                                         LPD3DDRAWPRIMITIVESTRIDEDDATA lpVertexArray,
                                         DWORD dwSrcIndex, LPDIRECT3DDEVICE7 lpD3DDevice,
                                         DWORD dwFlags) = 0;
};
