/*
 * Draws a textured, lit pyramid turning about its vertical axis, on top of AppShell. The vertices
 * are computed once and do not depend on a device, while the texture, light and matrices are set
 * up again for each new device. Each frame then needs only a new world matrix and one draw call.
 * The textured flag outlives the device, so the user's choice carries over when the resources are
 * rebuilt.
 */
#include "pyramid_app.h"

#include <cmath>
#include <cstring>

namespace {

constexpr DWORD kTextureSize = 64;
constexpr D3DCOLOR kBackground = 0x00202838;  // a dark slate

// Direct3D multiplies row vectors from the left, so a translation goes in the fourth row, as the
// view matrix does with _43.
D3DMATRIX identity() {
  D3DMATRIX m;
  std::memset(&m, 0, sizeof m);
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// The fields filled here are the ones D3DFVF_VERTEX promises in drawScene: position, normal and
// one texture coordinate pair.
D3DVERTEX corner(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  D3DVERTEX vertex;
  std::memset(&vertex, 0, sizeof vertex);
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
  vertex.nx = nx;
  vertex.ny = ny;
  vertex.nz = nz;
  vertex.tu = u;
  vertex.tv = v;
  return vertex;
}

}  // namespace

// A null texture lets dropDeviceResources and reloadSurfaces run before one has been created.
PyramidApp::PyramidApp() : texture(nullptr), textured(true) {
  title = "Pyramid";
  wantsDepthBuffer = TRUE;
  statsVisible = TRUE;
  initialWidth = 400;
  initialHeight = 320;
  std::memset(vertices, 0, sizeof vertices);
}

// The geometry outlives every device: built once. Sides wind clockwise seen from outside, the
// way Direct3D culls by default; each side's normal is its own, so each is lit flat.
HRESULT PyramidApp::setUpScene() {
  const float apex[3] = {0.0f, 1.0f, 0.0f};
  const float base[4][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
  DWORD n = 0;
  for (int side = 0; side < 4; ++side) {
    const float* a = base[side];
    const float* b = base[(side + 1) % 4];
    // The outward normal: the cross product of the two edges from the apex.
    const float e1[3] = {a[0] - apex[0], a[1] - apex[1], a[2] - apex[2]};
    const float e2[3] = {b[0] - apex[0], b[1] - apex[1], b[2] - apex[2]};
    // For side 0 the edges are (-1, -2, -1) and (1, -2, -1), whose cross product is (0, -2, 4).
    // That points inward, since 4 * (-1 + -1) is negative, so after scaling it is flipped to about
    // (0, 0.45, -0.89).
    float nx = e1[1] * e2[2] - e1[2] * e2[1];
    float ny = e1[2] * e2[0] - e1[0] * e2[2];
    float nz = e1[0] * e2[1] - e1[1] * e2[0];
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= length;
    ny /= length;
    nz /= length;
    if (nx * (a[0] + b[0]) + nz * (a[2] + b[2]) < 0) {  // pointing in: turn it round
      nx = -nx;
      ny = -ny;
      nz = -nz;
    }
    // The order apex, b, a makes the side clockwise from outside; swapping a and b would get it
    // culled.
    vertices[n++] = corner(apex[0], apex[1], apex[2], nx, ny, nz, 0.5f, 0.0f);
    vertices[n++] = corner(b[0], b[1], b[2], nx, ny, nz, 1.0f, 1.0f);
    vertices[n++] = corner(a[0], a[1], a[2], nx, ny, nz, 0.0f, 1.0f);
  }
  // Two triangles share the diagonal from corner 0 to corner 2 and are clockwise seen from below.
  // Their 6 vertices after the sides' 12 make 18, which the array and kVertexCount must match.
  const int baseOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int i : baseOrder)
    vertices[n++] = corner(base[i][0], base[i][1], base[i][2], 0, -1, 0, (base[i][0] + 1) / 2,
                           (base[i][2] + 1) / 2);
  return S_OK;
}

// A new device has nothing of the last one: texture, material, light, transforms and states.
HRESULT PyramidApp::buildDeviceResources() {
  // The texture comes first because its failure is the one that ends the setup.
  HRESULT result = createTexture();
  if (result < 0) return result;

  D3DMATERIAL7 material;
  std::memset(&material, 0, sizeof material);
  material.dcvDiffuse.r = material.dcvDiffuse.g = material.dcvDiffuse.b = 1.0f;
  material.dcvAmbient.r = material.dcvAmbient.g = material.dcvAmbient.b = 1.0f;
  device3D->SetMaterial(&material);

  D3DLIGHT7 light;
  std::memset(&light, 0, sizeof light);
  light.dltType = D3DLIGHT_DIRECTIONAL;
  light.dcvDiffuse.r = light.dcvDiffuse.g = light.dcvDiffuse.b = 1.0f;
  // This is the direction the light travels: to the left, down and away from the camera.
  light.dvDirection.x = -0.4f;
  light.dvDirection.y = -0.6f;
  light.dvDirection.z = 0.7f;
  device3D->SetLight(0, &light);
  device3D->LightEnable(0, TRUE);
  device3D->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
  device3D->SetRenderState(D3DRENDERSTATE_AMBIENT, 0x00303030);
  device3D->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);

