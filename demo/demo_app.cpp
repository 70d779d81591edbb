// DemoApp's configuration of the shell, the hooks that have nothing to do, and its message handler:
// a key press or a close request ends the program, everything else is the shell's.
#include "demo/demo_app.h"

DemoApp::DemoApp() {
  title = "Kestrova";
}

HRESULT DemoApp::setUpScene() {
  statsVisible = TRUE;
  return S_OK;
}

// The scene creates no device objects and loads nothing from surfaces, so there is nothing to drop,
// reload or tear down.
HRESULT DemoApp::dropDeviceResources() {
  return S_OK;
}
HRESULT DemoApp::reloadSurfaces() {
  return S_OK;
}
HRESULT DemoApp::tearDownScene() {
  return S_OK;
}

HRESULT DemoApp::create(HINSTANCE instance, LPSTR commandLine) {
  return AppShell::create(instance, commandLine);
}

LRESULT DemoApp::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Keys the accelerator table knows arrive as WM_COMMAND instead; every other key ends the demo.
  if (message == WM_CLOSE || message == WM_KEYDOWN) {
    DestroyWindow(window);
    PostQuitMessage(0);
    return 0;
  }
  return AppShell::handleMessage(window, message, wParam, lParam);
}
