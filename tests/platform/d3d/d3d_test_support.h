// Helpers for the Direct3D tests: a machine with known devices, DirectDraw in a window, render
// targets and depth surfaces of a chosen depth, devices, and vertices.
#pragma once

#include <d3d.h>
#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/capture/capture.h"
#include "platform/machine/machine.h"

namespace kestrova::d3dtest {

// Puts a simulated machine with a known profile under each test and opens DirectDraw and Direct3D
// 7 on it through a window. The fixture resets the machine before it creates anything, and tears
// down in the opposite order, ending with a check that the last DirectDraw release reaches zero.
// Surfaces made by the fixture's helper are released by the fixture; devices belong to the test,
// which has to release them before teardown. The pixel checks read surface memory through one
// shared view function.
inline DeviceProfile deviceProfile(const char* name, Guid guid, bool hardware,
                                   std::vector<uint32_t> render, std::vector<uint32_t> z,
                                   bool hsr = false) {
  DeviceProfile d;
  d.name = name;
  d.description = std::string(name) + " device";
  d.guid = guid;
  d.hardware = hardware;
  d.renderDepths = std::move(render);
  d.zbufferFormats = std::move(z);
  d.zbufferlessHsr = hsr;
  return d;
}

// One primary driver with three devices that differ in every way the device cares about.
inline Profile testProfile() {
  Profile p;
  p.desktop = {1024, 768, 32, 0, false};
  DriverProfile d;
  d.description = "Primary Display Driver";
  d.name = "display";
  for (uint32_t bpp : {16u, 24u, 32u}) d.modes.push_back({640, 480, bpp, 0, false});
  // The software device takes all three depths, the HAL has no 24-bit rendering, and the T&L HAL
  // takes 16 bits only and is the one with the `hsr` flag set.
  d.devices.push_back(
      deviceProfile("RGB Emulation", guids::rgbDevice, false, {16, 24, 32}, {16, 24, 32}));
  d.devices.push_back(deviceProfile("Direct3D HAL", guids::halDevice, true, {16, 32}, {24, 16}));
  d.devices.push_back(
      deviceProfile("Direct3D T&L HAL", guids::tnlHalDevice, true, {16}, {16}, true));
  p.drivers.push_back(d);
  return p;
}

inline LRESULT CALLBACK d3dTestWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

class D3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, so that the window and DirectDraw are created on the machine described by the
    // test profile.
    machine().reset(testProfile());
    WNDCLASSA wc{};
    wc.lpfnWndProc = d3dTestWindowProc;
    wc.lpszClassName = "D3DTest";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "D3DTest", "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                             300, nullptr, nullptr, nullptr, nullptr);
    void* out = nullptr;
    // A failed assertion leaves SetUp early with `dd` or `d3d` still null, which is why TearDown
    // tests both.
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr), DD_OK);
    dd = static_cast<IDirectDraw7*>(out);
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)), DD_OK);
  }
  void TearDown() override {
    // Newest first, and before DirectDraw itself: a surface still alive would keep the final count
    // below from reaching zero.
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) (*it)->Release();
    if (d3d) d3d->Release();
    if (dd) {
      EXPECT_EQ(dd->Release(), 0u) << "something still holds DirectDraw";
    }
  }

  // An off-screen surface of `bpp` bits; kept until the end of the test.
  IDirectDrawSurface7* surface(DWORD w, DWORD h, DWORD bpp, DWORD caps = DDSCAPS_3DDEVICE) {
    DDSURFACEDESC2 d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    // The default cap makes the surface usable as a render target; a test passes 0 to get one that
    // SetRenderTarget refuses.
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | caps;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwFlags = DDPF_RGB;
    d.ddpfPixelFormat.dwRGBBitCount = bpp;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    // A failed creation is recorded without stopping the test, and null stays out of the list
    // because TearDown releases every entry.
    if (s) surfaces.push_back(s);
    return s;
  }
  // A depth surface of `bits` attached to `target`.
  IDirectDrawSurface7* attachDepth(IDirectDrawSurface7* target, DWORD w, DWORD h, DWORD bits) {
    DDSURFACEDESC2 d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
    d.ddpfPixelFormat.dwZBufferBitDepth = bits;
    IDirectDrawSurface7* z = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &z, nullptr), DD_OK);
    if (!z) return nullptr;
    EXPECT_EQ(target->AddAttachedSurface(z), DD_OK);
    z->Release();  // the target holds it now
    // The pointer is borrowed: it lives as long as the target keeps it attached, and the caller
    // must not release it.
    return z;
  }
  // The caller owns the returned device, which the fixture does not track; it is null, with a
  // failure recorded, when creation fails.
  IDirect3DDevice7* device(IDirectDrawSurface7* target, const GUID& guid = IID_IDirect3DRGBDevice) {
    IDirect3DDevice7* dev = nullptr;
    EXPECT_EQ(d3d->CreateDevice(guid, target, &dev), D3D_OK);
    return dev;
  }

  // The 0xRRGGBB of a pixel, read through Lock.
  uint32_t pixel(IDirectDrawSurface7* s, int x, int y) {
    PixelBuffer b = pixelsOf(s);
    return readRgb(b, x, y);
  }
  // Returns a view of the surface's own memory, not a copy, so later drawing changes it and it
  // must not outlive the surface.
  PixelBuffer pixelsOf(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    s->Unlock(nullptr);
    // The format is chosen by depth alone: any 16-bit surface is read as 5-6-5, whatever its masks
    // say.
    PixelFormat f = d.ddpfPixelFormat.dwRGBBitCount == 16   ? PixelFormat::Rgb565
                    : d.ddpfPixelFormat.dwRGBBitCount == 24 ? PixelFormat::Rgb888
                                                            : PixelFormat::Xrgb8888;
    return PixelBuffer{static_cast<uint8_t*>(d.lpSurface), static_cast<int32_t>(d.dwWidth),
                       static_cast<int32_t>(d.dwHeight), d.lPitch, f};
  }
  // Zero means the whole surface has the colour `rgb`; the tests use it to show that a fill was
  // complete or that nothing was drawn.
  int countNot(IDirectDrawSurface7* s, uint32_t rgb) {
    PixelBuffer b = pixelsOf(s);
    int n = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) n += readRgb(b, x, y) != rgb;
    return n;
  }
  // Writes the surface as a PNG under /tmp (for a person to look at).
  void save(IDirectDrawSurface7* s, const std::string& name) {
    PixelBuffer b = pixelsOf(s);
    std::string error;
    writePng("/tmp/kestrova-d3d-" + name + ".png", b, {0, 0, b.width, b.height}, &error);
  }

  HWND window = nullptr;
  IDirectDraw7* dd = nullptr;
  IDirect3D7* d3d = nullptr;
  std::vector<IDirectDrawSurface7*> surfaces;
};

// The vertex is already in screen coordinates, so no transform applies to it; specular colour and
// texture coordinates stay zero.
inline D3DTLVERTEX tl(float x, float y, D3DCOLOR color, float z = 0.5f, float rhw = 1.0f) {
  D3DTLVERTEX v;
  std::memset(&v, 0, sizeof v);
  v.sx = x;
  v.sy = y;
  v.sz = z;
  v.rhw = rhw;
  v.color = color;
  return v;
}

inline D3DMATRIX identity() {
  D3DMATRIX m;
  std::memset(&m, 0, sizeof m);
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// The projection the demo uses: X = 2x, Y = 2y, Z = z - 1, W = z (near plane at z = 1).
inline D3DMATRIX demoProjection() {
  // Vectors are rows, so a point at z = 2 gets Z = 1 and W = 2, a depth of 0.5, and x = 1 there
  // lands on the right edge (2 / 2 = 1).
  D3DMATRIX m;
  std::memset(&m, 0, sizeof m);
  m._11 = 2;
  m._22 = 2;
  m._33 = 1;
  m._34 = 1;
  m._43 = -1;
  return m;
}

}  // namespace kestrova::d3dtest
