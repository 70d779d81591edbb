// PyramidApp: a spinning, lit, textured pyramid on the framework. Everything that is not the
// scene (window, menus, device choice and its dialog, full screen, lost surfaces, the frame-rate
// line, pausing) comes from AppShell.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "appshell/app_shell.h"
#include "pyramid_ids.h"

class PyramidApp : public AppShell {
 public:
  PyramidApp();

  HRESULT setUpScene() override;
  HRESULT buildDeviceResources() override;
  HRESULT dropDeviceResources() override;
  HRESULT advanceScene(float seconds) override;
  HRESULT drawScene() override;
  HRESULT reloadSurfaces() override;
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HRESULT createTexture();
  void fillTexture();

  // Four sides and the base, three corners each.
  static constexpr DWORD kVertexCount = 18;
  D3DVERTEX vertices[kVertexCount];
  IDirectDrawSurface7* texture;
  bool textured;
};
