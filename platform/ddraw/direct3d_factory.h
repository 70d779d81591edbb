// How DirectDraw hands out its Direct3D interface: through a factory the Direct3D library
// registers, so that DirectDraw needs no link to it. A program built without Direct3D gets
// E_NOINTERFACE for IID_IDirect3D7, as on a machine that has none.
#pragma once

#include <d3d.h>

#include <cstddef>

namespace kestrova::ddraw {

// Makes the IDirect3D7 that QueryInterface(IID_IDirect3D7) gives on a DirectDraw object of the
// profile driver `driverIndex`. The new object starts with one reference and holds one reference
// on `owner` until it dies.
using Direct3DFactory = HRESULT (*)(IDirectDraw7* owner, size_t driverIndex, IDirect3D7** out);

// Called once, before main, by the Direct3D library (d3d/registration/); null unregisters.
void registerDirect3DFactory(Direct3DFactory factory);

// The registered factory, or null when the program has no Direct3D.
Direct3DFactory direct3DFactory();

}  // namespace kestrova::ddraw
