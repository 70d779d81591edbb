// Video memory: surfaces that must live there fail with DDERR_OUTOFVIDEOMEMORY when they do not
// fit, surfaces that name no memory fall back to system memory, and released memory comes back.
#include "ddraw_test_support.h"

namespace kestrova::ddtest {
namespace {

DWORD freeVideo(IDirectDraw7* dd) {
  DDCAPS caps;
  std::memset(&caps, 0, sizeof caps);
  caps.dwSize = sizeof caps;
  EXPECT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
  return caps.dwVidMemFree;
}

TEST_F(DDrawTest, AFlipChainThatDoesNotFitIsRefused) {
  // 640x480x16 takes 614400 bytes a buffer: two do not fit in one megabyte.
  useMachine(smallProfile(1u << 20));
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  IDirectDrawSurface7* front = nullptr;
  DDSURFACEDESC2 desc = fullscreenPrimaryDesc(false);
  EXPECT_EQ(dd->CreateSurface(&desc, &front, nullptr), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(freeVideo(dd), 1u << 20);
  ASSERT_EQ(dd->SetDisplayMode(320, 200, 8, 0, 0), DD_OK);
  EXPECT_EQ(dd->CreateSurface(&desc, &front, nullptr), DD_OK);
  EXPECT_EQ(freeVideo(dd), (1u << 20) - 2 * 320 * 200);
  front->Release();
  EXPECT_EQ(freeVideo(dd), 1u << 20);
  dd->Release();
}

TEST_F(DDrawTest, TheWindowedPrimaryCountsAgainstVideoMemory) {
  // The 800x600x32 desktop takes 1920000 bytes.
  useMachine(smallProfile(2000000));
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface7* primary = nullptr;
  IDirectDrawSurface7* z = nullptr;
  IDirectDrawSurface7* back = nullptr;
  DDSURFACEDESC2 p = windowedPrimaryDesc();
  ASSERT_EQ(dd->CreateSurface(&p, &primary, nullptr), DD_OK);
  EXPECT_EQ(freeVideo(dd), 80000u);
  DDSURFACEDESC2 zv = zbufferDesc(201, 200, 16, DDSCAPS_VIDEOMEMORY);  // 80400 bytes
  EXPECT_EQ(dd->CreateSurface(&zv, &z, nullptr), DDERR_OUTOFVIDEOMEMORY);
  // A back buffer that names no memory goes to system memory instead.
  DDSURFACEDESC2 b = offscreenDesc(200, 200);
  ASSERT_EQ(dd->CreateSurface(&b, &back, nullptr), DD_OK);
  DDSCAPS2 caps{};
  ASSERT_EQ(back->GetCaps(&caps), DD_OK);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  EXPECT_FALSE(caps.dwCaps & DDSCAPS_VIDEOMEMORY);
  back->Release();
  primary->Release();
  EXPECT_EQ(freeVideo(dd), 2000000u);
  dd->Release();
}

TEST_F(DDrawTest, SecondPrimaryIsRefused) {
  IDirectDraw7* dd = createDirectDraw();
  IDirectDrawSurface7* primary = nullptr;
  IDirectDrawSurface7* again = nullptr;
  DDSURFACEDESC2 p = windowedPrimaryDesc();
  EXPECT_EQ(dd->CreateSurface(&p, &primary, nullptr), DDERR_NOCOOPERATIVELEVELSET);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  ASSERT_EQ(dd->CreateSurface(&p, &primary, nullptr), DD_OK);
  EXPECT_EQ(dd->CreateSurface(&p, &again, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  DDSURFACEDESC2 chain = fullscreenPrimaryDesc(false);
  EXPECT_EQ(dd->CreateSurface(&chain, &again, nullptr), DDERR_NOEXCLUSIVEMODE);
  primary->Release();
  dd->Release();
}

}  // namespace
}  // namespace kestrova::ddtest
