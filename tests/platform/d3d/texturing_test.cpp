// Texturing through the device, on small scenes whose pixels are worked out by hand: where texels
// land, a checkerboard's edge, the address modes at the borders, bilinear values between texels,
// magnification against minification, perspective-correct coordinates, the stage operations and
// their arguments, the coordinate sets the stages read, coordinates cut by the clipper, and the
// device's answers (SetTexture, the stage states, ValidateDevice, the caps).
#include <cmath>
#include <limits>
#include <random>

#include "d3d_test_support.h"
#include "platform/ddraw/screen_actions.h"

namespace kestrova::d3dtest {
namespace {

class Texturing : public D3DTest {
 protected:
  void SetUp() override {
    D3DTest::SetUp();
    target = surface(8, 8, 32, DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY);
    dev = device(target);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
  }
  void TearDown() override {
    if (dev) {
      EXPECT_EQ(dev->Release(), 0u);
    }
    D3DTest::TearDown();
  }
  // A w x h A8R8G8B8 texture holding `argb` row by row; kept until the end of the test.
  IDirectDrawSurface7* texture(DWORD w, DWORD h, const std::vector<uint32_t>& argb,
                               DWORD caps = DDSCAPS_SYSTEMMEMORY) {
    DDSURFACEDESC2 d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | caps;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
    d.ddpfPixelFormat.dwRGBBitCount = 32;
    d.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    d.ddpfPixelFormat.dwGBitMask = 0xFF00;
    d.ddpfPixelFormat.dwBBitMask = 0xFF;
    d.ddpfPixelFormat.dwRGBAlphaBitMask = 0xFF000000;
    IDirectDrawSurface7* t = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &t, nullptr), DD_OK);
    if (!t) return nullptr;
    surfaces.push_back(t);
    DDSURFACEDESC2 lock;
    std::memset(&lock, 0, sizeof lock);
    lock.dwSize = sizeof lock;
    EXPECT_EQ(t->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(lock.lpSurface) + y * lock.lPitch, &argb[y * w], 4 * w);
    t->Unlock(nullptr);
    return t;
  }
  // A pre-transformed quad over pixels x0 .. x1-1, y0 .. y1-1 (edges on pixel boundaries, where
  // Direct3D's pixel centres put them) with texture coordinates u0..u1, v0..v1.
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
            D3DCOLOR diffuse = 0xFFFFFFFF, float rhwLeft = 1, float rhwRight = 1) {
    D3DTLVERTEX q[4] = {tl(x0 - 0.5f, y0 - 0.5f, diffuse, 0.5f, rhwLeft),
                        tl(x1 - 0.5f, y0 - 0.5f, diffuse, 0.5f, rhwRight),
                        tl(x0 - 0.5f, y1 - 0.5f, diffuse, 0.5f, rhwLeft),
                        tl(x1 - 0.5f, y1 - 0.5f, diffuse, 0.5f, rhwRight)};
    q[0].tu = q[2].tu = u0;
    q[1].tu = q[3].tu = u1;
    q[0].tv = q[1].tv = v0;
    q[2].tv = q[3].tv = v1;
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q, 4, 0), D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
  }
  std::vector<uint32_t> row(int y, int n = 8) {
    std::vector<uint32_t> out;
    for (int x = 0; x < n; ++x) out.push_back(pixel(target, x, y));
    return out;
  }
  void stage(DWORD s, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    ASSERT_EQ(dev->SetTextureStageState(s, state, value), D3D_OK);
  }

  IDirectDrawSurface7* target = nullptr;
  IDirect3DDevice7* dev = nullptr;
};

// A 4 x 4 texture over a 4 x 4 pixel quad: every pixel centre is a texel centre, so each pixel
// shows its texel exactly (modulated by white).
TEST_F(Texturing, EachPixelShowsTheTexelWhoseCentreItSits) {
  std::vector<uint32_t> texels;
  for (uint32_t i = 0; i < 16; ++i) texels.push_back(0xFF000000u | (i * 16) << 16 | (255 - i * 16));
  ASSERT_EQ(dev->SetTexture(0, texture(4, 4, texels)), D3D_OK);
  quad(2, 3, 6, 7, 0, 0, 1, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
      EXPECT_EQ(pixel(target, x, y), inside ? texels[(y - 3) * 4 + (x - 2)] & 0xFFFFFF : 0u)
          << x << "," << y;
    }
}

// A 2 x 2 checkerboard over 8 x 8 pixels: the texel edge falls between pixels 3 and 4 both ways;
// a point at a texel's place takes that texel.
TEST_F(Texturing, ACheckerboardsEdgesFallBetweenPixels) {
  const uint32_t w = 0xFFFFFFFF, k = 0xFF000000;
  ASSERT_EQ(dev->SetTexture(0, texture(2, 2, {w, k, k, w})), D3D_OK);
  quad(0, 0, 8, 8, 0, 0, 1, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(pixel(target, x, y), ((x < 4) == (y < 4)) ? 0xFFFFFFu : 0u) << x << "," << y;

  D3DTLVERTEX p = tl(1, 6, 0xFFFFFFFF);
  p.tu = 0.25f;
  p.tv = 0.75f;  // texel (0, 1): black
  D3DTLVERTEX q = tl(6, 6, 0xFFFFFFFF);
  q.tu = 0.75f;
  q.tv = 0.75f;  // texel (1, 1): white
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 0.0f, 0), D3D_OK);
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  D3DTLVERTEX points[2] = {p, q};
  ASSERT_EQ(dev->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_TLVERTEX, points, 2, 0), D3D_OK);
  ASSERT_EQ(dev->EndScene(), D3D_OK);
  EXPECT_EQ(pixel(target, 1, 6), 0u);
  EXPECT_EQ(pixel(target, 6, 6), 0xFFFFFFu);
}

