// DisplayFramework: the object's life cycle, the DirectDraw step, the surface steps, the device and
// depth-buffer steps, and presentation. See d3dframe.h for how to use it.
//
// Every failure is traced here, at the point where it is met, and returned as the framework's own
// code (lack of video memory travels up as the platform's code). Nothing is retried; initialize()
// releases whatever a failed attempt created.
//
// All trace lines of the framework come from this one file, so that they carry its name.
#include "d3dframe/d3dframe.h"

#include <cstring>

#include "appbase/result_codes.h"
#include "appbase/trace.h"

namespace {

// A surface description cleared to zero and carrying its size, as the platform asks.
DDSURFACEDESC2 emptyDescription() {
  DDSURFACEDESC2 description;
  std::memset(&description, 0, sizeof description);
  description.dwSize = sizeof description;
  return description;
}

DDSCAPS2 capsOf(DWORD caps, DWORD caps2) {
  DDSCAPS2 result;
  std::memset(&result, 0, sizeof result);
  result.dwCaps = caps;
  result.dwCaps2 = caps2;
  return result;
}

// Takes the pointer by reference, so the member itself becomes null. That lets destroyObjects()
// run after a partly failed start, or twice, without releasing anything again.
template <typename T>
void releaseAndClear(T*& object) {
  if (object) {
    object->Release();
    object = nullptr;
  }
}

}  // namespace

// Every interface pointer must start null: destroyObjects() decides by null tests alone what there
// is to release, and the destructor runs it even if initialize() was never called.
DisplayFramework::DisplayFramework()
    : window(nullptr),
      fullscreen(0),
      stereo(0),
      width(0),
      height(0),
      screenRect{0, 0, 0, 0},
      directDraw(nullptr),
      direct3D(nullptr),
      device3D(nullptr),
      frontBuffer(nullptr),
      backBuffer(nullptr),
      leftBackBuffer(nullptr),
      depthBuffer(nullptr),
      depthMemoryCaps(0) {}

DisplayFramework::~DisplayFramework() {
  destroyObjects();
}

// Runs the steps in dependency order and stops at the first failure, whose code is returned after
// the clean-up. The create steps overwrite the interface pointers without releasing old values, so
// call destroyObjects() before initializing an object again.
HRESULT DisplayFramework::initialize(HWND newWindow, GUID* driverGuid, GUID* deviceGuid,
                                     DDSURFACEDESC2* mode, DWORD flags) {
  const bool wantsFullscreen = (flags & FrameFlagFullscreen) != 0;
  // Checked before any member changes, so E_INVALIDARG leaves the object as it was. A null mode is
  // accepted for a window, which takes its size from the client area, and a null driverGuid is not
  // refused.
  if (newWindow == nullptr || deviceGuid == nullptr || (wantsFullscreen && mode == nullptr))
    return E_INVALIDARG;

  window = newWindow;
  stereo = 0;
  fullscreen = wantsFullscreen ? 1 : 0;
  // Stereo needs all three: the flag, full screen and a mode that has the left-eye capability.
  // Otherwise the start goes on in mono without an error.
  if ((flags & FrameFlagStereo) && wantsFullscreen &&
      (mode->ddsCaps.dwCaps2 & DDSCAPS2_STEREOSURFACELEFT))
    stereo = 1;

  // Hardware devices need their depth buffer in video memory, while the software rasterizers work
  // in system memory. The choice is kept here for createDepthBuffer().
  const bool hardwareDevice = IsEqualGUID(*deviceGuid, IID_IDirect3DHALDevice) ||
                              IsEqualGUID(*deviceGuid, IID_IDirect3DTnLHalDevice);
  depthMemoryCaps = hardwareDevice ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;

  HRESULT hr = createDirectDraw(driverGuid, flags);
  if (SUCCEEDED(hr)) hr = fullscreen ? createFullscreenBuffers(mode) : createWindowedBuffers();
  if (SUCCEEDED(hr)) hr = createDevice(deviceGuid);
  // Comes last because it queries device3D and attaches to backBuffer, so both must exist.
  if (SUCCEEDED(hr) && (flags & FrameFlagZBuffer)) hr = createDepthBuffer(deviceGuid);

  if (FAILED(hr)) {
    destroyObjects();
    return hr;
  }
  return S_OK;
}

