// A small application derived from AppShell for the shell's tests: its hooks record what the shell
// asked of them (with the clock at that moment), can be made to fail, and a probe runs on every
// drawn frame so that a test can look at, or act on, the running application.
//
// runApp() runs it on the headless host as the program's entry point would: create, then run only
// when create succeeded, exit code 0.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>
#include <mmsystem.h>

#include <functional>
#include <string>
#include <vector>

#include "appshell/app_shell.h"
#include "platform/host/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "platform/machine/profile.h"

namespace appshell_test {

struct AdvanceCall {
  DWORD now;         // timeGetTime when the shell called advanceScene
  float seconds;     // what the scene was given
  DWORD standingMs;  // stopTime - baseTime at that moment
  DWORD baseTime;
};

struct FrameRecord {
  DWORD now;      // timeGetTime in drawScene
  bool advanced;  // advanceScene ran for this frame
  LONG style;     // the window's style
  RECT rect;      // the window's rectangle
};

class TestApp : public AppShell {
 public:
  TestApp();

  // Hooks.
  HRESULT setUpScene() override;
  HRESULT buildDeviceResources() override;
  HRESULT dropDeviceResources() override;
  HRESULT drawScene() override;
  HRESULT advanceScene(float seconds) override;
  HRESULT reloadSurfaces() override;
  HRESULT tearDownScene() override;
  HRESULT create(HINSTANCE instance, LPSTR commandLine) override;
  LRESULT handleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // What the hooks saw.
  std::vector<AdvanceCall> advances;
  std::vector<FrameRecord> frames;
  int setUps = 0, builds = 0, drops = 0, draws = 0, reloads = 0, tearDowns = 0;
  std::vector<std::string> buildDevices;  // the device name at each buildDeviceResources
  DWORD createdAt = 0;                    // timeGetTime at the end of a successful create
  HRESULT createResult = S_OK;
  int runResult = -1;  // what run() returned (-1: it did not run)

  // Behaviour to inject: return a value from a hook (nullptr: S_OK).
  std::function<HRESULT(TestApp&)> onSetUp;
  std::function<HRESULT(TestApp&)> onBuild;
  std::function<HRESULT(TestApp&)> onDraw;
  std::function<HRESULT(TestApp&)> onAdvance;
  // Called in drawScene with the index of the frame (0-based) before the hook returns.
  std::function<void(TestApp&, size_t)> probe;
  // Called with every message after the shell handled it, with the shell's result.
  std::function<void(TestApp&, UINT, WPARAM, LPARAM, LRESULT)> onMessage;

  // The shell's state, for assertions.
  HWND windowHandle() const { return window; }
  DeviceRecord* device() const { return deviceRecord; }
  DisplayFramework* frameworkObject() const { return framework; }
  BOOL isActive() const { return active; }
  BOOL isReady() const { return ready; }
  BOOL isAnimating() const { return animating; }
  BOOL isSingleStep() const { return singleStep; }
  DWORD baseTimeValue() const { return baseTime; }
  DWORD stopTimeValue() const { return stopTime; }
  DWORD standingMs() const { return stopTime - baseTime; }
  const DDSURFACEDESC2& backBufferDescription() const { return backBufferDesc; }
  IDirectDrawSurface7* backBufferSurface() const { return backBuffer; }
  IDirectDrawSurface7* leftBackBufferSurface() const { return leftBackBuffer; }
  IDirect3DDevice7* device3DObject() const { return device3D; }
  IDirectDraw7* directDrawObject() const { return directDraw; }
  void setTitle(const char* text) { title = text; }
  void setConfirmDevice(ConfirmDeviceHook hook) { confirmDevice = hook; }
  void setInitialSize(int width, int height) {
    initialWidth = width;
    initialHeight = height;
  }
  void setStartMode(BOOL fullscreen, DWORD width, DWORD height, DWORD bits) {
    startFullscreen = fullscreen;
    startWidth = width;
    startHeight = height;
    startBitsPerPixel = bits;
  }
  void setErrorWords(const char* fatal, const char* fallback, const ErrorWording* texts) {
    fatalSentence = fatal;
    fallbackSentence = fallback;
    errorTexts = texts;
  }
  void setStatsVisible(BOOL on) { statsVisible = on; }
  void setWantsStereo(BOOL on) { wantsStereo = on; }
  void setLeftBackBuffer(IDirectDrawSurface7* surface) { leftBackBuffer = surface; }
  void setBackBuffer(IDirectDrawSurface7* surface) { backBuffer = surface; }
  void setBackBufferDescription(const DDSURFACEDESC2& desc) { backBufferDesc = desc; }
  static LONG pauseLevel() { return pauseCount; }
  static float shownFramesPerSecond() { return framesPerSecond; }
  static DWORD countedFrames() { return frameCount; }
  static float statsTime() { return lastStatsTime; }

 private:
  bool advancedThisFrame_ = false;
};

// Runs `app` on the headless host (frames recorded in the event log) and returns the exit code.
// The window is closed as a user would right after frame number `options.frames`.
int runApp(TestApp& app, kestrova::Script script = {},
           const kestrova::Profile& profile = kestrova::Profile::builtinDefault(),
           kestrova::headless::Options options = {});

// Options for a run of `n` frames.
kestrova::headless::Options runOptions(uint32_t n);

// Script building.
kestrova::ScriptStep atFrame(uint64_t frame, kestrova::UserAction action);
kestrova::ScriptStep atMs(uint64_t ms, kestrova::UserAction action);
kestrova::UserAction command(int id);
kestrova::UserAction action(kestrova::UserAction::Kind kind);
kestrova::UserAction fault(const std::string& call, HRESULT hr, const std::string& match = {},
                           uint32_t count = 1, uint32_t after = 0);
kestrova::Script script(std::vector<kestrova::ScriptStep> steps);

// The event log's message boxes, debug texts, and frames.
std::vector<nlohmann::json> messageBoxes();
std::vector<nlohmann::json> frameEvents();

// A profile with the built-in driver but only the devices whose names are listed.
kestrova::Profile profileWithDevices(const std::vector<std::string>& names);

}  // namespace appshell_test
