// How DirectDraw hands out its Direct3D interface.
#pragma once

#include <d3d.h>

#include <cstddef>

namespace kestrova::d3d {

// The IDirect3D7 that QueryInterface(IID_IDirect3D7) gives on a DirectDraw object of the profile
// driver `driverIndex`. The new object starts with one reference and holds one reference on `owner`
// until it dies.
HRESULT createDirect3D(IDirectDraw7* owner, size_t driverIndex, IDirect3D7** out);

}  // namespace kestrova::d3d
