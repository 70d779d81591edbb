// IDirect3DDevice7 state and call order: defaults, scenes, viewports, transforms, lights, render
// states, render targets, clears, lost surfaces and injected faults.
#include "d3d_test_support.h"

#include "platform/ddraw/screen_actions.h"

namespace kestrova::d3dtest {
namespace {

// Checks the device call by call against a 64 x 48, 32-bit target that has no depth surface, using
// the software RGB device. Most tests set something, read it back, then pass bad arguments and
// check the error code. Tests that need a depth surface at creation or a target in video memory
// make a second device and release it themselves. The fixture's device goes before the base
// teardown, and its count must then be zero, so a test may not leave a reference on it.
class Device : public D3DTest {
 protected:
  void SetUp() override {
    // The base opens DirectDraw and Direct3D, which the next two lines use.
    D3DTest::SetUp();
    target = surface(64, 48, 32);
    dev = device(target);
    ASSERT_NE(dev, nullptr);
  }
  void TearDown() override {
    // Null when SetUp stopped early. The device holds a reference to its target, so it is released
    // before the base lets the surfaces go.
    if (dev) {
      EXPECT_EQ(dev->Release(), 0u);
    }
    D3DTest::TearDown();
  }
  IDirectDrawSurface7* target = nullptr;
  IDirect3DDevice7* dev = nullptr;
};

TEST_F(Device, StartsWithTheDocumentedRenderStates) {
  // Floating-point states travel as raw bits in a DWORD: 0x3F800000 for the fog end is 1.0f.
  const std::pair<D3DRENDERSTATETYPE, DWORD> defaults[] = {
      {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
      {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
      {D3DRENDERSTATE_LIGHTING, TRUE},
      {D3DRENDERSTATE_AMBIENT, 0},
      {D3DRENDERSTATE_SPECULARENABLE, FALSE},
      {D3DRENDERSTATE_DITHERENABLE, FALSE},
      {D3DRENDERSTATE_CLIPPING, TRUE},
      {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},  // no depth surface at creation
      {D3DRENDERSTATE_ZWRITEENABLE, TRUE},
      {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRENDERSTATE_ALPHABLENDENABLE, FALSE},
      {D3DRENDERSTATE_COLORVERTEX, TRUE},
      {D3DRENDERSTATE_LOCALVIEWER, TRUE},
      {D3DRENDERSTATE_NORMALIZENORMALS, FALSE},
      {D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRENDERSTATE_FOGEND, 0x3F800000},
  };
  for (const auto& [state, value] : defaults) {
    // A value none of the defaults has, so a call that reports success without writing is caught.
    DWORD v = 0xDEADBEEF;
    ASSERT_EQ(dev->GetRenderState(state, &v), D3D_OK) << state;
    EXPECT_EQ(v, value) << "render state " << state;
  }
  D3DMATRIX m;
  ASSERT_EQ(dev->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &m), D3D_OK);
  const D3DMATRIX id = identity();
  EXPECT_EQ(std::memcmp(&m, &id, sizeof m), 0);
  D3DVIEWPORT7 vp;
  ASSERT_EQ(dev->GetViewport(&vp), D3D_OK);
  // The initial viewport covers the whole 64 x 48 target.
  EXPECT_EQ(vp.dwWidth, 64u);
  EXPECT_EQ(vp.dwHeight, 48u);
  EXPECT_EQ(vp.dvMaxZ, 1.0f);
}

TEST_F(Device, ZEnableStartsOnWithADepthSurface) {
  // The depth surface must be attached before the device is created, because creation picks the
  // starting value of ZENABLE; the fixture's own device was made without one.
  IDirectDrawSurface7* t = surface(16, 16, 16);
  attachDepth(t, 16, 16, 16);
  IDirect3DDevice7* d = device(t);
  DWORD v = 0;
  ASSERT_EQ(d->GetRenderState(D3DRENDERSTATE_ZENABLE, &v), D3D_OK);
  EXPECT_EQ(v, DWORD(D3DZB_TRUE));
  EXPECT_EQ(d->Release(), 0u);
}

TEST_F(Device, RenderStatesAreValidated) {
  EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
  DWORD v = 0;
  ASSERT_EQ(dev->GetRenderState(D3DRENDERSTATE_CULLMODE, &v), D3D_OK);
  EXPECT_EQ(v, DWORD(D3DCULL_NONE));
  // Cull modes run from 1 to 3 and comparison functions start at 1, so 7 and 0 are both out of
  // range for states that do exist. The two calls after these use state numbers that do not exist.
  EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATE_CULLMODE, 7), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATE_ZFUNC, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetRenderState(static_cast<D3DRENDERSTATETYPE>(200), 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->GetRenderState(static_cast<D3DRENDERSTATETYPE>(5000), &v), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->GetRenderState(D3DRENDERSTATE_CULLMODE, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Device, StatesItDoesNotApplyAreKeptWithOneNote) {
  EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE), D3D_OK);  // the default: silent
  EXPECT_EQ(machine().log.count("note"), 0u);
  EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATE_STENCILENABLE, TRUE), D3D_OK);
  // Repeats the same call on purpose: the log must still hold a single note.
  EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATE_STENCILENABLE, TRUE), D3D_OK);
  EXPECT_EQ(machine().log.noteIds(), std::vector<std::string>{"render_state_not_applied"});
  DWORD v = 0;
  ASSERT_EQ(dev->GetRenderState(D3DRENDERSTATE_STENCILENABLE, &v), D3D_OK);
  // The value reads back as set even though it has no effect on drawing.
  EXPECT_EQ(v, DWORD(TRUE));
}

