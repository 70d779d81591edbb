// Cooperative levels, display modes and the screen actions: what TestCooperativeLevel answers in
// each situation, which mode the screen shows, which surfaces are lost and how they come back.
#include "platform/ddraw/screen_actions.h"

#include "ddraw_test_support.h"

namespace kestrova::ddtest {
namespace {

// Plays something done to the screen from outside the DirectDraw calls. The mode arguments stay 0
// for the kinds that carry no mode, such as losing or regaining exclusive use.
void act(UserAction::Kind kind, int32_t w = 0, int32_t h = 0, int32_t bpp = 0) {
  UserAction a;
  a.kind = kind;
  a.w = w;
  a.h = h;
  a.bpp = bpp;
  ddraw::applyScreenAction(a);
}

constexpr DWORD kExclusive =
    DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE | DDSCL_FPUSETUP;
constexpr DWORD kNormal = DDSCL_NORMAL | DDSCL_FPUSETUP;

// Colour depth of the mode the screen shows now. It needs no cooperative level, so tests also call
// it on an object they have just created.
DWORD displayBits(IDirectDraw7* dd) {
  DDSURFACEDESC2 d = blankDesc();
  EXPECT_EQ(dd->GetDisplayMode(&d), DD_OK);
  return d.ddpfPixelFormat.dwRGBBitCount;
}

// The actions run in order once the cooperative level is set. An empty list asks for the answer
// with nothing having happened.
struct CoopCase {
  const char* name;
  bool exclusive;
  std::vector<UserAction::Kind> actions;
  HRESULT expected;
};

class CooperativeLevel : public DDrawTest, public ::testing::WithParamInterface<CoopCase> {};

TEST_P(CooperativeLevel, TestCooperativeLevelAnswers) {
  const CoopCase& c = GetParam();
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, c.exclusive ? kExclusive : kNormal), DD_OK);
  // Every kind gets the same mode, though it matters to DesktopMode. It differs from the 32-bit
  // desktop the test machine starts with, so a windowed object then finds itself in the wrong
  // mode.
  for (auto kind : c.actions) act(kind, 1024, 768, 16);
  EXPECT_EQ(dd->TestCooperativeLevel(), c.expected);
  dd->Release();
}

using K = UserAction::Kind;
// The same action gives different answers by level. After LoseExclusive the full-screen object has
// lost its own hold (DDERR_NOEXCLUSIVEMODE), while the windowed one sees somebody else holding the
// screen (DDERR_EXCLUSIVEMODEALREADYSET). A desktop change troubles only the windowed object.
INSTANTIATE_TEST_SUITE_P(
    Situations, CooperativeLevel,
    ::testing::Values(
        CoopCase{"windowed", false, {}, DD_OK}, CoopCase{"fullscreen", true, {}, DD_OK},
        CoopCase{"fullscreenLost", true, {K::LoseExclusive}, DDERR_NOEXCLUSIVEMODE},
        CoopCase{"fullscreenBack", true, {K::LoseExclusive, K::RegainExclusive}, DD_OK},
        CoopCase{"windowedOtherHolds", false, {K::LoseExclusive}, DDERR_EXCLUSIVEMODEALREADYSET},
        CoopCase{"windowedOtherGone", false, {K::LoseExclusive, K::RegainExclusive}, DD_OK},
        CoopCase{"windowedDesktopChanged", false, {K::DesktopMode}, DDERR_WRONGMODE},
        CoopCase{"fullscreenDesktopChanged", true, {K::DesktopMode}, DD_OK}),
    [](const auto& info) { return std::string(info.param.name); });

// Exclusive mode is shared between objects: while one holds it, another can neither take it nor
// pass TestCooperativeLevel, even for the same window. Releasing the holder is enough to free it,
// without first setting it back to normal.
TEST_F(DDrawTest, AWindowedObjectSeesAnotherOfOursHoldingExclusiveMode) {
  HWND window = makeWindow();
  IDirectDraw7* full = createDirectDraw();
  IDirectDraw7* windowed = createDirectDraw();
  ASSERT_EQ(windowed->SetCooperativeLevel(window, kNormal), DD_OK);
  ASSERT_EQ(full->SetCooperativeLevel(window, kExclusive), DD_OK);
  EXPECT_EQ(windowed->TestCooperativeLevel(), DDERR_EXCLUSIVEMODEALREADYSET);
  EXPECT_EQ(windowed->SetCooperativeLevel(window, kExclusive), DDERR_EXCLUSIVEMODEALREADYSET);
  full->Release();
  EXPECT_EQ(windowed->TestCooperativeLevel(), DD_OK);
  windowed->Release();
}

