// Numbered golden pictures: small scenes drawn through the public API and compared with the
// references in golden/ (each channel may differ by one step of the target's format, since
// processors round reciprocals differently). Run with KESTROVA_UPDATE_GOLDEN=1 to write the
// references anew; on a mismatch the picture drawn is left in /tmp for a person to look at.
#include "d3d_test_support.h"

#include <png.h>

#include <cmath>
#include <cstdlib>

namespace kestrova::d3dtest {
namespace {

std::string goldenPath(const std::string& name) {
  return std::string(KESTROVA_SOURCE_DIR) + "/tests/platform/d3d/golden/" + name + ".png";
}

bool readPng(const std::string& path, int* w, int* h, std::vector<uint8_t>* rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) return false;
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return true;
}

class Golden : public D3DTest {
 protected:
  void compare(IDirectDrawSurface7* s, const std::string& name, int tolerance) {
    PixelBuffer b = pixelsOf(s);
    std::string error;
    if (std::getenv("KESTROVA_UPDATE_GOLDEN")) {
      ASSERT_TRUE(writePng(goldenPath(name), b, {0, 0, b.width, b.height}, &error)) << error;
      return;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> ref;
    ASSERT_TRUE(readPng(goldenPath(name), &w, &h, &ref)) << goldenPath(name);
    ASSERT_EQ(w, b.width);
    ASSERT_EQ(h, b.height);
    int bad = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t got = readRgb(b, x, y);
        const uint8_t* want = &ref[(static_cast<size_t>(y) * w + x) * 3];
        for (int c = 0; c < 3; ++c)
          if (std::abs(int((got >> (16 - 8 * c)) & 0xFF) - int(want[c])) > tolerance) {
            ++bad;
            break;
          }
      }
    if (bad) {
      writePng("/tmp/kestrova-golden-" + name + ".png", b, {0, 0, b.width, b.height}, &error);
      ADD_FAILURE() << bad << " pixels differ from " << goldenPath(name)
                    << "; see /tmp/kestrova-golden-" << name << ".png";
    }
  }
};

D3DMATRIX lookAt(float ex, float ey, float ez, float ax, float ay, float az) {
  float vx = ax - ex, vy = ay - ey, vz = az - ez;
  const float vl = std::sqrt(vx * vx + vy * vy + vz * vz);
  vx /= vl, vy /= vl, vz /= vl;
  float ux = -vy * vx, uy = 1 - vy * vy, uz = -vy * vz;
  const float ul = std::sqrt(ux * ux + uy * uy + uz * uz);
  ux /= ul, uy /= ul, uz /= ul;
  const float rx = uy * vz - uz * vy, ry = uz * vx - ux * vz, rz = ux * vy - uy * vx;
  D3DMATRIX m = identity();
  m._11 = rx, m._12 = ux, m._13 = vx;
  m._21 = ry, m._22 = uy, m._23 = vy;
  m._31 = rz, m._32 = uz, m._33 = vz;
  m._41 = -(ex * rx + ey * ry + ez * rz);
  m._42 = -(ex * ux + ey * uy + ez * uz);
  m._43 = -(ex * vx + ey * vy + ez * vz);
  return m;
}

void setWhiteMaterialAndLight(IDirect3DDevice7* d) {
  D3DMATERIAL7 m;
  std::memset(&m, 0, sizeof m);
  m.dcvDiffuse = {1, 1, 1, 0};
  m.dcvAmbient = {1, 1, 1, 0};
  ASSERT_EQ(d->SetMaterial(&m), D3D_OK);
  D3DLIGHT7 l;
  std::memset(&l, 0, sizeof l);
  l.dltType = D3DLIGHT_DIRECTIONAL;
  l.dcvDiffuse = {1, 1, 1, 0};
  l.dvDirection = {1, -1, 1};
  ASSERT_EQ(d->SetLight(0, &l), D3D_OK);
  ASSERT_EQ(d->LightEnable(0, TRUE), D3D_OK);
}

// The demo's scene at animation time 0: the band (a closed five-sided wall of radius 10 around
// the camera), the cone and the cube whose corners are projected by hand, at 800 x 600 x 16.
TEST_F(Golden, Scene01DemoAtTimeZero) {
  IDirectDrawSurface7* target = surface(800, 600, 16);
  IDirect3DDevice7* d = device(target);
  setWhiteMaterialAndLight(d);
  const D3DMATRIX view = lookAt(0, 3, 5, 0.39933f, 2.5f, 3.98002f), proj = demoProjection();
  ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_VIEW, const_cast<D3DMATRIX*>(&view)), D3D_OK);
  ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, const_cast<D3DMATRIX*>(&proj)), D3D_OK);

  D3DVERTEX band[12];
  for (int i = 0; i < 6; ++i) {
    const float a = i * 1.2566371f, s = std::sin(a), c = std::cos(a);
    band[2 * i] = {10 * s, -1, 10 * c, -s, 0, -c, 0, 0};
    band[2 * i + 1] = {10 * s, 1, 10 * c, -s, 0, -c, 0, 0};
  }
  float fan[21][6] = {{0, 1.5f, 0, 0, 1, 0}};
  for (int i = 0; i < 20; ++i) {
    const float a = i * 0.33069396f, s = std::sin(a), c = std::cos(a);
    const float n = std::sqrt(s * s + c * c + 0.25f);
    float* v = fan[i + 1];
    v[0] = s, v[1] = -1.5f, v[2] = c, v[3] = s / n, v[4] = 0.5f / n, v[5] = c / n;
  }
  const D3DCOLOR colors[8] = {0xFFFFFFFF, 0xFF00FFFF, 0xFFFF00FF, 0xFF0000FF,
                              0xFFFFFF00, 0xFF00FF00, 0xFFFF0000, 0xFF000000};
  D3DTLVERTEX cube[8];
  for (int k = 0; k < 8; ++k) {
    const float x = k & 1 ? 1.0f : -1.0f, y = k & 2 ? 1.0f : -1.0f, z = k & 4 ? 1.0f : -1.0f;
    // (x, y, z) through view and projection, then to the 800 x 600 screen.
    const float cx = x * view._11 + y * view._21 + z * view._31 + view._41;
    const float cy = x * view._12 + y * view._22 + z * view._32 + view._42;
    const float cz = x * view._13 + y * view._23 + z * view._33 + view._43;
    const float X = 2 * cx, Y = 2 * cy, Z = cz - 1, W = cz;
    cube[k] = tl((1 + X / W) * 400, (1 - Y / W) * 300, colors[k], Z / W, 1 / W);
  }
  WORD indices[36] = {1, 2, 3, 2, 1, 0, 4, 5, 6, 6, 5, 7, 3, 2, 6, 3, 6, 7,
                      0, 1, 4, 4, 1, 5, 2, 0, 4, 2, 4, 6, 1, 3, 5, 5, 3, 7};
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000FF, 0.0f, 0), D3D_OK);
  ASSERT_EQ(d->BeginScene(), D3D_OK);
  ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_VERTEX, band, 12, 0), D3D_OK);
  ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_XYZ | D3DFVF_NORMAL, fan, 21, 0), D3D_OK);
  ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, cube, 8, indices, 36, 0),
            D3D_OK);
  ASSERT_EQ(d->EndScene(), D3D_OK);
  save(target, "golden-01");

  // What anyone can check by eye: the sky above the wall and the empty ground inside it are the
  // background; the wall is grey where lit and black where it faces away from the light.
  EXPECT_EQ(pixel(target, 400, 5), 0x0000FFu);
  EXPECT_EQ(pixel(target, 300, 500), 0x0000FFu);
  const uint32_t litWall = pixel(target, 100, 220);
  EXPECT_NE(litWall, 0x0000FFu);
  EXPECT_EQ(litWall & 0xFF, litWall >> 16) << "white light on a white material gives a grey";
  EXPECT_EQ(pixel(target, 600, 160), 0u);
  compare(target, "01-demo-at-time-zero", 8);
  EXPECT_EQ(d->Release(), 0u);
}