TEST_F(Device, ScenesMustNestProperly) {
  D3DTLVERTEX v[3] = {tl(0, 0, 0xFFFFFFFF), tl(10, 0, 0xFFFFFFFF), tl(0, 10, 0xFFFFFFFF)};
  EXPECT_EQ(dev->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0),
            D3DERR_SCENE_NOT_IN_SCENE);
  EXPECT_EQ(dev->BeginScene(), D3D_OK);
  // The refused call leaves the first scene open, as the successful draw after it shows.
  EXPECT_EQ(dev->BeginScene(), D3DERR_SCENE_IN_SCENE);
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), D3D_OK);
  EXPECT_EQ(dev->EndScene(), D3D_OK);
  EXPECT_EQ(dev->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  // Pins the constants to their numbers, which the comparisons by name above could not do.
  EXPECT_EQ(D3DERR_SCENE_IN_SCENE, static_cast<HRESULT>(0x887602F8u));
  EXPECT_EQ(D3DERR_SCENE_NOT_IN_SCENE, static_cast<HRESULT>(0x887602F9u));
}

TEST_F(Device, DrawCallsRefuseBadArguments) {
  D3DTLVERTEX v[3] = {tl(0, 0, 0xFFFFFFFF), tl(10, 0, 0xFFFFFFFF), tl(0, 10, 0xFFFFFFFF)};
  // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
  WORD bad[3] = {0, 1, 3};
  // Without an open scene the draws would answer D3DERR_SCENE_NOT_IN_SCENE and their arguments
  // would go untested.
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  EXPECT_EQ(dev->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(9), D3DFVF_TLVERTEX, v, 3, 0),
            D3DERR_INVALIDPRIMITIVETYPE);
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZB2, v, 3, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, nullptr, 3, 0),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, bad, 3, 0),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, nullptr, 3, 0),
            DDERR_INVALIDPARAMS);
  // Drawing no vertices is a success that does nothing, not an error.
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 0, 0), D3D_OK);
  EXPECT_EQ(dev->EndScene(), D3D_OK);
  // The vertices are white, so any pixel a refused draw had touched would differ from the black
  // the target starts with.
  EXPECT_EQ(countNot(target, 0), 0) << "refused draws drew nothing";
}