TEST_F(DDrawTest, CooperativeLevelFlagsAreChecked) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  // Exclusive needs full screen with it, normal excludes both, and exclusive needs a window.
  // DDSCL_FPUSETUP alone names no level. Only normal accepts a null window, which other tests rely
  // on to do without one.
  EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, kExclusive), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_FPUSETUP), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  dd->Release();
}

TEST_F(DDrawTest, DisplayModesNeedExclusiveModeAndAProfileMode) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, kNormal), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd->SetCooperativeLevel(window, kExclusive), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(1024, 768, 16, 0, 0), DDERR_INVALIDMODE);
  // The flag is part of the match: 640x480x16 is refused with DDSDM_STANDARDVGAMODE and accepted
  // without it a few lines below, while 320x200x8 is accepted with it.
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, DDSDM_STANDARDVGAMODE), DDERR_INVALIDMODE);
  EXPECT_EQ(dd->SetDisplayMode(320, 200, 8, 0, DDSDM_STANDARDVGAMODE), DD_OK);
  EXPECT_EQ(displayBits(dd), 8u);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  EXPECT_EQ(displayBits(dd), 16u);
  // Leaving exclusive mode brings the desktop back.
  ASSERT_EQ(dd->SetCooperativeLevel(window, kNormal), DD_OK);
  EXPECT_EQ(displayBits(dd), 32u);
  auto events = displayModeEvents();
  // One event for each change that took effect: 320x200x8, 640x480x16 and the return to the
  // 800x600x32 desktop. The three refused SetDisplayMode calls must leave none.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["width"], 320);
  EXPECT_EQ(events[1]["bpp"], 16);
  EXPECT_EQ(events[2]["width"], 800);
  EXPECT_EQ(events[2]["bpp"], 32);
  ASSERT_FALSE(host.displays.empty());
  EXPECT_FALSE(host.displays.back().exclusive);
  EXPECT_EQ(host.displays.back().width, 800u);
  dd->Release();
}

TEST_F(DDrawTest, ReleasingTheExclusiveObjectRestoresTheDesktop) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, kExclusive), DD_OK);
  ASSERT_FALSE(host.displays.empty());
  EXPECT_TRUE(host.displays.back().exclusive);
  EXPECT_EQ(host.displays.back().window, reinterpret_cast<uintptr_t>(window));
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  // Released while still exclusive and in 640x480x16, so Release itself has to put the desktop
  // back. A second object reads the mode afterwards, as the first is gone.
  EXPECT_EQ(dd->Release(), 0u);
  IDirectDraw7* other = createDirectDraw();
  EXPECT_EQ(displayBits(other), 32u);
  EXPECT_FALSE(host.displays.back().exclusive);
  other->Release();
}

TEST_F(DDrawTest, AnEightBitDesktopGivesAPalettisedPrimary) {
  Profile p = smallProfile();
  p.desktop = mode(640, 480, 8);
  // The machine is replaced before the object is created, so that DirectDraw starts on the new
  // desktop. The primary's description names no size or depth of its own here; both are expected
  // to come from that desktop.
  useMachine(p);
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, kNormal), DD_OK);
  EXPECT_EQ(displayBits(dd), 8u);
  IDirectDrawSurface7* primary = nullptr;
  DDSURFACEDESC2 desc = windowedPrimaryDesc();
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  DDSURFACEDESC2 got = blankDesc();
  ASSERT_EQ(primary->GetSurfaceDesc(&got), DD_OK);
  EXPECT_EQ(got.dwWidth, 640u);
  EXPECT_EQ(got.ddpfPixelFormat.dwRGBBitCount, 8u);
  EXPECT_TRUE(got.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8);
  primary->Release();
  dd->Release();
}

