// DemoApp's per-frame work: the orbiting camera, the cube's corners projected to the screen with
// the device's own matrices and viewport, and the drawing of the wall, the cone and the cube.
//
// No device result is examined here and every operation reports success: a frame the device could
// not draw simply shows less. No memory is allocated per frame.
#include <cmath>
#include <cstring>

#include "demo/demo_app.h"
#include "demo/vector_ops.h"

namespace {

struct CubeCorner {
  float x, y, z;
  D3DCOLOR color;
};

// Corner k has x = +1 when bit 0 is set, y by bit 1, z by bit 2; each colour channel is full where
// the corner's coordinate is -1 (red by x, green by y, blue by z).
constexpr CubeCorner kCubeCorners[DemoApp::CubeVertexCount] = {
    {-1.0f, -1.0f, -1.0f, 0xFFFFFFFF}, {1.0f, -1.0f, -1.0f, 0xFF00FFFF},
    {-1.0f, 1.0f, -1.0f, 0xFFFF00FF},  {1.0f, 1.0f, -1.0f, 0xFF0000FF},
    {-1.0f, -1.0f, 1.0f, 0xFFFFFF00},  {1.0f, -1.0f, 1.0f, 0xFF00FF00},
    {-1.0f, 1.0f, 1.0f, 0xFFFF0000},   {1.0f, 1.0f, 1.0f, 0xFF000000},
};

constexpr D3DCOLOR kBackgroundBlue = 0x000000FF;

// The 4 x 4 product for row vectors: element [r][c] = sum over k of a[r][k] * b[k][c]. The
// matrices are copied to plain arrays, since D3DMATRIX names its elements one by one.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  float pa[16], pb[16], po[16];
  std::memcpy(pa, &a, sizeof pa);
  std::memcpy(pb, &b, sizeof pb);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += pa[r * 4 + k] * pb[k * 4 + c];
      po[r * 4 + c] = sum;
    }
  }
  D3DMATRIX out;
  std::memcpy(&out, po, sizeof out);
  return out;
}

}  // namespace

static_assert(sizeof(D3DMATRIX) == 16 * sizeof(float), "D3DMATRIX is sixteen packed floats");

HRESULT DemoApp::advanceScene(float seconds) {
  float t = seconds;
  // Radius 5 at height 3, looking 0.1 rad ahead at a point on a circle of radius 4 at height 2.5.
  D3DVECTOR eye = vector(5.0f * std::sin(t), 3.0f, 5.0f * std::cos(t));
  D3DVECTOR at = vector(4.0f * std::sin(t + 0.1f), 2.5f, 4.0f * std::cos(t + 0.1f));
  D3DVECTOR worldUp = vector(0.0f, 1.0f, 0.0f);

  // The eye is always above the point looked at, so this cannot fail.
  D3DMATRIX view;
  buildLookAtMatrix(view, eye, at, worldUp);
  device3D->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);

  for (DWORD k = 0; k < CubeVertexCount; ++k) {
    D3DTLVERTEX& v = cubeVertices[k];
    v.sx = kCubeCorners[k].x;
    v.sy = kCubeCorners[k].y;
    v.sz = kCubeCorners[k].z;
    v.rhw = 0.0f;
    v.color = kCubeCorners[k].color;
    v.specular = 0;
    v.tu = 0.0f;
    v.tv = 0.0f;
  }
  projectToScreen(cubeVertices, CubeVertexCount);
  return S_OK;
}

HRESULT DemoApp::projectToScreen(D3DTLVERTEX* vertices, DWORD count) {
  D3DVIEWPORT7 viewport = {};
  device3D->GetViewport(&viewport);
  // Integer halves, remainder dropped; the viewport's origin and depth range are not applied.
  float halfWidth = static_cast<float>(viewport.dwWidth / 2);
  float halfHeight = static_cast<float>(viewport.dwHeight / 2);

  D3DMATRIX world = {}, view = {}, projection = {};
  device3D->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
  device3D->GetTransform(D3DTRANSFORMSTATE_VIEW, &view);
  device3D->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
  D3DMATRIX m = multiply(multiply(world, view), projection);

  for (DWORD i = 0; i < count; ++i) {
    D3DTLVERTEX& v = vertices[i];
    float x = v.sx, y = v.sy, z = v.sz;
    float cx = x * m._11 + y * m._21 + z * m._31 + m._41;
    float cy = x * m._12 + y * m._22 + z * m._32 + m._42;
    float cz = x * m._13 + y * m._23 + z * m._33 + m._43;
    float cw = x * m._14 + y * m._24 + z * m._34 + m._44;
    v.sx = (1.0f + cx / cw) * halfWidth;
    v.sy = (1.0f - cy / cw) * halfHeight;
    v.sz = cz / cw;
    v.rhw = 1.0f / cw;
  }
  return S_OK;
}

HRESULT DemoApp::drawScene() {
  IDirect3DDevice7* device = device3D;
  // No rectangles: the whole target. There is no depth buffer, so only the target is named.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackgroundBlue, 0.0f, 0);
  if (device->BeginScene() >= 0) {
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, BandVertexFormat, bandVertices, BandVertexCount, 0);
    device->DrawPrimitive(D3DPT_TRIANGLEFAN, FanVertexFormat, fanVertices, FanVertexCount, 0);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, CubeVertexFormat, cubeVertices,
                                 CubeVertexCount, cubeIndices, CubeIndexCount, 0);
  }
  device->EndScene();
  return S_OK;
}
