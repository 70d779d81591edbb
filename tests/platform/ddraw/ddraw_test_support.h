// Helpers for the DirectDraw tests: small machines, a window, the surface descriptions the display
// framework uses, and a host that records what reached the screen.
#pragma once

#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"

namespace kestrova::ddtest {

// Builds the simulated machine, window and surface descriptors that the DirectDraw tests start
// from. The fixture resets the shared machine to a profile and then attaches a recording host, so
// a test can present through DirectDraw and inspect the frames afterwards. The descriptor helpers
// all start from one zeroed structure and set only the fields their flag bits announce. A test
// usually makes a window, creates the DirectDraw object, sets the cooperative level and then
// passes one of these descriptors to CreateSurface.
inline ModeProfile mode(uint32_t w, uint32_t h, uint32_t bpp, bool stereo = false,
                        uint32_t refresh = 0) {
  return ModeProfile{w, h, bpp, refresh, stereo};
}

// One primary driver with a few modes (640x480 at 16 and 32, 320x200x8, 800x600x16 stereo) and a
// desktop of 800x600x32.
inline Profile smallProfile(uint64_t videoMemory = 16u << 20) {
  Profile p;
  // Windowed back buffers without a pixel format take this depth: a 33 pixel wide one is expected
  // to have a pitch of 33 * 4 bytes.
  p.desktop = mode(800, 600, 32);
  DriverProfile d;
  d.description = "Primary Display Driver";
  d.name = "display";
  d.canRenderWindowed = true;
  d.videoMemory = videoMemory;
  // The order counts, since the enumeration test compares the listed modes with this sequence.
  // 800x600x16 is the one stereo entry, and 640x480x16 must stay mono for the test that refuses a
  // stereo chain.
  d.modes = {mode(640, 480, 16), mode(640, 480, 32), mode(320, 200, 8), mode(800, 600, 16, true),
             mode(640, 480, 24)};
  DeviceProfile dev;
  dev.name = "RGB Emulation";
  dev.description = "Software";
  dev.guid = guids::rgbDevice;
  dev.renderDepths = {16, 24, 32};
  // The caps test expects these three depths back as DDBD_16, DDBD_24 and DDBD_32.
  dev.zbufferFormats = {16, 24, 32};
  d.devices.push_back(dev);
  p.drivers.push_back(d);
  return p;
}

inline LRESULT CALLBACK testWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

// A visible overlapped window; its client area is wherever the window system puts it.
inline HWND makeWindow(int x = 100, int y = 80, int w = 300, int h = 300) {
  // A class name can be registered once per process, while many tests call this function, so the
  // flag skips the later registrations.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = testWindowProc;
    wc.lpszClassName = "DDrawTest";
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateWindowExA(0, "DDrawTest", "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h,
                         nullptr, nullptr, nullptr, nullptr);
}

// Converts both client corners to screen coordinates; right and bottom stay exclusive, so their
// differences from left and top give the client size.
inline RECT clientOnScreen(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(window, &a);
  ClientToScreen(window, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

// The size must be written after the zero fill, which would otherwise erase it. It serves both as
// input for CreateSurface and as output for GetSurfaceDesc.
inline DDSURFACEDESC2 blankDesc() {
  DDSURFACEDESC2 d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  return d;
}

// Gives no width, height or format because a primary surface takes them from the display mode, so
// set the mode first. The back buffer is created along with it and reached through
// GetAttachedSurface.
inline DDSURFACEDESC2 fullscreenPrimaryDesc(bool stereo) {
  DDSURFACEDESC2 d = blankDesc();
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE |
                     (stereo ? DDSCAPS_VIDEOMEMORY : 0);
  d.ddsCaps.dwCaps2 = stereo ? DDSCAPS2_STEREOSURFACELEFT : 0;
  d.dwBackBufferCount = 1;
  return d;
}

inline DDSURFACEDESC2 windowedPrimaryDesc() {
  DDSURFACEDESC2 d = blankDesc();
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  return d;
}

// Without a pixel format the surface gets the display's. The default extra cap makes it usable as
// a render target.
inline DDSURFACEDESC2 offscreenDesc(DWORD w, DWORD h, DWORD extraCaps = DDSCAPS_3DDEVICE) {
  DDSURFACEDESC2 d = blankDesc();
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | extraCaps;
  d.dwWidth = w;
  d.dwHeight = h;
  return d;
}

inline DDSURFACEDESC2 offscreenDescWithFormat(DWORD w, DWORD h, DWORD bpp) {
  DDSURFACEDESC2 d = offscreenDesc(w, h, 0);
  d.dwFlags |= DDSD_PIXELFORMAT;
  d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  d.ddpfPixelFormat.dwFlags = DDPF_RGB | (bpp == 8 ? DDPF_PALETTEINDEXED8 : 0);
  d.ddpfPixelFormat.dwRGBBitCount = bpp;
  return d;
}

// The caller chooses the memory kind through a caps bit such as DDSCAPS_SYSTEMMEMORY.
inline DDSURFACEDESC2 zbufferDesc(DWORD w, DWORD h, DWORD bits, DWORD memory) {
  DDSURFACEDESC2 d = blankDesc();
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | memory;
  d.dwWidth = w;
  d.dwHeight = h;
  d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  d.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
  d.ddpfPixelFormat.dwZBufferBitDepth = bits;
  return d;
}

inline DDSCAPS2 capsOf(DWORD caps, DWORD caps2 = 0) {
  DDSCAPS2 c{};
  c.dwCaps = caps;
  c.dwCaps2 = caps2;
  return c;
}

inline IDirectDraw7* createDirectDraw(GUID* driver = nullptr) {
  void* out = nullptr;
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. The
  // caller owns the returned reference and must release it.
  EXPECT_EQ(DirectDrawCreateEx(driver, &out, IID_IDirectDraw7, nullptr), DD_OK);
  return static_cast<IDirectDraw7*>(out);
}

// Records presented frames and display changes.
class RecordingHost : public Host {
 public:
  void pump(bool) override {}
  void framePresented(const PresentedFrame& frame) override { frames.push_back(frame); }
  int32_t messageBox(const std::string&, const std::string&, uint32_t) override { return 1; }
  void displayChanged(const DisplayState& s) override { displays.push_back(s); }

  std::vector<PresentedFrame> frames;
  std::vector<DisplayState> displays;
};

// The machine reset with `profile` and a recording host.
class DDrawTest : public ::testing::Test {
 protected:
  // The host goes in after the reset. A test may call this again to swap the profile before it
  // creates any DirectDraw object; the recorded frames are not cleared.
  void useMachine(const Profile& profile) {
    machine().reset(profile);
    machine().setHost(&host);
  }
  void SetUp() override { useMachine(smallProfile()); }
  // The host is a member of the fixture and dies with it, so the machine must let go of its
  // pointer first.
  void TearDown() override { machine().setHost(nullptr); }

  std::vector<nlohmann::json> displayModeEvents() const {
    return machine().log.ofKind("displaymode");
  }

  RecordingHost host;
};

}  // namespace kestrova::ddtest
