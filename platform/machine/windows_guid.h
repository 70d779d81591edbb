// The machine's Guid as the API's GUID: the same 16 bytes in the same order, so a copy is the
// whole conversion. For the DirectX layers, which name the profile's drivers and devices by GUID.
#pragma once

#include <windows.h>

#include <cstring>

#include "guid.h"

namespace kestrova {

inline GUID windowsGuid(const Guid& g) {
  GUID out;
  static_assert(sizeof out == sizeof g);
  std::memcpy(&out, &g, sizeof out);
  return out;
}

}  // namespace kestrova
