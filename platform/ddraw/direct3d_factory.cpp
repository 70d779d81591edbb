#include "direct3d_factory.h"

namespace kestrova::ddraw {

namespace {

// Constant-initialised, so a registration made by another library's static object before main
// cannot be overwritten by this file's own initialisation.
constinit Direct3DFactory registeredFactory = nullptr;

}  // namespace

void registerDirect3DFactory(Direct3DFactory factory) {
  registeredFactory = factory;
}

Direct3DFactory direct3DFactory() {
  return registeredFactory;
}

}  // namespace kestrova::ddraw