// A red-green texture 2 texels wide over 8 pixels with u from -1 to 3: pixel x samples texel
// x - 2, which each mode brings back differently.
TEST_F(Texturing, AddressModesAtAndBeyondTheBorders) {
  const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;
  ASSERT_EQ(dev->SetTexture(0, texture(2, 1, {0xFFFF0000, 0xFF00FF00})), D3D_OK);
  struct Case {
    const char* name;
    DWORD mode;
    std::vector<uint32_t> row;
  } cases[] = {
      {"wrap", D3DTADDRESS_WRAP, {R, G, R, G, R, G, R, G}},
      {"mirror", D3DTADDRESS_MIRROR, {G, R, R, G, G, R, R, G}},
      {"clamp", D3DTADDRESS_CLAMP, {R, R, R, G, G, G, G, G}},
      {"border", D3DTADDRESS_BORDER, {B, B, R, G, B, B, B, B}},
  };
  stage(0, D3DTSS_BORDERCOLOR, 0xFF0000FF);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage(0, D3DTSS_ADDRESS, c.mode);
    DWORD u = 0, v = 0;
    ASSERT_EQ(dev->GetTextureStageState(0, D3DTSS_ADDRESSU, &u), D3D_OK);
    ASSERT_EQ(dev->GetTextureStageState(0, D3DTSS_ADDRESSV, &v), D3D_OK);
    EXPECT_EQ(u, c.mode);
    EXPECT_EQ(v, c.mode);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
    quad(0, 0, 8, 1, -1, 0.5f, 3, 0.5f);
    EXPECT_EQ(row(0), c.row);
  }
  // u and v are addressed apart: v far outside, clamped, while u wraps.
  stage(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  stage(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  quad(0, 0, 8, 1, -1, 7, 3, 7);
  EXPECT_EQ(row(0), (std::vector<uint32_t>{R, G, R, G, R, G, R, G}));
}

// Bilinear filtering of a black and a white texel over 8 pixels: pixel x samples at
// (x + 0.5) / 4 - 0.5 texels, so the white texel weighs 0.125, 0.375, 0.625, 0.875 in the
// middle pixels (255 times that, rounded); beyond the texel centres clamp keeps the end texels
// and wrap mixes in the other one.
TEST_F(Texturing, BilinearFilteringWeighsTheTexelsAroundTheSample) {
  ASSERT_EQ(dev->SetTexture(0, texture(2, 1, {0xFF000000, 0xFFFFFFFF})), D3D_OK);
  stage(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  stage(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  auto grey = [](uint32_t v) { return v * 0x010101u; };
  stage(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  quad(0, 0, 8, 1, 0, 0.5f, 1, 0.5f);
  EXPECT_EQ(row(0), (std::vector<uint32_t>{0, 0, grey(32), grey(96), grey(159), grey(223),
                                           grey(255), grey(255)}));
  stage(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
  quad(0, 0, 8, 1, 0, 0.5f, 1, 0.5f);
  // Outside the texel centres the other end's texel comes in: pixel 0 samples at -0.375, a
  // weight of 0.375 on the (wrapped) white texel; pixel 7 at 1.375, 0.625 on it.
  EXPECT_EQ(row(0), (std::vector<uint32_t>{grey(96), grey(32), grey(32), grey(96), grey(159),
                                           grey(223), grey(223), grey(159)}));
}

// Four texels squeezed into two pixels are minified: the minification filter decides (linear:
// the mean of texels 2x and 2x + 1; point: texel 2x + 1). Two texels over eight pixels are
// magnified and take the magnification filter.
TEST_F(Texturing, MagnificationAndMinificationTakeTheirOwnFilters) {
  ASSERT_EQ(dev->SetTexture(0, texture(4, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF})),
            D3D_OK);
  stage(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  stage(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  stage(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  quad(0, 0, 2, 1, 0, 0.5f, 1, 0.5f);
  EXPECT_EQ(row(0, 2), (std::vector<uint32_t>{0x808080, 0x808080}));  // 127.5 rounds to even
  quad(0, 1, 8, 2, 0, 0.5f, 0.5f, 0.5f);  // texels 0 and 1 over 8 pixels: point
  EXPECT_EQ(row(1), (std::vector<uint32_t>{0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));

  stage(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  stage(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  quad(0, 2, 2, 3, 0, 0.5f, 1, 0.5f);
  EXPECT_EQ(row(2, 2), (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF}));
}

// A 4 x 4 chain whose levels are red (4 x 4), green (2 x 2) and blue (1 x 1), drawn over 4, 2 and
// 1 pixels: one pixel steps over 1, 2 and 4 texels of the first level, levels of detail 0, 1, 2.
TEST_F(Texturing, MipmapFilteringPicksAndBlendsLevels) {
  DDSURFACEDESC2 d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX | DDSCAPS_SYSTEMMEMORY;
  d.dwWidth = d.dwHeight = 4;
  d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  d.ddpfPixelFormat.dwFlags = DDPF_RGB;
  d.ddpfPixelFormat.dwRGBBitCount = 32;
  IDirectDrawSurface7* chain = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &chain, nullptr), DD_OK);
  surfaces.push_back(chain);
  const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  IDirectDrawSurface7* level = chain;
  for (uint32_t colour : colours) {
    DDSURFACEDESC2 lock;
    std::memset(&lock, 0, sizeof lock);
    lock.dwSize = sizeof lock;
    ASSERT_EQ(level->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < lock.dwHeight; ++y)
      for (DWORD x = 0; x < lock.dwWidth; ++x)
        std::memcpy(static_cast<uint8_t*>(lock.lpSurface) + y * lock.lPitch + 4 * x, &colour, 4);
    level->Unlock(nullptr);
    DDSCAPS2 caps{DDSCAPS_MIPMAP, 0, 0, {0}};
    IDirectDrawSurface7* next = nullptr;
    if (level->GetAttachedSurface(&caps, &next) == DD_OK) next->Release();  // held by the chain
    level = next;
  }
  ASSERT_EQ(dev->SetTexture(0, chain), D3D_OK);
  auto drawSizes = [&] {
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
    quad(0, 0, 4, 4, 0, 0, 1, 1);
    quad(4, 0, 6, 2, 0, 0, 1, 1);
    quad(6, 0, 7, 1, 0, 0, 1, 1);
  };
  struct Case {
    const char* name;
    DWORD mip, maxLevel;
    float bias;
    uint32_t at4, at2, at1;  // the 4-, 2- and 1-pixel quads
  } cases[] = {
      {"no mipmapping", D3DTFP_NONE, 0, 0, 0xFF0000, 0xFF0000, 0xFF0000},
      {"nearest level", D3DTFP_POINT, 0, 0, 0xFF0000, 0x00FF00, 0x0000FF},
      {"most detailed level 1", D3DTFP_POINT, 1, 0, 0x00FF00, 0x00FF00, 0x0000FF},
      // Levels of detail 0.5, 1.5, 2.5: halfway between two levels, or past the last one.
      {"blended levels", D3DTFP_LINEAR, 0, 0.5f, 0x808000, 0x008080, 0x0000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage(0, D3DTSS_MIPFILTER, c.mip);
    stage(0, D3DTSS_MAXMIPLEVEL, c.maxLevel);
    DWORD bias;
    std::memcpy(&bias, &c.bias, 4);
    stage(0, D3DTSS_MIPMAPLODBIAS, bias);
    drawSizes();
    EXPECT_EQ(pixel(target, 1, 1), c.at4);
    EXPECT_EQ(pixel(target, 5, 1), c.at2);
    EXPECT_EQ(pixel(target, 6, 0), c.at1);
  }
}

// A row whose right end is four times as far away (rhw 1 on the left, 0.25 on the right): the
// texture coordinate at the screen fraction s is s q1 / ((1 - s) q0 + s q1), not s.
TEST_F(Texturing, TextureCoordinatesArePerspectiveCorrect) {
  std::vector<uint32_t> texels;
  for (uint32_t i = 0; i < 8; ++i) texels.push_back(0xFF000000u | (i * 32) << 8);
  ASSERT_EQ(dev->SetTexture(0, texture(8, 1, texels)), D3D_OK);
  quad(0, 0, 8, 1, 0, 0.5f, 1, 0.5f, 0xFFFFFFFF, 1.0f, 0.25f);
  bool differsFromAffine = false;
  for (int x = 0; x < 8; ++x) {
    const double s = (x + 0.5) / 8, u = s * 0.25 / ((1 - s) * 1.0 + s * 0.25);
    const double texel = u * 8;
    ASSERT_GT(std::fabs(texel - std::round(texel)), 1e-3) << "a sample on a texel edge";
    const int i = static_cast<int>(std::floor(texel));
    differsFromAffine |= i != x;
    EXPECT_EQ(pixel(target, x, 0), texels[i] & 0xFFFFFF) << x;
  }
  EXPECT_TRUE(differsFromAffine);
}

// Stage 0 (and 1) with texture T = (a 0x80, r 0x40, g 0xC0, b 0x20), diffuse D = (0x40, 0x80,
// 0x80, 0xFF) and factor F = (0xFF, 0x10, 0x20, 0x30); each expected colour worked out by hand
// from the operation's formula on the 0..255 scale, rounded to nearest (ties to even).
TEST_F(Texturing, StageOperationsAndArguments) {
  IDirectDrawSurface7* t = texture(1, 1, {0x8040C020});
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, 0xFF102030), D3D_OK);
  const DWORD TEX = D3DTA_TEXTURE, DIF = D3DTA_DIFFUSE, CUR = D3DTA_CURRENT, FAC = D3DTA_TFACTOR;
  struct Step {
    DWORD op, arg1, arg2, alphaOp = D3DTOP_SELECTARG1, alpha1 = D3DTA_TEXTURE,
                          alpha2 = D3DTA_CURRENT;
  };
  const Step off{D3DTOP_DISABLE, TEX, CUR, D3DTOP_DISABLE};
  struct Case {
    const char* name;
    Step s0, s1;
    uint32_t expected;
    bool textured = true;
  } cases[] = {
      {"selectarg1", {D3DTOP_SELECTARG1, TEX, DIF}, off, 0x40C020},
      {"selectarg2", {D3DTOP_SELECTARG2, TEX, DIF}, off, 0x8080FF},
      {"modulate", {D3DTOP_MODULATE, TEX, DIF}, off, 0x206020},
      {"modulate2x", {D3DTOP_MODULATE2X, TEX, DIF}, off, 0x40C140},
      {"modulate4x", {D3DTOP_MODULATE4X, TEX, DIF}, off, 0x81FF80},
      {"add", {D3DTOP_ADD, TEX, DIF}, off, 0xC0FFFF},
      {"addsigned", {D3DTOP_ADDSIGNED, TEX, DIF}, off, 0x40C0A0},
      {"subtract", {D3DTOP_SUBTRACT, TEX, DIF}, off, 0x004000},
      {"blenddiffusealpha", {D3DTOP_BLENDDIFFUSEALPHA, TEX, DIF}, off, 0x7090C7},
      {"blendtexturealpha", {D3DTOP_BLENDTEXTUREALPHA, TEX, DIF}, off, 0x60A08F},
      {"factor", {D3DTOP_SELECTARG1, FAC, DIF}, off, 0x102030},
      {"complement", {D3DTOP_SELECTARG1, TEX | D3DTA_COMPLEMENT, DIF}, off, 0xBF3FDF},
      {"alphareplicate", {D3DTOP_SELECTARG1, TEX | D3DTA_ALPHAREPLICATE, DIF}, off, 0x808080},
      {"two stages", {D3DTOP_SELECTARG1, TEX, DIF}, {D3DTOP_MODULATE, CUR, FAC}, 0x041806},
      // Stage 0's alpha reaches stage 1 through CURRENT: diffuse alpha, then texture alpha times
      // diffuse alpha (128 * 64 / 255 = 32.1).
      {"alpha selected",
       {D3DTOP_SELECTARG1, TEX, DIF, D3DTOP_SELECTARG1, DIF},
       {D3DTOP_SELECTARG1, CUR | D3DTA_ALPHAREPLICATE, CUR},
       0x404040},
      {"alpha modulated",
       {D3DTOP_SELECTARG1, TEX, DIF, D3DTOP_MODULATE, TEX, DIF},
       {D3DTOP_SELECTARG1, CUR | D3DTA_ALPHAREPLICATE, CUR},
       0x202020},
      {"stage 0 off", off, {D3DTOP_SELECTARG1, TEX, DIF}, 0x8080FF},
      {"no texture reads white", {D3DTOP_MODULATE, TEX, DIF}, off, 0x8080FF, false},
      {"no texture, factor", {D3DTOP_MODULATE, TEX, FAC}, off, 0x102030, false},
      // A stage without a texture whose alpha operation selects TEXTURE passes the alpha it is
      // given on (as though its alpha operation were off): the diffuse alpha reaches stage 1.
      {"no texture, its alpha selected",
       {D3DTOP_MODULATE, TEX, FAC, D3DTOP_SELECTARG1, TEX},
       {D3DTOP_SELECTARG1, CUR | D3DTA_ALPHAREPLICATE, CUR},
       0x404040,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(dev->SetTexture(0, c.textured ? t : nullptr), D3D_OK);
    const Step* steps[2] = {&c.s0, &c.s1};
    for (DWORD s = 0; s < 2; ++s) {
      stage(s, D3DTSS_COLOROP, steps[s]->op);
      stage(s, D3DTSS_COLORARG1, steps[s]->arg1);
      stage(s, D3DTSS_COLORARG2, steps[s]->arg2);
      stage(s, D3DTSS_ALPHAOP, steps[s]->alphaOp);
      stage(s, D3DTSS_ALPHAARG1, steps[s]->alpha1);
      stage(s, D3DTSS_ALPHAARG2, steps[s]->alpha2);
    }
    DWORD passes = 0;
    EXPECT_EQ(dev->ValidateDevice(&passes), D3D_OK);
    EXPECT_EQ(passes, 1u);
    quad(0, 0, 2, 2, 0, 0, 1, 1, 0x408080FF);
    EXPECT_EQ(pixel(target, 1, 1), c.expected);
  }
}

// Vertices of every kind carry their coordinates: two sets with the stage choosing one by
// TEXCOORDINDEX, and D3DVERTEX / D3DLVERTEX quads through the transforms, larger than the
// guard band so that the clipper cuts them and interpolates the coordinates at the cut.
TEST_F(Texturing, EveryVertexKindCarriesItsCoordinates) {
  const uint32_t R = 0xFF0000, G = 0x00FF00;
  ASSERT_EQ(dev->SetTexture(0, texture(2, 1, {0xFFFF0000, 0xFF00FF00})), D3D_OK);
  struct TwoSets {
    float x, y, z, rhw;
    D3DCOLOR c;
    float u0, v0, u1, v1;
  } v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0.25f, 0, 0.75f, 0},
            {7.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0.25f, 0, 0.75f, 0},
            {-0.5f, 7.5f, 0.5f, 1, 0xFFFFFFFF, 0.25f, 1, 0.75f, 1},
            {7.5f, 7.5f, 0.5f, 1, 0xFFFFFFFF, 0.25f, 1, 0.75f, 1}};
  const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2;
  for (DWORD set : {0u, 1u}) {
    stage(0, D3DTSS_TEXCOORDINDEX, set);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, fvf, v, 4, 0), D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    EXPECT_EQ(pixel(target, 3, 3), set == 0 ? R : G);
  }
  // A set the vertices do not have reads (0, 0).
  stage(0, D3DTSS_TEXCOORDINDEX, 5);
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, fvf, v, 4, 0), D3D_OK);
  ASSERT_EQ(dev->EndScene(), D3D_OK);
  EXPECT_EQ(pixel(target, 3, 3), R);
  stage(0, D3DTSS_TEXCOORDINDEX, 0);

  // Clip x from -99 to 101 with u = (x + 1) / 2: the viewport's x from -1 to 1 is u 0 .. 1, so
  // pixel x samples u = x / 8: texel 0 on the left half, texel 1 on the right.
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE), D3D_OK);
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
  auto lv = [](float x, float y, float u) {
    D3DLVERTEX p;
    std::memset(&p, 0, sizeof p);
    p.x = x;
    p.y = y;
    p.z = 0.5f;
    p.color = 0xFFFFFFFF;
    p.tu = u;
    p.tv = 0.5f;
    return p;
  };
  D3DLVERTEX l[4] = {lv(-99, 1, -49), lv(101, 1, 51), lv(-99, -1, -49), lv(101, -1, 51)};
  auto vx = [](float x, float y, float u) {
    D3DVERTEX p;
    std::memset(&p, 0, sizeof p);
    p.x = x;
    p.y = y;
    p.z = 0.5f;
    p.nz = -1;
    p.tu = u;
    p.tv = 0.5f;
    return p;
  };
  D3DVERTEX n[4] = {vx(-99, 1, -49), vx(101, 1, 51), vx(-99, -1, -49), vx(101, -1, 51)};
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "D3DLVERTEX" : "D3DVERTEX");
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    if (kind == 0)
      ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, l, 4, 0), D3D_OK);
    else
      ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, n, 4, 0), D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    EXPECT_EQ(row(4), (std::vector<uint32_t>{R, R, R, R, G, G, G, G}));
  }
}

