// Registers Direct3D with DirectDraw before main. This file is compiled into every program that
// links kestrova_d3d (an interface source of the library), not into the library itself: an
// object of a static library that nothing refers to would never be linked, and its registration
// would never run. The hosts' entry points make the same call themselves, so a program started
// through one needs nothing of this file.
#include "../registration.h"

namespace {

[[maybe_unused]] const bool direct3DRegistered = [] {
  kestrova::d3d::registerWithDirectDraw();
  return true;
}();

}  // namespace
