// AppShell: the base application class. It owns the window, the message loop, the display
// framework object, the choice of device, the animation clock and the two flags (`active`,
// `ready`) that decide whether a frame may be drawn.
//
// Use: derive a class, override the scene hooks (slots 0 to 6) and, if needed, handleMessage;
// set `title` and the settings below in the constructor (confirmDevice there only, see below);
// then from the entry point
//   MyApp app;
//   if (app.create(instance, commandLine) < 0) return 1;  // the box has said why
//   return app.run();
// Every caller reaches the thirteen virtual operations through the table, so a derived version
// always takes effect. The class has no destructor on purpose: every release happens in
// cleanupEnvironment, run from WM_DESTROY.
//
// Start-up (create), in this order: the devices are enumerated (confirmDevice filters them), the
// default device is chosen (`deviceRecord`), setUpScene, the window (icon IconMain, menu MenuMain,
// initialWidth x initialHeight; without those resources the system's icon and no menu), the
// device and its surfaces, buildDeviceResources, then the switch to the start mode when one is
// set; the clock starts and the first frame follows from run(). A rebuild (device changed in the
// dialog, full screen toggled, the window resized, the desktop's mode changed under a window) is
// dropDeviceResources, the device and surfaces released and made anew, buildDeviceResources.
// docs/framework-lifecycle.md draws both.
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

// A text of an application's own for one result code in the error boxes (AppShell::errorTexts).
struct ErrorWording {
  HRESULT code;
  const char* text;
};

class AppShell {
 public:
  AppShell();

  // The hook table, in slot order. Every hook's default does nothing and returns S_OK; a negative
  // result is a failure. All of them run on the window's one thread.

  // 0. Once, in create, after the devices were enumerated and the default one chosen
  // (`deviceRecord` is set) and before the window, the device or any surface exists: build what
  // outlives devices (geometry, tables). Failure: the fatal box, create fails, no window.
  virtual HRESULT setUpScene();
  // 1. After every successful creation of the device and its surfaces: once at start-up, then
  // after every rebuild (device or mode changed, full screen toggled, every resize of the window,
  // the desktop's mode changed), and on the software device after a hardware one failed.
  // `device3D`, `backBuffer` and `backBufferDesc` are new each time and the device has its default
  // states: set here everything the device keeps (material, lights, transforms, render and
  // texture-stage states) and make the textures and surfaces the scene draws with. Nothing of the
  // previous device survives a rebuild. Failure on a hardware device: dropDeviceResources, a
  // warning box, one more try on a software device; on a software device: the fatal box (at
  // start-up create fails; in a rebuild the window is closed).
  virtual HRESULT buildDeviceResources();
  // 2. Before the device and surfaces are released: at the start of every rebuild, after a failed
  // buildDeviceResources (so it must cope with a half-built set), and once more at clean-up.
  // Release what buildDeviceResources made; the device still exists. Its result is not examined.
  virtual HRESULT dropDeviceResources();
  // 3. Once per frame, after advanceScene (twice in stereo full screen: left eye, then right).
  // Draw the whole picture into the back buffer: clear it (Clear on the viewport, colour and,
  // with wantsDepthBuffer, depth), BeginScene, draw, EndScene. The shell then draws the frame-rate
  // line (statsVisible) and presents. Failure ends the application: the window is destroyed, no
  // box is shown, run() returns 1.
  virtual HRESULT drawScene();
  // 4. Before drawScene, on every frame while the animation runs, and on one frame after a single
  // step or a rebuild while it is stopped. `seconds` is the total animation time since create
  // ended (not the time since the last frame); stops, menus, dialogs and window drags are not
  // counted. Failure ends the application as for drawScene.
  virtual HRESULT advanceScene(float seconds);
  // 5. After presenting found the surfaces lost (another program took the display) and the shell
  // restored them: their memory is back but its contents are not; refill the textures and
  // surfaces the scene loaded. The frame counts as drawn. Its result is not examined.
  virtual HRESULT reloadSurfaces();
  // 6. Once, at clean-up (WM_DESTROY), after the last dropDeviceResources and after the device and
  // surfaces are gone, when create got as far as making them: release what setUpScene made.
  // Its result is not examined.
  virtual HRESULT tearDownScene();
  // 7, 8. The system asks to suspend / has resumed: by default pause(TRUE) / pause(FALSE), TRUE.
  virtual LRESULT onSuspendQuery(LPARAM lParam);
  virtual LRESULT onResume(LPARAM lParam);
  // 9. Start-up (above). S_OK, or the failure after its box was shown and the window closed.
  virtual HRESULT create(HINSTANCE instance, LPSTR commandLine);
  // 10. The message loop: frames while the window is active and ready, the keys of the
  // accelerator table AccelMain (the framework's own when the program has none) turned into
  // commands. Returns when the window is gone: 1 when a frame or a rebuild failed, else the code
  // of the quit message (0 from the shell's own WM_DESTROY).
  virtual int run();
  // 11. Every message of the window (the table is in message_handler.cpp); an override handles
  // what it wants and passes the rest to AppShell::handleMessage.
  virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // 12. Nested pause: drawing and the clock stop at the first pause(TRUE) and go on at the
  // matching last pause(FALSE) (menus, dialogs, suspension).
  virtual void pause(BOOL pausing);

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
  // Settings, set in the constructor or in setUpScene; confirmDevice in the constructor only.
  const char* title;      // the window's caption and the message boxes' ("Direct3D Application")
  BOOL wantsDepthBuffer;  // a depth buffer for the device (FALSE)
  BOOL wantsStereo;       // stereo pairs in stereo full-screen modes (FALSE)
  BOOL statsVisible;      // the frame-rate line in the top-left corner (FALSE)
  // Refuses devices while they are enumerated (null: every device). Read at the very start of
  // create, before setUpScene: set it in the constructor. A change made later is ignored and
  // said on the debugger output.
  ConfirmDeviceHook confirmDevice;
  // The window's outer size when create makes it (300 x 300).
  int initialWidth;
  int initialHeight;
  // The mode to start in: with startFullscreen, once the device runs in the window, create
  // switches to the first full-screen mode of the default device that is startWidth x
  // startHeight x startBitsPerPixel, as the full-screen command would; without such a mode it
  // stays in the window (FALSE, 640 x 480 x 16).
  BOOL startFullscreen;
  DWORD startWidth;
  DWORD startHeight;
  DWORD startBitsPerPixel;
  // The words of the error boxes an application may replace (null: the framework's own). A box
  // reads: the code's text, then, for a fatal failure, fatalSentence ("\n\nThis sample will now
  // exit."), for the fall back to software, fallbackSentence ("\n\nSwitching to software
  // rasterizer."). errorTexts, ending in an entry with a null text, gives codes texts of the
  // application's own, looked up before the framework's.
  const char* fatalSentence;
  const char* fallbackSentence;
  const ErrorWording* errorTexts;
  D3DMATRIX leftViewMatrix;
  D3DMATRIX rightViewMatrix;
  D3DMATRIX viewMatrix;
  // The failure that ended the application (a frame's, a rebuild's), for run()'s exit code.
  HRESULT endResult;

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
