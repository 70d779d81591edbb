// A frame allocates nothing: the calls one frame of the program makes on DirectDraw and GDI (test
// the cooperative level, draw the overlay text through a device context, present) are counted for
// heap allocations once the first frame has warmed the caches.
#include <cstdlib>
#include <new>

#include "ddraw_test_support.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// The replacements stay out of line, so that the compiler sees no malloc/delete pairs to compare.
__attribute__((noinline)) void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace kestrova::ddtest {
namespace {

class FrameAllocation : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { machine().reset(smallProfile()); }
};

TEST_P(FrameAllocation, SteadyFramesAllocateNothing) {
  bool fullscreen = GetParam();
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* back = nullptr;
  RECT dest = clientOnScreen(window);
  if (fullscreen) {
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    DDSURFACEDESC2 desc = fullscreenPrimaryDesc(false);
    ASSERT_EQ(dd->CreateSurface(&desc, &front, nullptr), DD_OK);
    DDSCAPS2 caps = capsOf(DDSCAPS_BACKBUFFER);
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  } else {
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 p = windowedPrimaryDesc();
    ASSERT_EQ(dd->CreateSurface(&p, &front, nullptr), DD_OK);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    clipper->SetHWnd(0, window);
    front->SetClipper(clipper);
    clipper->Release();
    DDSURFACEDESC2 b = offscreenDesc(DWORD(dest.right - dest.left), DWORD(dest.bottom - dest.top));
    ASSERT_EQ(dd->CreateSurface(&b, &back, nullptr), DD_OK);
  }
  auto frame = [&] {
    if (dd->TestCooperativeLevel() < 0) return false;
    HDC dc = nullptr;
    if (back->GetDC(&dc) < 0) return false;
    SetTextColor(dc, RGB(255, 255, 0));
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutA(dc, 0, 0, 0, nullptr, "1234.56 fps (640x480x16)", 24, nullptr);
    back->ReleaseDC(dc);
    return (fullscreen ? front->Flip(nullptr, DDFLIP_WAIT)
                       : front->Blt(&dest, back, nullptr, DDBLT_WAIT, nullptr)) >= 0;
  };
  // The first frame makes the device context and renders the glyphs: the counter sees that.
  allocations = 0;
  counting = true;
  ASSERT_TRUE(frame());
  counting = false;
  EXPECT_GT(allocations, 0);
  uint32_t before = machine().nullHost.frames;
  allocations = 0;
  counting = true;
  bool ok = true;
  for (int i = 0; i < 10; ++i) ok &= frame();
  counting = false;
  EXPECT_TRUE(ok);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(machine().nullHost.frames, before + 10);
  back->Release();
  front->Release();
  EXPECT_EQ(dd->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameAllocation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "fullscreen" : "windowed"; });

}  // namespace
}  // namespace kestrova::ddtest
