// DemoApp's scene set-up on a new device: the one start-up switch to 800 x 600 x 16 full screen,
// the wall, cone and cube-index data, the material, the three transforms, the light and the two
// render states.
//
// The geometry is rewritten with the same values on every device; the device state is lost with
// each device and set again. Nothing here creates a device object, so nothing needs releasing.
#include <cmath>
#include <cstring>

#include "d3dframe/d3dframe.h"
#include "demo/demo_app.h"

WORD DemoApp::cubeIndices[DemoApp::CubeIndexCount];
D3DTLVERTEX DemoApp::cubeVertices[DemoApp::CubeVertexCount];
D3DVERTEX DemoApp::bandVertices[DemoApp::BandVertexCount];
PositionNormalVertex DemoApp::fanVertices[DemoApp::FanVertexCount];
bool DemoApp::modeSwitchAttempted = false;

namespace {

// The mode the demo switches to once its first device is ready: full screen, 800x600 at 16 bits.
constexpr INT kStartWidth = 800;
constexpr INT kStartHeight = 600;
constexpr BOOL kStartWindowed = FALSE;
constexpr INT kStartBits = 16;

// Angular steps, held as single-precision constants: a fifth and a nineteenth of a full turn.
constexpr float kBandStep = 1.2566371f;
constexpr float kFanStep = 0.33069396f;

// Two triangles per face; corner k has x = +1 when bit 0 is set, y by bit 1, z by bit 2.
constexpr WORD kCubeIndices[DemoApp::CubeIndexCount] = {
    1, 2, 3, 2, 1, 0,  // z = -1
    4, 5, 6, 6, 5, 7,  // z = +1
    3, 2, 6, 3, 6, 7,  // y = +1
    0, 1, 4, 4, 1, 5,  // y = -1
    2, 0, 4, 2, 4, 6,  // x = -1
    1, 3, 5, 5, 3, 7,  // x = +1
};

void setVertex(D3DVERTEX& v, float x, float y, float z, float nx, float ny, float nz) {
  v.x = x;
  v.y = y;
  v.z = z;
  v.nx = nx;
  v.ny = ny;
  v.nz = nz;
  v.tu = 0.0f;
  v.tv = 0.0f;
}

// A closed wall of radius 10 between heights -1 and 1, as a strip of six vertex pairs whose last
// pair repeats the first; normals point in, towards the vertical axis.
void buildBand(D3DVERTEX* band) {
  for (int i = 0; i <= 5; ++i) {
    float a = static_cast<float>(i) * kBandStep;
    float s = std::sin(a);
    float c = std::cos(a);
    setVertex(band[2 * i], 10.0f * s, -1.0f, 10.0f * c, -s, 0.0f, -c);
    setVertex(band[2 * i + 1], 10.0f * s, 1.0f, 10.0f * c, -s, 0.0f, -c);
  }
}

// A cone with its apex at height 1.5 over a circle of radius 1 at height -1.5: the apex, then
// twenty rim vertices of which the last repeats the first.
void buildFan(PositionNormalVertex* fan) {
  fan[0] = {0.0f, 1.5f, 0.0f, 0.0f, 1.0f, 0.0f};
  for (int i = 0; i < 20; ++i) {
    float a = static_cast<float>(i) * kFanStep;
    float s = std::sin(a);
    float c = std::cos(a);
    float length = std::sqrt(s * s + c * c + 0.25f);
    fan[i + 1] = {s, -1.5f, c, s / length, 0.5f / length, c / length};
  }
}

D3DMATRIX identityMatrix() {
  D3DMATRIX m;
  std::memset(&m, 0, sizeof m);
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

}  // namespace

HRESULT DemoApp::buildDeviceResources() {
  if (!modeSwitchAttempted) {
    // Set before the attempt, so that a failed switch is never tried again.
    modeSwitchAttempted = true;
    if (switchToMode(kStartWidth, kStartHeight, kStartWindowed, kStartBits) < 0) return E_FAIL;
  }

  buildBand(bandVertices);
  buildFan(fanVertices);
  std::memcpy(cubeIndices, kCubeIndices, sizeof cubeIndices);

  // Read only now: a successful switch above has replaced the device.
  IDirect3DDevice7* device = device3D;

  D3DMATERIAL7 material;
  std::memset(&material, 0, sizeof material);
  material.dcvDiffuse.r = material.dcvDiffuse.g = material.dcvDiffuse.b = 1.0f;
  material.dcvAmbient.r = material.dcvAmbient.g = material.dcvAmbient.b = 1.0f;
  device->SetMaterial(&material);

  D3DMATRIX world = identityMatrix();
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);

  D3DMATRIX view = identityMatrix();
  view._43 = 10.0f;
  device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);

  // X = 2x, Y = 2y, Z = z - 1, W = z: near plane at depth 1, no far plane.
  D3DMATRIX projection;
  std::memset(&projection, 0, sizeof projection);
  projection._11 = 2.0f;
  projection._22 = 2.0f;
  projection._33 = 1.0f;
  projection._34 = 1.0f;
  projection._43 = -1.0f;
  device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);

  device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);

  D3DLIGHT7 light;
  std::memset(&light, 0, sizeof light);
  light.dltType = D3DLIGHT_DIRECTIONAL;
  light.dcvDiffuse.r = light.dcvDiffuse.g = light.dcvDiffuse.b = 1.0f;
  light.dvDirection.x = 1.0f;
  light.dvDirection.y = -1.0f;
  light.dvDirection.z = 1.0f;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
  return S_OK;
}

HRESULT DemoApp::switchToMode(INT width, INT height, BOOL windowed, INT bitsPerPixel) {
  DeviceRecord* record = deviceRecord;
  if (!record || !record->modeList) return S_OK;

  for (DWORD i = 0; i < record->modeCount; ++i) {
    const DDSURFACEDESC2& mode = record->modeList[i];
    if (mode.dwWidth != static_cast<DWORD>(width) || mode.dwHeight != static_cast<DWORD>(height) ||
        mode.ddpfPixelFormat.dwRGBBitCount != static_cast<DWORD>(bitsPerPixel))
      continue;

    std::memcpy(&record->chosenMode, &mode, sizeof record->chosenMode);
    record->useWindow = windowed;
    record->modeIndex = i;
    dropDeviceResources();
    framework->destroyObjects();
    // Re-enters buildDeviceResources, which finds the switch attempted and builds the scene.
    HRESULT result = initEnvironment();
    // Closing destroys the window and cleans up before SendMessageA returns.
    if (result < 0) SendMessageA(window, WM_CLOSE, 0, 0);
    return result;
  }
  return S_OK;
}
