// Presentation: Flip swaps memory and shows the whole display; Blt to the windowed primary copies
// into the desktop, clipped to the window's client area, and shows that area.
#include "platform/ddraw/surface_bridge.h"

#include "ddraw_test_support.h"

namespace kestrova::ddtest {
namespace {

// Draws a known colour into a back buffer, presents it and checks both the surface memory and the
// frame the recording host received. Fullscreen tests set a display mode, create a flip chain and
// compare memory pointers around Flip, because the surface objects stay the same while their
// memory moves between them. The windowed tests blit an offscreen surface to the primary and read
// pixels in screen coordinates. Mode and cooperative level come before the surfaces, whose size or
// format depends on them.
void fill(IDirectDrawSurface7* s, DWORD color) {
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  fx.dwFillColor = color;
  ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

TEST_F(DDrawTest, FlipSwapsMemoryAndPresentsTheWholeDisplay) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* back = nullptr;
  // The chain gets its 640x480x32 layout from the mode just set, which is what the frame size
  // checks below rely on.
  DDSURFACEDESC2 desc = fullscreenPrimaryDesc(false);
  ASSERT_EQ(dd->CreateSurface(&desc, &front, nullptr), DD_OK);
  DDSCAPS2 caps = capsOf(DDSCAPS_BACKBUFFER);
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);

  ddraw::SurfaceInfo before, after, frontInfo;
  // Taken before the flip, so that the old memory pointer and generation can be compared
  // afterwards.
  ASSERT_TRUE(ddraw::describeSurface(back, &before));
  fill(back, 0x00FF8000);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  ASSERT_TRUE(ddraw::describeSurface(back, &after));
  ASSERT_TRUE(ddraw::describeSurface(front, &frontInfo));
  // The generation changes along with the memory, so code holding an earlier description can tell
  // that it is stale.
  EXPECT_NE(after.generation, before.generation);
  EXPECT_EQ(frontInfo.pixels.bits, before.pixels.bits) << "the back buffer's memory is now shown";
  EXPECT_NE(after.pixels.bits, before.pixels.bits);

  ASSERT_EQ(host.frames.size(), 1u);
  const PresentedFrame& f = host.frames[0];
  EXPECT_TRUE(f.fullscreen);
  EXPECT_EQ(f.visible.width(), 640);
  EXPECT_EQ(f.visible.height(), 480);
  // The filled colour arrives on screen, which shows that the frame was taken from the former back
  // buffer.
  EXPECT_EQ(readRgb(f.screen, 10, 10), 0xFF8000u);

  // FlipToGDISurface shows the memory GDI drew the desktop into: the front's first memory.
  ASSERT_EQ(dd->FlipToGDISurface(), DD_OK);
  ASSERT_TRUE(ddraw::describeSurface(front, &frontInfo));
  // After the flip the back buffer held the front's first memory, so finding that pointer at the
  // front means the swap was undone.
  EXPECT_EQ(frontInfo.pixels.bits, after.pixels.bits);
  ASSERT_EQ(dd->FlipToGDISurface(), DD_OK);
  ASSERT_TRUE(ddraw::describeSurface(front, &frontInfo));
  EXPECT_EQ(frontInfo.pixels.bits, after.pixels.bits) << "a second call changes nothing";
  EXPECT_EQ(host.frames.size(), 1u) << "it presents no frame";

  // Flip has to be called on the front of the chain, not on a buffer attached to it.
  EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  // This chain was made without stereo, so the stereo flag is refused.
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT | DDFLIP_STEREO), DDERR_INVALIDPARAMS);
  back->Release();
  front->Release();
  dd->Release();
}

TEST_F(DDrawTest, StereoFlipSwapsBothEyes) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  // The one mode in the small profile that is marked stereo; CreateSurface would refuse the chain
  // in another.
  ASSERT_EQ(dd->SetDisplayMode(800, 600, 16, 0, 0), DD_OK);
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* back = nullptr;
  IDirectDrawSurface7* left = nullptr;
  DDSURFACEDESC2 desc = fullscreenPrimaryDesc(true);
  ASSERT_EQ(dd->CreateSurface(&desc, &front, nullptr), DD_OK);
  DDSCAPS2 backCaps = capsOf(DDSCAPS_BACKBUFFER);
  // The left eye hangs off the back buffer rather than the front, so it takes two lookups: front
  // to back, then back to left.
  DDSCAPS2 leftCaps = capsOf(0, DDSCAPS2_STEREOSURFACELEFT);
  ASSERT_EQ(front->GetAttachedSurface(&backCaps, &back), DD_OK);
  ASSERT_EQ(back->GetAttachedSurface(&leftCaps, &left), DD_OK);
  EXPECT_NE(left, back);
  ddraw::SurfaceInfo leftBefore, leftAfter;
  ASSERT_TRUE(ddraw::describeSurface(left, &leftBefore));
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT | DDFLIP_STEREO), DD_OK);
  ASSERT_TRUE(ddraw::describeSurface(left, &leftAfter));
  // Flip was called on the front surface, yet the memory of the left eye's surface, two steps
  // away, has changed as well.
  EXPECT_NE(leftAfter.pixels.bits, leftBefore.pixels.bits);
  left->Release();
  back->Release();
  front->Release();
  dd->Release();
}

