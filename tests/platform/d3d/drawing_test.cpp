// Drawing through the device, on geometry whose result can be worked out by hand: pre-transformed
// triangles, lit quads, strips and fans under the culling rule, a floor that passes under the
// camera (the near plane), depth, every vertex format element, flat shading, wireframe, the
// target formats, and arbitrary input.
#include "d3d_test_support.h"

#include <cmath>
#include <limits>
#include <random>

namespace kestrova::d3dtest {
namespace {

class Drawing : public D3DTest {
 protected:
  // A device on a new w x h target of `bpp` bits, cleared to black.
  IDirect3DDevice7* make(DWORD w, DWORD h, DWORD bpp = 32) {
    target = surface(w, h, bpp);
    IDirect3DDevice7* d = device(target);
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
    devices.push_back(d);
    return d;
  }
  void TearDown() override {
    for (IDirect3DDevice7* d : devices) EXPECT_EQ(d->Release(), 0u);
    D3DTest::TearDown();
  }
  HRESULT drawTL(IDirect3DDevice7* d, D3DPRIMITIVETYPE type, std::vector<D3DTLVERTEX> v) {
    EXPECT_EQ(d->BeginScene(), D3D_OK);
    HRESULT hr = d->DrawPrimitive(type, D3DFVF_TLVERTEX, v.data(), DWORD(v.size()), 0);
    EXPECT_EQ(d->EndScene(), D3D_OK);
    return hr;
  }
  // Untransformed, unlit vertices with their own colours, seen through the demo's projection from
  // the origin with both windings drawn.
  struct ColouredVertex {
    float x, y, z;
    D3DCOLOR c;
  };
  void seeUnlitThroughDemoProjection(IDirect3DDevice7* d) {
    D3DMATRIX p = demoProjection();
    ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &p), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
  }
  void drawStrip(IDirect3DDevice7* d, ColouredVertex* v, DWORD n) {
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZ | D3DFVF_DIFFUSE, v, n, 0), D3D_OK);
    ASSERT_EQ(d->EndScene(), D3D_OK);
  }
  IDirectDrawSurface7* target = nullptr;
  std::vector<IDirect3DDevice7*> devices;
};

TEST_F(Drawing, PretransformedVerticesKeepTheirPositionsAndColours) {
  IDirect3DDevice7* d = make(64, 64);
  ASSERT_EQ(drawTL(d, D3DPT_TRIANGLELIST,
                   {tl(0, 0, 0xFFFF0000), tl(60, 0, 0xFF00FF00), tl(0, 60, 0xFF0000FF)}),
            D3D_OK);
  EXPECT_EQ(pixel(target, 0, 0), 0xFF0000u);
  EXPECT_EQ(pixel(target, 30, 0), 0x808000u);
  EXPECT_EQ(pixel(target, 20, 20), 0x555555u);
  EXPECT_EQ(countNot(target, 0), 60 * 61 / 2);  // x + y < 60
}

TEST_F(Drawing, PretransformedVerticesAreClippedToTheViewport) {
  IDirect3DDevice7* d = make(64, 64);
  D3DVIEWPORT7 vp{10, 10, 20, 20, 0.0f, 1.0f};
  ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
  ASSERT_EQ(drawTL(d, D3DPT_TRIANGLELIST,
                   {tl(-1000, -1000, 0xFFFFFFFF), tl(3000, -1000, 0xFFFFFFFF),
                    tl(-1000, 3000, 0xFFFFFFFF)}),
            D3D_OK);
  EXPECT_EQ(countNot(target, 0), 20 * 20);
  EXPECT_EQ(pixel(target, 10, 10), 0xFFFFFFu);
  EXPECT_EQ(pixel(target, 30, 29), 0u);
}

