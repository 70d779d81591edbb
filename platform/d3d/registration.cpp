/*
 * Hands DirectDraw createDirect3D as a function pointer; registering creates no Direct3D object.
 */
#include "registration.h"

#include "../ddraw/direct3d_factory.h"
#include "direct3d.h"

namespace kestrova::d3d {

void registerWithDirectDraw() {
  ddraw::registerDirect3DFactory(&createDirect3D);
}

}  // namespace kestrova::d3d