TEST_F(DDrawTest, AStereoChainNeedsAStereoMode) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  // The profile lists this mode without stereo, so the request has to fail even though the driver
  // has a stereo mode elsewhere.
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  IDirectDrawSurface7* front = nullptr;
  DDSURFACEDESC2 desc = fullscreenPrimaryDesc(true);
  EXPECT_EQ(dd->CreateSurface(&desc, &front, nullptr), DDERR_NOSTEREOHARDWARE);
  EXPECT_EQ(front, nullptr);
  // A count of zero shows that the refused chain left no reference on the DirectDraw object.
  EXPECT_EQ(dd->Release(), 0u);
}

TEST_F(DDrawTest, WindowedBltIsClippedToTheClientArea) {
  HWND window = makeWindow(100, 80, 300, 300);
  // The client area is smaller than the 300x300 window and its position depends on the frame, so
  // everything below is derived from this rectangle.
  RECT client = clientOnScreen(window);
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface7* primary = nullptr;
  IDirectDrawSurface7* back = nullptr;
  IDirectDrawClipper* clipper = nullptr;
  DDSURFACEDESC2 p = windowedPrimaryDesc();
  ASSERT_EQ(dd->CreateSurface(&p, &primary, nullptr), DD_OK);
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  // The primary keeps its own reference to the clipper, so this one can be dropped at once.
  clipper->Release();
  LONG w = client.right - client.left, h = client.bottom - client.top;
  // Exactly the size of the client area, so the copy below moves pixels without scaling.
  DDSURFACEDESC2 b = offscreenDesc(DWORD(w), DWORD(h));
  ASSERT_EQ(dd->CreateSurface(&b, &back, nullptr), DD_OK);
  fill(back, 0x0000FF00);

  // Aim 40 pixels left of and above the client area: what falls outside is not written.
  RECT dest{client.left - 40, client.top - 40, client.right - 40, client.bottom - 40};
  // With a client area spanning columns 104 to 396, the destination spans 64 to 356: columns 64 to
  // 103 are clipped away and 104 to 355 are written.
  ASSERT_EQ(primary->Blt(&dest, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  ASSERT_EQ(host.frames.size(), 1u);
  const PresentedFrame& f = host.frames[0];
  EXPECT_FALSE(f.fullscreen);
  // The reported area is the whole client area, not just the part this copy wrote.
  EXPECT_EQ(f.visible.left, client.left);
  EXPECT_EQ(f.visible.top, client.top);
  EXPECT_EQ(f.visible.right, client.right);
  EXPECT_EQ(f.visible.bottom, client.bottom);
  // The frame carries the full 800 pixel wide desktop, so pixels are read at screen positions.
  EXPECT_EQ(f.screen.width, 800);
  EXPECT_EQ(readRgb(f.screen, client.left, client.top), 0x00FF00u);
  // The destination's right and bottom edges lie 40 pixels inside the client's and are exclusive,
  // so this is the last pixel written.
  EXPECT_EQ(readRgb(f.screen, client.right - 41, client.bottom - 41), 0x00FF00u);
  EXPECT_EQ(readRgb(f.screen, client.right - 39, client.bottom - 39), 0u)
      << "beyond the copied area";
  // This column lies inside the destination rectangle, so it is the clipper alone that keeps it
  // black.
  EXPECT_EQ(readRgb(f.screen, client.left - 1, client.top + 10), 0u) << "outside the client area";
  EXPECT_EQ(readRgb(f.screen, client.left + 5, client.top - 1), 0u) << "outside the client area";

  // The back buffer has no clipper, so a rectangle starting at -10 is rejected instead of being
  // trimmed.
  RECT outside{-10, -10, 50, 50};
  EXPECT_EQ(back->Blt(&outside, back, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT)
      << "without a clipper a rectangle must lie on the surface";
  back->Release();
  primary->Release();
  EXPECT_EQ(dd->Release(), 0u);
}

TEST_F(DDrawTest, GetSurfaceDescReportsTheDisplayFormatOfAWindowedBackBuffer) {
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface7* back = nullptr;
  // No format is given, so the 32-bit one of the desktop should be reported. The odd width shows
  // that the pitch is 33 * 4 = 132 bytes, with no padding.
  DDSURFACEDESC2 b = offscreenDesc(33, 20);
  ASSERT_EQ(dd->CreateSurface(&b, &back, nullptr), DD_OK);
  DDSURFACEDESC2 got = blankDesc();
  ASSERT_EQ(back->GetSurfaceDesc(&got), DD_OK);
  EXPECT_EQ(got.dwWidth, 33u);
  EXPECT_EQ(got.dwHeight, 20u);
  EXPECT_EQ(got.lPitch, 33 * 4);
  EXPECT_EQ(got.ddpfPixelFormat.dwRGBBitCount, 32u);
  EXPECT_EQ(got.ddpfPixelFormat.dwRBitMask, 0xFF0000u);
  EXPECT_TRUE(got.ddsCaps.dwCaps & DDSCAPS_3DDEVICE);
  // The descriptor asked for no particular memory, so this bit was chosen when the surface was
  // created.
  EXPECT_TRUE(got.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
  DDSURFACEDESC2 wrong = blankDesc();
  wrong.dwSize = 124;
  EXPECT_EQ(back->GetSurfaceDesc(&wrong), DDERR_INVALIDPARAMS);
  IDirectDrawSurface7* refused = nullptr;
  // The same descriptor is refused for creation too, and the output pointer stays null, so there
  // is nothing to release.
  EXPECT_EQ(dd->CreateSurface(&wrong, &refused, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(refused, nullptr);
  back->Release();
  dd->Release();
}

}  // namespace
}  // namespace kestrova::ddtest
