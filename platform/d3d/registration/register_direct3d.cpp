// Registers Direct3D with DirectDraw before main. This file is compiled into every program that
// links kestrova_d3d (an interface source of the library), not into the library itself: an
// object of a static library that nothing refers to would never be linked, and its registration
// would never run.
#include "../../ddraw/direct3d_factory.h"
#include "../direct3d.h"

namespace {

[[maybe_unused]] const bool direct3DRegistered = [] {
  kestrova::ddraw::registerDirect3DFactory(&kestrova::d3d::createDirect3D);
  return true;
}();

}  // namespace
