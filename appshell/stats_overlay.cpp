// The frame-rate overlay: the measured rate and the back buffer's width, height and bit depth in
// the top-left corner of every frame, yellow on the back buffer and magenta on the left-eye one.
//
// The rate is recomputed only when more than a second has passed since the last computation; in
// between a frame costs a counter increment, a comparison with the figures last formatted and one
// device context per surface. Nothing is allocated and nothing is reported.
#include "appshell/app_shell.h"
#include "appshell/seconds.h"

#include <cstdio>

namespace {

constexpr COLORREF kBackBufferColour = RGB(255, 255, 0);
constexpr COLORREF kLeftBackBufferColour = RGB(255, 0, 255);

void drawOn(IDirectDrawSurface7* surface, COLORREF colour, int x, int y, const char* text) {
  if (surface == nullptr) return;
  HDC dc = nullptr;
  if (surface->GetDC(&dc) < 0) return;
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutA(dc, x, y, 0, nullptr, text, lstrlenA(text), nullptr);
  surface->ReleaseDC(dc);
}

}  // namespace

void AppShell::showStats() {
  float time = millisecondsToSeconds(timeGetTime());
  ++frameCount;
  if (time - lastStatsTime > 1.0f) {
    framesPerSecond = static_cast<float>(frameCount) / (time - lastStatsTime);
    lastStatsTime = time;
    frameCount = 0;
  }

  // The figures change about once a second: the line is formatted again only when one of them
  // did, and otherwise drawn from the last formatting.
  static char text[80];
  static float shownRate = -1.0f;
  static DWORD shownWidth, shownHeight, shownBits;
  const DWORD width = backBufferDesc.dwWidth, height = backBufferDesc.dwHeight;
  const DWORD bits = backBufferDesc.ddpfPixelFormat.dwRGBBitCount;
  if (framesPerSecond != shownRate || width != shownWidth || height != shownHeight ||
      bits != shownBits) {
    std::snprintf(text, sizeof text, "%7.02f fps (%dx%dx%d)", static_cast<double>(framesPerSecond),
                  static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits));
    shownRate = framesPerSecond;
    shownWidth = width;
    shownHeight = height;
    shownBits = bits;
  }
  drawText(0, 0, text);
}

void AppShell::drawText(int x, int y, const char* text) {
  if (text == nullptr) return;
  drawOn(backBuffer, kBackBufferColour, x, y, text);
  drawOn(leftBackBuffer, kLeftBackBufferColour, x, y, text);
}
