// The D3DDEVICEDESC7 of a profile device: what EnumDevices reports and GetCaps fills.
//
// The caps tell the truth about this rasterizer: Gouraud and flat shading, every depth compare,
// culling both ways, two texture stages with the operations, filters and address modes it
// carries out, alpha test and blending. Hardware devices add
// D3DDEVCAPS_HWRASTERIZATION, the T&L HAL device D3DDEVCAPS_HWTRANSFORMANDLIGHT, and a device the
// profile marks so reports D3DPRASTERCAPS_ZBUFFERLESSHSR.
#pragma once

#include <d3d.h>

#include <cstdint>

#include "../ddraw/surface_bridge.h"
#include "../machine/profile.h"
#include "../machine/windows_guid.h"

namespace kestrova::d3d {

D3DDEVICEDESC7 describeDevice(const DeviceProfile& device);

// DDBD_16 | DDBD_24 | ... for bit depths 8, 16, 24, 32 (others are ignored).
uint32_t bitDepthFlags(const std::vector<uint32_t>& depths);

// Whether a surface can be a render target of `device`: D3D_OK, DDERR_INVALIDCAPS without
// DDSCAPS_3DDEVICE, DDERR_INVALIDPIXELFORMAT for a depth the device does not render.
HRESULT checkRenderTarget(const DeviceProfile& device, const ddraw::SurfaceInfo& surface);

}  // namespace kestrova::d3d
