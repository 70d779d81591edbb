// The cursor (its shape, its show count, where it is) and the mouse capture.
#include "../machine/machine.h"
#include "window_system.h"

using namespace kestrova;
using namespace kestrova::win32;

// Cursor
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  // The previous cursor is returned so that a caller can put it back later.
  WindowSystem& ws = windowSystem();
  HCURSOR old = ws.cursor;
  ws.cursor = cursor;
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  return windowSystem().cursor;
}

int WINAPI ShowCursor(BOOL show) {
  WindowSystem& ws = windowSystem();
  // A counter rather than a flag: from 0, two hides give -2 and it takes two shows to get back.
  ws.cursorShowCount += show ? 1 : -1;
  return ws.cursorShowCount;
}

BOOL WINAPI GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = windowSystem().cursorPos;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  windowSystem().cursorPos = POINT{x, y};
  return TRUE;
}

HWND WINAPI SetCapture(HWND h) {
  WindowSystem& ws = windowSystem();
  HWND old = ws.capture;
  // A handle that names no window clears the capture instead of keeping the old one.
  ws.capture = findWindow(h) ? h : nullptr;
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  windowSystem().capture = nullptr;
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  return windowSystem().capture;
}
