// DemoApp: the application that runs. The shell's hooks filled in for one fixed scene: a lit,
// closed five-sided wall around the camera, a lit cone in the middle and a cube whose corners the
// demo projects to the screen itself, all on a blue background, seen by a camera that circles the
// vertical axis.
//
// Use: construct one (it sets the title), call create() and, when that succeeds, run() (WinMain in
// win_main.cpp does exactly that). At the first device it switches once to 800 x 600 x 16 full
// screen when the selected device lists that mode; any key press or closing the window ends it.
//
// Deliberately not here: anything that outlives a device (the scene creates no device objects, so
// the drop, reload and tear-down hooks have nothing to do), a depth buffer, stereo pairs and a
// device filter (the shell's defaults stay).
#pragma once

#include <windows.h>
#include <d3d.h>

#include "appshell/app_shell.h"

// The cone's vertex record: position and normal, no texture coordinates (D3DFVF_XYZ |
// D3DFVF_NORMAL).
struct PositionNormalVertex {
  float x, y, z;
  float nx, ny, nz;
};
static_assert(sizeof(PositionNormalVertex) == 24, "PositionNormalVertex must be six packed floats");

// Flexible vertex formats of the three kinds of vertex the scene hands to the device.
constexpr DWORD BandVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // D3DVERTEX
constexpr DWORD FanVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL;  // PositionNormalVertex
constexpr DWORD CubeVertexFormat =
    D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;  // D3DTLVERTEX
static_assert(BandVertexFormat == 0x112 && FanVertexFormat == 0x12 && CubeVertexFormat == 0x1C4,
              "the scene's vertex records and their format codes must agree");

class DemoApp : public AppShell {
 public:
  static constexpr DWORD BandVertexCount = 12;
  static constexpr DWORD FanVertexCount = 21;
  static constexpr DWORD CubeVertexCount = 8;
  static constexpr DWORD CubeIndexCount = 36;

  DemoApp();

  HRESULT setUpScene() override;
  HRESULT buildDeviceResources() override;
  HRESULT dropDeviceResources() override;
  HRESULT drawScene() override;
  HRESULT advanceScene(float seconds) override;
  HRESULT reloadSurfaces() override;
  HRESULT tearDownScene() override;
  HRESULT create(HINSTANCE instance, LPSTR commandLine) override;
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Switches the selected device to the first listed full-screen mode of this size and depth and
  // rebuilds the environment in it. S_OK when no mode matches (nothing changes) or the rebuild
  // succeeded; otherwise the rebuild's negative result, after the window has been closed.
  HRESULT switchToMode(INT width, INT height, BOOL windowed, INT bitsPerPixel);
  // Replaces each vertex's world position (sx, sy, sz) by its screen position, with the device's
  // current world, view and projection and its viewport; rhw gets 1/w. Colours are left alone.
  HRESULT projectToScreen(D3DTLVERTEX* vertices, DWORD count);
  // The view matrix of a camera at `eye` looking at `at` with `worldUp` roughly up. E_INVALIDARG,
  // `out` untouched, when no view or up direction can be formed.
  static HRESULT buildLookAtMatrix(D3DMATRIX& out, const D3DVECTOR& eye, const D3DVECTOR& at,
                                   const D3DVECTOR& worldUp);

  // The scene, class-wide: there is one DemoApp per process. All zero at start.
  static WORD cubeIndices[CubeIndexCount];
  static D3DTLVERTEX cubeVertices[CubeVertexCount];
  static D3DVERTEX bandVertices[BandVertexCount];
  static PositionNormalVertex fanVertices[FanVertexCount];
  static bool modeSwitchAttempted;
};
