// DisplayFramework: creates, owns and releases the DirectDraw object, Direct3D, the 3D device and
// the front, back, left-eye and depth surfaces; sets the cooperative level and, in full screen, the
// display mode; presents finished frames.
//
// Use: construct once, call initialize() with the window, driver, device and mode, draw with the
// borrowed pointers of the accessors, call showFrame() per frame, destroyObjects() before a
// rebuild. A failed initialize() leaves the object empty again.
//
// Deliberately not here: choosing a device or mode (see d3denum.h), drawing, error messages for
// the user (the application shell words them), and any retry on failure.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// Flags of DisplayFramework::initialize; other bits are ignored.
constexpr DWORD FrameFlagFullscreen = 1;   // exclusive full screen, display mode, flip chain
constexpr DWORD FrameFlagStereo = 2;       // stereo chain, only in full screen on a stereo mode
constexpr DWORD FrameFlagZBuffer = 4;      // create and attach a depth buffer
constexpr DWORD FrameFlagPreserveFpu = 8;  // leave DDSCL_FPUSETUP out of the cooperative level

struct DisplayFrameworkProbe;  // test access to the private fields

class DisplayFramework {
 public:
  DisplayFramework();
  ~DisplayFramework();
  DisplayFramework(const DisplayFramework&) = delete;
  DisplayFramework& operator=(const DisplayFramework&) = delete;

  // driverGuid null: the primary display driver. mode may be null when windowed.
  HRESULT initialize(HWND window, GUID* driverGuid, GUID* deviceGuid, DDSURFACEDESC2* mode,
                     DWORD flags);
  // S_OK, or FrameFailRefCount when the device or DirectDraw kept references.
  HRESULT destroyObjects();
  // The flip or blit result, or FrameFailNotReady without a front buffer.
  HRESULT showFrame();
  // The client area's new top-left corner on the screen; ignored in full screen.
  void move(int x, int y);
  HRESULT flipToGdi(BOOL redrawFrame);
  HRESULT restoreSurfaces();

  // Borrowed pointers: not to be released by the caller, void after destroyObjects().
  IDirectDraw7* getDirectDraw() const { return directDraw; }
  IDirect3D7* getDirect3D() const { return direct3D; }
  IDirect3DDevice7* getDevice3D() const { return device3D; }
  IDirectDrawSurface7* getBackBuffer() const { return backBuffer; }
  IDirectDrawSurface7* getLeftBackBuffer() const { return leftBackBuffer; }

  // EnumZBufferFormats callback: context is the search record (a DDPIXELFORMAT whose dwSize is 0
  // until a format of its dwZBufferBitDepth is found).
  static HRESULT CALLBACK matchZBufferFormat(DDPIXELFORMAT* format, void* context);

 private:
  friend struct DisplayFrameworkProbe;

  HRESULT createDirectDraw(GUID* driverGuid, DWORD flags);
  HRESULT createFullscreenBuffers(DDSURFACEDESC2* mode);
  HRESULT createWindowedBuffers();
  HRESULT createDevice(GUID* deviceGuid);
  HRESULT createDepthBuffer(GUID* deviceGuid);

  HWND window;
  BOOL fullscreen;
  BOOL stereo;
  LONG width;
  LONG height;
  RECT screenRect;
  IDirectDraw7* directDraw;
  IDirect3D7* direct3D;
  IDirect3DDevice7* device3D;
  IDirectDrawSurface7* frontBuffer;
  IDirectDrawSurface7* backBuffer;
  IDirectDrawSurface7* leftBackBuffer;
  IDirectDrawSurface7* depthBuffer;
  DWORD depthMemoryCaps;
};