// Triangles reaching past the viewport's sides fill exactly its pixels, whether they lie within a
// few viewports of it (drawn whole, the viewport cutting them pixel by pixel) or far beyond (cut
// into smaller triangles first); the colours inside are those of the whole triangle.
TEST_F(Drawing, GeometryPastTheViewportSidesFillsExactlyTheViewport) {
  struct Case {
    const char* name;
    float halfSize;  // of a wall square at depth 5, where the view is 2.5 wide either way
  };
  const Case cases[] = {{"a few viewports wide", 10}, {"far wider", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DDevice7* d = make(64, 64);
    D3DVIEWPORT7 vp{10, 10, 20, 20, 0.0f, 1.0f};
    ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
    seeUnlitThroughDemoProjection(d);
    const float s = c.halfSize;
    ColouredVertex wall[4] = {{-s, s, 5, 0xFFFF0000},
                              {s, s, 5, 0xFF00FF00},
                              {-s, -s, 5, 0xFF0000FF},
                              {s, -s, 5, 0xFF00FF00}};
    drawStrip(d, wall, 4);
    EXPECT_EQ(countNot(target, 0), 20 * 20);
    EXPECT_NE(pixel(target, 10, 10), 0u);
    EXPECT_NE(pixel(target, 29, 29), 0u);
    EXPECT_EQ(pixel(target, 30, 29), 0u);
    EXPECT_EQ(pixel(target, 9, 10), 0u);
    // The view sees the middle of the wall, halfway along the diagonal from the green corner to
    // the blue one: about (0, 128, 128).
    const uint32_t mid = pixel(target, 20, 20);
    EXPECT_LE(mid >> 16, 2u);
    EXPECT_NEAR(double((mid >> 8) & 0xFF), 128, 4);
    EXPECT_NEAR(double(mid & 0xFF), 128, 4);
    devices.pop_back();
    EXPECT_EQ(d->Release(), 0u);
  }
}

struct LitCase {
  const char* name;
  D3DVECTOR direction;
  DWORD ambient;
  uint32_t expected;  // one grey channel
};

// A quad facing the camera, lit by one white directional light and a white material:
// colour = ambient + max(0, N.L), with L = -normalize(direction).
TEST_F(Drawing, ALitQuadTakesItsColourFromNDotL) {
  const LitCase cases[] = {
      {"light straight on", {0, 0, 1}, 0, 255},
      {"light at 45 degrees", {0, -1, 1}, 0, 180},  // 255 * 0.7071 = 180.3
      {"light at 45 degrees with ambient", {0, -1, 1}, 0x00202020, 212},
      {"light from behind", {0, 0, -1}, 0x00101010, 16},
      {"light grazing", {1, 0, 0}, 0, 0},
  };
  for (const LitCase& c : cases) {
    IDirect3DDevice7* d = make(32, 32);
    D3DMATERIAL7 m;
    std::memset(&m, 0, sizeof m);
    m.dcvDiffuse = {1, 1, 1, 1};
    m.dcvAmbient = {1, 1, 1, 1};
    ASSERT_EQ(d->SetMaterial(&m), D3D_OK);
    D3DLIGHT7 l;
    std::memset(&l, 0, sizeof l);
    l.dltType = D3DLIGHT_DIRECTIONAL;
    l.dcvDiffuse = {1, 1, 1, 1};
    l.dvDirection = c.direction;
    ASSERT_EQ(d->SetLight(0, &l), D3D_OK);
    ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_AMBIENT, c.ambient), D3D_OK);
    // With identity transforms clip space is view space: a quad at z 0.5 covering all of it,
    // its normal towards the viewer (-z), wound clockwise on the screen.
    D3DVERTEX q[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0},
                      {1, 1, 0.5f, 0, 0, -1, 0, 0},
                      {-1, -1, 0.5f, 0, 0, -1, 0, 0},
                      {1, -1, 0.5f, 0, 0, -1, 0, 0}};
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, q, 4, 0), D3D_OK);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(pixel(target, 16, 16), c.expected * 0x010101u) << c.name;
    EXPECT_EQ(countNot(target, c.expected * 0x010101u), 0) << c.name << ": the whole target";
  }
}