// Blending a quad of diffuse (a 0x40, 0x80, 0x80, 0xFF) over a target cleared to 0x2040C0: each
// expected channel is source * its factor + target * its factor, rounded.
TEST_F(Texturing, BlendingWeighsTheNewColourAndTheTargets) {
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE), D3D_OK);
  struct Case {
    const char* name;
    DWORD src, dest;
    uint32_t expected;
  } cases[] = {
      // 0x80 * 64/255 + 0x20 * 191/255 = 32.1 + 24.0; 32.1 + 47.9; 64.0 + 143.8
      {"source alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x3850D0},
      {"both source alpha", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, 0x3850D0},
      // 0x80 * 191/255 + 0x20 * 64/255 = 95.9 + 8.0; 95.9 + 16.1; 191.0 + 48.2
      {"both inverse", D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, 0x6870EF},
      {"add", D3DBLEND_ONE, D3DBLEND_ONE, 0xA0C0FF},
      // 0x80 * 0x20/255 = 16.1; 0x80 * 0x40/255 = 32.1; 0xFF * 0xC0/255 = 192
      {"modulate", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0x1020C0},
      {"target only", D3DBLEND_ZERO, D3DBLEND_ONE, 0x2040C0},
      {"target alpha is opaque", D3DBLEND_ZERO, D3DBLEND_INVDESTALPHA, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, c.src), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, c.dest), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x2040C0, 0.0f, 0), D3D_OK);
    quad(0, 0, 2, 2, 0, 0, 1, 1, 0x408080FF);
    EXPECT_EQ(pixel(target, 1, 1), c.expected);
  }
  EXPECT_EQ(machine().log.count("note"), 0u) << "blending is applied, not just kept";
}

