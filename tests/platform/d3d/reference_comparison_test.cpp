// Textured scenes drawn by our device and by an independent renderer (Mesa's fixed-function GL on
// llvmpipe, set up with Direct3D's conventions: gl_reference.cpp) and compared pixel by pixel.
//
// Each scene states how far the two may be apart, and why, beside it: GL computes in its own
// fixed-point precision and picks its level of detail per 2 x 2 quad, where we work in floats per
// pixel; where a scene has no reason to differ its tolerance is one level, the rounding of a
// product to 8 bits.
#include <array>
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
  const float mid = (nearL + nearR) / 2, half = (nearR - nearL) / 16;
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
  // pictures under /tmp for a person to look at.
  void compare(const std::vector<Scene>& scenes) {
    for (const Scene& scene : scenes) {
      SCOPED_TRACE(scene.name);
      ASSERT_FALSE(scene.why.empty()) << "every tolerance says why";
      const std::vector<uint32_t> ours = drawOurs(scene);
      ASSERT_EQ(ours.size(), size_t{kSceneWidth} * kSceneHeight);
      const std::vector<uint32_t> theirs = reference->draw(scene);
      int worst = 0, beyond = 0, differ = 0;
      for (size_t i = 0; i < ours.size(); ++i) {
        int d = 0;
        for (int shift : {0, 8, 16})
          d = std::max(d, std::abs(int((ours[i] >> shift) & 0xFF) - int((theirs[i] >> shift) & 0xFF)));
        worst = std::max(worst, d);
        beyond += d > scene.tolerance.levels;
        differ += d > 0;
      }
      const double share = double(beyond) / double(ours.size());
      std::printf("%-34s worst %3d, %5.1f%% differ, %5.2f%% beyond %d (allowed %.2f%%)\n",
                  scene.name.c_str(), worst, 100.0 * differ / double(ours.size()), 100 * share,
                  scene.tolerance.levels, 100 * scene.tolerance.share);
      const bool drewSomething = std::any_of(ours.begin(), ours.end(), [&](uint32_t p) {
        return p != (scene.clear & 0xFFFFFF);
      });
      EXPECT_TRUE(drewSomething) << "the scene drew nothing";
      EXPECT_LE(share, scene.tolerance.share)
          << beyond << " pixels differ by more than " << scene.tolerance.levels << " (worst "
          << worst << ")";
      if (share > scene.tolerance.share) {
        savePixels(ours, "reference-ours-" + scene.name);
        savePixels(theirs, "reference-gl-" + scene.name);
      }
    }
  }

  void savePixels(const std::vector<uint32_t>& rgb, std::string name) {
    for (char& c : name)
      if (c == ' ' || c == '/') c = '-';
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
std::vector<StageSetting> stage0(std::initializer_list<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>> l) {
  std::vector<StageSetting> out;
  for (const auto& [type, value] : l) out.push_back({0, type, value});
  return out;
}

TEST_F(ReferenceComparison, EveryTextureFormat) {
  std::vector<Scene> scenes;
  const std::pair<TexelFormat, const char*> formats[] = {
      {TexelFormat::R5G6B5, "565"},           {TexelFormat::X1R5G5B5, "x1555"},
      {TexelFormat::A1R5G5B5, "a1555"},       {TexelFormat::A4R4G4B4, "a4444"},
      {TexelFormat::X8R8G8B8, "x8888"},       {TexelFormat::A8R8G8B8, "a8888"}};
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

}  // namespace
}  // namespace kestrova::d3dtest
