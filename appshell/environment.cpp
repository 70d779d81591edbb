// The 3D environment: set-up for the current device record with one fall back to a software
// device (initEnvironment), tear-down and rebuild with the switch of the window's style
// (changeEnvironment), and the final release (cleanupEnvironment).
//
// initEnvironment can be re-entered from its own buildDeviceResources hook; after the hook it
// reads everything afresh, so the state after the outer call is the inner call's.
#include "appshell/app_shell.h"

#include "d3dframe/d3dframe.h"

namespace {

constexpr LONG kFullscreenStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU;

DWORD frameworkFlags(const DeviceRecord* record, BOOL wantsDepthBuffer) {
  DWORD flags = 0;
  if (!record->useWindow) flags |= FrameFlagFullscreen;
  if (record->useStereo) flags |= FrameFlagStereo;
  if (wantsDepthBuffer) flags |= FrameFlagZBuffer;
  return flags;
}

}  // namespace

HRESULT AppShell::initEnvironment() {
  // Only reachable after clean-up, when there is nothing left to build on.
  if (framework == nullptr || deviceRecord == nullptr) return E_FAIL;

  for (;;) {
    HRESULT result = framework->initialize(window, deviceRecord->driverGuidRef,
                                           deviceRecord->deviceGuidRef, &deviceRecord->chosenMode,
                                           frameworkFlags(deviceRecord, wantsDepthBuffer));
    if (result >= 0) {
      directDraw = framework->getDirectDraw();
      direct3D = framework->getDirect3D();
      device3D = framework->getDevice3D();
      backBuffer = framework->getBackBuffer();
      leftBackBuffer = framework->getLeftBackBuffer();

      backBufferDesc.dwSize = sizeof backBufferDesc;
      backBuffer->GetSurfaceDesc(&backBufferDesc);

      result = buildDeviceResources();
      if (result >= 0) return S_OK;

      // The hook may have closed the window, and clean-up has then deleted the framework: there
      // is nothing to release and no point in another device, as the quit message is posted.
      if (framework == nullptr) return result;

      dropDeviceResources();
      framework->destroyObjects();
    }

    if (!deviceRecord->isHardware) return result;

    showError(result, ErrorKindSoftwareFallback);
    // The box has no owner, so the window could be closed while it was up; clean-up has then
    // deleted the framework and there is nothing left to try another device on.
    if (framework == nullptr) return result;
    HRESULT selected = selectDefaultDevice(&deviceRecord, SelectSoftwareOnly);
    // No software device: deviceRecord still names the device that just failed, so trying again
    // would fail the same way. Report why the switch could not be made.
    if (selected < 0) return selected;
  }
}

HRESULT AppShell::changeEnvironment() {
  if (framework == nullptr || deviceRecord == nullptr) return E_FAIL;

  dropDeviceResources();

  HRESULT result = framework->destroyObjects();
  if (result < 0) {
    endResult = result;
    showError(result, ErrorKindFatal);
    SendMessageA(window, WM_CLOSE, 0, 0);
    return result;
  }

  BOOL windowed = deviceRecord->useWindow ? TRUE : FALSE;
  if ((previousWindowed ? TRUE : FALSE) != windowed) {
    if (windowed) {
      SetWindowLongA(window, GWL_STYLE, savedWindowStyle);
      SetWindowPos(window, HWND_NOTOPMOST, savedWindowRect.left, savedWindowRect.top,
                   savedWindowRect.right - savedWindowRect.left,
                   savedWindowRect.bottom - savedWindowRect.top, SWP_SHOWWINDOW);
    } else {
      savedWindowStyle = GetWindowLongA(window, GWL_STYLE);
      GetWindowRect(window, &savedWindowRect);
      SetWindowLongA(window, GWL_STYLE, kFullscreenStyle);
    }
    previousWindowed = windowed;
  }

  result = initEnvironment();
  if (result < 0) {
    endResult = result;
    showError(result, ErrorKindFatal);
    SendMessageA(window, WM_CLOSE, 0, 0);
    return result;
  }

  if (!animating) {
    // The standing time stays; the first frame advances the scene once to it.
    singleStep = TRUE;
    baseTime += timeGetTime() - stopTime;
    stopTime = timeGetTime();
  }
  return S_OK;
}

void AppShell::cleanupEnvironment() {
  active = FALSE;
  ready = FALSE;

  if (framework != nullptr) {
    dropDeviceResources();
    // Cleared before the release, so that a message arriving while the framework hands the
    // display back never reaches a half-released object.
    DisplayFramework* released = framework;
    framework = nullptr;
    delete released;
    tearDownScene();
  }

  freeDeviceList();
}