// Depth and clipping at 320 x 240 x 32: a Gouraud floor that runs under the camera (cut at the
// near plane), a lit cone standing in it, and a pre-transformed triangle pushed through both by
// the depth test.
TEST_F(Golden, Scene02DepthAndClipping) {
  IDirectDrawSurface7* target = surface(320, 240, 32);
  attachDepth(target, 320, 240, 24);
  IDirect3DDevice7* d = device(target);
  setWhiteMaterialAndLight(d);
  const D3DMATRIX view = lookAt(0, 1, -3, 0, 0, 2), proj = demoProjection();
  ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_VIEW, const_cast<D3DMATRIX*>(&view)), D3D_OK);
  ASSERT_EQ(d->SetTransform(D3DTRANSFORMSTATE_PROJECTION, const_cast<D3DMATRIX*>(&proj)), D3D_OK);
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_AMBIENT, 0x00303030), D3D_OK);
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00202040, 1.0f, 0), D3D_OK);
  ASSERT_EQ(d->BeginScene(), D3D_OK);

  struct ColoredVertex {
    float x, y, z;
    D3DCOLOR c;
  };
  ColoredVertex floor[4] = {{-6, -1, -8, 0xFFFF0000},
                            {6, -1, -8, 0xFF00FF00},
                            {-6, -1, 12, 0xFF0000FF},
                            {6, -1, 12, 0xFFFFFF00}};
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE), D3D_OK);
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
  ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZ | D3DFVF_DIFFUSE, floor, 4, 0),
            D3D_OK);

  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE), D3D_OK);
  ASSERT_EQ(d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW), D3D_OK);
  float fan[21][6] = {{0, 1.5f, 2, 0, 1, 0}};
  for (int i = 0; i < 20; ++i) {
    const float a = i * 0.33069396f, s = std::sin(a), c = std::cos(a);
    const float n = std::sqrt(s * s + c * c + 0.25f);
    float* v = fan[i + 1];
    v[0] = s, v[1] = -1.5f, v[2] = 2 + c, v[3] = s / n, v[4] = 0.5f / n, v[5] = c / n;
  }
  ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_XYZ | D3DFVF_NORMAL, fan, 21, 0), D3D_OK);

  D3DTLVERTEX slab[3] = {tl(40, 60, 0xFFFF8000, 0.70f, 0.5f), tl(300, 90, 0xFF8000FF, 0.80f, 0.5f),
                         tl(120, 230, 0xFF00FF80, 0.90f, 0.5f)};
  ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, slab, 3, 0), D3D_OK);
  ASSERT_EQ(d->EndScene(), D3D_OK);
  save(target, "golden-02");
  compare(target, "02-depth-and-clipping", 2);
  EXPECT_EQ(d->Release(), 0u);
}

}  // namespace
}  // namespace kestrova::d3dtest