TEST_F(Device, ViewportsMustLieInsideTheTarget) {
  D3DVIEWPORT7 ok{8, 4, 32, 16, 0.0f, 1.0f};
  EXPECT_EQ(dev->SetViewport(&ok), D3D_OK);
  D3DVIEWPORT7 got{};
  ASSERT_EQ(dev->GetViewport(&got), D3D_OK);
  EXPECT_EQ(std::memcmp(&got, &ok, sizeof ok), 0);
  // In order: one pixel too wide, past the right edge (40 + 32 = 72 > 64), zero width, a minimum
  // depth below 0 and a maximum depth above 1.
  const D3DVIEWPORT7 bad[] = {
      {0, 0, 65, 48, 0.0f, 1.0f},  {40, 0, 32, 48, 0.0f, 1.0f}, {0, 0, 0, 48, 0.0f, 1.0f},
      {0, 0, 64, 48, -0.5f, 1.0f}, {0, 0, 64, 48, 0.0f, 1.5f},
  };
  for (D3DVIEWPORT7 v : bad) EXPECT_EQ(dev->SetViewport(&v), DDERR_INVALIDPARAMS) << v.dwX;
  EXPECT_EQ(dev->SetViewport(nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(dev->GetViewport(&got), D3D_OK);
  // 8 is the x of the accepted viewport, which must survive all the refusals.
  EXPECT_EQ(got.dwX, 8u) << "refused viewports change nothing";
}

TEST_F(Device, TransformsAreKeptAndMultiplied) {
  D3DMATRIX t = identity();
  t._41 = 3;
  ASSERT_EQ(dev->SetTransform(D3DTRANSFORMSTATE_VIEW, &t), D3D_OK);
  D3DMATRIX s = identity();
  s._11 = 2;
  ASSERT_EQ(dev->MultiplyTransform(D3DTRANSFORMSTATE_VIEW, &s), D3D_OK);
  D3DMATRIX got;
  ASSERT_EQ(dev->GetTransform(D3DTRANSFORMSTATE_VIEW, &got), D3D_OK);
  // s * t: scale x by 2, then move by 3.
  EXPECT_EQ(got._11, 2.0f);
  // Tells the two orders apart: t * s would scale the offset as well and give 6.
  EXPECT_EQ(got._41, 3.0f);
  EXPECT_EQ(dev->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(9), &t), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetTransform(D3DTRANSFORMSTATE_WORLD, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Device, LightsAndMaterials) {
  D3DLIGHT7 light;
  std::memset(&light, 0, sizeof light);
  light.dltType = D3DLIGHT_DIRECTIONAL;
  light.dcvDiffuse.r = 1;
  light.dvDirection = {1, -1, 1};
  ASSERT_EQ(dev->SetLight(0, &light), D3D_OK);
  D3DLIGHT7 got;
  ASSERT_EQ(dev->GetLight(0, &got), D3D_OK);
  EXPECT_EQ(std::memcmp(&got, &light, sizeof got), 0);
  // Starts as TRUE so that the FALSE expected below can only come from the call. Setting a light
  // does not switch it on.
  BOOL on = TRUE;
  ASSERT_EQ(dev->GetLightEnable(0, &on), D3D_OK);
  EXPECT_FALSE(on);
  ASSERT_EQ(dev->LightEnable(0, TRUE), D3D_OK);
  ASSERT_EQ(dev->GetLightEnable(0, &on), D3D_OK);
  EXPECT_TRUE(on);
  EXPECT_EQ(dev->GetLight(1, &got), DDERR_INVALIDPARAMS);  // never set
  // Enabling a light that was never set makes it the default white directional light.
  ASSERT_EQ(dev->LightEnable(1, TRUE), D3D_OK);
  ASSERT_EQ(dev->GetLight(1, &got), D3D_OK);
  EXPECT_EQ(got.dltType, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(got.dvDirection.z, 1.0f);
  light.dltType = static_cast<D3DLIGHTTYPE>(7);
  EXPECT_EQ(dev->SetLight(0, &light), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetLight(0, nullptr), DDERR_INVALIDPARAMS);
  // At most eight lights are on at once.
  for (DWORD i = 2; i < 8; ++i) EXPECT_EQ(dev->LightEnable(i, TRUE), D3D_OK) << i;
  // Lights 0 and 1 are on already and the loop adds 2 to 7, which makes eight; this would be the
  // ninth.
  EXPECT_EQ(dev->LightEnable(8, TRUE), DDERR_INVALIDPARAMS);

  D3DMATERIAL7 m;
  std::memset(&m, 0, sizeof m);
  m.dcvDiffuse.g = 0.5f;
  ASSERT_EQ(dev->SetMaterial(&m), D3D_OK);
  D3DMATERIAL7 mg;
  ASSERT_EQ(dev->GetMaterial(&mg), D3D_OK);
  EXPECT_EQ(mg.dcvDiffuse.g, 0.5f);
  EXPECT_EQ(dev->SetMaterial(nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Device, ClearFillsTheViewportOrTheGivenRectangles) {
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000FF, 0.0f, 0), D3D_OK);
  EXPECT_EQ(countNot(target, 0x0000FF), 0);
  D3DRECT rects[2] = {{2, 3, 6, 5}, {60, 40, 100, 100}};
  ASSERT_EQ(dev->Clear(2, rects, D3DCLEAR_TARGET, 0x00FF0000, 0.0f, 0), D3D_OK);
  // The first rectangle covers 4 x 2 = 8 pixels. The second is cut to x 60..63 and y 40..47, 4 x 8
  // = 32, so 40 pixels are red.
  EXPECT_EQ(countNot(target, 0x0000FF), 4 * 2 + 4 * 8);  // the second one clipped to the target
  EXPECT_EQ(pixel(target, 2, 3), 0xFF0000u);
  // The right edge is exclusive: x = 5 is the last red column.
  EXPECT_EQ(pixel(target, 6, 3), 0x0000FFu);
  // A smaller viewport limits the clear.
  D3DVIEWPORT7 vp{0, 0, 10, 10, 0.0f, 1.0f};
  ASSERT_EQ(dev->SetViewport(&vp), D3D_OK);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 0.0f, 0), D3D_OK);
  EXPECT_EQ(pixel(target, 9, 9), 0u);
  // The 10 x 10 viewport ends at x = 9, so this pixel keeps the earlier blue.
  EXPECT_EQ(pixel(target, 10, 9), 0x0000FFu);

  // The target has neither a depth nor a stencil buffer here. The last two calls fail on their
  // arguments instead: no flags at all, and a count of one without rectangles.
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_ZBUFFER_NOTPRESENT);
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_STENCILBUFFER_NOTPRESENT);
  EXPECT_EQ(dev->Clear(0, nullptr, 0, 0, 1.0f, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), DDERR_INVALIDPARAMS);
}