TEST_F(Drawing, PointLightsAttenuateWithDistance) {
  IDirect3DDevice7* d = make(16, 16);
  D3DMATERIAL7 m;
  std::memset(&m, 0, sizeof m);
  m.dcvDiffuse = {1, 1, 1, 1};
  ASSERT_EQ(d->SetMaterial(&m), D3D_OK);
  D3DLIGHT7 l;
  std::memset(&l, 0, sizeof l);
  l.dltType = D3DLIGHT_POINT;
  l.dcvDiffuse = {1, 1, 1, 1};
  l.dvPosition = {0, 0, -1.5f};  // 2 in front of the quad, straight on
  l.dvRange = 100;
  l.dvAttenuation0 = 0.5f;
  l.dvAttenuation1 = 1;  // 1 / (0.5 + distance) = 0.4
  ASSERT_EQ(d->SetLight(0, &l), D3D_OK);
  ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
  // A tiny quad around the centre, so every vertex sees the light almost straight on.
  const float e = 0.01f;
  D3DVERTEX q[4] = {{-e, e, 0.5f, 0, 0, -1, 0, 0},
                    {e, e, 0.5f, 0, 0, -1, 0, 0},
                    {-e, -e, 0.5f, 0, 0, -1, 0, 0},
                    {e, -e, 0.5f, 0, 0, -1, 0, 0}};
  D3DVIEWPORT7 vp{0, 0, 16, 16, 0.0f, 1.0f};
  ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
  D3DMATRIX scale = identity();
  scale._11 = scale._22 = 100;  // blow the tiny quad up to the whole viewport on screen
  ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &scale), D3D_OK);
  ASSERT_EQ(d->BeginScene(), D3D_OK);
  ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, q, 4, 0), D3D_OK);
  ASSERT_EQ(d->EndScene(), D3D_OK);
  EXPECT_EQ(pixel(target, 8, 8), 0x666666u);  // 255 * 0.4 = 102
}

struct SpotCase {
  float turnDegrees;  // how far the spot's axis turns away from the quad
  float thetaDegrees, phiDegrees, falloff;
  int expected;
};

// A spot light 2 in front of a tiny quad, its axis turned away by a few degrees: full light inside
// the inner cone (theta), none outside the outer one (phi), and in between
// ((cos a - cos phi/2) / (cos theta/2 - cos phi/2)) ^ falloff.
TEST_F(Drawing, SpotLightsFollowTheirCones) {
  const SpotCase cases[] = {
      {0, 20, 60, 1, 255},
      {40, 20, 60, 1, 0},
      {20, 20, 60, 1, 158},  // (0.9397 - 0.8660) / (0.9848 - 0.8660) = 0.620
      {20, 20, 60, 2, 98},   // 0.620 squared
  };
  for (const SpotCase& c : cases) {
    IDirect3DDevice7* d = make(16, 16);
    D3DMATERIAL7 m;
    std::memset(&m, 0, sizeof m);
    m.dcvDiffuse = {1, 1, 1, 1};
    ASSERT_EQ(d->SetMaterial(&m), D3D_OK);
    const float rad = 3.14159265f / 180.0f;
    D3DLIGHT7 l;
    std::memset(&l, 0, sizeof l);
    l.dltType = D3DLIGHT_SPOT;
    l.dcvDiffuse = {1, 1, 1, 1};
    l.dvPosition = {0, 0, -1.5f};
    l.dvDirection = {std::sin(c.turnDegrees * rad), 0, std::cos(c.turnDegrees * rad)};
    l.dvRange = 100;
    l.dvAttenuation0 = 1;
    l.dvTheta = c.thetaDegrees * rad;
    l.dvPhi = c.phiDegrees * rad;
    l.dvFalloff = c.falloff;
    ASSERT_EQ(d->SetLight(0, &l), D3D_OK);
    ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
    const float e = 0.001f;
    D3DVERTEX q[4] = {{-e, e, 0.5f, 0, 0, -1, 0, 0},
                      {e, e, 0.5f, 0, 0, -1, 0, 0},
                      {-e, -e, 0.5f, 0, 0, -1, 0, 0},
                      {e, -e, 0.5f, 0, 0, -1, 0, 0}};
    D3DMATRIX scale = identity();
    scale._11 = scale._22 = 1000;
    ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &scale), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, q, 4, 0), D3D_OK);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    EXPECT_NEAR(int(pixel(target, 8, 8) & 0xFF), c.expected, 1)
        << c.turnDegrees << " " << c.falloff;
  }
}

