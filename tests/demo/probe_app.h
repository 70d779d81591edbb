// DemoApp with windows into its state for tests: it counts scene builds and hands out the device,
// the device record and the window. Everything else is DemoApp's own behaviour.
#pragma once

#include <functional>

#include <windows.h>

#include "demo/demo_app.h"

namespace demotest {

class ProbeApp : public DemoApp {
 public:
  int builds = 0;
  // Runs after every advanceScene, with the device's state of that frame.
  std::function<void(ProbeApp&)> afterAdvance;

  HRESULT buildDeviceResources() override {
    ++builds;
    return DemoApp::buildDeviceResources();
  }
  HRESULT advanceScene(float seconds) override {
    HRESULT result = DemoApp::advanceScene(seconds);
    if (afterAdvance) afterAdvance(*this);
    return result;
  }

  IDirect3DDevice7* device() const { return device3D; }
  DeviceRecord* record() const { return deviceRecord; }
  HWND mainWindow() const { return window; }
};

// The entry of a run with a ProbeApp: create, then `afterCreate` (when create worked), then the
// loop. Returns 0 like the program's entry.
inline int runProbe(ProbeApp& app, const std::function<void(ProbeApp&)>& afterCreate = {}) {
  static char commandLine[] = "";
  if (app.create(GetModuleHandleA(nullptr), commandLine) >= 0) {
    if (afterCreate) afterCreate(app);
    app.run();
  }
  return 0;
}

}  // namespace demotest