// The alpha test against a texture whose texels' alpha runs 0x00, 0x7F, 0x80, 0xFF: a pixel
// that fails leaves colour and depth as they were, so what lies behind still draws there.
TEST_F(Texturing, TheAlphaTestKeepsFailingPixelsOutOfColourAndDepth) {
  attachDepth(target, 8, 8, 16);
  EXPECT_EQ(dev->Release(), 0u);
  dev = device(target);
  ASSERT_EQ(dev->SetTexture(0, texture(4, 1, {0x00FF0000, 0x7FFF0000, 0x80FF0000, 0xFFFF0000})),
            D3D_OK);
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE), D3D_OK);
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0x80), D3D_OK);
  struct Case {
    DWORD func;
    std::vector<bool> drawn;
  } cases[] = {
      {D3DCMP_GREATEREQUAL, {false, false, true, true}},
      {D3DCMP_LESS, {true, true, false, false}},
      {D3DCMP_EQUAL, {false, false, true, false}},
      {D3DCMP_NEVER, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.func);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, c.func), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    quad(0, 0, 4, 1, 0, 0.5f, 1, 0.5f);  // near (z 0.5), red where drawn
    // Behind it (z 0.75), untextured and not tested: green shows where the red failed.
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, FALSE), D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    D3DTLVERTEX back[4] = {tl(-0.5f, -0.5f, 0xFF00FF00, 0.75f), tl(3.5f, -0.5f, 0xFF00FF00, 0.75f),
                           tl(-0.5f, 0.5f, 0xFF00FF00, 0.75f), tl(3.5f, 0.5f, 0xFF00FF00, 0.75f)};
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, back, 4, 0), D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(pixel(target, x, 0), c.drawn[x] ? 0xFF0000u : 0x00FF00u) << x;
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE), D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, surfaces.back()), D3D_OK);
  }
}