struct WindingCase {
  const char* name;
  D3DPRIMITIVETYPE type;
  std::vector<D3DTLVERTEX> vertices;
  DWORD cull;
  int pixels;
};

// A 20 x 20 square as a strip and as a fan, in both windings. Strips alternate the order of
// every other triangle so that all keep the first one's winding; fans do not alternate. Either
// all of the square is drawn or none of it.
TEST_F(Drawing, StripsAndFansFollowTheCullingRule) {
  const D3DCOLOR w = 0xFFFFFFFF;
  const std::vector<D3DTLVERTEX> stripCW = {tl(0, 0, w), tl(20, 0, w), tl(0, 20, w), tl(20, 20, w)};
  const std::vector<D3DTLVERTEX> stripCCW = {tl(0, 0, w), tl(0, 20, w), tl(20, 0, w),
                                             tl(20, 20, w)};
  const std::vector<D3DTLVERTEX> fanCW = {tl(10, 10, w), tl(0, 0, w),  tl(20, 0, w),
                                          tl(20, 20, w), tl(0, 20, w), tl(0, 0, w)};
  const std::vector<D3DTLVERTEX> fanCCW = {tl(10, 10, w), tl(0, 0, w),  tl(0, 20, w),
                                           tl(20, 20, w), tl(20, 0, w), tl(0, 0, w)};
  const WindingCase cases[] = {
      {"clockwise strip, CCW culled", D3DPT_TRIANGLESTRIP, stripCW, D3DCULL_CCW, 400},
      {"counter-clockwise strip, CCW culled", D3DPT_TRIANGLESTRIP, stripCCW, D3DCULL_CCW, 0},
      {"counter-clockwise strip, CW culled", D3DPT_TRIANGLESTRIP, stripCCW, D3DCULL_CW, 400},
      {"clockwise strip, CW culled", D3DPT_TRIANGLESTRIP, stripCW, D3DCULL_CW, 0},
      {"counter-clockwise strip, nothing culled", D3DPT_TRIANGLESTRIP, stripCCW, D3DCULL_NONE, 400},
      {"clockwise fan, CCW culled", D3DPT_TRIANGLEFAN, fanCW, D3DCULL_CCW, 400},
      {"counter-clockwise fan, CCW culled", D3DPT_TRIANGLEFAN, fanCCW, D3DCULL_CCW, 0},
      {"counter-clockwise fan, CW culled", D3DPT_TRIANGLEFAN, fanCCW, D3DCULL_CW, 400},
  };
  for (const WindingCase& c : cases) {
    IDirect3DDevice7* d = make(32, 32);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_CULLMODE, c.cull), D3D_OK);
    ASSERT_EQ(drawTL(d, c.type, c.vertices), D3D_OK);
    EXPECT_EQ(countNot(target, 0), c.pixels) << c.name;
  }
}

TEST_F(Drawing, IndexedListsDrawTheIndexedTriangles) {
  IDirect3DDevice7* d = make(32, 32);
  D3DTLVERTEX v[4] = {tl(0, 0, 0xFFFF0000), tl(20, 0, 0xFFFF0000), tl(0, 20, 0xFFFF0000),
                      tl(20, 20, 0xFFFF0000)};
  WORD indices[6] = {0, 1, 2, 2, 1, 3};
  ASSERT_EQ(d->BeginScene(), D3D_OK);
  ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 4, indices, 6, 0),
            D3D_OK);
  ASSERT_EQ(d->EndScene(), D3D_OK);
  EXPECT_EQ(countNot(target, 0), 400);
  EXPECT_EQ(pixel(target, 19, 19), 0xFF0000u);
}

