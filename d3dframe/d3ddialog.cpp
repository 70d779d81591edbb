// The device-change dialog (the application's template DialogChangeDevice, or the framework's
// own, default_device_dialog.h, when it has none): the user picks a device of the table, its
// full-screen mode, window or full screen, and stereo.
//
// Use: promptDeviceChange(&current) runs the modal dialog; S_OK means the user confirmed a change
// and `current` and the chosen record's settings are written; E_FAIL means nothing changed.
//
// The dialog keeps its state in module variables: one dialog at a time. Only the chosen record is
// written, and only on OK with a change; OK without a change counts as Cancel.
#include <cstring>

#include "appbase/resource_ids.h"
#include "d3dframe/d3denum.h"
#include "d3dframe/default_device_dialog.h"

namespace {

DeviceRecord** dialogRecordRef = nullptr;
DeviceRecord* initialDevice = nullptr;
DWORD initialModeIndex = 0;
INT initialWindowed = 0;
INT initialStereo = 0;

LRESULT sendItem(HWND dialog, int control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageA(dialog, control, message, wParam, lParam);
}

// BST_UNCHECKED when the dialog has no such check box.
INT readCheck(HWND dialog, int control) {
  HWND box = GetDlgItem(dialog, control);
  if (box == nullptr) return BST_UNCHECKED;
  return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void enableItem(HWND dialog, int control, bool enable) {
  if (HWND item = GetDlgItem(dialog, control)) EnableWindow(item, enable ? TRUE : FALSE);
}

// The record that the device list shows selected, or null.
DeviceRecord* selectedDevice(HWND dialog) {
  DeviceRecord* records = nullptr;
  DWORD count = 0;
  getDeviceList(&records, &count);
  const LRESULT index = sendItem(dialog, CtlDeviceList, CB_GETCURSEL);
  if (index == CB_ERR || index < 0 || static_cast<DWORD>(index) >= count) return nullptr;
  return &records[index];
}

// The item data of the selected mode: an index into the device's modeList, or CB_ERR as a DWORD
// when nothing is selected.
DWORD selectedModeIndex(HWND dialog) {
  const LRESULT item = sendItem(dialog, CtlModeList, CB_GETCURSEL);
  if (item == CB_ERR) return static_cast<DWORD>(CB_ERR);
  return static_cast<DWORD>(
      sendItem(dialog, CtlModeList, CB_GETITEMDATA, static_cast<WPARAM>(item)));
}

void confirm(HWND dialog, DeviceRecord* device, DWORD modeIndex, INT windowed, INT stereo) {
  // With no mode selected in the list, the device keeps the mode it already has, so that the
  // index stays inside its modeList.
  if (modeIndex >= device->modeCount) modeIndex = device->modeIndex;

  const bool changed = device != initialDevice || modeIndex != initialModeIndex ||
                       (windowed != 0) != (initialWindowed != 0) ||
                       (stereo != 0) != (initialStereo != 0);
  if (!changed || dialogRecordRef == nullptr) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  *dialogRecordRef = device;
  device->useWindow = windowed;
  device->useStereo = stereo;
  if (device->modeList != nullptr && modeIndex < device->modeCount) {
    device->modeIndex = modeIndex;
    std::memcpy(&device->chosenMode, &device->modeList[modeIndex], sizeof(DDSURFACEDESC2));
  }
  EndDialog(dialog, IDOK);
}

}  // namespace

HRESULT promptDeviceChange(DeviceRecord** recordRef) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  LPCSTR name = MAKEINTRESOURCEA(DialogChangeDevice);
  const LPARAM param = reinterpret_cast<LPARAM>(recordRef);
  // The application's own template when it has one, else the framework's.
  const INT_PTR result =
      FindResourceA(module, name, RT_DIALOG) != nullptr
          ? DialogBoxParamA(module, name, GetForegroundWindow(), deviceDialogProc, param)
          : DialogBoxIndirectParamA(module, defaultDeviceDialog(), GetForegroundWindow(),
                                    deviceDialogProc, param);
  return result == IDOK ? S_OK : E_FAIL;
}

