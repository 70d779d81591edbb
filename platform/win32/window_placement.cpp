// Where windows are and how large: SetWindowPos and its kin, minimising, restoring and
// maximising, the client area and its coordinates.
//
// Everything is synchronous as on Windows: a move or size sends WM_WINDOWPOSCHANGING, then
// WM_WINDOWPOSCHANGED with WM_MOVE and WM_SIZE, before the call returns; a style set with
// SetWindowLongA changes the frame only here, at the next SetWindowPos.
#include <algorithm>

#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

// Reports the position from w.rect, so callers must have stored the new rectangle before calling
// this.
void sendWindowPosChanged(Window& w, UINT flags, HWND after) {
  RECT r = w.rect;
  WINDOWPOS pos{
      w.handle, after, int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top),
      flags};
  send(w.handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

MINMAXINFO minMaxInfo(Window& w) {
  MINMAXINFO info{};
  FrameInsets f = frameInsets(w.style, w.exStyle, false);
  // A maximised window overhangs the screen by its borders but keeps its caption inside. With
  // 8-pixel borders and a 23-pixel caption, top is 31; on 1920 by 1080 the size is 1936 by 1096,
  // placed at (-8, -8).
  info.ptMaxSize =
      POINT{screenWidth() + f.left + f.right, screenHeight() + f.top - f.caption + f.bottom};
  info.ptMaxPosition = POINT{-f.left, -(f.top - f.caption)};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The handler may change the limits in place, or even destroy the window. The result is a local
  // copy, but callers must look the handle up again before they write to the window.
  send(w.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// The common path for moving, sizing, showing and hiding. It takes over pending styles, lets the
// handler edit the request, stores the result, settles activation, and reports it last.
BOOL placeWindow(Window& w, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WindowSystem& ws = windowSystem();
  HWND h = w.handle;
  // Taken before anything changes, for the comparison that decides on repainting and logging.
  RECT old = windowRectOnScreen(w);
  DWORD oldFrame = w.frameStyle, oldFrameEx = w.frameExStyle;
  // Styles set since the last placement differ from the frame's copies. They are adopted before
  // the first message, so handlers already see the new frame.
  bool frameChanged = w.frameStyle != w.style || w.frameExStyle != w.exStyle;
  w.frameStyle = w.style;
  w.frameExStyle = w.exStyle;

  WINDOWPOS pos{h, after, x, y, cx, cy, flags};
  // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers are meaningless, so the current ones are
  // filled in. The handler thus always sees a complete rectangle.
  if (flags & SWP_NOMOVE) {
    pos.x = int(w.rect.left);
    pos.y = int(w.rect.top);
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = int(w.rect.right - w.rect.left);
    pos.cy = int(w.rect.bottom - w.rect.top);
  }
  send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!findWindow(h)) return FALSE;
  // Clamped after the message because the handler may have written negative sizes as well as the
  // caller.
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;

  if (!(pos.flags & SWP_NOZORDER)) {
    if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w.exStyle &= ~DWORD(WS_EX_TOPMOST);
    // Topmost is kept as a style bit; copying it over keeps the next call from treating it as a
    // pending frame change.
    w.frameExStyle = w.exStyle;
  }
  if (w.minimized && !(pos.flags & (SWP_NOMOVE | SWP_NOSIZE))) {
    // A minimised window keeps its icon's place; the position given is where it comes back to.
    w.normalRect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  } else {
    w.rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  }
  bool shown = false;
  // WM_SHOWWINDOW goes out on a real transition; showing a visible window again sends none.
  if ((pos.flags & SWP_SHOWWINDOW) && !(w.style & WS_VISIBLE)) {
    w.style |= WS_VISIBLE;
    w.frameStyle = w.style;
    shown = true;
    send(h, WM_SHOWWINDOW, TRUE, 0);
  }
  if ((pos.flags & SWP_HIDEWINDOW) && (w.style & WS_VISIBLE)) {
    w.style &= ~DWORD(WS_VISIBLE);
    w.frameStyle = w.style;
    send(h, WM_SHOWWINDOW, FALSE, 0);
  }
  RECT now = windowRectOnScreen(w);
  bool moved = now.left != old.left || now.top != old.top || now.right != old.right ||
               now.bottom != old.bottom;
  if (moved || shown || frameChanged) w.needsPaint = (w.style & WS_VISIBLE) != 0;
  // Placing a visible, enabled top-level window brings it to the foreground unless SWP_NOACTIVATE
  // is given, so even a plain resize can activate it.
  if (isTopLevel(w) && (w.style & WS_VISIBLE) && !(pos.flags & SWP_NOACTIVATE) && !w.minimized &&
      ws.foreground != h && !(w.style & WS_DISABLED))
    activate(h);
  if (!findWindow(h)) return FALSE;
  // A window that has just been hidden cannot stay in the foreground.
  if (isTopLevel(w) && !(w.style & WS_VISIBLE) && ws.foreground == h) deactivateApp();
  // The comparison with the old frame styles catches showing, hiding and topmost changes that move
  // nothing.
  if (moved || frameChanged || oldFrame != w.frameStyle || oldFrameEx != w.frameExStyle)
    logWindow(w);
  // Uses the flags as the handler left them and adds SWP_FRAMECHANGED if pending styles were taken
  // over.
  sendWindowPosChanged(w, pos.flags | (frameChanged ? SWP_FRAMECHANGED : 0), after);
  return TRUE;
}

void minimizeWindow(Window& w) {
  if (w.minimized) return;
  HWND h = w.handle;
  // A maximised window's rect is the maximised area, so the earlier normalRect is kept. The
  // maximized flag also stays set, which lets restoreWindow go back to that state.
  if (!w.maximized) w.normalRect = w.rect;
  w.minimized = true;
  w.style |= WS_MINIMIZE;
  w.frameStyle = w.style;
  // The icon is parked far off the screen.
  const int x = -32000, y = -32000;
  WINDOWPOS pos{h, nullptr, x, y, 160, 24, SWP_NOZORDER | SWP_NOACTIVATE};
  send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!findWindow(h)) return;
  w.rect = RECT{x, y, x + 160, y + 24};
  logWindow(w);
  sendWindowPosChanged(w, SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
  if (findWindow(h) && windowSystem().foreground == h) deactivateApp();
}

void restoreWindow(Window& w) {
  HWND h = w.handle;
  if (!w.minimized && !w.maximized) {
    activate(h);
    return;
  }
  bool wasMin = w.minimized;
  w.minimized = false;
  w.style &= ~DWORD(WS_MINIMIZE);
  // Undoes one step. Minimised from maximised returns to maximised, while minimised from normal,
  // or maximised alone, returns to normal.
  if (!wasMin || !w.maximized) {
    w.maximized = false;
    w.style &= ~DWORD(WS_MAXIMIZE);
  }
  w.frameStyle = w.style;
  RECT target = w.normalRect;
  // The maximised rectangle is worked out again and not remembered; normalRect holds the size from
  // before maximising.
  if (w.maximized) {
    MINMAXINFO mmi = minMaxInfo(w);
    target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                  mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  }
  WINDOWPOS pos{h,
                nullptr,
                int(target.left),
                int(target.top),
                int(target.right - target.left),
                int(target.bottom - target.top),
                SWP_NOZORDER};
  send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!findWindow(h)) return;
  // The handler's edits to the position are honoured.
  w.rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  w.needsPaint = true;
  logWindow(w);
  if (!(w.style & WS_DISABLED)) activate(h);
  if (!findWindow(h)) return;
  sendWindowPosChanged(w, SWP_NOZORDER, nullptr);
}

void maximizeWindow(Window& w) {
  if (w.maximized && !w.minimized) return;
  HWND h = w.handle;
  // While minimised, rect is the icon's place. Saving it would make a later restore send the
  // window to (-32000, -32000).
  if (!w.minimized) w.normalRect = w.rect;
  w.minimized = false;
  w.maximized = true;
  // The style is updated before minMaxInfo, which derives the frame insets from it.
  w.style = (w.style & ~DWORD(WS_MINIMIZE)) | WS_MAXIMIZE;
  w.frameStyle = w.style;
  MINMAXINFO mmi = minMaxInfo(w);
  if (!findWindow(h)) return;
  w.rect = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  w.needsPaint = true;
  logWindow(w);
  activate(h);
  if (!findWindow(h)) return;
  sendWindowPosChanged(w, SWP_NOZORDER, nullptr);
}

}  // namespace kestrova::win32