// Fog on a white quad: table fog from the depth z (the projection leaves w alone) or from w
// (a projection that puts the eye depth in w), and vertex fog from the specular alpha of
// pre-transformed vertices or from the eye-space depth (or distance) of untransformed ones.
TEST_F(Texturing, FogMixesInTheFogColourByDistance) {
  auto asDword = [](float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
  };
  auto fogStates = [&](DWORD table, DWORD vertex, float start, float end, float density) {
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, table), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, vertex), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_FOGSTART, asDword(start)), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_FOGEND, asDword(end)), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_FOGDENSITY, asDword(density)), D3D_OK);
  };
  auto flatQuad = [&](float z, float rhw, D3DCOLOR specular) {
    D3DTLVERTEX q[4] = {tl(-0.5f, -0.5f, 0xFFFFFFFF, z, rhw), tl(1.5f, -0.5f, 0xFFFFFFFF, z, rhw),
                        tl(-0.5f, 1.5f, 0xFFFFFFFF, z, rhw), tl(1.5f, 1.5f, 0xFFFFFFFF, z, rhw)};
    for (D3DTLVERTEX& v : q) v.specular = specular;
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q, 4, 0), D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
  };
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0xFF0000), D3D_OK);
  // White with red fog: red stays 255, green and blue are 255 f.
  struct Case {
    const char* name;
    DWORD table;
    float start, end, density, z, rhw;
    uint32_t expected;
  } zCases[] = {
      {"linear on z", D3DFOG_LINEAR, 0, 1, 1, 0.25f, 1, 0xFFBFBF},          // f 0.75
      {"exp on z", D3DFOG_EXP, 0, 1, 2, 0.5f, 1, 0xFF5E5E},                 // exp(-1)
      {"exp2 on z", D3DFOG_EXP2, 0, 1, 1, 0.5f, 1, 0xFFC7C7},               // exp(-0.25)
      {"before the start", D3DFOG_LINEAR, 0.5f, 1, 1, 0.25f, 1, 0xFFFFFF},  // f clamped to 1
  };
  for (const Case& c : zCases) {
    SCOPED_TRACE(c.name);
    fogStates(c.table, D3DFOG_NONE, c.start, c.end, c.density);
    flatQuad(c.z, c.rhw, 0);
    EXPECT_EQ(pixel(target, 1, 1), c.expected);
  }

  // On w: rhw 0.5 is w 2, a quarter of the way from 1 to 5.
  D3DMATRIX projection = demoProjection();
  ASSERT_EQ(dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
  fogStates(D3DFOG_LINEAR, D3DFOG_NONE, 1, 5, 1);
  flatQuad(0.5f, 0.5f, 0);
  EXPECT_EQ(pixel(target, 1, 1), 0xFFBFBFu);
  // w from 1 on the left to 4 on the right, perspective-correct: 1 / ((1 - s) + s / 4).
  fogStates(D3DFOG_LINEAR, D3DFOG_NONE, 0, 8, 1);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
  quad(0, 0, 8, 1, 0, 0, 1, 1, 0xFFFFFFFF, 1.0f, 0.25f);
  for (int x = 0; x < 8; ++x) {
    const double s = (x + 0.5) / 8, w = 1 / ((1 - s) + s * 0.25);
    const auto g = static_cast<uint32_t>(std::nearbyint(255 * (1 - w / 8)));
    EXPECT_EQ(pixel(target, x, 0), 0xFF0000u | g << 8 | g) << x;
  }

  // Vertex fog from the specular alpha (0x40 of 255).
  fogStates(D3DFOG_NONE, D3DFOG_NONE, 0, 1, 1);
  flatQuad(0.5f, 1, 0x40000000);
  EXPECT_EQ(pixel(target, 1, 1), 0xFF4040u);

  // Vertex fog of untransformed vertices: a point at (0.6, 0, 3) lands on pixel (6, 4); linear
  // from 1 to 5 on its eye depth 3 leaves half (127.5, to even: 128), on its distance
  // sqrt(9.36) = 3.0594 it leaves 0.4851 (123.7).
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE), D3D_OK);
  D3DLVERTEX p;
  std::memset(&p, 0, sizeof p);
  p.x = 0.6f;
  p.z = 3;
  p.color = 0xFFFFFFFF;
  for (DWORD range : {FALSE, TRUE}) {
    SCOPED_TRACE(range ? "range" : "depth");
    fogStates(D3DFOG_NONE, D3DFOG_LINEAR, 1, 5, 1);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_RANGEFOGENABLE, range), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_LVERTEX, &p, 1, 0), D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    EXPECT_EQ(pixel(target, 6, 4), range ? 0xFF7C7Cu : 0xFF8080u);
  }
  EXPECT_EQ(machine().log.count("note"), 0u) << "fog is applied, not just kept";
}