TEST_F(DDrawTest, LostFullScreenSurfacesComeBackAfterTheScreenReturns) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, kExclusive), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
  IDirectDrawSurface7* front = nullptr;
  IDirectDrawSurface7* back = nullptr;
  DDSURFACEDESC2 desc = fullscreenPrimaryDesc(false);
  ASSERT_EQ(dd->CreateSurface(&desc, &front, nullptr), DD_OK);
  DDSCAPS2 caps = capsOf(DDSCAPS_BACKBUFFER);
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);

  act(K::LoseExclusive);
  HDC dc = nullptr;
  // From here on the surfaces are lost, and drawing, flipping and IsLost all say so. Getting them
  // back takes two steps in order: the screen must return, then RestoreAllSurfaces must run.
  // Neither alone is enough, as the next checks show.
  EXPECT_EQ(back->GetDC(&dc), DDERR_SURFACELOST);
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(dd->RestoreAllSurfaces(), DDERR_NOEXCLUSIVEMODE) << "the screen is not ours yet";

  act(K::RegainExclusive);
  EXPECT_EQ(dd->TestCooperativeLevel(), DD_OK);
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST) << "still lost until restored";
  EXPECT_EQ(dd->RestoreAllSurfaces(), DD_OK);
  EXPECT_EQ(back->IsLost(), DD_OK);
  EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // Four flips were tried and two succeeded, the first and the last. The two refused with
  // DDERR_SURFACELOST must not have reached the host as frames.
  EXPECT_EQ(host.frames.size(), 2u);
  back->Release();
  front->Release();
  dd->Release();
}

TEST_F(DDrawTest, ADesktopModeChangeLosesWindowedSurfacesForGood) {
  HWND window = makeWindow();
  IDirectDraw7* dd = createDirectDraw();
  ASSERT_EQ(dd->SetCooperativeLevel(window, kNormal), DD_OK);
  IDirectDrawSurface7* primary = nullptr;
  IDirectDrawSurface7* back = nullptr;
  IDirectDrawSurface7* sysZ = nullptr;
  DDSURFACEDESC2 p = windowedPrimaryDesc();
  DDSURFACEDESC2 b = offscreenDesc(100, 100);
  DDSURFACEDESC2 z = zbufferDesc(100, 100, 16, DDSCAPS_SYSTEMMEMORY);
  ASSERT_EQ(dd->CreateSurface(&p, &primary, nullptr), DD_OK);
  ASSERT_EQ(dd->CreateSurface(&b, &back, nullptr), DD_OK);
  ASSERT_EQ(dd->CreateSurface(&z, &sysZ, nullptr), DD_OK);

  act(K::DesktopMode, 1024, 768, 16);
  auto events = displayModeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["width"], 1024);
  EXPECT_EQ(events[0]["bpp"], 16);
  EXPECT_EQ(dd->TestCooperativeLevel(), DDERR_WRONGMODE);
  RECT dest = clientOnScreen(window);
  EXPECT_EQ(primary->Blt(&dest, back, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(sysZ->IsLost(), DD_OK) << "system memory is not lost";
  // Unlike the full-screen case, nothing brings these surfaces back while the desktop stays in the
  // other mode. The object keeps answering DDERR_WRONGMODE, so a program has to release it all and
  // create a new one, as the end of the test does.
  EXPECT_EQ(dd->RestoreAllSurfaces(), DDERR_WRONGMODE);
  EXPECT_EQ(displayBits(dd), 16u);

  sysZ->Release();
  back->Release();
  primary->Release();
  // Lost surfaces still count like live ones: once they are released, the object must end at 0.
  EXPECT_EQ(dd->Release(), 0u);
  // A new DirectDraw object works in the new mode.
  IDirectDraw7* again = createDirectDraw();
  ASSERT_EQ(again->SetCooperativeLevel(window, kNormal), DD_OK);
  EXPECT_EQ(again->TestCooperativeLevel(), DD_OK);
  again->Release();
}

TEST_F(DDrawTest, AMachineResetBringsTheNewProfilesDesktop) {
  IDirectDraw7* dd = createDirectDraw();
  EXPECT_EQ(displayBits(dd), 32u);
  dd->Release();
  Profile p = smallProfile();
  p.desktop = mode(640, 480, 16);
  useMachine(p);
  dd = createDirectDraw();
  EXPECT_EQ(displayBits(dd), 16u);
  dd->Release();
}

TEST_F(DDrawTest, ABadDesktopModeIsRefusedWithANote) {
  act(K::DesktopMode, 800, 600, 12);
  // 12 bits a pixel is not accepted, so nothing changes: no event is logged, one note records the
  // refusal, and the desktop is still at 32 bits for the object created next.
  EXPECT_TRUE(displayModeEvents().empty());
  EXPECT_EQ(machine().log.noteIds(), std::vector<std::string>{"desktop_mode_refused"});
  IDirectDraw7* dd = createDirectDraw();
  EXPECT_EQ(displayBits(dd), 32u);
  dd->Release();
}

}  // namespace
}  // namespace kestrova::ddtest