TEST_F(Device, SetRenderTargetPicksUpANewlyAttachedDepthSurface) {
  attachDepth(target, 64, 48, 16);
  // Setting the same target again is what makes the device notice the new depth surface; the clear
  // with D3DCLEAR_ZBUFFER then succeeds.
  ASSERT_EQ(dev->SetRenderTarget(target, 0), D3D_OK);
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  // Moving to another target moves the reference.
  IDirectDrawSurface7* other = surface(32, 32, 32);
  ASSERT_EQ(dev->SetRenderTarget(other, 0), D3D_OK);
  // AddRef returns the new count: the fixture's reference, the device's and this one make 3. The
  // old target gives 2 below because the device has let it go.
  EXPECT_EQ(other->AddRef(), 3u);
  other->Release();
  EXPECT_EQ(target->AddRef(), 2u);
  target->Release();
  D3DVIEWPORT7 vp;
  ASSERT_EQ(dev->GetViewport(&vp), D3D_OK);
  EXPECT_EQ(vp.dwWidth, 32u) << "the old viewport did not fit the new target";
  // Created without DDSCAPS_3DDEVICE, so it cannot be a render target. The fixture still tracks
  // and releases it.
  EXPECT_EQ(dev->SetRenderTarget(surface(8, 8, 32, 0), 0), DDERR_INVALIDCAPS);
  EXPECT_EQ(dev->SetRenderTarget(nullptr, 0), DDERR_INVALIDPARAMS);
}

TEST_F(Device, ALostTargetAnswersSurfaceLost) {
  // Placed in video memory because the change of display mode below makes such a surface lost.
  IDirectDrawSurface7* video = surface(16, 16, 32, DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
  IDirect3DDevice7* d = device(video);
  ASSERT_NE(d, nullptr);
  // The desktop goes from the profile's 1024 x 768 at 32 bits to 800 x 600 at 16.
  UserAction change;
  change.kind = UserAction::Kind::DesktopMode;
  change.w = 800;
  change.h = 600;
  change.bpp = 16;
  ddraw::applyScreenAction(change);
  ASSERT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(d->BeginScene(), DDERR_SURFACELOST);
  EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), DDERR_SURFACELOST);
  D3DTLVERTEX v[3] = {tl(0, 0, 0xFFFFFFFF), tl(10, 0, 0xFFFFFFFF), tl(0, 10, 0xFFFFFFFF)};
  EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0),
            D3DERR_SCENE_NOT_IN_SCENE)
      << "the failed BeginScene began nothing";
  // A lost target does not stop the device from being released completely.
  EXPECT_EQ(d->Release(), 0u);
}

TEST_F(Device, InjectedFaultsNameTheDevice) {
  // This rule matches the fixture's device and fires once, so the second BeginScene succeeds. The
  // rule after it names another device and leaves Clear alone.
  machine().faults.add({"IDirect3DDevice7::BeginScene", E_FAIL, "RGB Emulation", 0, 1});
  machine().faults.add({"IDirect3DDevice7::Clear", E_FAIL, "Direct3D HAL", 0, 0});
  EXPECT_EQ(dev->BeginScene(), E_FAIL);
  EXPECT_EQ(dev->EndScene(), D3DERR_SCENE_NOT_IN_SCENE) << "the failed call had no effect";
  EXPECT_EQ(dev->BeginScene(), D3D_OK);
  EXPECT_EQ(dev->EndScene(), D3D_OK);
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF, 0.0f, 0), D3D_OK)
      << "another device's rule";
  // The call that was made to fail counts too.
  EXPECT_EQ(machine().faults.callCount("IDirect3DDevice7::BeginScene"), 2u);
}