HRESULT DisplayFramework::createDirectDraw(GUID* driverGuid, DWORD flags) {
  if (FAILED(DirectDrawCreateEx(driverGuid, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7,
                                nullptr))) {
    TRACE_MESSAGE(0, "Could not create DirectDraw");
    return FrameFailNoDirectDraw;
  }

  DWORD level =
      fullscreen ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) : DDSCL_NORMAL;
  // DDSCL_FPUSETUP tells the platform that the caller keeps the FPU in single precision with
  // exceptions off. With FrameFlagPreserveFpu that promise is not made.
  if (!(flags & FrameFlagPreserveFpu)) level |= DDSCL_FPUSETUP;
  // Must come before the display mode is set and the surfaces are created, since DirectDraw
  // refuses both without a cooperative level.
  if (FAILED(directDraw->SetCooperativeLevel(window, level))) {
    TRACE_MESSAGE(0, "Couldn't set coop level");
    return FrameFailCoopLevel;
  }

  // Cleared first, so that a failed query reads as a 0-bit desktop and is refused.
  DDSURFACEDESC2 desktop = emptyDescription();
  directDraw->GetDisplayMode(&desktop);
  // Tested before any mode switch, so it is the desktop's own depth that counts, for full screen
  // too: 16 bits pass, while 8 bits are refused even if the requested mode has 32.
  if (desktop.ddpfPixelFormat.dwRGBBitCount <= 8) return FrameFailDesktopDepth;
  return S_OK;
}

HRESULT DisplayFramework::createFullscreenBuffers(DDSURFACEDESC2* mode) {
  screenRect = RECT{0, 0, static_cast<LONG>(mode->dwWidth), static_cast<LONG>(mode->dwHeight)};
  width = screenRect.right - screenRect.left;
  height = screenRect.bottom - screenRect.top;

  const DWORD bitCount = mode->ddpfPixelFormat.dwRGBBitCount;
  // 320x200x8 is the standard VGA mode, not the mode X mode of the same size.
  const DWORD modeFlags =
      (width == 320 && height == 200 && bitCount == 8) ? DDSDM_STANDARDVGAMODE : 0;
  if (FAILED(directDraw->SetDisplayMode(width, height, bitCount, mode->dwRefreshRate, modeFlags))) {
    TRACE_MESSAGE(0, "Can't set display mode");
    return FrameFailDisplayMode;
  }

  // One call creates the whole flip chain, the front buffer with one back buffer attached. The
  // back buffer is therefore looked up below rather than created.
  DDSURFACEDESC2 description = emptyDescription();
  description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  description.ddsCaps.dwCaps =
      DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  description.dwBackBufferCount = 1;
  if (stereo) {
    description.ddsCaps.dwCaps |= DDSCAPS_VIDEOMEMORY;
    description.ddsCaps.dwCaps2 = DDSCAPS2_STEREOSURFACELEFT;
  }
  HRESULT hr = directDraw->CreateSurface(&description, &frontBuffer, nullptr);
  if (FAILED(hr)) {
    TRACE_MESSAGE(0, "Error: Can't create primary surface");
    // Lack of video memory keeps the platform's code, so that a caller can tell it from the other
    // reasons for having no primary surface.
    if (hr == DDERR_OUTOFVIDEOMEMORY) {
      TRACE_MESSAGE(0, "Error: Out of video memory");
      return DDERR_OUTOFVIDEOMEMORY;
    }
    return FrameFailNoPrimary;
  }

  DDSCAPS2 backCaps = capsOf(DDSCAPS_BACKBUFFER, 0);
  hr = frontBuffer->GetAttachedSurface(&backCaps, &backBuffer);
  if (FAILED(hr)) {
    TRACE_MESSAGE(hr, "Error: Can't get the backbuffer");
    return FrameFailNoBackBuffer;
  }
  backBuffer->AddRef();

  if (stereo) {
    DDSCAPS2 leftCaps = capsOf(0, DDSCAPS2_STEREOSURFACELEFT);
    hr = backBuffer->GetAttachedSurface(&leftCaps, &leftBackBuffer);
    if (FAILED(hr)) {
      TRACE_MESSAGE(hr, "Error: Can't get the left backbuffer");
      return FrameFailNoBackBuffer;
    }
    leftBackBuffer->AddRef();
  }
  return S_OK;
}

