// Device enumeration: the DeviceTable of every Direct3D device on every display driver with the
// full-screen modes it can use, the default device choice, and the device-change dialog.
//
// Use: enumerateDevices() once at start-up (optionally with a hook that refuses devices), then
// selectDefaultDevice() for the current record; promptDeviceChange() lets the user pick another
// device, mode, window or full screen and stereo; freeDeviceList() at clean-up.
//
// Deliberately not here: creating the 3D environment from a record (the display framework and the
// application shell do that), and any re-enumeration: the table is built once per process.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// A negative result refuses the device. Both pointers are valid only during the call.
using ConfirmDeviceHook = HRESULT (*)(DDCAPS* driverCaps, D3DDEVICEDESC7* deviceCaps);

// One Direct3D device on one display driver, with its usable full-screen modes and the current
// choices for it. Filled in place in the table; never copied or moved.
struct DeviceRecord {
  CHAR name[40];        // at most 38 characters
  GUID* deviceGuidRef;  // -> deviceGuidCopy
  D3DDEVICEDESC7 deviceCaps;
  DWORD isHardware;     // dwDevCaps & D3DDEVCAPS_HWRASTERIZATION
  GUID* driverGuidRef;  // null for the primary display driver, else -> driverGuidCopy
  DDCAPS driverCaps;
  DDCAPS emulationCaps;
  DDSURFACEDESC2 chosenMode;  // the full-screen mode to use
  INT useWindow;
  INT useStereo;
  GUID deviceGuidCopy;
  GUID driverGuidCopy;
  DDSURFACEDESC2* modeList;  // owned; sorted by compareModes
  DWORD modeCount;
  DWORD modeIndex;  // index of the entry chosenMode was last copied from
  INT canRenderToDesktop;
  INT canDoStereo;
};

constexpr DWORD DeviceTableCapacity = 20;

struct DeviceTable {
  DeviceRecord records[DeviceTableCapacity];
  DWORD deviceCount;  // filled records
  DWORD devicesSeen;  // devices Direct3D reported, before any test
  ConfirmDeviceHook confirmHook;
};

// S_OK, EnumFailEnumeration (no device reported) or EnumFailSuggestRefRast (none accepted).
HRESULT enumerateDevices(ConfirmDeviceHook confirmHook);
// The first record and the count; a null pointer is skipped.
void getDeviceList(DeviceRecord** outFirst, DWORD* outCount);
// Releases every record's mode list; the records themselves stay.
void freeDeviceList();
// -1 when a comes first, 1 when b does, 0 when width, height and bit count are all equal.
int compareModes(const DDSURFACEDESC2* a, const DDSURFACEDESC2* b);
// Read-only view of the whole table (counts and hook included), for diagnostics and tests.
const DeviceTable& deviceTable();

// Selection flags of selectDefaultDevice.
constexpr DWORD SelectSoftwareOnly = 1;

// Writes the chosen record to *outRecord and sets its useWindow to 1. E_INVALIDARG for a null
// outRecord; EnumFailNoCompatible when no record qualifies (nothing written).
HRESULT selectDefaultDevice(DeviceRecord** outRecord, DWORD flags);
// The modal device-change dialog (template DialogChangeDevice). S_OK after a confirmed change,
// E_FAIL otherwise.
HRESULT promptDeviceChange(DeviceRecord** recordRef);
INT_PTR CALLBACK deviceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Rebuilds the dialog's lists and check boxes for `device` with these settings.
void fillDeviceDialog(HWND dialog, DeviceRecord* device, DWORD modeIndex, INT windowed, INT stereo);
