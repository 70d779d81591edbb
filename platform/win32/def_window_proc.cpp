// DefWindowProcA: what Windows does with a message the program passes on. Closing (WM_CLOSE
// destroys the window, SC_CLOSE sends WM_CLOSE), the move and size loops, minimise, maximise and
// restore, hit testing from the frame, the cursor, the context menu from a right button release,
// validation of WM_PAINT, texts, and the position messages (WM_WINDOWPOSCHANGED becomes WM_MOVE and
// WM_SIZE when the client area moved or changed size). Also the painting calls.
//
// The move and size loops are driven by the user's drag that the posted system command carries
// (a scripted `size`/`move`): WM_ENTERSIZEMOVE, WM_GETMINMAXINFO (sizes kept within its tracking
// limits), the new rectangle with its WM_MOVE/WM_SIZE, WM_EXITSIZEMOVE. Without a drag the loop
// enters and leaves with no change, as a user who lets go at once. The interactive host drives
// the same messages step by step (SizeMoveBegin/Update/End, user_input.cpp).
// Deliberately not here: the system menu, keyboard menu navigation, non-client painting.
#include <algorithm>
#include <cstring>

#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

void reportClientChange(Window& w, bool creation) {
  HWND h = w.handle;
  RECT c = clientRectOnScreen(w);
  int x = int(c.left), y = int(c.top), cw = int(c.right - c.left), ch = int(c.bottom - c.top);
  if (!isTopLevel(w)) {
    RECT r = w.rect;
    FrameInsets f = frameOf(w);
    x = int(r.left) + f.left;
    y = int(r.top) + f.top;
  }
  WPARAM code = w.minimized ? SIZE_MINIMIZED : w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  bool moved = creation || !w.reported || x != w.reportedX || y != w.reportedY;
  bool sized = creation || !w.reported || cw != w.reportedWidth || ch != w.reportedHeight ||
               code != w.reportedSizeCode;
  w.reported = true;
  w.reportedX = x;
  w.reportedY = y;
  w.reportedWidth = cw;
  w.reportedHeight = ch;
  w.reportedSizeCode = code;
  LPARAM sizeParam = code == SIZE_MINIMIZED ? 0 : MAKELPARAM(cw, ch);
  LPARAM moveParam = MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y)));
  if (creation) {
    send(h, WM_SIZE, code, sizeParam);
    if (findWindow(h)) send(h, WM_MOVE, 0, moveParam);
    return;
  }
  if (moved) send(h, WM_MOVE, 0, moveParam);
  if (sized && findWindow(h)) send(h, WM_SIZE, code, sizeParam);
}

