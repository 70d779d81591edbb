// The default device: the record of the device table that the application starts with, and the
// one it falls back to (software only) when a hardware device fails to initialise.
//
// Use: selectDefaultDevice(&current, 0) at start-up, selectDefaultDevice(&current,
// SelectSoftwareOnly) for the fallback. Only devices that can render into a window on the desktop
// qualify; devices of other drivers are reached through the device dialog alone.
#include "appbase/result_codes.h"
#include "d3dframe/d3denum.h"

HRESULT selectDefaultDevice(DeviceRecord** outRecord, DWORD flags) {
  if (outRecord == nullptr) return E_INVALIDARG;

  DeviceRecord* records = nullptr;
  DWORD count = 0;
  getDeviceList(&records, &count);

  DeviceRecord* tnlHardware = nullptr;
  DeviceRecord* otherHardware = nullptr;
  DeviceRecord* otherSoftware = nullptr;
  DeviceRecord* reference = nullptr;
  for (DWORD i = 0; i < count; ++i) {
    DeviceRecord* record = &records[i];
    if (record->canRenderToDesktop == 0) continue;
    if (record->isHardware) {
      if (record->deviceGuidRef && IsEqualGUID(*record->deviceGuidRef, IID_IDirect3DTnLHalDevice))
        tnlHardware = record;
      else
        otherHardware = record;
    } else {
      if (record->deviceGuidRef && IsEqualGUID(*record->deviceGuidRef, IID_IDirect3DRefDevice))
        reference = record;
      else
        otherSoftware = record;
    }
  }

  if (flags & SelectSoftwareOnly) tnlHardware = otherHardware = nullptr;
  DeviceRecord* chosen = tnlHardware     ? tnlHardware
                         : otherHardware ? otherHardware
                         : otherSoftware ? otherSoftware
                                         : reference;
  if (chosen == nullptr) return EnumFailNoCompatible;

  *outRecord = chosen;
  chosen->useWindow = 1;
  return S_OK;
}
