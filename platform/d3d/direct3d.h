// IDirect3D7: the Direct3D object of one DirectDraw object (one profile driver).
//
// EnumDevices lists the driver's profile devices in profile order, CreateDevice makes a Device on
// a 3D-capable surface of a depth the device renders, EnumZBufferFormats lists a device's depth
// formats in profile order. The object holds one reference on its DirectDraw owner until it dies;
// QueryInterface(IID_IDirectDraw7) hands out the owner. Vertex buffers are not implemented.
#pragma once

#include <d3d.h>

#include <cstddef>

#include "../machine/profile.h"

namespace kestrova::d3d {

// DirectDraw's factory for its IDirect3D7 (ddraw/direct3d_factory.h), registered with it by
// registration/register_direct3d.cpp.
HRESULT createDirect3D(IDirectDraw7* owner, size_t driverIndex, IDirect3D7** out);

class Direct3D final : public IDirect3D7 {
 public:
  Direct3D(IDirectDraw7* owner, size_t driverIndex);

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 lpEnumDevicesCallback, LPVOID lpUserArg) override;
  HRESULT CreateDevice(REFCLSID rclsid, LPDIRECTDRAWSURFACE7 lpDDS,
                       LPDIRECT3DDEVICE7* lplpD3DDevice) override;
  HRESULT CreateVertexBuffer(LPD3DVERTEXBUFFERDESC lpVBDesc,
                             LPDIRECT3DVERTEXBUFFER7* lplpD3DVertexBuffer, DWORD dwFlags) override;
  HRESULT EnumZBufferFormats(REFCLSID riidDevice, LPD3DENUMPIXELFORMATSCALLBACK lpEnumCallback,
                             LPVOID lpContext) override;
  HRESULT EvictManagedTextures() override;

  size_t driverIndex() const { return driverIndex_; }

 private:
  ~Direct3D();
  // The profile device with this GUID, or null.
  const DeviceProfile* findDevice(const GUID& guid) const;

  ULONG refs_ = 1;
  IDirectDraw7* owner_;
  size_t driverIndex_;
};

}  // namespace kestrova::d3d