// The six texture formats, in order, each a format a texture surface can be made in; the callback
// stops the enumeration by answering D3DENUMRET_CANCEL.
TEST_F(Device, EnumTextureFormatsListsTheTextureFormats) {
  struct Seen {
    std::vector<DDPIXELFORMAT> formats;
    // More than the six formats there are, so by default the callback does not stop the
    // enumeration.
    size_t stopAfter = 100;
  };
  // Captures nothing, so that it converts to the plain function pointer the API takes; its state
  // comes in through the context pointer.
  auto callback = [](LPDDPIXELFORMAT pf, LPVOID context) -> HRESULT {
    auto* seen = static_cast<Seen*>(context);
    seen->formats.push_back(*pf);
    return seen->formats.size() >= seen->stopAfter ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
  };
  Seen all;
  ASSERT_EQ(dev->EnumTextureFormats(callback, &all), D3D_OK);
  struct Expected {
    DWORD bits, r, g, b, a;
  } expected[] = {
      {16, 0xF800, 0x07E0, 0x001F, 0},       {16, 0x7C00, 0x03E0, 0x001F, 0},
      {16, 0x7C00, 0x03E0, 0x001F, 0x8000},  {16, 0x0F00, 0x00F0, 0x000F, 0xF000},
      {32, 0xFF0000, 0x00FF00, 0x0000FF, 0}, {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
  };
  // Has to stop the test on a mismatch, since the loop indexes `expected` by the number of formats
  // seen.
  ASSERT_EQ(all.formats.size(), std::size(expected));
  for (size_t i = 0; i < all.formats.size(); ++i) {
    const DDPIXELFORMAT& pf = all.formats[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(pf.dwSize, sizeof(DDPIXELFORMAT));
    // The alpha flag is expected exactly when the format has an alpha mask: set for 0x8000, absent
    // for 0.
    EXPECT_EQ(pf.dwFlags, DWORD(DDPF_RGB | (expected[i].a ? DDPF_ALPHAPIXELS : 0)));
    EXPECT_EQ(pf.dwRGBBitCount, expected[i].bits);
    EXPECT_EQ(pf.dwRBitMask, expected[i].r);
    EXPECT_EQ(pf.dwGBitMask, expected[i].g);
    EXPECT_EQ(pf.dwBBitMask, expected[i].b);
    EXPECT_EQ(pf.dwRGBAlphaBitMask, expected[i].a);
    DDSURFACEDESC2 d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    d.dwWidth = d.dwHeight = 8;
    // The enumerated format goes back unchanged, which proves that it can be used and is not just
    // listed.
    d.ddpfPixelFormat = pf;
    IDirectDrawSurface7* t = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &t, nullptr), DD_OK);
    // Released at once, because this surface is not in the fixture's list and would keep
    // DirectDraw alive at teardown.
    if (t) t->Release();
  }
  Seen two;
  two.stopAfter = 2;
  ASSERT_EQ(dev->EnumTextureFormats(callback, &two), D3D_OK);
  // The callback is not called again after it cancels, and the enumeration still returns D3D_OK.
  EXPECT_EQ(two.formats.size(), 2u);
  EXPECT_EQ(dev->EnumTextureFormats(nullptr, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Device, UnimplementedCallsSaySo) {
  DWORD handle = 0;
  EXPECT_EQ(dev->CreateStateBlock(D3DSBT_ALL, &handle), DDERR_UNSUPPORTED);
  EXPECT_EQ(dev->SetClipPlane(0, nullptr), DDERR_UNSUPPORTED);
  // Two different calls leave two notes, though the notes share one id.
  EXPECT_EQ(machine().log.noteIds(),
            (std::vector<std::string>{"not_implemented", "not_implemented"}));
  EXPECT_EQ(dev->SetTexture(0, nullptr), D3D_OK);  // no texture is what every stage has
  // A non-null marker that is never dereferenced: the null checked below must have been written by
  // GetTexture.
  IDirectDrawSurface7* tex = reinterpret_cast<IDirectDrawSurface7*>(1);
  EXPECT_EQ(dev->GetTexture(0, &tex), D3D_OK);
  EXPECT_EQ(tex, nullptr);
}

}  // namespace
}  // namespace kestrova::d3dtest
