// AppShell: the base application class. It owns the window, the message loop, the display
// framework object, the choice of device, the animation clock and the two flags (`active`,
// `ready`) that decide whether a frame may be drawn.
//
// Use: derive a class, override the scene hooks (slots 0 to 6) and, if needed, handleMessage;
// set `title` and the four settings in the constructor or setUpScene; then from the entry point
//   MyApp app;
//   if (app.create(instance, commandLine) >= 0) app.run();
//   return 0;
// Every caller reaches the thirteen virtual operations through the table, so a derived version
// always takes effect. The class has no destructor on purpose: every release happens in
// cleanupEnvironment, run from WM_DESTROY.
//
// Not here: the scene itself, the DirectDraw/Direct3D objects (DisplayFramework) and the device
// table (d3dframe/d3denum.h).
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>
#include <mmsystem.h>

#include "appbase/result_codes.h"
#include "d3dframe/d3denum.h"

class DisplayFramework;

class AppShell {
 public:
  AppShell();

  // The hook table, in slot order.
  virtual HRESULT setUpScene();                                   // 0
  virtual HRESULT buildDeviceResources();                         // 1
  virtual HRESULT dropDeviceResources();                          // 2
  virtual HRESULT drawScene();                                    // 3
  virtual HRESULT advanceScene(float seconds);                    // 4
  virtual HRESULT reloadSurfaces();                               // 5
  virtual HRESULT tearDownScene();                                // 6
  virtual LRESULT onSuspendQuery(LPARAM lParam);                  // 7
  virtual LRESULT onResume(LPARAM lParam);                        // 8
  virtual HRESULT create(HINSTANCE instance, LPSTR commandLine);  // 9
  virtual int run();                                              // 10
  virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam);  // 11
  virtual void pause(BOOL pausing);              // 12

  // The menu commands of WM_COMMAND; TRUE when DefWindowProcA has nothing more to do.
  BOOL handleCommand(HWND window, WORD command);
  // One turn of the frame cycle: S_OK when drawn, skipped or recovered; negative when it failed.
  HRESULT renderFrame();
  // The 3D environment for the current deviceRecord, with one fall back to a software device.
  HRESULT initEnvironment();
  // Tear down and rebuild after a change of device, mode or windowed state.
  HRESULT changeEnvironment();
  // Release everything for good (from WM_DESTROY).
  void cleanupEnvironment();
  // The one message box for a failure; kind 1 fatal, 2 falling back to software.
  void showError(HRESULT code, ErrorKind kind);
  // The frame-rate overlay.
  void showStats();
  void drawText(int x, int y, const char* text);

  static LRESULT CALLBACK appWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  // The object that receives the window's messages: the last one constructed.
  static AppShell* currentApp;

 protected:
  DisplayFramework* framework;
  BOOL active;
  BOOL ready;
  BOOL animating;
  BOOL singleStep;
  DWORD baseTime;
  DWORD stopTime;
  HWND window;
  DeviceRecord* deviceRecord;
  IDirectDraw7* directDraw;  // borrowed from the framework, like the next four
  IDirect3D7* direct3D;
  IDirect3DDevice7* device3D;
  IDirectDrawSurface7* backBuffer;
  IDirectDrawSurface7* leftBackBuffer;
  DDSURFACEDESC2 backBufferDesc;
  const char* title;
  BOOL wantsDepthBuffer;
  BOOL wantsStereo;
  BOOL statsVisible;
  ConfirmDeviceHook confirmDevice;
  D3DMATRIX leftViewMatrix;
  D3DMATRIX rightViewMatrix;
  D3DMATRIX viewMatrix;

  // Class-wide state: the pause nesting, the window as it was before full screen, and the
  // frame-rate counters.
  static LONG pauseCount;
  static LONG savedWindowStyle;
  static RECT savedWindowRect;
  static BOOL previousWindowed;
  static DWORD frameCount;
  static float lastStatsTime;
  static float framesPerSecond;
};
