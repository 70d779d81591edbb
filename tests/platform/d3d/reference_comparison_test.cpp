// Textured scenes drawn by our device and by an independent renderer (Mesa's fixed-function GL on
// llvmpipe, set up with Direct3D's conventions: gl_reference.cpp) and compared pixel by pixel.
//
// Each scene states how far the two may be apart, and why, beside it: GL computes in its own
// fixed-point precision and picks its level of detail per 2 x 2 quad, where we work in floats per
// pixel; where a scene has no reason to differ its tolerance is one level, the rounding of a
// product to 8 bits.
//
// Each scene prints how far apart the two were. KESTROVA_REFERENCE_DETAIL=1 adds a histogram of
// the differences and each channel's mean difference; KESTROVA_REFERENCE_PICTURES=1 keeps every
// scene's pictures under /tmp, not only a failing one's.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "d3d_test_support.h"
#include "gl_reference.h"

namespace kestrova::d3dtest {
namespace {

constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

DWORD floatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// A rectangle over pixels x0 .. x1-1, y0 .. y1-1 (its edges between pixel centres) as two
// triangles, coordinates u0..u1 and v0..v1 in both sets, one diffuse colour at each corner
// (top-left, top-right, bottom-left, bottom-right), rhw on the left and on the right.
std::vector<SceneVertex> rect(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                              float v1, std::array<D3DCOLOR, 4> diffuse = {~0u, ~0u, ~0u, ~0u},
                              float z = 0.5f, float rhwLeft = 1, float rhwRight = 1,
                              D3DCOLOR specular = 0xFF000000) {
  auto at = [&](int corner) {
    const bool right = corner & 1, bottom = corner & 2;
    const float u = right ? u1 : u0, v = bottom ? v1 : v0;
    return SceneVertex{right ? x1 - 0.5f : x0 - 0.5f,
                       bottom ? y1 - 0.5f : y0 - 0.5f,
                       z,
                       right ? rhwRight : rhwLeft,
                       diffuse[corner],
                       specular,
                       u,
                       v,
                       u,
                       v};
  };
  return {at(0), at(1), at(2), at(1), at(3), at(2)};
}

// The whole target, coordinates 0..repeat both ways.
std::vector<SceneVertex> fullRect(float repeat = 1,
                                  std::array<D3DCOLOR, 4> diffuse = {~0u, ~0u, ~0u, ~0u}) {
  return rect(0, 0, kSceneWidth, kSceneHeight, 0, 0, repeat, repeat, diffuse);
}

// A floor running away from the viewer: its near edge across the bottom of the target (rhw 1),
// its far edge eight times as far away, near the top (rhw 1/8, an eighth as wide). u runs 0..1
// across, v 0..`depth` away; the plane's screen derivatives grow towards the far edge, so the
// level of detail sweeps from about 0 to beyond the last level.
std::vector<SceneVertex> floorPlane(float depth) {
  const float nearY = 62.25f, farY = 6.25f, nearL = 2.25f, nearR = 61.75f;
  // Off the centre column, so that no pixel centre sits on u = 0.5, a texel edge of every level.
  const float mid = (nearL + nearR) / 2 + 0.3f, half = (nearR - nearL) / 16;
  auto v = [&](float x, float y, float rhw, float u, float tv) {
    return SceneVertex{x, y, 0.5f, rhw, 0xFFFFFFFF, 0xFF000000, u, tv, u, tv};
  };
  const SceneVertex nl = v(nearL, nearY, 1, 0, 0), nr = v(nearR, nearY, 1, 1, 0);
  const SceneVertex fl = v(mid - half, farY, 0.125f, 0, depth),
                    fr = v(mid + half, farY, 0.125f, 1, depth);
  return {nl, nr, fl, nr, fr, fl};
}

// Texel patterns: channels that change at every texel (so a texel off shows), a checkerboard in
// blue, alpha falling along y; each mip level tinted apart.
uint32_t pattern(int level, int x, int y) {
  const uint32_t r = (x * 37 + level * 90) & 0xFF, g = (y * 53 + level * 40) & 0xFF;
  const uint32_t b = ((x ^ y) & 1) ? 0xE0 : 0x20, a = 0xFF - ((y * 29) & 0xFF);
  return a << 24 | r << 16 | g << 8 | b;
}

// A smooth pattern for filtering: neighbouring texels close, so a bilinear weight's precision
// shows in a level or two, not in tens.
uint32_t smooth(int level, int x, int y) {
  const uint32_t r = (x * 32 + level * 64) & 0xFF, g = (y * 32) & 0xFF, b = ((x + y) * 16) & 0xFF;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// The floor's texels: smooth within a level, each level tinted 24 levels of red from the next (a
// level one off shows by far more than a filter's rounding; a blend a little off by a little).
uint32_t floorTexel(int level, int x, int y) {
  return (smooth(0, x, y) & 0xFF00FFFFu) | ((x * 32 + level * 24) & 0xFF) << 16;
}

SceneTexture tex(TexelFormat f, int w, int h, int levels = 1,
                 std::function<uint32_t(int, int, int)> texel = pattern) {
  SceneTexture t;
  t.format = f;
  t.width = w;
  t.height = h;
  t.levels = levels;
  t.texel = std::move(texel);
  return t;
}

struct Masks {
  DWORD flags, bits, r, g, b, a;
};

Masks masksOf(TexelFormat f) {
  switch (f) {
    case TexelFormat::R5G6B5:
      return {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0};
    case TexelFormat::X1R5G5B5:
      return {DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0};
    case TexelFormat::A1R5G5B5:
      return {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    case TexelFormat::A4R4G4B4:
      return {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case TexelFormat::X8R8G8B8:
      return {DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    case TexelFormat::A8R8G8B8:
      return {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  }
  return {};
}

// How two pictures differ, a pixel's difference being the largest of its channels'.
struct Difference {
  int worst = 0, beyond = 0, differ = 0;  // beyond: more than the tolerance's levels
  int histogram[256] = {};
  double sum[3] = {};  // ours - theirs, red, green, blue

  // The histogram and the mean signed difference of each channel (a bias shows there).
  void print(size_t pixels) const {
    std::printf("    mean ours - theirs: %.3f %.3f %.3f\n", sum[0] / pixels, sum[1] / pixels,
                sum[2] / pixels);
    for (int d = 1; d < 256; ++d)
      if (histogram[d]) std::printf("    %3d levels: %d pixels\n", d, histogram[d]);
  }
};

Difference differenceOf(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& theirs,
                        int levels) {
  Difference out;
  for (size_t i = 0; i < ours.size(); ++i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      const int signedDifference =
          int((ours[i] >> shift) & 0xFF) - int((theirs[i] >> shift) & 0xFF);
      out.sum[c] += signedDifference;
      d = std::max(d, std::abs(signedDifference));
    }
    out.worst = std::max(out.worst, d);
    ++out.histogram[d];
    out.beyond += d > levels;
    out.differ += d > 0;
  }
  return out;
}

class ReferenceComparison : public D3DTest {
 protected:
  void SetUp() override {
    D3DTest::SetUp();
    std::string why;
    reference = GlReference::create(&why);
    if (!reference) GTEST_SKIP() << "no reference renderer: " << why;
    target = surface(kSceneWidth, kSceneHeight, 32, DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY);
    ASSERT_NE(attachDepth(target, kSceneWidth, kSceneHeight, 32), nullptr);
  }
  void TearDown() override {
    releaseDevice();
    D3DTest::TearDown();
  }
  void releaseDevice() {
    if (!dev) return;
    dev->SetTexture(0, nullptr);
    dev->SetTexture(1, nullptr);
    EXPECT_EQ(dev->Release(), 0u);
    dev = nullptr;
  }

  IDirectDrawSurface7* makeTexture(const SceneTexture& t) {
    DDSURFACEDESC2 d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    if (t.levels > 1) {
      d.dwFlags |= DDSD_MIPMAPCOUNT;
      d.dwMipMapCount = static_cast<DWORD>(t.levels);
      d.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    }
    d.dwWidth = static_cast<DWORD>(t.width);
    d.dwHeight = static_cast<DWORD>(t.height);
    const Masks m = masksOf(t.format);
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwFlags = m.flags;
    d.ddpfPixelFormat.dwRGBBitCount = m.bits;
    d.ddpfPixelFormat.dwRBitMask = m.r;
    d.ddpfPixelFormat.dwGBitMask = m.g;
    d.ddpfPixelFormat.dwBBitMask = m.b;
    d.ddpfPixelFormat.dwRGBAlphaBitMask = m.a;
    IDirectDrawSurface7* top = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &top, nullptr), DD_OK);
    if (!top) return nullptr;
    surfaces.push_back(top);
    IDirectDrawSurface7* level = top;
    for (int l = 0; l < t.levels && level; ++l) {
      DDSURFACEDESC2 lock;
      std::memset(&lock, 0, sizeof lock);
      lock.dwSize = sizeof lock;
      EXPECT_EQ(level->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
      const std::vector<uint32_t> stored = t.stored(l);
      const int bytes = texelBytes(t.format), w = static_cast<int>(lock.dwWidth);
      for (size_t i = 0; i < stored.size(); ++i)
        std::memcpy(static_cast<uint8_t*>(lock.lpSurface) + (i / w) * lock.lPitch + (i % w) * bytes,
                    &stored[i], bytes);
      level->Unlock(nullptr);
      DDSCAPS2 caps{DDSCAPS_MIPMAP, 0, 0, {0}};
      IDirectDrawSurface7* next = nullptr;
      if (l + 1 < t.levels) {
        EXPECT_EQ(level->GetAttachedSurface(&caps, &next), DD_OK);
        if (next) next->Release();  // the chain holds it
      }
      level = next;
    }
    if (t.colorKey) {
      DDCOLORKEY key{*t.colorKey, *t.colorKey};
      EXPECT_EQ(top->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    }
    return top;
  }

  // The scene as our device draws it, 0xRRGGBB row by row.
  std::vector<uint32_t> drawOurs(const Scene& scene) {
    // Every scene starts from a new device, at the states' defaults.
    releaseDevice();
    dev = device(target);
    if (!dev) return {};
    for (DWORD s = 0; s < 2; ++s) {
      IDirectDrawSurface7* t = scene.textures[s] ? makeTexture(*scene.textures[s]) : nullptr;
      EXPECT_EQ(dev->SetTexture(s, t), D3D_OK);
    }
    EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
    if (scene.fogOnW) {
      D3DMATRIX projection = demoProjection();
      EXPECT_EQ(dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
    }
    for (const RenderSetting& r : scene.states)
      EXPECT_EQ(dev->SetRenderState(r.type, r.value), D3D_OK) << r.type;
    for (const StageSetting& s : scene.stages)
      EXPECT_EQ(dev->SetTextureStageState(s.stage, s.type, s.value), D3D_OK) << s.type;
    DWORD passes = 0;
    EXPECT_EQ(dev->ValidateDevice(&passes), D3D_OK) << "the scene asks for what we do not do";
    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, scene.clear, 1.0f, 0),
              D3D_OK);
    EXPECT_EQ(dev->BeginScene(), D3D_OK);
    for (const std::vector<SceneVertex>& v : scene.draws)
      EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, kFvf, const_cast<SceneVertex*>(v.data()),
                                   static_cast<DWORD>(v.size()), 0),
                D3D_OK);
    EXPECT_EQ(dev->EndScene(), D3D_OK);
    PixelBuffer b = pixelsOf(target);
    std::vector<uint32_t> out;
    for (int y = 0; y < kSceneHeight; ++y)
      for (int x = 0; x < kSceneWidth; ++x) out.push_back(readRgb(b, x, y));
    return out;
  }

  // Draws every scene both ways and holds each to its tolerance; a scene that fails leaves both
  // pictures under /tmp for a person to look at, with a map of where they differ.
  void compare(const std::vector<Scene>& scenes) {
    for (const Scene& scene : scenes) {
      SCOPED_TRACE(scene.name);
      ASSERT_FALSE(scene.why.empty()) << "every tolerance says why";
      const std::vector<uint32_t> ours = drawOurs(scene);
      ASSERT_EQ(ours.size(), size_t{kSceneWidth} * kSceneHeight);
      const std::vector<uint32_t> theirs = reference->draw(scene);
      const Difference d = differenceOf(ours, theirs, scene.tolerance.levels);
      const double share = double(d.beyond) / double(ours.size());
      std::printf("%-38s worst %3d, %5.1f%% differ, %5.2f%% beyond %d (allowed %.2f%%)\n",
                  scene.name.c_str(), d.worst, 100.0 * d.differ / double(ours.size()), 100 * share,
                  scene.tolerance.levels, 100 * scene.tolerance.share);
      if (std::getenv("KESTROVA_REFERENCE_DETAIL")) d.print(ours.size());
      const bool drewSomething = std::any_of(
          ours.begin(), ours.end(), [&](uint32_t p) { return p != (scene.clear & 0xFFFFFF); });
      EXPECT_EQ(drewSomething, !scene.drawsNothing);
      EXPECT_LE(share, scene.tolerance.share)
          << d.beyond << " pixels differ by more than " << scene.tolerance.levels << " (worst "
          << d.worst << ")";
      if (share > scene.tolerance.share || std::getenv("KESTROVA_REFERENCE_PICTURES")) {
        savePixels(ours, "reference-ours-" + scene.name);
        savePixels(theirs, "reference-gl-" + scene.name);
        std::vector<uint32_t> where(ours.size());
        for (size_t i = 0; i < ours.size(); ++i) where[i] = ours[i] == theirs[i] ? 0 : 0xFFFFFF;
        savePixels(where, "reference-differ-" + scene.name);
      }
    }
  }

  void savePixels(const std::vector<uint32_t>& rgb, std::string name) {
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    std::vector<uint32_t> copy = rgb;
    PixelBuffer b{reinterpret_cast<uint8_t*>(copy.data()), kSceneWidth, kSceneHeight,
                  kSceneWidth * 4, PixelFormat::Xrgb8888};
    std::string error;
    writePng("/tmp/kestrova-" + name + ".png", b, {0, 0, kSceneWidth, kSceneHeight}, &error);
  }

  std::unique_ptr<GlReference> reference;
  IDirectDrawSurface7* target = nullptr;
  IDirect3DDevice7* dev = nullptr;
};

// Stage settings for every stage state of stage 0 at once.
std::vector<StageSetting> stage0(
    std::initializer_list<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>> l) {
  std::vector<StageSetting> out;
  for (const auto& [type, value] : l) out.push_back({0, type, value});
  return out;
}

TEST_F(ReferenceComparison, EveryTextureFormat) {
  std::vector<Scene> scenes;
  const std::pair<TexelFormat, const char*> formats[] = {
      {TexelFormat::R5G6B5, "565"},     {TexelFormat::X1R5G5B5, "x1555"},
      {TexelFormat::A1R5G5B5, "a1555"}, {TexelFormat::A4R4G4B4, "a4444"},
      {TexelFormat::X8R8G8B8, "x8888"}, {TexelFormat::A8R8G8B8, "a8888"}};
  for (const auto& [format, name] : formats) {
    Scene s;
    s.name = std::string("format ") + name;
    s.textures[0] = tex(format, 16, 16);
    // The texels' colour, and their alpha as grey: both decoded from the format.
    s.stages = stage0({{D3DTSS_COLOROP, D3DTOP_SELECTARG1}});
    s.draws = {fullRect()};
    Scene alpha = s;
    s.tolerance = {1, 0};
    s.why = "GL widens 4, 5 and 6 bits by its own arithmetic: one level";
    scenes.push_back(s);
    alpha.name += " alpha";
    alpha.stages = stage0({{D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                           {D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE}});
    alpha.tolerance = {1, 0};
    alpha.why = s.why;
    scenes.push_back(alpha);
  }
  compare(scenes);
}

// Each colour and alpha operation with its arguments, on a texture under a diffuse gradient and a
// texture factor, one stage and two.
TEST_F(ReferenceComparison, EveryStageOperation) {
  const DWORD TEX = D3DTA_TEXTURE, DIF = D3DTA_DIFFUSE, CUR = D3DTA_CURRENT, FAC = D3DTA_TFACTOR;
  const DWORD CMP = D3DTA_COMPLEMENT, REP = D3DTA_ALPHAREPLICATE;
  struct Op {
    const char* name;
    DWORD op, arg1, arg2;
  };
  const Op ops[] = {
      {"selectarg1", D3DTOP_SELECTARG1, TEX, DIF},
      {"selectarg2", D3DTOP_SELECTARG2, TEX, DIF},
      {"modulate", D3DTOP_MODULATE, TEX, DIF},
      {"modulate2x", D3DTOP_MODULATE2X, TEX, DIF},
      {"modulate4x", D3DTOP_MODULATE4X, TEX, DIF},
      {"add", D3DTOP_ADD, TEX, DIF},
      {"addsigned", D3DTOP_ADDSIGNED, TEX, DIF},
      {"addsigned2x", D3DTOP_ADDSIGNED2X, TEX, DIF},
      {"subtract", D3DTOP_SUBTRACT, TEX, DIF},
      {"subtract reversed", D3DTOP_SUBTRACT, DIF, TEX},
      {"addsmooth", D3DTOP_ADDSMOOTH, TEX, DIF},
      {"blenddiffusealpha", D3DTOP_BLENDDIFFUSEALPHA, TEX, DIF},
      {"blendtexturealpha", D3DTOP_BLENDTEXTUREALPHA, TEX, DIF},
      {"blendfactoralpha", D3DTOP_BLENDFACTORALPHA, TEX, DIF},
      {"blendcurrentalpha", D3DTOP_BLENDCURRENTALPHA, TEX, DIF},
      {"factor", D3DTOP_MODULATE, TEX, FAC},
      {"complement", D3DTOP_MODULATE, TEX | CMP, DIF},
      {"alphareplicate", D3DTOP_MODULATE, TEX | REP, DIF | CMP},
      {"complemented alpha replicated", D3DTOP_ADD, TEX | CMP | REP, DIF},
  };
  // Diffuse colours and alphas that differ at every corner; the texture's alpha falls along v.
  const std::array<D3DCOLOR, 4> corners = {0x20FF4010, 0xC040FF80, 0x80A0A0A0, 0xFF1020F0};
  std::vector<Scene> scenes;
  for (const Op& o : ops) {
    for (bool alpha : {false, true}) {
      Scene s;
      s.name = std::string(o.name) + (alpha ? " (alpha)" : "");
      s.textures[0] = tex(TexelFormat::A8R8G8B8, 16, 16);
      s.states = {{D3DRENDERSTATE_TEXTUREFACTOR, 0x6090C030}};
      if (!alpha) {
        s.stages = stage0(
            {{D3DTSS_COLOROP, o.op}, {D3DTSS_COLORARG1, o.arg1}, {D3DTSS_COLORARG2, o.arg2}});
      } else {
        // The alpha operation's result, shown as grey by a second stage (with a texture it does
        // not read: a stage without one is the question EveryStageWithoutATexture settles).
        s.textures[1] = tex(TexelFormat::X8R8G8B8, 1, 1);
        s.stages = stage0({{D3DTSS_ALPHAOP, o.op},
                           {D3DTSS_ALPHAARG1, o.arg1 & ~REP},
                           {D3DTSS_ALPHAARG2, o.arg2 & ~REP},
                           {D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                           {D3DTSS_COLORARG1, DIF}});
        s.stages.push_back({1, D3DTSS_COLOROP, D3DTOP_SELECTARG1});
        s.stages.push_back({1, D3DTSS_COLORARG1, CUR | REP});
        s.stages.push_back({1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1});
        s.stages.push_back({1, D3DTSS_ALPHAARG1, CUR});
      }
      s.draws = {fullRect(1, corners)};
      s.tolerance = {1, 0};
      s.why = "colours interpolated and products rounded in GL's 8-bit fixed point: one level";
      scenes.push_back(s);
    }
  }
  // Two stages: a second texture through stage 1, on the first stage's result.
  Scene two;
  two.name = "two stages";
  two.textures[0] = tex(TexelFormat::R5G6B5, 16, 16);
  two.textures[1] = tex(TexelFormat::A4R4G4B4, 8, 8);
  two.stages = stage0({{D3DTSS_COLOROP, D3DTOP_MODULATE2X}, {D3DTSS_COLORARG2, DIF}});
  two.stages.push_back({1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA});
  two.stages.push_back({1, D3DTSS_COLORARG1, TEX});
  two.stages.push_back({1, D3DTSS_COLORARG2, CUR});
  two.draws = {rect(0, 0, kSceneWidth, kSceneHeight, 0, 0, 2, 2, corners)};
  two.tolerance = {1, 0};
  two.why = "as the single stages";
  scenes.push_back(two);
  compare(scenes);
}

// Point and linear filtering, magnified and minified, under each address mode, the coordinates
// running well outside 0..1 so that every mode's repeats and edges are on the screen.
TEST_F(ReferenceComparison, EveryFilterAndAddressMode) {
  struct Mode {
    const char* name;
    DWORD u, v;
  };
  const Mode modes[] = {{"wrap", D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
                        {"mirror", D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR},
                        {"clamp", D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
                        {"border", D3DTADDRESS_BORDER, D3DTADDRESS_BORDER},
                        {"wrap u, mirror v", D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR},
                        {"border u, clamp v", D3DTADDRESS_BORDER, D3DTADDRESS_CLAMP}};
  struct Filter {
    const char* name;
    DWORD mag, min;
    float repeat;  // coordinates -repeat/2 .. repeat/2 + 1 over the target
    Tolerance tolerance;
    const char* why;
  };
  const Filter filters[] = {
      // An 8 x 8 texture over 64 pixels (magnified) or 17 times over them (minified); the
      // coordinates are off the texel grid, so that no pixel centre sits on a texel's edge.
      {"point magnified",
       D3DTFG_POINT,
       D3DTFN_POINT,
       3,
       {0, 0.005},
       "none measured; a point sample within GL's 8 fractional bits of a texel edge may differ"},
      {"linear magnified",
       D3DTFG_LINEAR,
       D3DTFN_LINEAR,
       3,
       {1, 0},
       "GL weighs the texels in 8 fractional bits, we in floats: one level"},
      {"point minified",
       D3DTFG_POINT,
       D3DTFN_POINT,
       17,
       {0, 0.005},
       "none measured; a point sample within GL's 8 fractional bits of a texel edge may differ"},
      {"linear minified",
       D3DTFG_LINEAR,
       D3DTFN_LINEAR,
       17,
       {1, 0.005},
       "bilinear weights in 8 bits: one level; a sample near a texel edge may differ more"},
  };
  std::vector<Scene> scenes;
  for (const Filter& f : filters)
    for (const Mode& m : modes) {
      Scene s;
      s.name = std::string(f.name) + ", " + m.name;
      s.textures[0] = tex(TexelFormat::X8R8G8B8, 8, 8, 1, smooth);
      s.stages = stage0({{D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                         {D3DTSS_ADDRESSU, m.u},
                         {D3DTSS_ADDRESSV, m.v},
                         {D3DTSS_BORDERCOLOR, 0xFF30C060},
                         {D3DTSS_MAGFILTER, f.mag},
                         {D3DTSS_MINFILTER, f.min}});
      const float lo = -f.repeat / 2, hi = f.repeat / 2 + 1;
      // Slightly off the texel grid, so that pixel centres do not sit on texel edges.
      s.draws = {rect(0, 0, kSceneWidth, kSceneHeight, lo + 0.013f, lo + 0.029f, hi, hi)};
      s.tolerance = f.tolerance;
      s.why = f.why;
      scenes.push_back(s);
    }
  compare(scenes);
}

// A floor running away with a mipmapped texture repeated along it: each mipmap filter with each
// minification filter, the most detailed level limited, and a bias.
TEST_F(ReferenceComparison, MipLevelsOnASlantedFloor) {
  struct Case {
    const char* name;
    DWORD min, mip, maxLevel;
    float bias;
    Tolerance tolerance;
    const char* why;
  };
  // GL takes the level of detail once per 2 x 2 quad from its corners' differences and by an
  // approximate log2; we take it per pixel from the exact derivatives. Where the two straddle a
  // level's boundary a pixel takes the next level (point) or another blend (linear).
  const char* lodWhy =
      "level of detail per 2 x 2 quad and approximate log2 in GL: pixels where "
      "it straddles a level boundary take the neighbouring level";
  const Case cases[] = {
      {"no mipmaps, point",
       D3DTFN_POINT,
       D3DTFP_NONE,
       0,
       0,
       {0, 0.005},
       "none measured; a point sample within GL's 8 fractional bits of a texel edge may differ"},
      {"no mipmaps, linear",
       D3DTFN_LINEAR,
       D3DTFP_NONE,
       0,
       0,
       {2, 0},
       "bilinear weights in 8 bits, on neighbours up to 64 levels apart: two levels"},
      {"nearest level, point", D3DTFN_POINT, D3DTFP_POINT, 0, 0, {0, 0.04}, lodWhy},    // 2.2%
      {"nearest level, linear", D3DTFN_LINEAR, D3DTFP_POINT, 0, 0, {2, 0.04}, lodWhy},  // 2.2%
      // GL's blend weight between the levels is the level of detail's fraction in 8 bits, from
      // its per-quad value: most pixels a level or two off, a few up to 26 (levels of detail
      // about 0.15 apart at most; ours coarser by 0.02 on average).
      {"blended levels, point", D3DTFN_POINT, D3DTFP_LINEAR, 0, 0, {8, 0.10}, lodWhy},    // 6.3%
      {"blended levels, linear", D3DTFN_LINEAR, D3DTFP_LINEAR, 0, 0, {8, 0.08}, lodWhy},  // 5.3%
      {"most detailed level 2", D3DTFN_LINEAR, D3DTFP_POINT, 2, 0, {2, 0.03}, lodWhy},    // 1.0%
      {"bias +1", D3DTFN_LINEAR, D3DTFP_LINEAR, 0, 1.0f, {8, 0.08}, lodWhy},              // 5.4%
      // Besides: GL magnifies up to a level of detail of 0.5 where the magnification filter is
      // linear and the minification filter point (its switch-over constant), we up to 0; the
      // bias brings the floor's near rows into that band.
      {"bias -0.5", D3DTFN_POINT, D3DTFP_POINT, 0, -0.5f, {0, 0.13}, lodWhy},  // 9.6%
  };
  std::vector<Scene> scenes;
  for (const Case& c : cases) {
    Scene s;
    s.name = std::string("floor, ") + c.name;
    s.textures[0] = tex(TexelFormat::X8R8G8B8, 64, 64, 7, floorTexel);
    DWORD bias;
    std::memcpy(&bias, &c.bias, 4);
    s.stages = stage0({{D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                       {D3DTSS_MAGFILTER, D3DTFG_LINEAR},
                       {D3DTSS_MINFILTER, c.min},
                       {D3DTSS_MIPFILTER, c.mip},
                       {D3DTSS_MAXMIPLEVEL, c.maxLevel},
                       {D3DTSS_MIPMAPLODBIAS, bias}});
    s.draws = {floorPlane(4)};
    s.tolerance = c.tolerance;
    s.why = c.why;
    scenes.push_back(s);
  }
  compare(scenes);
}

// A texture with a few texels of its key colour, point-sampled with COLORKEYENABLE: keyed
// texels leave the target as it was, in each format that can hold the key.
TEST_F(ReferenceComparison, ColourKeys) {
  const std::pair<TexelFormat, const char*> formats[] = {{TexelFormat::R5G6B5, "565"},
                                                         {TexelFormat::X1R5G5B5, "x1555"},
                                                         {TexelFormat::X8R8G8B8, "x8888"}};
  std::vector<Scene> scenes;
  for (const auto& [format, name] : formats) {
    Scene s;
    s.name = std::string("colour key ") + name;
    const uint32_t magenta = 0xFFFF00FF;
    s.textures[0] = tex(format, 8, 8, 1, [=](int level, int x, int y) {
      return (x + 2 * y) % 3 == 0 ? magenta : pattern(level, x, y) | 0xFF000000u;
    });
    s.textures[0]->colorKey = packTexel(format, magenta) & colourBits(format);
    s.states = {{D3DRENDERSTATE_COLORKEYENABLE, TRUE}};
    s.draws = {rect(0, 0, kSceneWidth, kSceneHeight, 0.013f, 0.029f, 2, 2)};
    s.tolerance = {0, 0};
    s.why = "none: the key is a property of the texel a point sample takes";
    scenes.push_back(s);
  }
  compare(scenes);
}

// A textured opaque quad, then a translucent one drawn over it whose depth runs through it (in
// front on the left, behind on the right), with each pair of blend factors.
TEST_F(ReferenceComparison, AlphaBlendingOverDepth) {
  struct Factors {
    const char* name;
    DWORD src, dest;
  };
  const Factors factors[] = {
      {"srcalpha, invsrcalpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
      {"one, one", D3DBLEND_ONE, D3DBLEND_ONE},
      {"destcolor, zero", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
      {"srccolor, invsrccolor", D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR},
      {"invdestcolor, srcalpha", D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA},
      {"zero, invsrcalpha", D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
      {"destalpha, invdestalpha", D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA},
      // The target holds no alpha (it reads as opaque): the saturated alpha is 0.
      {"srcalphasat, invsrccolor", D3DBLEND_SRCALPHASAT, D3DBLEND_INVSRCCOLOR},
  };
  std::vector<Scene> scenes;
  for (const Factors& f : factors) {
    Scene s;
    s.name = std::string("blend ") + f.name;
    s.textures[0] = tex(TexelFormat::A8R8G8B8, 16, 16);
    // The colour from the texture and the diffuse, the alpha from the diffuse alone: the first
    // quad opaque, the second translucent from corner to corner.
    s.stages = stage0({{D3DTSS_COLOROP, D3DTOP_MODULATE},
                       {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
                       {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                       {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE}});
    s.states = {{D3DRENDERSTATE_ALPHABLENDENABLE, TRUE},
                {D3DRENDERSTATE_SRCBLEND, f.src},
                {D3DRENDERSTATE_DESTBLEND, f.dest}};
    // Coordinates off the texel grid: no pixel centre on a texel's edge.
    s.draws.push_back(
        rect(4, 4, 48, 60, 0.013f, 0.029f, 1, 1, {~0u, 0xFFFFC080u, 0xFF80C0FFu, ~0u}, 0.5f));
    std::vector<SceneVertex> over = rect(16, 8, 62, 52, 0.263f, 0.279f, 2.25f, 1.25f,
                                         {0x20FF2020u, 0xE020FF20u, 0x802020FFu, 0xFFFFFFFFu});
    for (SceneVertex& v : over) v.z = v.x < 30 ? 0.2f : 0.8f;
    s.draws.push_back(over);
    s.tolerance = {2, 0.005};
    s.why =
        "GL's blender rounds each of its two products to 8 bits, we the sum once: two "
        "levels; depths equal to GL's precision along the line where the quads cross";
    scenes.push_back(s);
  }
  compare(scenes);
}

// The alpha test against ALPHAREF with each function, on the texture's exact alpha: a pixel
// that fails writes no depth either, so a quad drawn behind afterwards shows there.
TEST_F(ReferenceComparison, TheAlphaTest) {
  struct Func {
    const char* name;
    DWORD func, ref;
  };
  const Func funcs[] = {{"less", D3DCMP_LESS, 0x80},
                        {"equal", D3DCMP_EQUAL, 0xC5},
                        {"lessequal", D3DCMP_LESSEQUAL, 0xC6},
                        {"greater", D3DCMP_GREATER, 0x80},
                        {"notequal", D3DCMP_NOTEQUAL, 0xC6},
                        {"greaterequal", D3DCMP_GREATEREQUAL, 0xC6},
                        {"never", D3DCMP_NEVER, 0},
                        {"always", D3DCMP_ALWAYS, 0}};
  // Every texel's alpha, 255 - 29 y: 0xC5 is row 2's.
  std::vector<Scene> scenes;
  for (const Func& f : funcs) {
    Scene s;
    s.name = std::string("alpha test ") + f.name;
    s.textures[0] = tex(TexelFormat::A8R8G8B8, 16, 16);
    s.states = {{D3DRENDERSTATE_ALPHATESTENABLE, TRUE},
                {D3DRENDERSTATE_ALPHAFUNC, f.func},
                {D3DRENDERSTATE_ALPHAREF, f.ref}};
    s.draws = {rect(0, 0, kSceneWidth, kSceneHeight, 0.013f, 0.029f, 1.013f, 1.029f,
                    {~0u, ~0u, ~0u, ~0u}, 0.3f),
               rect(8, 8, 56, 56, 0.5f, 0.5f, 0.5f, 0.5f, {~0u, ~0u, ~0u, ~0u}, 0.6f)};
    s.drawsNothing = f.func == D3DCMP_NEVER;
    s.tolerance = {0, 0};
    s.why = "none: the test compares the texel's own 8-bit alpha";
    scenes.push_back(s);
  }
  compare(scenes);
}

// Table fog (linear, exp, exp2) on a quad whose depth runs 0..1 across, vertex fog from the
// specular alpha, and specular added after the texture, alone and under fog.
TEST_F(ReferenceComparison, FogAndSpecular) {
  struct Case {
    const char* name;
    DWORD table;
    bool specular;
  };
  const Case cases[] = {{"table fog linear", D3DFOG_LINEAR, false},
                        {"table fog exp", D3DFOG_EXP, false},
                        {"table fog exp2", D3DFOG_EXP2, false},
                        {"vertex fog", D3DFOG_NONE, false},
                        {"specular", D3DFOG_NONE, true},
                        {"specular under linear fog", D3DFOG_LINEAR, true}};
  std::vector<Scene> scenes;
  for (const Case& c : cases) {
    Scene s;
    s.name = c.name;
    s.textures[0] = tex(TexelFormat::X8R8G8B8, 16, 16);
    const bool fog = c.table != D3DFOG_NONE || !c.specular;
    s.states = {{D3DRENDERSTATE_FOGENABLE, fog},
                {D3DRENDERSTATE_FOGCOLOR, 0x00C08040},
                {D3DRENDERSTATE_FOGTABLEMODE, c.table},
                {D3DRENDERSTATE_FOGSTART, floatBits(0.2f)},
                {D3DRENDERSTATE_FOGEND, floatBits(0.9f)},
                {D3DRENDERSTATE_FOGDENSITY, floatBits(2.5f)},
                {D3DRENDERSTATE_SPECULARENABLE, c.specular}};
    std::vector<SceneVertex> q =
        rect(0, 0, kSceneWidth, kSceneHeight, 0, 0, 2, 2, {~0u, 0xFFC0C0C0u, 0xFF808080u, ~0u});
    const D3DCOLOR specular[4] = {0x00000000, 0x40402000, 0xC0002040, 0xFF606060};
    for (SceneVertex& v : q) {
      v.z = v.x < 1 ? 0.0f : 1.0f;
      v.specular = specular[(v.x < 1 ? 0 : 1) + (v.y < 1 ? 0 : 2)];
    }
    s.draws = {q};
    s.tolerance = {1, 0};
    s.why = "the fog factor and the sums in GL's 8-bit fixed point: one level";
    if (c.specular && c.table != D3DFOG_NONE) {
      // We saturate texture plus specular before the fog mixes in, as Direct3D does; GL's
      // colour sum is not clamped until the end, so where the sum passes 255 its fogged pixel is
      // brighter (by up to 6 levels here, on 1.9% of the pixels).
      s.tolerance = {1, 0.03};
      s.why = "GL's colour sum is not clamped before fog";
    }
    scenes.push_back(s);
  }
  // Table fog on w across the slanted floor, whose w runs 1 .. 8 from its near edge to its far.
  const std::pair<DWORD, const char*> onW[] = {
      {D3DFOG_LINEAR, "linear"}, {D3DFOG_EXP, "exp"}, {D3DFOG_EXP2, "exp2"}};
  for (const auto& [mode, name] : onW) {
    Scene s;
    s.name = std::string("table fog ") + name + " on w";
    s.textures[0] = tex(TexelFormat::R5G6B5, 16, 16);
    s.stages = stage0({{D3DTSS_MINFILTER, D3DTFN_LINEAR}, {D3DTSS_MAGFILTER, D3DTFG_LINEAR}});
    s.states = {{D3DRENDERSTATE_FOGENABLE, TRUE},
                {D3DRENDERSTATE_FOGCOLOR, 0x0040A0E0},
                {D3DRENDERSTATE_FOGTABLEMODE, mode},
                {D3DRENDERSTATE_FOGSTART, floatBits(1.5f)},
                {D3DRENDERSTATE_FOGEND, floatBits(7.0f)},
                {D3DRENDERSTATE_FOGDENSITY, floatBits(mode == D3DFOG_EXP ? 0.3f : 0.2f)}};
    s.fogOnW = true;
    s.draws = {floorPlane(4)};
    s.tolerance = {1, 0};
    s.why = "bilinear weights and the fog factor in GL's 8 bits: one level";
    scenes.push_back(s);
  }
  compare(scenes);
}

// Stages without a texture, blended by the alpha they leave. GL leaves a unit without a texture
// out, passing the previous result on; Direct3D runs the stage, reading its TEXTURE argument as
// opaque white (so that a stage of TFACTOR or DIFFUSE alone still draws its colour: GL cannot
// say that, and no scene here asks it). The two agree where the stage only modulates its colour
// by white and only selects its texture's alpha, which then passes the alpha it is given on.
TEST_F(ReferenceComparison, StagesWithoutATexture) {
  const std::array<D3DCOLOR, 4> corners = {0x20FF4010, 0xC040FF80, 0x80A0A0A0, 0xFF1020F0};
  const std::vector<RenderSetting> blended = {{D3DRENDERSTATE_ALPHABLENDENABLE, TRUE},
                                              {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
                                              {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA}};
  std::vector<Scene> scenes;
  Scene none;
  none.name = "no texture, default stages";
  none.states = blended;
  none.draws = {fullRect(1, corners)};
  none.tolerance = {2, 0};
  none.why =
      "GL's blender rounds each of its two products to 8 bits, we the sum once: two "
      "levels";
  scenes.push_back(none);

  Scene second = none;
  second.name = "stage 0 without, stage 1 with a texture";
  second.textures[1] = tex(TexelFormat::A8R8G8B8, 16, 16);
  second.stages = {{1, D3DTSS_COLOROP, D3DTOP_MODULATE}, {1, D3DTSS_ALPHAOP, D3DTOP_MODULATE}};
  second.tolerance = {2, 0};
  second.why = "two products rounded in 8 bits before GL's blender rounds two more: two levels";
  scenes.push_back(second);
  compare(scenes);
}

// The conventions themselves: triangles whose edges run through pixel centres (the fill rule
// decides which triangle owns those pixels), a texture one texel to a pixel (pixel and texel
// centres coincide: point and linear give the texels exactly), and a stage reading the other
// coordinate set.
TEST_F(ReferenceComparison, PixelAndTexelCentres) {
  std::vector<Scene> scenes;
  Scene fill;
  fill.name = "fill rule";
  // A fan round (32, 32) and a strip of thin slivers, every vertex on a pixel centre, each
  // triangle its own colour; shared edges horizontal, vertical and slanted both ways.
  const D3DCOLOR colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                              0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFFFFFFFF};
  const float ring[][2] = {{32, 4},  {58, 10}, {60, 32}, {50, 58},
                           {32, 60}, {6, 50},  {4, 32},  {12, 8}};
  std::vector<SceneVertex> fan;
  auto vertex = [](float x, float y, D3DCOLOR c) {
    return SceneVertex{x, y, 0.5f, 1, c, 0xFF000000, 0, 0, 0, 0};
  };
  for (int i = 0; i < 8; ++i) {
    const float* a = ring[i];
    const float* b = ring[(i + 1) % 8];
    fan.push_back(vertex(32, 32, colours[i]));
    fan.push_back(vertex(a[0], a[1], colours[i]));
    fan.push_back(vertex(b[0], b[1], colours[i]));
  }
  fill.draws = {fan};
  fill.tolerance = {0, 0};
  fill.why = "none: both own a pixel on an edge by the top-left rule";
  scenes.push_back(fill);

  for (DWORD filter : {D3DTFG_POINT, D3DTFG_LINEAR}) {
    Scene one;
    one.name = filter == D3DTFG_POINT ? "texel to pixel, point" : "texel to pixel, linear";
    one.textures[0] = tex(TexelFormat::X8R8G8B8, 64, 64);
    one.stages =
        stage0({{D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                {D3DTSS_MAGFILTER, filter},
                {D3DTSS_MINFILTER, filter == D3DTFG_POINT ? D3DTFN_POINT : D3DTFN_LINEAR}});
    one.draws = {fullRect()};
    one.tolerance = {0, 0};
    one.why = "none: every sample is a texel centre";
    scenes.push_back(one);
  }

  // A triangle far larger than the target, its corners at different depths: what is drawn is
  // what the clipper leaves, its coordinates cut where the target's edges cut it.
  Scene clipped;
  clipped.name = "clipped, in perspective";
  clipped.textures[0] = tex(TexelFormat::A8R8G8B8, 16, 16);
  clipped.stages = stage0({{D3DTSS_MINFILTER, D3DTFN_LINEAR}, {D3DTSS_MAGFILTER, D3DTFG_LINEAR}});
  auto corner = [](float x, float y, float rhw, D3DCOLOR c, float u, float v) {
    return SceneVertex{x, y, 0.5f, rhw, c, 0xFF000000, u, v, u, v};
  };
  clipped.draws = {{corner(-90.3f, -41.7f, 1.0f, 0xFFFFFFFF, -1.013f, -0.529f),
                    corner(170.6f, 22.1f, 0.2f, 0xFF40FF80, 3.019f, 0.271f),
                    corner(17.2f, 190.4f, 0.5f, 0xFFFF4040, 0.513f, 4.037f)}};
  clipped.tolerance = {2, 0};
  clipped.why =
      "colours interpolated in perspective, bilinear weights and their product, each "
      "rounded in GL's 8 bits: two levels";
  scenes.push_back(clipped);

  Scene sets;
  sets.name = "second coordinate set";
  sets.textures[0] = tex(TexelFormat::A8R8G8B8, 16, 16);
  sets.stages = stage0({{D3DTSS_TEXCOORDINDEX, 1}});
  std::vector<SceneVertex> q = fullRect();
  for (SceneVertex& v : q) {
    v.u1 = v.v0 * 3 + 0.013f;  // set 1 turned and stretched against set 0
    v.v1 = v.u0 * 2 + 0.029f;
  }
  sets.draws = {q};
  sets.tolerance = {0, 0};
  sets.why = "none: point samples off the texel edges";
  scenes.push_back(sets);
  compare(scenes);
}

}  // namespace
}  // namespace kestrova::d3dtest
