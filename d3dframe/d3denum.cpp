// Device enumeration: builds the DeviceTable once at start-up from every display driver, every
// Direct3D device of each driver and the display modes each device can render to.
//
// Use: enumerateDevices(hook) once; getDeviceList() to read the records; freeDeviceList() at
// clean-up. The table is static storage, zero at process start, and is never cleared or rebuilt.
//
// Not here: the default choice and the device dialog (d3dselect.cpp, d3ddialog.cpp).
//
// The table has room for DeviceTableCapacity records. A device that passes every test after the
// table is full is left out with a trace line; it still counts in devicesSeen. All trace lines of
// the enumeration come from this one file.
#include "d3dframe/d3denum.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "appbase/result_codes.h"
#include "appbase/trace.h"

namespace {

DeviceTable table;  // zero at process start

// lstrcpynA's limit for a record's name: one less than the buffer, so that a name keeps at most
// 38 characters and its terminator.
constexpr int kNameLimit = sizeof(DeviceRecord::name) - 1;

// The mode a record starts on, when the device renders in it.
constexpr DWORD kDefaultModeWidth = 640;
constexpr DWORD kDefaultModeHeight = 480;
constexpr DWORD kDefaultModeBits = 16;

// Where a device beyond the table's capacity is examined, so that the tests run as for any other
// device without writing past the table.
DeviceRecord overflowRecord;

void freeModeList(DeviceRecord& record) {
  delete[] record.modeList;
  record.modeList = nullptr;
}

HRESULT WINAPI enumModeCallback(DDSURFACEDESC2* mode, void* context) {
  auto* working = static_cast<DeviceRecord*>(context);
  if (mode == nullptr || working == nullptr) return DDENUMRET_OK;
  auto* grown = new (std::nothrow) DDSURFACEDESC2[working->modeCount + 1];
  if (grown == nullptr) {
    // The modes listed so far stay; the rest of the driver's modes are not asked for.
    TRACE_MESSAGE(0, "Out of memory while listing display modes!");
    return DDENUMRET_CANCEL;
  }
  if (working->modeCount > 0)
    std::memcpy(grown, working->modeList, working->modeCount * sizeof(DDSURFACEDESC2));
  delete[] working->modeList;
  std::memcpy(&grown[working->modeCount], mode, sizeof(DDSURFACEDESC2));
  working->modeList = grown;
  working->modeCount += 1;
  return DDENUMRET_OK;
}

bool rendersAt(const D3DDEVICEDESC7& caps, DWORD bitCount) {
  const DWORD depths = caps.dwDeviceRenderBitDepth;
  return (bitCount == 32 && (depths & DDBD_32)) || (bitCount == 24 && (depths & DDBD_24)) ||
         (bitCount == 16 && (depths & DDBD_16));
}

// Fills `candidate` for one device; true when the device is accepted. A refused candidate's mode
// list is released.
bool buildDeviceRecord(DeviceRecord& candidate, const char* deviceName, const D3DDEVICEDESC7& desc,
                       const DeviceRecord& working) {
  std::memset(&candidate, 0, sizeof candidate);
  candidate.isHardware = desc.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION;
  std::memcpy(&candidate.deviceCaps, &desc, sizeof desc);
  candidate.canRenderToDesktop = working.canRenderToDesktop;
  std::memcpy(&candidate.driverCaps, &working.driverCaps, sizeof(DDCAPS));
  std::memcpy(&candidate.emulationCaps, &working.emulationCaps, sizeof(DDCAPS));
  candidate.deviceGuidCopy = desc.deviceGUID;
  candidate.deviceGuidRef = &candidate.deviceGuidCopy;

  candidate.modeList =
      new (std::nothrow) DDSURFACEDESC2[working.modeCount > 0 ? working.modeCount : 1];
  if (candidate.modeList == nullptr) {
    TRACE_MESSAGE(0, "Out of memory for a device's mode list!");
    return false;
  }

  if (working.driverGuidRef != nullptr) {
    candidate.driverGuidCopy = working.driverGuidCopy;
    candidate.driverGuidRef = &candidate.driverGuidCopy;
    lstrcpynA(candidate.name, working.name, kNameLimit);
  } else {
    lstrcpynA(candidate.name, deviceName ? deviceName : "", kNameLimit);
  }

  bool accepted = true;
  // Only the primary display driver's software devices enter the table.
  if (candidate.driverGuidRef != nullptr && candidate.isHardware == 0) accepted = false;
  if (accepted && table.confirmHook &&
      FAILED(table.confirmHook(&candidate.driverCaps, &candidate.deviceCaps)))
    accepted = false;

  if (accepted) {
    for (DWORD i = 0; i < working.modeCount; ++i) {
      const DDSURFACEDESC2& mode = working.modeList[i];
      if (!rendersAt(candidate.deviceCaps, mode.ddpfPixelFormat.dwRGBBitCount)) continue;
      std::memcpy(&candidate.modeList[candidate.modeCount], &mode, sizeof mode);
      candidate.modeCount += 1;
      if (mode.ddsCaps.dwCaps2 & DDSCAPS2_STEREOSURFACELEFT) candidate.canDoStereo = 1;
    }
    if (candidate.modeCount == 0) accepted = false;
  }

  if (!accepted) {
    freeModeList(candidate);
    return false;
  }

  bool found = false;
  for (DWORD i = 0; i < candidate.modeCount; ++i) {
    const DDSURFACEDESC2& mode = candidate.modeList[i];
    if (mode.dwWidth == kDefaultModeWidth && mode.dwHeight == kDefaultModeHeight &&
        mode.ddpfPixelFormat.dwRGBBitCount == kDefaultModeBits) {
      std::memcpy(&candidate.chosenMode, &mode, sizeof mode);
      candidate.modeIndex = i;
      found = true;
    }
  }
  // Without the default mode the record starts on its first (smallest) mode, so that chosenMode
  // always describes the entry that modeIndex names and a full-screen start has a real mode.
  if (!found) {
    std::memcpy(&candidate.chosenMode, &candidate.modeList[0], sizeof(DDSURFACEDESC2));
    candidate.modeIndex = 0;
  }
  candidate.useWindow = candidate.canRenderToDesktop;
  return true;
}

HRESULT CALLBACK enumDeviceCallback(char* /*description*/, char* deviceName, D3DDEVICEDESC7* desc,
                                    void* context) {
  table.devicesSeen += 1;
  auto* working = static_cast<DeviceRecord*>(context);
  if (desc == nullptr || working == nullptr) return D3DENUMRET_OK;

  const bool full = table.deviceCount >= DeviceTableCapacity;
  DeviceRecord& candidate = full ? overflowRecord : table.records[table.deviceCount];
  if (!buildDeviceRecord(candidate, deviceName, *desc, *working)) return D3DENUMRET_OK;
  if (full) {
    TRACE_MESSAGE(0, "Device table is full: device left out!");
    freeModeList(candidate);
    return D3DENUMRET_OK;
  }
  table.deviceCount += 1;
  return D3DENUMRET_OK;
}

BOOL WINAPI enumDriverCallback(GUID* driverGuid, char* description, char* /*name*/,
                               void* /*context*/, HMONITOR /*monitor*/) {
  IDirectDraw7* directDraw = nullptr;
  if (FAILED(DirectDrawCreateEx(driverGuid, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7,
                                nullptr))) {
    TRACE_MESSAGE(0, "Can't create DDraw during enumeration!");
    return TRUE;
  }
  IDirect3D7* direct3D = nullptr;
  if (FAILED(directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&direct3D)))) {
    directDraw->Release();
    TRACE_MESSAGE(0, "Can't query IDirect3D7 during enumeration!");
    return TRUE;
  }

  // What every device of this driver shares; lives only for this driver's visit.
  DeviceRecord working;
  std::memset(&working, 0, sizeof working);
  lstrcpynA(working.name, description ? description : "", kNameLimit);
  working.driverCaps.dwSize = sizeof(DDCAPS);
  working.emulationCaps.dwSize = sizeof(DDCAPS);
  directDraw->GetCaps(&working.driverCaps, &working.emulationCaps);
  if (driverGuid != nullptr) {
    working.driverGuidCopy = *driverGuid;
    working.driverGuidRef = &working.driverGuidCopy;
  }
  if ((working.driverCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED) && driverGuid == nullptr)
    working.canRenderToDesktop = 1;

  directDraw->EnumDisplayModes(0, nullptr, &working, enumModeCallback);
  if (working.modeCount > 1)
    std::sort(
        working.modeList, working.modeList + working.modeCount,
        [](const DDSURFACEDESC2& a, const DDSURFACEDESC2& b) { return compareModes(&a, &b) < 0; });
  direct3D->EnumDevices(enumDeviceCallback, &working);

  freeModeList(working);
  working.modeCount = 0;
  direct3D->Release();
  directDraw->Release();
  return TRUE;
}

