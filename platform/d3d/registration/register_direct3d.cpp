// Registers Direct3D with DirectDraw before main. This file is a library of its own,
// kestrova_d3d_registration, that every program on the platform links whole: an object of a
// static library that nothing refers to would otherwise never be linked, and its registration
// would never run.
#include "../../ddraw/direct3d_factory.h"
#include "../direct3d.h"

namespace {

[[maybe_unused]] const bool direct3DRegistered = [] {
  kestrova::ddraw::registerDirect3DFactory(&kestrova::d3d::createDirect3D);
  return true;
}();

}  // namespace
