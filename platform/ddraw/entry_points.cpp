// DirectDrawEnumerateExA, DirectDrawCreateEx and DirectDrawCreateClipper.
//
// The drivers are the profile's, the primary first with a null GUID. A secondary driver that can
// render into a window counts as an attached secondary display; one that cannot is a non-display
// device (a 3D add-on board): each is listed only when the flags ask for its kind.
#include <string>

#include "../machine/machine.h"
#include "../machine/windows_guid.h"
#include "window_clipper.h"
#include "direct_draw.h"

namespace {

// DirectDrawCreateEx's special driver values.
constexpr uintptr_t kCreateHardwareOnly = 1;
constexpr uintptr_t kCreateEmulationOnly = 2;

// The profile driver a DirectDrawCreateEx GUID names; -1 for none.
long driverFor(const GUID* guid) {
  auto value = reinterpret_cast<uintptr_t>(guid);
  if (!guid || value == kCreateHardwareOnly || value == kCreateEmulationOnly) return 0;
  if (*guid == GUID_NULL) return 0;
  const auto& drivers = kestrova::machine().profile.drivers;
  for (size_t i = 1; i < drivers.size(); ++i)
    if (kestrova::windowsGuid(drivers[i].guid) == *guid) return long(i);
  return -1;
}

}  // namespace

HRESULT WINAPI DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags) {
  using namespace kestrova;
  if (HRESULT hr = machine().faults.check("DirectDrawEnumerateExA")) return hr;
  if (!callback) return DDERR_INVALIDPARAMS;
  constexpr DWORD known =
      DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES;
  if (flags & ~known) return DDERR_INVALIDPARAMS;
  // Copies: the callback receives writable strings and may keep nothing of ours.
  const auto drivers = machine().profile.drivers;
  for (size_t i = 0; i < drivers.size(); ++i) {
    const DriverProfile& d = drivers[i];
    if (i > 0) {
      DWORD kind = d.canRenderWindowed ? DDENUM_ATTACHEDSECONDARYDEVICES : DDENUM_NONDISPLAYDEVICES;
      if (!(flags & kind)) continue;
    }
    GUID guid = kestrova::windowsGuid(d.guid);
    std::string description = d.description;
    std::string name = d.name;
    BOOL more =
        callback(i == 0 ? nullptr : &guid, description.data(), name.data(), context, nullptr);
    if (!more) break;
  }
  return DD_OK;
}

HRESULT WINAPI DirectDrawCreateEx(GUID* guid, LPVOID* out, REFIID iid, IUnknown* outer) {
  using namespace kestrova;
  long driver = driverFor(guid);
  const auto& drivers = machine().profile.drivers;
  std::string name =
      driver >= 0 && size_t(driver) < drivers.size() ? drivers[size_t(driver)].name : "";
  if (HRESULT hr = machine().faults.check("DirectDrawCreateEx", name)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (iid != IID_IDirectDraw7) return DDERR_INVALIDPARAMS;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (driver < 0 || size_t(driver) >= drivers.size()) return DDERR_INVALIDDIRECTDRAWGUID;
  *out = static_cast<IDirectDraw7*>(new ddraw::DirectDraw(size_t(driver)));
  return DD_OK;
}

HRESULT WINAPI DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out, IUnknown* outer) {
  using namespace kestrova;
  if (HRESULT hr = machine().faults.check("DirectDrawCreateClipper")) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (flags != 0) return DDERR_INVALIDPARAMS;
  if (outer) return CLASS_E_NOAGGREGATION;
  *out = new ddraw::WindowClipper(nullptr);
  return DD_OK;
}