// A floor at y = -1 from 5 behind the eye to 10 in front of it, seen through the demo's
// projection (near plane at view depth 1): only its part beyond the near plane is drawn, and of
// that, on an 80 x 60 screen, every row from the horizon line of depth 10 down.
TEST_F(Drawing, GeometryCrossingTheNearPlaneIsClipped) {
  IDirect3DDevice7* d = make(80, 60);
  seeUnlitThroughDemoProjection(d);
  ColouredVertex floor[4] = {{-10, -1, 10, 0xFF00FF00},
                             {10, -1, 10, 0xFF00FF00},
                             {-10, -1, -5, 0xFF00FF00},
                             {10, -1, -5, 0xFF00FF00}};
  drawStrip(d, floor, 4);
  // Depth 10 lands at sy = 30 * (1 + 2 / 10) = 36.
  for (int y = 0; y < 60; ++y) {
    int row = 0;
    for (int x = 0; x < 80; ++x) row += pixel(target, x, y) != 0;
    EXPECT_EQ(row, y >= 36 ? 80 : 0) << "row " << y;
  }
  EXPECT_EQ(pixel(target, 40, 59), 0x00FF00u);
}

TEST_F(Drawing, DepthTestNeedsZEnableAndADepthSurface) {
  for (bool zenable : {false, true}) {
    IDirectDrawSurface7* t = surface(16, 16, 16);
    attachDepth(t, 16, 16, 16);
    IDirect3DDevice7* d = device(t);
    devices.push_back(d);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_ZENABLE, zenable ? D3DZB_TRUE : D3DZB_FALSE),
              D3D_OK);
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    D3DTLVERTEX nearTri[3] = {tl(0, 0, 0xFFFF0000, 0.2f), tl(16, 0, 0xFFFF0000, 0.2f),
                              tl(0, 16, 0xFFFF0000, 0.2f)};
    D3DTLVERTEX farTri[3] = {tl(0, 0, 0xFF00FF00, 0.7f), tl(16, 0, 0xFF00FF00, 0.7f),
                             tl(0, 16, 0xFF00FF00, 0.7f)};
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, nearTri, 3, 0), D3D_OK);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, farTri, 3, 0), D3D_OK);
    ASSERT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(pixel(t, 2, 2), zenable ? 0xFF0000u : 0x00FF00u) << zenable;
  }
}

// Every element a vertex may carry, with lighting off: colours come from the vertex (white when
// it has no diffuse colour), specular is added only with D3DRENDERSTATE_SPECULARENABLE.
struct FormatCase {
  const char* name;
  DWORD fvf;
  bool specularEnable;
  uint32_t expected;
};

std::vector<uint8_t> vertexBytes(DWORD fvf, float x, float y) {
  std::vector<uint8_t> out;
  auto put = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  const float pos[4] = {x, y, 0.5f, 1.0f};
  put(pos, (fvf & D3DFVF_XYZRHW) ? 16 : 12);
  const float normal[3] = {0, 0, -1};
  if (fvf & D3DFVF_NORMAL) put(normal, 12);
  const DWORD reserved = 0, diffuse = 0xFF402010, specular = 0xFF010203;
  if (fvf & D3DFVF_RESERVED1) put(&reserved, 4);
  if (fvf & D3DFVF_DIFFUSE) put(&diffuse, 4);
  if (fvf & D3DFVF_SPECULAR) put(&specular, 4);
  const float tex[8] = {0.25f, 0.75f, 0.5f, 0.5f, 0, 0, 0, 0};
  put(tex, 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT));
  return out;
}