int compareKey(DWORD a, DWORD b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

HRESULT enumerateDevices(ConfirmDeviceHook confirmHook) {
  table.confirmHook = confirmHook;
  DirectDrawEnumerateExA(
      enumDriverCallback, nullptr,
      DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES);
  if (table.devicesSeen == 0) {
    TRACE_MESSAGE(0, "No devices and/or modes were enumerated!");
    return EnumFailEnumeration;
  }
  if (table.deviceCount == 0) {
    TRACE_MESSAGE(0, "No enumerated devices were accepted!");
    TRACE_MESSAGE(0, "Try enabling the D3D Reference Rasterizer.");
    return EnumFailSuggestRefRast;
  }
  return S_OK;
}

void getDeviceList(DeviceRecord** outFirst, DWORD* outCount) {
  if (outFirst) *outFirst = table.records;
  if (outCount) *outCount = table.deviceCount;
}

void freeDeviceList() {
  for (DWORD i = 0; i < table.deviceCount; ++i) freeModeList(table.records[i]);
}

int compareModes(const DDSURFACEDESC2* a, const DDSURFACEDESC2* b) {
  if (int c = compareKey(a->dwWidth, b->dwWidth)) return c;
  if (int c = compareKey(a->dwHeight, b->dwHeight)) return c;
  return compareKey(a->ddpfPixelFormat.dwRGBBitCount, b->ddpfPixelFormat.dwRGBBitCount);
}

const DeviceTable& deviceTable() {
  return table;
}
