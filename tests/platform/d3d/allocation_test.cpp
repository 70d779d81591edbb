// A frame's drawing allocates nothing once the device has seen its largest draw: every heap
// allocation of the process is counted while the test draws.
#include "d3d_test_support.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The replacement pair allocates with malloc and frees with free, which the compiler cannot see
// through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace kestrova::d3dtest {
namespace {

class Allocation : public D3DTest {
 protected:
  // Draws a frame 100 times after a warm-up, counting allocations; with `textured`, through a
  // managed mipmap chain with every per-pixel step on (bilinear, blended levels, two stages,
  // colour key, alpha test, fog, blending).
  void drawFrames(bool textured);
};

TEST_F(Allocation, DrawingAFrameAllocatesNothing) {
  drawFrames(false);
}

TEST_F(Allocation, DrawingATexturedFrameAllocatesNothing) {
  drawFrames(true);
}

void Allocation::drawFrames(bool textured) {
  IDirectDrawSurface7* target = surface(320, 240, 16);
  attachDepth(target, 320, 240, 16);
  IDirect3DDevice7* dev = device(target);
  ASSERT_NE(dev, nullptr);
  if (textured) {
    DDSURFACEDESC2 d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_CKSRCBLT;
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    d.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    d.dwWidth = d.dwHeight = 32;
    d.ddckCKSrcBlt = {0x1234, 0x1234};
    IDirectDrawSurface7* chain = nullptr;
    ASSERT_EQ(dd->CreateSurface(&d, &chain, nullptr), DD_OK);
    surfaces.push_back(chain);
    ASSERT_EQ(dev->SetTexture(0, chain), D3D_OK);
    ASSERT_EQ(dev->SetTexture(1, chain), D3D_OK);
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> states[] = {
        {D3DTSS_MAGFILTER, D3DTFG_LINEAR},
        {D3DTSS_MINFILTER, D3DTFN_LINEAR},
        {D3DTSS_MIPFILTER, D3DTFP_LINEAR},
        {D3DTSS_ADDRESS, D3DTADDRESS_MIRROR}};
    for (DWORD s = 0; s < 2; ++s)
      for (const auto& [state, value] : states)
        ASSERT_EQ(dev->SetTextureStageState(s, state, value), D3D_OK);
    ASSERT_EQ(dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED), D3D_OK);
    const std::pair<D3DRENDERSTATETYPE, DWORD> renderStates[] = {
        {D3DRENDERSTATE_COLORKEYENABLE, TRUE},
        {D3DRENDERSTATE_ALPHATESTENABLE, TRUE},
        {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {D3DRENDERSTATE_ALPHAREF, 0x80},
        {D3DRENDERSTATE_FOGENABLE, TRUE},
        {D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_EXP},
        {D3DRENDERSTATE_ALPHABLENDENABLE, TRUE},
        {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA}};
    for (const auto& [state, value] : renderStates)
      ASSERT_EQ(dev->SetRenderState(state, value), D3D_OK);
  }
  D3DMATRIX proj = demoProjection(), view = identity();
  view._43 = 3;
  ASSERT_EQ(dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj), D3D_OK);
  D3DLIGHT7 l;
  std::memset(&l, 0, sizeof l);
  l.dltType = D3DLIGHT_DIRECTIONAL;
  l.dcvDiffuse = {1, 1, 1, 0};
  l.dvDirection = {1, -1, 1};
  ASSERT_EQ(dev->SetLight(0, &l), D3D_OK);
  ASSERT_EQ(dev->LightEnable(0, TRUE), D3D_OK);
  // A strip crossing the near plane (so the clipper works too) and a pre-transformed list.
  D3DVERTEX strip[8];
  for (int i = 0; i < 4; ++i) {
    strip[2 * i] = {-2.0f + i, -1, -4.0f + 3 * i, 0, 0, -1, 0, 0};
    strip[2 * i + 1] = {-2.0f + i, 1, -4.0f + 3 * i, 0, 0, -1, 0, 0};
  }
  D3DTLVERTEX list[3] = {tl(10, 10, 0xFFFF0000), tl(200, 20, 0xFF00FF00), tl(30, 200, 0xFF0000FF)};
  WORD indices[3] = {0, 1, 2};
  auto frame = [&] {
    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(dev->SetTransform(D3DTRANSFORMSTATE_VIEW, &view), D3D_OK);
    EXPECT_EQ(dev->BeginScene(), D3D_OK);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, strip, 8, 0), D3D_OK);
    EXPECT_EQ(
        dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, list, 3, indices, 3, 0),
        D3D_OK);
    EXPECT_EQ(dev->EndScene(), D3D_OK);
  };
  frame();  // warm-up: the fault registry learns the call names
  allocations = 0;
  counting = true;
  for (int i = 0; i < 100; ++i) frame();
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(countNot(target, 0x0000FF), 0) << "the frames drew something";
  EXPECT_EQ(dev->Release(), 0u);
}

}  // namespace
}  // namespace kestrova::d3dtest