// A texture of magenta, red, magenta, green with magenta as its source colour key, over four
// pixels of a target cleared to blue: with COLORKEYENABLE the keyed texels leave the target as
// it was; without it they are drawn. The key compares colour bits only (not alpha).
TEST_F(Texturing, ColourKeyedTexelsAreNotDrawn) {
  IDirectDrawSurface7* t = texture(4, 1, {0xFFFF00FF, 0xFFFF0000, 0x00FF00FF, 0xFF00FF00});
  DDCOLORKEY key{0xFF00FF, 0xFF00FF};
  ASSERT_EQ(t->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  ASSERT_EQ(dev->SetTexture(0, t), D3D_OK);
  const uint32_t B = 0x0000FF, M = 0xFF00FF, R = 0xFF0000, G = 0x00FF00;
  for (DWORD enable : {TRUE, FALSE}) {
    SCOPED_TRACE(enable);
    ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, enable), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, B, 0.0f, 0), D3D_OK);
    quad(0, 0, 4, 1, 0, 0.5f, 1, 0.5f);
    EXPECT_EQ(row(0, 4),
              enable ? (std::vector<uint32_t>{B, R, B, G}) : (std::vector<uint32_t>{M, R, M, G}));
  }
  // Filtered, a keyed texel weighs in as transparent black: between red and a keyed texel,
  // half red; the pixel whose nearest texel is keyed is not drawn.
  ASSERT_EQ(dev->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, TRUE), D3D_OK);
  stage(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  stage(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, B, 0.0f, 0), D3D_OK);
  quad(0, 0, 8, 1, 0, 0.5f, 1, 0.5f);  // pixel x samples texel (x + 0.5) / 2 - 0.5
  EXPECT_EQ(row(0)[1], B) << "nearest texel 0, keyed";
  EXPECT_EQ(row(0)[2], 0xBF0000u) << "0.75 of red, 0.25 of the keyed texel 0";
  EXPECT_EQ(row(0)[3], 0xBF0000u) << "0.75 of red, 0.25 of the keyed texel 2";
  EXPECT_EQ(row(0)[4], B) << "nearest texel 2, keyed";
}