  // The camera 4 units back and a little above, looking slightly down; a projection with the
  // window's aspect ratio, near plane 1, far plane 20.
  D3DMATRIX view = identity();
  const float tilt = 0.3f;
  // The tilt maps the apex (0, 1, 0) to about (0, 0.96, 4.30): the top leans away from the viewer,
  // as when seen from above.
  view._22 = std::cos(tilt);
  view._23 = std::sin(tilt);
  view._32 = -std::sin(tilt);
  view._33 = std::cos(tilt);
  view._43 = 4.0f;
  device3D->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);

  // The test avoids a division by zero. A 400 x 320 back buffer gives 1.25, so _11 is 1.6 against
  // 2.0 in _22 and the pyramid is not stretched.
  const float aspect = backBufferDesc.dwHeight > 0
                           ? float(backBufferDesc.dwWidth) / float(backBufferDesc.dwHeight)
                           : 1.0f;
  const float nearPlane = 1.0f, farPlane = 20.0f, zoom = 2.0f;
  D3DMATRIX projection;
  std::memset(&projection, 0, sizeof projection);
  projection._11 = zoom / aspect;
  projection._22 = zoom;
  // With _34 putting the view depth in w, depth 1 gives (20/19 - 20/19) / 1 = 0 and depth 20 gives
  // (400/19 - 20/19) / 20 = 1.
  projection._33 = farPlane / (farPlane - nearPlane);
  projection._34 = 1.0f;
  projection._43 = -nearPlane * farPlane / (farPlane - nearPlane);
  device3D->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);

  device3D->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device3D->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device3D->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device3D->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  device3D->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  device3D->SetTexture(0, textured ? texture : nullptr);
  return S_OK;
}

HRESULT PyramidApp::dropDeviceResources() {
  // The device lets go of the texture before it is released. Clearing the pointer afterwards makes
  // a second call harmless.
  if (device3D != nullptr) device3D->SetTexture(0, nullptr);
  if (texture != nullptr) {
    texture->Release();
    texture = nullptr;
  }
  return S_OK;
}

// A 64 x 64 X8R8G8B8 texture in system memory: the framework's software device draws from it.
HRESULT PyramidApp::createTexture() {
  DDSURFACEDESC2 desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = desc.dwHeight = kTextureSize;
  desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
  desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
  desc.ddpfPixelFormat.dwRGBBitCount = 32;
  // These masks must agree with the shifts in fillTexture: red at bit 16, green at bit 8, blue at
  // bit 0.
  desc.ddpfPixelFormat.dwRBitMask = 0x00FF0000;
  desc.ddpfPixelFormat.dwGBitMask = 0x0000FF00;
  desc.ddpfPixelFormat.dwBBitMask = 0x000000FF;
  HRESULT result = directDraw->CreateSurface(&desc, &texture, nullptr);
  if (result < 0) {
    texture = nullptr;
    return result;
  }
  fillTexture();
  return S_OK;
}

// Sandstone bricks: warm rows, darker mortar, every other row shifted by half a brick.
void PyramidApp::fillTexture() {
  DDSURFACEDESC2 lock;
  std::memset(&lock, 0, sizeof lock);
  lock.dwSize = sizeof lock;
  if (texture->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr) < 0) return;
  for (DWORD y = 0; y < kTextureSize; ++y) {
    // The pitch is in bytes and may exceed 64 * 4, so each row is found through it and not by
    // counting pixels.
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lock.lpSurface) + y * lock.lPitch);
    const DWORD brickRow = y / 8;
    for (DWORD x = 0; x < kTextureSize; ++x) {
      // In odd rows the upright joints fall at x = 8, 24, 40 and 56, in even rows at 0, 16, 32 and
      // 48.
      const DWORD shifted = x + (brickRow % 2) * 8;
      const bool mortar = y % 8 == 0 || shifted % 16 == 0;
      // The shade is fixed for one brick and stays within 0 to 23, so 0xD8 + 23 still fits in a
      // byte. At x = 10, y = 9 it is (7 + 13) % 24 = 20, giving 0x00ECC470.
      const DWORD shade = (brickRow * 7 + shifted / 16 * 13) % 24;
      row[x] = mortar ? 0x00806A50 : ((0xD8 + shade) << 16) | ((0xB0 + shade) << 8) | 0x70;
    }
  }
  texture->Unlock(nullptr);
}

HRESULT PyramidApp::advanceScene(float seconds) {
  // One turn every six seconds about the vertical axis.
  const float angle = seconds * 6.2831853f / 6.0f;
  // The angle comes straight from seconds and nothing is accumulated, so the caller must pass
  // running time, not a frame's length. At 1.5 seconds it is a quarter turn and (1, 0, 0) lands on
  // (0, 0, -1).
  D3DMATRIX world = identity();
  world._11 = std::cos(angle);
  world._13 = -std::sin(angle);
  world._31 = std::sin(angle);
  world._33 = std::cos(angle);
  return device3D->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
}

HRESULT PyramidApp::drawScene() {
  device3D->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
  // EndScene may only follow a BeginScene that succeeded; otherwise the frame is just the cleared
  // background.
  if (device3D->BeginScene() >= 0) {
    device3D->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, vertices, kVertexCount, 0);
    device3D->EndScene();
  }
  return S_OK;
}

// Lost surfaces come back empty: the texture is drawn again.
HRESULT PyramidApp::reloadSurfaces() {
  if (texture != nullptr) {
    if (texture->IsLost() < 0) texture->Restore();
    // The fill runs even if the surface was not lost. If it is still lost after Restore, the lock
    // fails and nothing is written.
    fillTexture();
  }
  return S_OK;
}

LRESULT PyramidApp::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == CmdToggleTexture) {
    textured = !textured;
    // Without a device only the flag changes, and buildDeviceResources applies it later.
    if (device3D != nullptr) device3D->SetTexture(0, textured ? texture : nullptr);
    return 0;
  }
  return AppShell::handleMessage(window, message, wParam, lParam);
}