// Presents by copying instead of flipping: the primary surface is the whole desktop, and a
// separate off-screen surface of the client area's size is the render target.
HRESULT DisplayFramework::createWindowedBuffers() {
  GetClientRect(window, &screenRect);
  POINT topLeft{screenRect.left, screenRect.top};
  POINT bottomRight{screenRect.right, screenRect.bottom};
  ClientToScreen(window, &topLeft);
  ClientToScreen(window, &bottomRight);
  // Client coordinates become screen coordinates because showFrame() copies to the primary. A
  // 640x480 client area with its corner at (100, 50) gives {100, 50, 740, 530}, hence width 640
  // and height 480.
  screenRect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  width = screenRect.right - screenRect.left;
  height = screenRect.bottom - screenRect.top;

  DDSURFACEDESC2 description = emptyDescription();
  description.dwFlags = DDSD_CAPS;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  HRESULT hr = directDraw->CreateSurface(&description, &frontBuffer, nullptr);
  if (FAILED(hr)) {
    TRACE_MESSAGE(0, "Error: Can't create primary surface");
    if (hr == DDERR_OUTOFVIDEOMEMORY) {
      TRACE_MESSAGE(0, "Error: Out of video memory");
      return DDERR_OUTOFVIDEOMEMORY;
    }
    return FrameFailNoPrimary;
  }

  IDirectDrawClipper* clipper = nullptr;
  if (FAILED(directDraw->CreateClipper(0, &clipper, nullptr))) {
    TRACE_MESSAGE(0, "Error: Couldn't create clipper");
    return FrameFailNoClipper;
  }
  // The primary keeps the clipper alive; the framework needs no reference of its own.
  clipper->SetHWnd(0, window);
  // With the clipper set, copies to the primary reach only the visible parts of the window and do
  // not paint over windows in front of it.
  frontBuffer->SetClipper(clipper);
  clipper->Release();

  description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  description.dwWidth = static_cast<DWORD>(width);
  description.dwHeight = static_cast<DWORD>(height);
  description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
  hr = directDraw->CreateSurface(&description, &backBuffer, nullptr);
  if (FAILED(hr)) {
    TRACE_MESSAGE(hr, "Error: Couldn't create the backbuffer");
    if (hr == DDERR_OUTOFVIDEOMEMORY) {
      TRACE_MESSAGE(0, "Error: Out of video memory");
      return DDERR_OUTOFVIDEOMEMORY;
    }
    return FrameFailNoBackBuffer;
  }
  return S_OK;
}

HRESULT DisplayFramework::createDevice(GUID* deviceGuid) {
  if (FAILED(directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&direct3D)))) {
    TRACE_MESSAGE(0, "Couldn't get the Direct3D interface");
    return FrameFailNoDirect3D;
  }
  // The back buffer becomes the render target here, so one of the buffer steps must have run
  // first; they also set the width and height used for the viewport.
  if (FAILED(direct3D->CreateDevice(*deviceGuid, backBuffer, &device3D))) {
    TRACE_MESSAGE(0, "Couldn't create the D3DDevice");
    return FrameFailNoDevice;
  }
  D3DVIEWPORT7 viewport;
  std::memset(&viewport, 0, sizeof viewport);
  viewport.dwX = 0;
  viewport.dwY = 0;
  viewport.dwWidth = static_cast<DWORD>(width);
  viewport.dwHeight = static_cast<DWORD>(height);
  viewport.dvMinZ = 0.0f;
  viewport.dvMaxZ = 1.0f;
  if (FAILED(device3D->SetViewport(&viewport))) {
    TRACE_MESSAGE(0, "Error: Couldn't set current viewport to device");
    return FrameFailNoViewport;
  }
  return S_OK;
}

// Called once per depth format. The context serves as both request and answer: the wanted bit
// depth goes in, and the first format that matches it exactly overwrites the whole structure and
// ends the enumeration.
HRESULT CALLBACK DisplayFramework::matchZBufferFormat(DDPIXELFORMAT* format, void* context) {
  auto* wanted = static_cast<DDPIXELFORMAT*>(context);
  if (wanted == nullptr) return D3DENUMRET_CANCEL;
  if (format == nullptr) return D3DENUMRET_OK;
  if (format->dwZBufferBitDepth == wanted->dwZBufferBitDepth) {
    std::memcpy(wanted, format, sizeof(DDPIXELFORMAT));
    return D3DENUMRET_CANCEL;
  }
  return D3DENUMRET_OK;
}