// Coordinates that are not numbers, infinite or huge, and w of every sign, under every filter,
// address mode and mipmap filter: drawn without a crash, only inside the target, and a pixel
// whose coordinates are not numbers takes a colour of the texture (never garbage).
TEST_F(Texturing, BrokenCoordinatesDrawOnlyTexels) {
  IDirectDrawSurface7* t = texture(2, 1, {0xFFFF0000, 0xFF00FF00});
  ASSERT_EQ(dev->SetTexture(0, t), D3D_OK);
  const float nan = std::numeric_limits<float>::quiet_NaN(),
              inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, 1e30f, -1e30f, 3e9f, 0.5f, -7.25f};
  std::mt19937 random(37);
  auto pick = [&] { return values[random() % std::size(values)]; };
  for (int round = 0; round < 200; ++round) {
    stage(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP + random() % 4);
    stage(0, D3DTSS_MAGFILTER, D3DTFG_POINT + random() % 2);
    stage(0, D3DTSS_MINFILTER, D3DTFN_POINT + random() % 2);
    stage(0, D3DTSS_MIPFILTER, D3DTFP_NONE + random() % 3);
    D3DTLVERTEX v[3] = {tl(0, 0, 0xFFFFFFFF, 0.5f, 1), tl(8, 0, 0xFFFFFFFF, 0.5f, pick()),
                        tl(0, 8, 0xFFFFFFFF, 0.5f, 0.5f)};
    for (D3DTLVERTEX& p : v) p.tu = pick(), p.tv = pick();
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const uint32_t c = pixel(target, x, y);
        // Red, green, the border (black) or a mix of the two texels' channels.
        ASSERT_EQ(c & 0x0000FF, 0u) << round << ": " << x << "," << y;
      }
  }
}

TEST_F(Texturing, SetTextureHoldsTheTextureAndRefusesOtherSurfaces) {
  IDirectDrawSurface7* t = texture(2, 2, {0, 0, 0, 0});
  t->AddRef();
  EXPECT_EQ(dev->SetTexture(1, t), D3D_OK);
  IDirectDrawSurface7* got = nullptr;
  EXPECT_EQ(dev->GetTexture(1, &got), D3D_OK);
  EXPECT_EQ(got, t);
  got->Release();
  // The program's reference, the fixture's, the device's.
  EXPECT_EQ(t->Release(), 2u);
  EXPECT_EQ(dev->SetTexture(1, nullptr), D3D_OK);
  t->AddRef();
  EXPECT_EQ(t->Release(), 1u);

  EXPECT_EQ(dev->SetTexture(0, target), DDERR_INVALIDPARAMS) << "not a texture";
  EXPECT_EQ(dev->SetTexture(8, t), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->GetTexture(0, &got), D3D_OK);
  EXPECT_EQ(got, nullptr);
}

TEST_F(Texturing, StageStatesStartAtTheirDefaultsAndRefuseBadValues) {
  struct Default {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
  } defaults[] = {
      {0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
      {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},   {0, D3DTSS_COLORARG2, D3DTA_CURRENT},
      {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
      {3, D3DTSS_TEXCOORDINDEX, 3},           {0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
      {0, D3DTSS_MAGFILTER, D3DTFG_POINT},    {0, D3DTSS_MIPFILTER, D3DTFP_NONE},
  };
  for (const Default& d : defaults) {
    DWORD v = 0;
    ASSERT_EQ(dev->GetTextureStageState(d.stage, d.state, &v), D3D_OK);
    EXPECT_EQ(v, d.value) << d.stage << "/" << d.state;
  }
  EXPECT_EQ(dev->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_MODULATE), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_COLOROP, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_COLORARG1, 0x40), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_ADDRESS, 5), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 8), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dev->SetTextureStageState(0, D3DTSS_FORCE_DWORD, 0), DDERR_INVALIDPARAMS);
  DWORD v = 0;
  EXPECT_EQ(dev->GetTextureStageState(0, D3DTSS_COLOROP, &v), D3D_OK);
  EXPECT_EQ(v, DWORD(D3DTOP_MODULATE)) << "a refused value changes nothing";
  EXPECT_EQ(dev->GetTextureStageState(0, D3DTSS_COLOROP, nullptr), DDERR_INVALIDPARAMS);
}

