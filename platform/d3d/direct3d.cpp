/*
 * Implements the Direct3D object that lists a driver's devices and creates them. Each call that
 * concerns devices looks them up in the machine profile through driverIndex_, so the object keeps
 * no device list itself. The IDirect3D7 methods that do device work first ask machine().faults,
 * and a nonzero result is returned at once, before arguments are checked. CreateDevice then tests
 * the surface step by step before it builds a Device. The object lives by its reference count and
 * holds one reference on its owner throughout.
 */
#include "direct3d.h"

#include <cstring>
#include <string>
#include <vector>

#include "../ddraw/surface_bridge.h"
#include "../machine/machine.h"
#include "device.h"
#include "device_caps.h"

namespace kestrova::d3d {

namespace {

// Null stands for an index beyond the profile's drivers. EnumDevices then succeeds without calling
// back, while findDevice finds nothing.
const std::vector<DeviceProfile>* devicesOf(size_t driverIndex) {
  const auto& drivers = machine().profile.drivers;
  return driverIndex < drivers.size() ? &drivers[driverIndex].devices : nullptr;
}

}  // namespace

// *out is cleared before the owner is checked, so a failure with a valid out leaves null there. On
// success the caller owns the reference that refs_ starts with and must not add one for it.
HRESULT createDirect3D(IDirectDraw7* owner, size_t driverIndex, IDirect3D7** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!owner) return DDERR_INVALIDPARAMS;
  *out = new Direct3D(owner, driverIndex);
  return D3D_OK;
}

Direct3D::Direct3D(IDirectDraw7* owner, size_t driverIndex)
    : owner_(owner), driverIndex_(driverIndex) {
  owner_->AddRef();
}

Direct3D::~Direct3D() {
  owner_->Release();
}

HRESULT Direct3D::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDirect3D7)) {
    AddRef();
    *ppvObject = static_cast<IDirect3D7*>(this);
    return S_OK;
  }
  // The owner answers for its own interface and writes *ppvObject itself, so this object's count
  // does not change.
  if (IsEqualIID(riid, IID_IDirectDraw7)) return owner_->QueryInterface(riid, ppvObject);
  return E_NOINTERFACE;
}

ULONG Direct3D::AddRef() {
  return ++refs_;
}

ULONG Direct3D::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The result points into the machine's profile rather than to a copy. Should two devices share a
// GUID, the first in profile order is returned.
const DeviceProfile* Direct3D::findDevice(const GUID& guid) const {
  const auto* devices = devicesOf(driverIndex_);
  if (!devices) return nullptr;
  for (const DeviceProfile& d : *devices)
    if (IsEqualGUID(guid, windowsGuid(d.guid))) return &d;
  return nullptr;
}

HRESULT Direct3D::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) {
  // The call concerns every device of the driver, so it offers no device name to match.
  if (HRESULT hr = machine().faults.check("IDirect3D7::EnumDevices")) return hr;
  if (!callback) return DDERR_INVALIDPARAMS;
  const auto* devices = devicesOf(driverIndex_);
  if (!devices) return D3D_OK;
  // Copies: the callback gets writable strings and may not keep them past the call.
  const std::vector<DeviceProfile> list = *devices;
  for (const DeviceProfile& d : list) {
    std::string description = d.description, name = d.name;
    D3DDEVICEDESC7 desc = describeDevice(d);
    // Cancelling ends the listing early but is no error: the call still returns D3D_OK.
    if (callback(description.data(), name.data(), &desc, context) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(REFCLSID rclsid, LPDIRECTDRAWSURFACE7 surface,
                               LPDIRECT3DDEVICE7* out) {
  // Looked up before the fault check, which takes the device's name; an unknown GUID passes an
  // empty name and is refused further down.
  const DeviceProfile* device = findDevice(rclsid);
  if (HRESULT hr = machine().faults.check("IDirect3D7::CreateDevice", device ? device->name : ""))
    return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!device) return DDERR_INVALIDPARAMS;
  ddraw::SurfaceInfo info;
  if (!surface || !ddraw::describeSurface(surface, &info)) return DDERR_INVALIDPARAMS;
  // The surface must come from the same driver as this object, since the device was looked up
  // among that driver's devices.
  if (info.driverIndex != driverIndex_) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = checkRenderTarget(*device, info)) return hr;
  // Tested last, so a lost surface that is also unsuitable reports the lasting problem, not
  // DDERR_SURFACELOST.
  if (info.lost) return DDERR_SURFACELOST;
  *out = new Device(this, *device, surface, info);
  return D3D_OK;
}

HRESULT Direct3D::CreateVertexBuffer(LPD3DVERTEXBUFFERDESC, LPDIRECT3DVERTEXBUFFER7* out, DWORD) {
  if (HRESULT hr = machine().faults.check("IDirect3D7::CreateVertexBuffer")) return hr;
  if (out) *out = nullptr;
  machine().note(Note::not_implemented, {"IDirect3D7::CreateVertexBuffer"});
  return DDERR_UNSUPPORTED;
}

HRESULT Direct3D::EnumZBufferFormats(REFCLSID riidDevice, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                     LPVOID context) {
  const DeviceProfile* device = findDevice(riidDevice);
  if (HRESULT hr =
          machine().faults.check("IDirect3D7::EnumZBufferFormats", device ? device->name : ""))
    return hr;
  if (!callback || !device) return DDERR_INVALIDPARAMS;
  const std::vector<uint32_t> depths = device->zbufferFormats;
  for (uint32_t depth : depths) {
    DDPIXELFORMAT format;
    std::memset(&format, 0, sizeof format);
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_ZBUFFER;
    format.dwZBufferBitDepth = depth;
    // Sets the low depth bits: 16 gives 0xFFFF and 24 gives 0xFFFFFF. Depth 32 is handled apart
    // because shifting a 32-bit value by 32 is undefined in C++.
    format.dwZBitMask = depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
    if (callback(&format, context) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT Direct3D::EvictManagedTextures() {
  if (HRESULT hr = machine().faults.check("IDirect3D7::EvictManagedTextures")) return hr;
  return D3D_OK;  // managed textures live in system memory here: nothing to evict
}

}  // namespace kestrova::d3d