TEST_F(Drawing, EveryVertexFormatElementIsReadFromItsPlace) {
  const FormatCase cases[] = {
      {"xyz", D3DFVF_XYZ, false, 0xFFFFFF},
      {"xyz diffuse", D3DFVF_XYZ | D3DFVF_DIFFUSE, false, 0x402010},
      {"xyz normal", D3DFVF_XYZ | D3DFVF_NORMAL, false, 0xFFFFFF},
      {"xyz normal tex1", D3DFVF_VERTEX, false, 0xFFFFFF},
      {"xyz normal diffuse specular tex2",
       D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2, false,
       0x402010},
      {"lvertex with specular on", D3DFVF_LVERTEX, true, 0x412213},
      {"xyzrhw", D3DFVF_XYZRHW, false, 0xFFFFFF},
      {"xyzrhw diffuse", D3DFVF_XYZRHW | D3DFVF_DIFFUSE, false, 0x402010},
      {"tlvertex", D3DFVF_TLVERTEX, false, 0x402010},
      {"tlvertex with specular on", D3DFVF_TLVERTEX, true, 0x412213},
  };
  for (const FormatCase& c : cases) {
    IDirect3DDevice7* d = make(16, 16);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, c.specularEnable), D3D_OK);
    const bool screen = (c.fvf & D3DFVF_XYZRHW) != 0;
    // Clip-space corners for untransformed vertices (identity transforms), pixels otherwise.
    const float lo = screen ? 0.0f : -1.0f, hi = screen ? 16.0f : 1.0f;
    std::vector<uint8_t> bytes;
    for (auto [x, y] : {std::pair{lo, screen ? lo : hi}, std::pair{hi, screen ? lo : hi},
                        std::pair{lo, screen ? hi : lo}, std::pair{hi, screen ? hi : lo}}) {
      std::vector<uint8_t> v = vertexBytes(c.fvf, x, y);
      bytes.insert(bytes.end(), v.begin(), v.end());
    }
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, c.fvf, bytes.data(), 4, 0), D3D_OK) << c.name;
    ASSERT_EQ(d->EndScene(), D3D_OK);
    EXPECT_EQ(pixel(target, 8, 8), c.expected) << c.name;
    EXPECT_EQ(countNot(target, c.expected), 0) << c.name;
  }
}

TEST_F(Drawing, FlatShadingUsesTheFirstVertexColour) {
  IDirect3DDevice7* d = make(32, 32);
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT), D3D_OK);
  ASSERT_EQ(drawTL(d, D3DPT_TRIANGLELIST,
                   {tl(0, 0, 0xFF123456), tl(30, 0, 0xFFFFFFFF), tl(0, 30, 0xFF000000)}),
            D3D_OK);
  EXPECT_EQ(countNot(target, 0), 465);
  EXPECT_EQ(countNot(target, 0x123456), 32 * 32 - 465);
}

TEST_F(Drawing, WireframeDrawsOnlyTheEdges) {
  IDirect3DDevice7* d = make(32, 32);
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME), D3D_OK);
  ASSERT_EQ(drawTL(d, D3DPT_TRIANGLELIST,
                   {tl(2, 2, 0xFFFFFFFF), tl(20, 2, 0xFFFFFFFF), tl(2, 20, 0xFFFFFFFF)}),
            D3D_OK);
  EXPECT_NE(pixel(target, 10, 2), 0u);
  EXPECT_NE(pixel(target, 2, 10), 0u);
  EXPECT_EQ(pixel(target, 6, 6), 0u);
  EXPECT_LT(countNot(target, 0), 60);
}

// A sliver that turns clockwise in float, (24-4) * 0.0019 - (14-4) * 0.003 > 0, but
// counter-clockwise once its vertices are snapped to 1/256 pixel (y 4.003 goes to 4 + 1/256,
// 4.0019 to 4): wireframe and point fill cull it by the snapped winding, as solid fill does.
TEST_F(Drawing, WireframeAndPointFillCullBySnappedWinding) {
  struct Case {
    D3DFILLMODE fill;
    D3DCULL cull;
    bool drawn;
  };
  const Case cases[] = {
      {D3DFILL_WIREFRAME, D3DCULL_NONE, true}, {D3DFILL_WIREFRAME, D3DCULL_CCW, false},
      {D3DFILL_WIREFRAME, D3DCULL_CW, true},   {D3DFILL_POINT, D3DCULL_NONE, true},
      {D3DFILL_POINT, D3DCULL_CCW, false},     {D3DFILL_POINT, D3DCULL_CW, true},
  };
  const D3DCOLOR w = 0xFFFFFFFF;
  for (const Case& c : cases) {
    IDirect3DDevice7* d = make(32, 32);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_FILLMODE, c.fill), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_CULLMODE, c.cull), D3D_OK);
    ASSERT_EQ(drawTL(d, D3DPT_TRIANGLELIST, {tl(4, 4, w), tl(24, 4.003f, w), tl(14, 4.0019f, w)}),
              D3D_OK);
    EXPECT_EQ(countNot(target, 0) > 0, c.drawn) << c.fill << " " << c.cull;
  }
}