// ValidateDevice names the first thing of the setup the rasterizer does not do; a draw with such
// a setup still draws (the operation taking its first argument) and says so once.
TEST_F(Texturing, ValidateDeviceSaysWhatIsNotSupported) {
  DDSURFACEDESC2 chainDesc;
  std::memset(&chainDesc, 0, sizeof chainDesc);
  chainDesc.dwSize = sizeof chainDesc;
  chainDesc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  chainDesc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
  chainDesc.dwWidth = chainDesc.dwHeight = 4;
  IDirectDrawSurface7* chain = nullptr;
  ASSERT_EQ(dd->CreateSurface(&chainDesc, &chain, nullptr), DD_OK);
  surfaces.push_back(chain);
  IDirectDrawSurface7* plain = texture(1, 1, {0xFF00FF00});

  struct Case {
    const char* name;
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
    IDirectDrawSurface7* tex;
    HRESULT expected;
  } cases[] = {
      {"defaults", 0, D3DTSS_COLOROP, D3DTOP_MODULATE, plain, D3D_OK},
      {"dot product", 0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3, plain,
       D3DERR_UNSUPPORTEDCOLOROPERATION},
      {"bump alpha", 0, D3DTSS_ALPHAOP, D3DTOP_BUMPENVMAP, plain, D3DERR_UNSUPPORTEDALPHAOPERATION},
      {"anisotropic", 0, D3DTSS_MINFILTER, D3DTFN_ANISOTROPIC, plain,
       D3DERR_UNSUPPORTEDTEXTUREFILTER},
      {"mip filter on a chain", 0, D3DTSS_MIPFILTER, D3DTFP_LINEAR, chain, D3D_OK},
      {"mip filter, one level", 0, D3DTSS_MIPFILTER, D3DTFP_POINT, plain, D3D_OK},
      {"three stages", 2, D3DTSS_COLOROP, D3DTOP_MODULATE, plain, D3DERR_TOOMANYOPERATIONS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new device for each case: the stage states back at their defaults.
    EXPECT_EQ(dev->Release(), 0u);
    dev = device(target);
    if (c.stage == 2) stage(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    stage(c.stage, c.state, c.value);
    ASSERT_EQ(dev->SetTexture(0, c.tex), D3D_OK);
    DWORD passes = 7;
    EXPECT_EQ(dev->ValidateDevice(&passes), c.expected);
    EXPECT_EQ(passes, c.expected == D3D_OK ? 1u : 0u);
  }
  // The last setup draws with two stages and notes the rest once.
  quad(0, 0, 8, 8, 0, 0, 1, 1);
  quad(0, 0, 8, 8, 0, 0, 1, 1);
  EXPECT_EQ(pixel(target, 3, 3), 0x00FF00u);
  EXPECT_EQ(machine().log.noteIds(), std::vector<std::string>{"texture_setup_not_supported"});
  EXPECT_EQ(dev->ValidateDevice(nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Texturing, ALostTextureIsNotDrawn) {
  IDirectDrawSurface7* t = texture(1, 1, {0xFF00FF00}, DDSCAPS_VIDEOMEMORY);
  ASSERT_EQ(dev->SetTexture(0, t), D3D_OK);
  UserAction a;
  a.kind = UserAction::Kind::DesktopMode;
  a.w = 800;
  a.h = 600;
  a.bpp = 16;
  ddraw::applyScreenAction(a);
  ASSERT_EQ(t->IsLost(), DDERR_SURFACELOST);
  D3DTLVERTEX v[3] = {tl(0, 0, 0xFFFFFFFF), tl(8, 0, 0xFFFFFFFF), tl(0, 8, 0xFFFFFFFF)};
  ASSERT_EQ(target->IsLost(), DD_OK) << "the target is in system memory";
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), DDERR_SURFACELOST);
  ASSERT_EQ(dev->EndScene(), D3D_OK);
  EXPECT_EQ(countNot(target, 0), 0);
}

TEST_F(Texturing, TheCapsSayWhatTheStagesDo) {
  D3DDEVICEDESC7 caps;
  ASSERT_EQ(dev->GetCaps(&caps), D3D_OK);
  EXPECT_EQ(caps.wMaxTextureBlendStages, 2);
  EXPECT_EQ(caps.wMaxSimultaneousTextures, 2);
  const DWORD ops = caps.dwTextureOpCaps;
  for (DWORD op : {D3DTEXOPCAPS_DISABLE, D3DTEXOPCAPS_SELECTARG1, D3DTEXOPCAPS_MODULATE,
                   D3DTEXOPCAPS_ADDSIGNED, D3DTEXOPCAPS_SUBTRACT, D3DTEXOPCAPS_BLENDTEXTUREALPHA})
    EXPECT_TRUE(ops & op) << op;
  for (DWORD op : {D3DTEXOPCAPS_DOTPRODUCT3, D3DTEXOPCAPS_BUMPENVMAP, D3DTEXOPCAPS_PREMODULATE})
    EXPECT_FALSE(ops & op) << op;
  const D3DPRIMCAPS& tri = caps.dpcTriCaps;
  EXPECT_TRUE(tri.dwTextureCaps & D3DPTEXTURECAPS_PERSPECTIVE);
  EXPECT_FALSE(tri.dwTextureCaps & D3DPTEXTURECAPS_POW2) << "any size is drawn";
  EXPECT_TRUE(tri.dwTextureFilterCaps & D3DPTFILTERCAPS_MAGFLINEAR);
  EXPECT_TRUE(tri.dwTextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR);
  EXPECT_FALSE(tri.dwTextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC);
  EXPECT_EQ(tri.dwTextureAddressCaps & 0x1F, DWORD(0x1F));
}

}  // namespace
}  // namespace kestrova::d3dtest