INT_PTR CALLBACK deviceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    dialogRecordRef = reinterpret_cast<DeviceRecord**>(lParam);
    initialDevice = dialogRecordRef ? *dialogRecordRef : nullptr;
    if (initialDevice == nullptr) return FALSE;
    initialModeIndex = initialDevice->modeIndex;
    initialWindowed = initialDevice->useWindow;
    initialStereo = initialDevice->useStereo;
    fillDeviceDialog(dialog, initialDevice, initialModeIndex, initialWindowed, initialStereo);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;

  DeviceRecord* device = selectedDevice(dialog);
  DWORD modeIndex = selectedModeIndex(dialog);
  INT windowed = readCheck(dialog, CtlWindowed);
  INT stereo = readCheck(dialog, CtlStereo);

  const int command = LOWORD(wParam);
  if (command == IDOK) {
    if (device == nullptr)
      EndDialog(dialog, IDCANCEL);
    else
      confirm(dialog, device, modeIndex, windowed, stereo);
    return TRUE;
  }
  if (command == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (device == nullptr) return TRUE;
  if (HIWORD(wParam) == CBN_SELENDOK && command == CtlDeviceList) {
    // Another device shows its own stored settings, not the ones on screen before.
    modeIndex = device->modeIndex;
    windowed = device->useWindow;
    stereo = device->useStereo;
  }
  fillDeviceDialog(dialog, device, modeIndex, windowed, stereo);
  return TRUE;
}

void fillDeviceDialog(HWND dialog, DeviceRecord* device, DWORD modeIndex, INT windowed,
                      INT stereo) {
  sendItem(dialog, CtlDeviceList, CB_RESETCONTENT);
  sendItem(dialog, CtlModeList, CB_RESETCONTENT);
  if (device != nullptr && device->canRenderToDesktop == 0) windowed = 0;

  DeviceRecord* records = nullptr;
  DWORD count = 0;
  getDeviceList(&records, &count);
  for (DWORD i = 0; i < count; ++i) {
    DeviceRecord* record = &records[i];
    const LRESULT item =
        sendItem(dialog, CtlDeviceList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->name));
    if (record != device) continue;

    sendItem(dialog, CtlDeviceList, CB_SETCURSEL, static_cast<WPARAM>(item));
    if (HWND box = GetDlgItem(dialog, CtlWindowed)) {
      EnableWindow(box, device->canRenderToDesktop ? TRUE : FALSE);
      SendMessageA(box, BM_SETCHECK, windowed ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (HWND box = GetDlgItem(dialog, CtlStereo)) {
      EnableWindow(box, (device->canDoStereo && !windowed) ? TRUE : FALSE);
      SendMessageA(box, BM_SETCHECK, stereo ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    enableItem(dialog, CtlModeList, !windowed);
    enableItem(dialog, CtlModeCaption, !windowed);

    for (DWORD j = 0; device->modeList != nullptr && j < device->modeCount; ++j) {
      const DDSURFACEDESC2& mode = device->modeList[j];
      if (stereo && !(mode.ddsCaps.dwCaps2 & DDSCAPS2_STEREOSURFACELEFT)) continue;
      CHAR text[64];
      wsprintfA(text, "%ld x %ld x %ld", static_cast<LONG>(mode.dwWidth),
                static_cast<LONG>(mode.dwHeight),
                static_cast<LONG>(mode.ddpfPixelFormat.dwRGBBitCount));
      const LRESULT modeItem =
          sendItem(dialog, CtlModeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      sendItem(dialog, CtlModeList, CB_SETITEMDATA, static_cast<WPARAM>(modeItem),
               static_cast<LPARAM>(j));
      if (j == modeIndex)
        sendItem(dialog, CtlModeList, CB_SETCURSEL, static_cast<WPARAM>(modeItem));
      if (stereo && sendItem(dialog, CtlModeList, CB_GETCURSEL) == CB_ERR)
        sendItem(dialog, CtlModeList, CB_SETCURSEL, static_cast<WPARAM>(modeItem));
    }
  }
}