TEST_F(Drawing, WritesSixteenTwentyFourAndThirtyTwoBitTargets) {
  for (DWORD bpp : {16u, 24u, 32u}) {
    IDirect3DDevice7* d = make(8, 8, bpp);
    ASSERT_EQ(drawTL(d, D3DPT_TRIANGLESTRIP,
                     {tl(0, 0, 0xFF8040C0), tl(8, 0, 0xFF8040C0), tl(0, 8, 0xFF8040C0),
                      tl(8, 8, 0xFF8040C0)}),
              D3D_OK);
    // 565 keeps 0x80 >> 3, 0x40 >> 2, 0xC0 >> 3; reading widens them back by repeating bits.
    const uint32_t expected = bpp == 16 ? 0x8441C6u : 0x8040C0u;
    EXPECT_EQ(pixel(target, 4, 4), expected) << bpp;
    EXPECT_EQ(countNot(target, expected), 0) << bpp;
  }
}

}  // namespace
}  // namespace kestrova::d3dtest

namespace kestrova::d3dtest {
namespace {

// Seeded garbage: positions that are huge, not numbers, behind the eye or on it, every primitive
// type and vertex format, with and without depth. Nothing may crash or write outside the target
// (the sanitizer build watches), and the device keeps working afterwards.
TEST_F(Drawing, ArbitraryInputNeverCrashes) {
  IDirectDrawSurface7* t = surface(64, 48, 16);
  attachDepth(t, 64, 48, 16);
  IDirect3DDevice7* d = device(t);
  devices.push_back(d);
  D3DMATRIX proj = demoProjection();
  ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj), D3D_OK);
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
  ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
  std::mt19937 rng(2024);
  const float specials[] = {
      0.0f, -0.0f, 1e-30f, 1e30f, -1e30f, std::nanf(""), std::numeric_limits<float>::infinity(),
      1.0f, -1.0f, 0.5f};
  std::uniform_real_distribution<float> any(-50.0f, 50.0f);
  const DWORD formats[] = {D3DFVF_XYZ,
                           D3DFVF_VERTEX,
                           D3DFVF_LVERTEX,
                           D3DFVF_TLVERTEX,
                           D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR,
                           D3DFVF_XYZRHW | D3DFVF_DIFFUSE};
  std::vector<float> data(64 * 16);
  std::vector<WORD> indices(96);
  ASSERT_EQ(d->BeginScene(), D3D_OK);
  for (int round = 0; round < 400; ++round) {
    for (float& f : data) f = (rng() % 4 == 0) ? specials[rng() % 10] : any(rng);
    for (WORD& i : indices) i = static_cast<WORD>(rng() % 16);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_FILLMODE, 1 + rng() % 3), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_SHADEMODE, 1 + rng() % 2), D3D_OK);
    ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, rng() % 2), D3D_OK);
    const auto type = static_cast<D3DPRIMITIVETYPE>(1 + rng() % 6);
    const DWORD fvf = formats[rng() % 6];
    const DWORD count = rng() % 17;
    if (rng() % 2)
      EXPECT_EQ(d->DrawPrimitive(type, fvf, data.data(), count, 0), D3D_OK);
    else
      EXPECT_EQ(d->DrawIndexedPrimitive(type, fvf, data.data(), 16, indices.data(), rng() % 97, 0),
                D3D_OK);
  }
  ASSERT_EQ(d->EndScene(), D3D_OK);
  // Still drawing correctly.
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID), D3D_OK);
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE), D3D_OK);
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3D_OK);
  D3DTLVERTEX v[3] = {tl(0, 0, 0xFFFFFFFF), tl(10, 0, 0xFFFFFFFF), tl(0, 10, 0xFFFFFFFF)};
  ASSERT_EQ(d->BeginScene(), D3D_OK);
  ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), D3D_OK);
  ASSERT_EQ(d->EndScene(), D3D_OK);
  EXPECT_EQ(countNot(t, 0), 55);
}

}  // namespace
}  // namespace kestrova::d3dtest