using namespace kestrova;
using namespace kestrova::win32;

BOOL WINAPI IsIconic(HWND h) {
  Window* w = findWindow(h);
  return w && w->minimized;
}

BOOL WINAPI IsZoomed(HWND h) {
  Window* w = findWindow(h);
  // A window minimised from the maximised state has both flags set and counts as iconic, not
  // zoomed.
  return w && w->maximized && !w->minimized;
}

BOOL WINAPI ShowWindow(HWND h, int cmd) {
  Window* w = findWindow(h);
  if (!w) return FALSE;
  // The result is whether the window was visible before, not whether the call succeeded.
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  switch (cmd) {
    case SW_HIDE:
      if (wasVisible)
        placeWindow(*w, nullptr, 0, 0, 0, 0,
                    SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // The window is marked visible directly and not through placeWindow, which would activate it
      // just before it is minimised.
      if (!wasVisible) {
        w->style |= WS_VISIBLE;
        w->frameStyle = w->style;
        send(h, WM_SHOWWINDOW, TRUE, 0);
      }
      // The WM_SHOWWINDOW handler may have destroyed the window, so it is looked up again.
      if (Window* again = findWindow(h)) minimizeWindow(*again);
      break;
    case SW_MAXIMIZE:
      if (!wasVisible) {
        w->style |= WS_VISIBLE;
        w->frameStyle = w->style;
        send(h, WM_SHOWWINDOW, TRUE, 0);
      }
      if (Window* again = findWindow(h)) maximizeWindow(*again);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (!wasVisible)
        placeWindow(*w, nullptr, 0, 0, 0, 0,
                    SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
      // A window already in its normal state is left alone here, so the branch of restoreWindow
      // that merely activates is not taken.
      if (Window* again = findWindow(h); again && (again->minimized || again->maximized))
        restoreWindow(*again);
      break;
    default: {  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
      UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
      // The variants other than SW_SHOW make the window visible without taking the foreground.
      if (cmd != SW_SHOW) flags |= SWP_NOACTIVATE;
      if (!wasVisible) placeWindow(*w, nullptr, 0, 0, 0, 0, flags);
      break;
    }
  }
  return wasVisible;
}

BOOL WINAPI SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = findWindow(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return placeWindow(*w, after, x, y, cx, cy, flags);
}

// A plain move through SetWindowPos that neither activates the window nor changes its stacking.
BOOL WINAPI MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, cx, cy,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetWindowRect(HWND h, LPRECT out) {
  Window* w = findWindow(h);
  if (!w || !out) return FALSE;
  *out = windowRectOnScreen(*w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND h, LPRECT out) {
  Window* w = findWindow(h);
  if (!w || !out) return FALSE;
  // Client coordinates start at zero: a client area from (108, 131) to (508, 431) on screen gives
  // (0, 0, 400, 300).
  RECT c = clientRectOnScreen(*w);
  *out = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND h, LPPOINT p) {
  Window* w = findWindow(h);
  if (!w || !p) return FALSE;
  RECT c = clientRectOnScreen(*w);
  // With the client area at (108, 131), the client point (10, 5) becomes (118, 136). The point is
  // changed in place, and left untouched on failure.
  p->x += c.left;
  p->y += c.top;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND h, LPPOINT p) {
  Window* w = findWindow(h);
  if (!w || !p) return FALSE;
  RECT c = clientRectOnScreen(*w);
  // The exact inverse of ClientToScreen; points left of or above the client area come out
  // negative.
  p->x -= c.left;
  p->y -= c.top;
  return TRUE;
}