namespace {

// The size or move loop of a system command.
void trackLoop(Window& w, bool sizing) {
  HWND h = w.handle;
  std::optional<RECT> target = w.pendingTrack;
  w.pendingTrack.reset();
  send(h, WM_ENTERSIZEMOVE, 0, 0);
  if (!findWindow(h)) return;
  if (target && !w.minimized) {
    RECT cur = windowRectOnScreen(w);
    int x = int(cur.left), y = int(cur.top);
    int cx = int(cur.right - cur.left), cy = int(cur.bottom - cur.top);
    if (sizing) {
      MINMAXINFO mmi = minMaxInfo(w);
      if (!findWindow(h)) return;
      cx = std::clamp<int>(int(target->right - target->left), mmi.ptMinTrackSize.x,
                           std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
      cy = std::clamp<int>(int(target->bottom - target->top), mmi.ptMinTrackSize.y,
                           std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
      RECT want{x, y, x + cx, y + cy};
      send(h, WM_SIZING, 8 /* WMSZ_BOTTOMRIGHT */, reinterpret_cast<LPARAM>(&want));
      if (!findWindow(h)) return;
      cx = int(want.right - want.left);
      cy = int(want.bottom - want.top);
      placeWindow(w, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    } else {
      RECT want{target->left, target->top, target->left + cx, target->top + cy};
      send(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&want));
      if (!findWindow(h)) return;
      placeWindow(w, nullptr, int(want.left), int(want.top), cx, cy,
                  SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    }
  }
  if (findWindow(h)) send(h, WM_EXITSIZEMOVE, 0, 0);
}

LRESULT systemCommand(Window& w, WPARAM wp, LPARAM lp) {
  HWND h = w.handle;
  switch (wp & 0xFFF0) {
    case SC_CLOSE:
      send(h, WM_CLOSE, 0, 0);
      break;
    case SC_SIZE:
      if (w.style & WS_THICKFRAME)
        trackLoop(w, true);
      else
        w.pendingTrack.reset();
      break;
    case SC_MOVE:
      trackLoop(w, false);
      break;
    case SC_MINIMIZE:
      minimizeWindow(w);
      break;
    case SC_MAXIMIZE:
      maximizeWindow(w);
      break;
    case SC_RESTORE:
      restoreWindow(w);
      break;
    case SC_MOUSEMENU:
    case SC_KEYMENU: {
      if (!w.menu) break;
      if (w.pendingMenuChoice) {
        // A script's menu choice: the whole loop at once, with that item chosen.
        UINT choice = *w.pendingMenuChoice;
        w.pendingMenuChoice.reset();
        runMenuBarLoop(w, choice);
        break;
      }
      if ((wp & 0xFFF0) == SC_MOUSEMENU) {
        runInteractiveMenuLoop(w, false, -1, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        break;
      }
      // F10 or Alt alone (no letter): the first title lit; a letter: the menu it names, opened.
      char letter = char(lp & 0xFF);
      if (!letter) {
        runInteractiveMenuLoop(w, true, -1, POINT{});
      } else if (int index = menuBarIndexForLetter(w.menu, letter); index >= 0) {
        runInteractiveMenuLoop(w, true, index, POINT{});
      } else {
        machine().note(Note::menu_no_access_letter, {letter});
      }
      break;
    }
    default:  // SC_MONITORPOWER, SC_SCREENSAVE, SC_TASKLIST, ...: nothing to do here
      break;
  }
  return 0;
}

LRESULT setCursorFor(Window& w, WPARAM wp, LPARAM lp) {
  // A child asks its parent first.
  if (!isTopLevel(w) && reinterpret_cast<HWND>(wp) == w.handle) {
    if (Window* p = findWindow(w.parent))
      if (send(p->handle, WM_SETCURSOR, wp, lp)) return TRUE;
  }
  int hit = int(int16_t(LOWORD(lp)));
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT:
      if (w.cls && w.cls->cursor) {
        SetCursor(w.cls->cursor);
        return TRUE;
      }
      return FALSE;
    case HTLEFT:
    case HTRIGHT:
      shape = IDC_SIZEWE;
      break;
    case HTTOP:
    case HTBOTTOM:
      shape = IDC_SIZENS;
      break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      shape = IDC_SIZENWSE;
      break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      shape = IDC_SIZENESW;
      break;
    default:
      break;
  }
  SetCursor(LoadCursorA(nullptr, shape));
  return TRUE;
}

void nonClientButtonDown(Window& w, WPARAM hit, LPARAM lp) {
  HWND h = w.handle;
  switch (int(hit)) {
    case HTCAPTION:
      send(h, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lp);
      break;
    case HTMENU:
      send(h, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lp);
      break;
    case HTCLOSE:
      send(h, WM_SYSCOMMAND, SC_CLOSE, lp);
      break;
    case HTMINBUTTON:
      send(h, WM_SYSCOMMAND, SC_MINIMIZE, lp);
      break;
    case HTMAXBUTTON:
      send(h, WM_SYSCOMMAND, w.maximized ? SC_RESTORE : SC_MAXIMIZE, lp);
      break;
    default:
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        send(h, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lp);
      break;
  }
}

}  // namespace

}  // namespace kestrova::win32

using namespace kestrova;
using namespace kestrova::win32;

LRESULT WINAPI DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = findWindow(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      if (lp) {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
        if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      }
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_SYSCOMMAND:
      return systemCommand(*w, wp, lp);
    case WM_NCHITTEST:
      return hitTest(*w, POINT{int16_t(LOWORD(lp)), int16_t(HIWORD(lp))});
    case WM_SETCURSOR:
      return setCursorFor(*w, wp, lp);
    case WM_NCLBUTTONDOWN:
      nonClientButtonDown(*w, wp, lp);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{int16_t(LOWORD(lp)), int16_t(HIWORD(lp))};
      ClientToScreen(h, &p);
      send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h),
           MAKELPARAM(WORD(int16_t(p.x)), WORD(int16_t(p.y))));
      return 0;
    }
    case WM_NCRBUTTONUP:
      send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), lp);
      return 0;
    case WM_CONTEXTMENU:
      if (!isTopLevel(*w)) return send(w->parent, WM_CONTEXTMENU, wp, lp);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (pos && !(pos->flags & SWP_NOSIZE) && !w->minimized &&
          ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD)))) {
        MINMAXINFO mmi = minMaxInfo(*w);
        pos->cx = std::min<int>(pos->cx, mmi.ptMaxTrackSize.x);
        pos->cy = std::min<int>(pos->cy, mmi.ptMaxTrackSize.y);
        pos->cx = std::max<int>(pos->cx, mmi.ptMinTrackSize.x);
        pos->cy = std::max<int>(pos->cy, mmi.ptMinTrackSize.y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED:
      reportClientChange(*w);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) SetFocus(h);
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
    case WM_POWERBROADCAST:
      return TRUE;
    case WM_SYSKEYDOWN:
      if (wp == VK_F4 && (lp & (1 << 29))) send(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP: {
      // F10, or Alt pressed and released alone, enters the menu bar.
      WindowSystem& ws = windowSystem();
      bool altAlone = wp == VK_MENU && ws.altAloneReleased;
      if (wp == VK_MENU) ws.altAloneReleased = false;
      if ((wp == VK_F10 || altAlone) && isTopLevel(*w)) send(h, WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    }
    case WM_SYSCHAR:
      // Alt+letter: the menu whose access letter it is. Alt+Enter and the like name none.
      if ((lp & (1 << 29)) && wp > ' ' && wp < 0x7F && isTopLevel(*w) && w->menu)
        send(h, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wp));
      return 0;
    case WM_SETTEXT:
      w->text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
      return TRUE;
    case WM_GETTEXT: {
      if (!lp || wp == 0) return 0;
      auto* out = reinterpret_cast<char*>(lp);
      size_t n = std::min(w->text.size(), size_t(wp) - 1);
      std::memcpy(out, w->text.data(), n);
      out[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    default:
      return 0;
  }
}

HDC WINAPI BeginPaint(HWND h, LPPAINTSTRUCT ps) {
  Window* w = findWindow(h);
  if (ps) *ps = PAINTSTRUCT{};
  if (!w) return nullptr;
  w->needsPaint = false;
  if (ps) GetClientRect(h, &ps->rcPaint);
  // Windows' own device contexts are not emulated: drawing goes through DirectDraw surfaces.
  return nullptr;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT*) {
  return TRUE;
}

BOOL WINAPI InvalidateRect(HWND h, const RECT*, BOOL) {
  if (!h) {
    for (auto& w : windowSystem().windows)
      if (!w->destroyed && isTopLevel(*w)) w->needsPaint = true;
    return TRUE;
  }
  Window* w = findWindow(h);
  if (!w) return FALSE;
  w->needsPaint = true;
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND h, const RECT*) {
  Window* w = findWindow(h);
  if (!w) return FALSE;
  w->needsPaint = false;
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND h) {
  Window* w = findWindow(h);
  if (!w) return FALSE;
  if (w->needsPaint && IsWindowVisible(h)) send(h, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND h, const RECT*, HRGN, UINT flags) {
  Window* w = h ? findWindow(h) : nullptr;
  if (h && !w) return FALSE;
  if (!w) return TRUE;  // the desktop: nothing of ours to paint
  if (flags & RDW_INVALIDATE) w->needsPaint = true;
  if (flags & RDW_VALIDATE) w->needsPaint = false;
  if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) && w->needsPaint && IsWindowVisible(h))
    send(h, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND h) {
  // The menu bar is drawn by the host from the window's menu (host_view.h); nothing to redo here.
  return findWindow(h) != nullptr;
}