HRESULT DisplayFramework::createDepthBuffer(GUID* deviceGuid) {
  D3DDEVICEDESC7 caps;
  std::memset(&caps, 0, sizeof caps);
  device3D->GetCaps(&caps);
  // Such a device removes hidden surfaces without a depth buffer, so this is a success that leaves
  // depthBuffer null.
  if (caps.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR) return S_OK;

  // Starts as the back buffer's description: its size, its capabilities and, as the wanted
  // z depth, its own pixel depth.
  DDSURFACEDESC2 description = emptyDescription();
  backBuffer->GetSurfaceDesc(&description);
  // Limits the description to these four fields; whatever else was read from the back buffer is
  // ignored by CreateSurface.
  description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  description.ddsCaps.dwCaps = depthMemoryCaps | DDSCAPS_ZBUFFER;
  DDPIXELFORMAT& search = description.ddpfPixelFormat;
  search.dwSize = 0;  // stays 0 until a format is found

  // dwRGBBitCount and dwZBufferBitDepth share storage, so a 32-bit back buffer asks for 32-bit
  // depth first. A match copies in a format with a nonzero dwSize, which is the sign of success
  // tested next.
  direct3D->EnumZBufferFormats(*deviceGuid, matchZBufferFormat, &search);
  if (search.dwSize == 0) {
    // The callback writes only on a match, so dwSize is still 0 and a second search can use the
    // same structure.
    search.dwZBufferBitDepth = 16;
    direct3D->EnumZBufferFormats(*deviceGuid, matchZBufferFormat, &search);
  }
  if (search.dwSize == 0) {
    TRACE_MESSAGE(0, "Device doesn't support requested zbuffer format");
    return FrameFailNoZBuffer;
  }

  HRESULT hr = directDraw->CreateSurface(&description, &depthBuffer, nullptr);
  if (FAILED(hr)) {
    TRACE_MESSAGE(0, "Error: Couldn't create a ZBuffer surface");
    if (hr == DDERR_OUTOFVIDEOMEMORY) {
      TRACE_MESSAGE(0, "Error: Out of video memory");
      return DDERR_OUTOFVIDEOMEMORY;
    }
    return FrameFailNoZBuffer;
  }
  if (FAILED(backBuffer->AddAttachedSurface(depthBuffer))) {
    TRACE_MESSAGE(0, "Error: Couldn't attach zbuffer to render surface");
    return FrameFailNoZBuffer;
  }
  // Both eyes share one depth surface, so it has to be attached to the left back buffer as well.
  if (stereo && FAILED(leftBackBuffer->AddAttachedSurface(depthBuffer))) {
    TRACE_MESSAGE(0, "Error: Couldn't attach zbuffer to left render surface");
    return FrameFailNoZBuffer;
  }
  // The device was created before the depth surface existed; setting the target again makes it
  // take the attached depth surface into use.
  if (FAILED(device3D->SetRenderTarget(backBuffer, 0))) {
    TRACE_MESSAGE(0, "Error: SetRenderTarget() failed after attaching zbuffer!");
    return FrameFailNoZBuffer;
  }
  return S_OK;
}

// Releases the device before the surfaces it draws to, and DirectDraw last, so that the counts
// returned by those two show whether something outside still holds them. Leftover references are
// traced and reported as FrameFailRefCount, but the pointers are cleared all the same.
HRESULT DisplayFramework::destroyObjects() {
  ULONG deviceReferences = 0;
  ULONG directDrawReferences = 0;

  // Gives up exclusive full-screen control while the DirectDraw object still exists.
  if (directDraw) directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);

  if (device3D) {
    deviceReferences = device3D->Release();
    if (deviceReferences > 0) TRACE_MESSAGE(0, "Error: D3DDevice object is still referenced!");
    device3D = nullptr;
  }

  // The full-screen back buffers carry one more reference than is given back here; they are
  // members of the flip chain and go with it when the front buffer is released.
  releaseAndClear(backBuffer);
  releaseAndClear(leftBackBuffer);
  releaseAndClear(depthBuffer);
  releaseAndClear(frontBuffer);
  releaseAndClear(direct3D);

  if (directDraw) {
    directDrawReferences = directDraw->Release();
    if (directDrawReferences > 0) TRACE_MESSAGE(0, "Error: DDraw object is still referenced!");
    directDraw = nullptr;
  }

  return (deviceReferences != 0 || directDrawReferences != 0) ? FrameFailRefCount : S_OK;
}

HRESULT DisplayFramework::showFrame() {
  if (frontBuffer == nullptr) return FrameFailNotReady;
  if (fullscreen)
    return frontBuffer->Flip(nullptr, stereo ? (DDFLIP_WAIT | DDFLIP_STEREO) : DDFLIP_WAIT);
  // The null source rectangle means the whole back buffer. screenRect has the same size, so the
  // copy is not scaled.
  return frontBuffer->Blt(&screenRect, backBuffer, nullptr, DDBLT_WAIT, nullptr);
}

// Takes the new screen position of the client area's corner, not of the window frame. With a
// 640x480 area, move(200, 100) gives {200, 100, 840, 580}. The size stays that of initialize(),
// and full screen keeps its rectangle at the origin.
void DisplayFramework::move(int x, int y) {
  if (fullscreen == 1) return;
  screenRect = RECT{x, y, x + width, y + height};
}

// Brings the surface that GDI draws on to the front, so that menus and dialogs can be seen over a
// flip chain. In a window there is nothing to do, and that counts as success.
HRESULT DisplayFramework::flipToGdi(BOOL redrawFrame) {
  if (directDraw == nullptr || !fullscreen) return S_OK;
  directDraw->FlipToGDISurface();
  if (redrawFrame) {
    DrawMenuBar(window);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME);
  }
  return S_OK;
}

HRESULT DisplayFramework::restoreSurfaces() {
  // Gives lost surfaces their memory back but not their contents, which have to be drawn again.
  if (directDraw) directDraw->RestoreAllSurfaces();
  return S_OK;
}
