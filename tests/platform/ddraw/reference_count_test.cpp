// Reference counts through the create/release cycle of every surface arrangement the display
// framework builds: what the last Release of DirectDraw returns when everything was released, and
// when something was leaked.
#include <d3d.h>

#include "ddraw_test_support.h"

namespace kestrova::ddtest {
namespace {

struct Arrangement {
  const char* name;
  bool fullscreen;
  // Read only when fullscreen is set: build looks at it only in that branch, so a windowed
  // arrangement with it true would be built like one without it.
  bool stereo;
  bool depth;
};

// What one environment set-up creates, in the framework's order.
struct Environment {
  // Raw interface pointers with no destructor behind them, so each test has to release what it was
  // handed. left stays null outside stereo and depth stays null without a z-buffer, which is why
  // the tests check both before releasing.
  IDirectDraw7* dd = nullptr;
  IDirect3D7* d3d = nullptr;
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* back = nullptr;
  IDirectDrawSurface7* left = nullptr;
  IDirectDrawSurface7* depth = nullptr;
  HWND window = nullptr;
};

// Creates the window, DirectDraw, the front and back buffers, Direct3D and then the optional
// z-buffer. It returns a value, so gtest's ASSERT macros cannot be used here; the EXPECT failures
// are picked up by the HasFailure check that each caller makes first.
Environment build(const Arrangement& a) {
  Environment e;
  e.window = makeWindow();
  e.dd = createDirectDraw();
  DWORD level =
      a.fullscreen ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) : DDSCL_NORMAL;
  EXPECT_EQ(e.dd->SetCooperativeLevel(e.window, level | DDSCL_FPUSETUP), DD_OK);
  // Filled by whichever branch runs, because the z-buffer further down must have the back buffer's
  // size: 640x480 or 800x600 in full screen, the window's client area otherwise.
  DWORD width = 0, height = 0;
  if (a.fullscreen) {
    width = a.stereo ? 800 : 640;
    height = a.stereo ? 600 : 480;
    EXPECT_EQ(e.dd->SetDisplayMode(width, height, 16, 0, 0), DD_OK);
    DDSURFACEDESC2 desc = fullscreenPrimaryDesc(a.stereo);
    EXPECT_EQ(e.dd->CreateSurface(&desc, &e.front, nullptr), DD_OK);
    DDSCAPS2 backCaps = capsOf(DDSCAPS_BACKBUFFER);
    EXPECT_EQ(e.front->GetAttachedSurface(&backCaps, &e.back), DD_OK);
    // GetAttachedSurface has already counted a reference, so this is a second one. The tests give
    // back only one of the two and still expect the front buffer's Release to return 0, since the
    // members of a flip chain end with its root.
    e.back->AddRef();
    if (a.stereo) {
      DDSCAPS2 leftCaps = capsOf(0, DDSCAPS2_STEREOSURFACELEFT);
      EXPECT_EQ(e.back->GetAttachedSurface(&leftCaps, &e.left), DD_OK);
      e.left->AddRef();
    }
  } else {
    RECT client = clientOnScreen(e.window);
    width = DWORD(client.right - client.left);
    height = DWORD(client.bottom - client.top);
    DDSURFACEDESC2 desc = windowedPrimaryDesc();
    EXPECT_EQ(e.dd->CreateSurface(&desc, &e.front, nullptr), DD_OK);
    IDirectDrawClipper* clipper = nullptr;
    EXPECT_EQ(e.dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    EXPECT_EQ(clipper->SetHWnd(0, e.window), DD_OK);
    EXPECT_EQ(e.front->SetClipper(clipper), DD_OK);
    // Creating the clipper counts one and SetClipper a second, so 1 is left here. That last
    // reference belongs to the primary, and the clipper goes when the primary does.
    EXPECT_EQ(clipper->Release(), 1u) << "the primary keeps the clipper";
    DDSURFACEDESC2 backDesc = offscreenDesc(width, height);
    EXPECT_EQ(e.dd->CreateSurface(&backDesc, &e.back, nullptr), DD_OK);
  }
  EXPECT_EQ(e.dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&e.d3d)), DD_OK);
  if (a.depth) {
    DDSURFACEDESC2 z = zbufferDesc(width, height, 16, DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(e.dd->CreateSurface(&z, &e.depth, nullptr), DD_OK);
    EXPECT_EQ(e.back->AddAttachedSurface(e.depth), DD_OK);
    // In stereo both eyes share one z-buffer, attached to the left surface as well as to the back
    // buffer.
    if (e.left) {
      EXPECT_EQ(e.left->AddAttachedSurface(e.depth), DD_OK);
    }
  }
  return e;
}

class ReferenceCounts : public DDrawTest, public ::testing::WithParamInterface<Arrangement> {};

TEST_P(ReferenceCounts, ReleasingEverythingInOrderEndsAtZero) {
  Environment e = build(GetParam());
  ASSERT_FALSE(HasFailure());
  // The chain was created in exclusive mode and must still count down to zero after the level has
  // gone back to normal. The other two tests release without this step.
  e.dd->SetCooperativeLevel(e.window, DDSCL_NORMAL);
  e.back->Release();
  if (e.left) e.left->Release();
  if (e.depth) e.depth->Release();
  EXPECT_EQ(e.front->Release(), 0u);
  e.d3d->Release();
  EXPECT_EQ(e.dd->Release(), 0u);
}

TEST_P(ReferenceCounts, ALeakedSurfaceShowsInDirectDrawsCount) {
  Environment e = build(GetParam());
  ASSERT_FALSE(HasFailure());
  e.back->Release();
  if (e.left) e.left->Release();
  if (e.depth) e.depth->Release();
  e.d3d->Release();
  // The primary is forgotten (and with it what it holds: its clipper, the z-buffer of its chain):
  // DirectDraw says so, and the primary stays usable until it is released.
  ULONG windowedLeak = 2, fullscreenLeak = GetParam().depth ? 2 : 1;
  // What is left is one reference for each object still alive. Windowed, that is the primary and
  // its clipper, 2 with or without depth, because the z-buffer went with the separate back buffer.
  // In full screen there is no clipper: the chain counts 1, and a z-buffer still attached to it
  // makes 2.
  EXPECT_EQ(e.dd->Release(), GetParam().fullscreen ? fullscreenLeak : windowedLeak);
  DDSURFACEDESC2 desc = blankDesc();
  EXPECT_EQ(e.front->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(e.front->Release(), 0u);
}

TEST_P(ReferenceCounts, TheDirect3DObjectHoldsDirectDraw) {
  Environment e = build(GetParam());
  ASSERT_FALSE(HasFailure());
  e.back->Release();
  if (e.left) e.left->Release();
  if (e.depth) e.depth->Release();
  e.front->Release();
  EXPECT_EQ(e.dd->Release(), 1u) << "the IDirect3D7 still holds its reference";
  EXPECT_EQ(e.d3d->Release(), 0u);
}

// The last argument turns each name into part of the test's name, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Arrangements, ReferenceCounts,
                         ::testing::Values(Arrangement{"windowed", false, false, false},
                                           Arrangement{"windowedWithDepth", false, false, true},
                                           Arrangement{"fullscreen", true, false, false},
                                           Arrangement{"fullscreenWithDepth", true, false, true},
                                           Arrangement{"stereo", true, true, false},
                                           Arrangement{"stereoWithDepth", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DDrawTest, AttachedSurfaceCountsAddAndGiveBackReferences) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  IDirectDrawSurface7* back = nullptr;
  IDirectDrawSurface7* z = nullptr;
  DDSURFACEDESC2 b = offscreenDesc(64, 32);
  DDSURFACEDESC2 zd = zbufferDesc(64, 32, 16, DDSCAPS_SYSTEMMEMORY);
  ASSERT_EQ(dd->CreateSurface(&b, &back, nullptr), DD_OK);
  ASSERT_EQ(dd->CreateSurface(&zd, &z, nullptr), DD_OK);
  EXPECT_EQ(back->AddAttachedSurface(z), DD_OK);
  EXPECT_EQ(back->AddAttachedSurface(z), DDERR_SURFACEALREADYATTACHED);
  // Creation, the one successful attachment and this AddRef make 3. The refused second attachment
  // must not have counted, or this would be 4.
  EXPECT_EQ(z->AddRef(), 3u);
  EXPECT_EQ(z->Release(), 2u);
  IDirectDrawSurface7* found = nullptr;
  DDSCAPS2 zcaps = capsOf(DDSCAPS_ZBUFFER);
  ASSERT_EQ(back->GetAttachedSurface(&zcaps, &found), DD_OK);
  EXPECT_EQ(found, z);
  EXPECT_EQ(found->Release(), 2u) << "GetAttachedSurface counted a reference";
  EXPECT_EQ(z->Release(), 1u) << "the back buffer still holds it";
  EXPECT_EQ(back->Release(), 0u);
  EXPECT_EQ(dd->Release(), 0u) << "the z-buffer died with the back buffer's reference";
}

TEST_F(DDrawTest, AChainMemberHeldPastItsRootAnswersAsADeadObject) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* back = nullptr;
  DDSURFACEDESC2 desc = fullscreenPrimaryDesc(false);
  ASSERT_EQ(dd->CreateSurface(&desc, &front, nullptr), DD_OK);
  DDSCAPS2 caps = capsOf(DDSCAPS_BACKBUFFER);
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  EXPECT_EQ(front->Release(), 0u);
  HDC dc = nullptr;
  // The caller's own reference to the back buffer does not keep the chain alive, but the pointer
  // must still answer calls with an error. Its later Release returns 0 and it holds nothing on
  // DirectDraw, whose count also ends at 0.
  EXPECT_EQ(back->GetDC(&dc), DDERR_INVALIDOBJECT);
  EXPECT_EQ(back->Release(), 0u);
  EXPECT_EQ(dd->Release(), 0u);
}

}  // namespace
}  // namespace kestrova::ddtest
