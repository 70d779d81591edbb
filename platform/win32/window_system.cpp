// The window system's state, handle lookups, the classic frame metrics and the window event log.
//
// Frame metrics are those of the classic look at small fonts: a sizing border of 4 pixels, a
// dialog frame of 3, a thin border of 1, a caption of 19 and a menu bar of 19. An overlapped
// window with a menu therefore has a client area 8 pixels narrower and 46 pixels shorter than its
// window rectangle; a pop-up without border or caption has none of this (a pop-up's menu is
// kept but takes no room: the program's full-screen pop-up covers the screen with its client).
#include "window_system.h"

#include <strings.h>

#include <algorithm>

#include "../machine/machine.h"

namespace kestrova::win32 {

namespace {

constexpr int kFrame = 4, kDlgFrame = 3, kBorder = 1, kCaption = 19, kMenu = 19;

}  // namespace

// Built on the first call by a lambda that runs once; later calls only return the stored pointer.
WindowSystem& windowSystem() {
  static WindowSystem* instance = [] {
    auto* ws = new WindowSystem;  // lives to the end of the process, past static destructors
    // makeHandle stores the index plus one under the kind tag, so 32512 (0x7F00) becomes the
    // handle 0x15007F01.
    ws->cursor = reinterpret_cast<HCURSOR>(makeHandle(HandleKind::Cursor, 32512));  // the arrow
    // The new object is passed in because `instance` is not set until the lambda returns; a call
    // to windowSystem() from here would re-enter the static's initialisation, which is undefined.
    registerBuiltinClasses(*ws);
    return ws;
  }();
  return *instance;
}

// The handle is checked for its kind, then its index against the list: 0x11000001 gives index 0,
// while a menu handle or null gives -1 and so nullptr. Tombstones keep their slot but are not
// returned, so look the handle up again after any call that may destroy the window.
Window* findWindow(HWND h) {
  WindowSystem& ws = windowSystem();
  intptr_t i = handleIndex(HandleKind::Window, reinterpret_cast<uintptr_t>(h));
  if (i < 0 || size_t(i) >= ws.windows.size()) return nullptr;
  Window* w = ws.windows[size_t(i)].get();
  return w->destroyed ? nullptr : w;
}

MenuObject* findMenu(HMENU h) {
  WindowSystem& ws = windowSystem();
  intptr_t i = handleIndex(HandleKind::Menu, reinterpret_cast<uintptr_t>(h));
  if (i < 0 || size_t(i) >= ws.menus.size()) return nullptr;
  MenuObject* m = ws.menus[size_t(i)].get();
  return m->destroyed ? nullptr : m;
}

// Accelerator tables have no destroyed mark, so a handle stays valid once its table is in the
// list.
AccelObject* findAccel(HACCEL h) {
  WindowSystem& ws = windowSystem();
  intptr_t i = handleIndex(HandleKind::Accel, reinterpret_cast<uintptr_t>(h));
  if (i < 0 || size_t(i) >= ws.accels.size()) return nullptr;
  return ws.accels[size_t(i)].get();
}

// `name` is either a string or an atom in a pointer's clothes; the atom case must come first,
// since such a value cannot be read as text. Atom 0xC002 means classes[2], so entries must keep
// their places: unregistering clears a flag, and erasing would shift the later atoms.
WindowClass* findClass(LPCSTR name) {
  if (!name) return nullptr;
  WindowSystem& ws = windowSystem();
  if (IS_INTRESOURCE(name)) {
    // Atoms are 0xC000 + the class's place in the list.
    uintptr_t atom = reinterpret_cast<uintptr_t>(name);
    if (atom < 0xC000) return nullptr;
    size_t i = atom - 0xC000;
    if (i >= ws.classes.size() || !ws.classes[i]->registered) return nullptr;
    return ws.classes[i].get();
  }
  for (auto& c : ws.classes)
    if (c->registered && strcasecmp(c->name.c_str(), name) == 0) return c.get();
  return nullptr;
}

bool isTopLevel(const Window& w) {
  return (w.style & WS_CHILD) == 0;
}

// Climbs by parent handle, looked up afresh at each step; the result is null if `w` is null or a
// parent on the way is destroyed.
Window* topLevelOf(Window* w) {
  while (w && !isTopLevel(*w)) w = findWindow(w->parent);
  return w;
}

int screenWidth() {
  return int(machine().screen.width);
}

int screenHeight() {
  return int(machine().screen.height);
}

// Only the widest matching edge counts, and it goes on all four sides; caption and menu bar are
// then added to the top alone. A WS_CAPTION window without sizing border or menu gets 3 on each
// side and 3 + 19 = 22 at the top.
FrameInsets frameInsets(DWORD style, DWORD exStyle, bool hasMenuBar) {
  FrameInsets f;
  int edge = 0;
  if (style & WS_THICKFRAME)
    edge = kFrame;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    edge = kDlgFrame;
  else if (style & WS_BORDER)
    edge = kBorder;
  if (exStyle & WS_EX_CLIENTEDGE) edge += 2;
  f.left = f.right = f.top = f.bottom = edge;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a plain
  // non-zero test would give a caption to a window with just a thin border.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    f.caption = kCaption;
    f.top += kCaption;
  }
  if (hasMenuBar) {
    f.menuBar = kMenu;
    f.top += kMenu;
  }
  return f;
}

// Uses the style of the last layout, not the current one, so a changed style bit does not move the
// client area until the frame is laid out again.
FrameInsets frameOf(const Window& w) {
  bool menuBar = w.menu && (w.frameStyle & (WS_CHILD | WS_POPUP)) == 0;
  return frameInsets(w.frameStyle, w.frameExStyle, menuBar);
}

// Works with clientRectOnScreen in turn, one parent per round, until a top-level window ends the
// recursion. With a parent at (100, 50) that has a sizing border, a caption and no menu, the
// client starts at (104, 73), so a child at (10, 10) lands at (114, 83). If the parent is gone,
// the rectangle is returned unshifted.
RECT windowRectOnScreen(const Window& w) {
  RECT r = w.rect;
  if (!isTopLevel(w)) {
    if (const Window* p = findWindow(w.parent)) {
      RECT pc = clientRectOnScreen(*p);
      r.left += pc.left;
      r.right += pc.left;
      r.top += pc.top;
      r.bottom += pc.top;
    }
  }
  return r;
}

RECT clientRectOnScreen(const Window& w) {
  RECT r = windowRectOnScreen(w);
  // A minimised window has an empty client area at its top left corner.
  if (w.minimized) return RECT{r.left, r.top, r.left, r.top};
  FrameInsets f = frameOf(w);
  RECT c{r.left + f.left, r.top + f.top, r.right - f.right, r.bottom - f.bottom};
  // A window smaller than its frame gets an empty client area, not one with negative size.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// The tests run from the outside in and the first match wins. Right and bottom edges are
// exclusive, so adjoining rectangles never share a point.
LRESULT hitTest(const Window& w, POINT p) {
  RECT r = windowRectOnScreen(w);
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return HTNOWHERE;
  if (w.minimized) return HTCAPTION;
  RECT c = clientRectOnScreen(w);
  if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom) return HTCLIENT;
  FrameInsets f = frameOf(w);
  // The left inset is the bare edge width; the top one also holds caption and menu bar.
  int edge = f.left;
  if (w.frameStyle & WS_THICKFRAME) {
    // Sizing borders, with corners as wide as a caption button.
    const int corner = 18;
    bool left = p.x < r.left + edge, right = p.x >= r.right - edge;
    bool top = p.y < r.top + edge, bottom = p.y >= r.bottom - edge;
    bool nearLeft = p.x < r.left + corner, nearRight = p.x >= r.right - corner;
    bool nearTop = p.y < r.top + corner, nearBottom = p.y >= r.bottom - corner;
    // Corners reach 18 pixels along each border: from a window's top left, both (10, 2) and (2,
    // 10) give HTTOPLEFT, while (30, 2) gives HTTOP.
    if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
  } else if (edge && (p.x < r.left + edge || p.x >= r.right - edge || p.y < r.top + edge ||
                      p.y >= r.bottom - edge)) {
    return HTBORDER;
  }
  int captionTop = r.top + edge;
  if (f.caption && p.y >= captionTop && p.y < captionTop + f.caption) {
    const int button = 16;
    // Buttons are placed from the right. With r.right = 200 and an edge of 4, x starts at 194:
    // close takes 178 and up, maximise 160 to 175, minimise 144 to 159. A missing button leaves
    // its place to the caption; the others do not move up.
    int x = r.right - edge - 2;
    if ((w.frameStyle & WS_SYSMENU) && p.x >= x - button) return HTCLOSE;
    x -= button + 2;
    if ((w.frameStyle & WS_MAXIMIZEBOX) && p.x >= x - button && p.x < x) return HTMAXBUTTON;
    x -= button;
    if ((w.frameStyle & WS_MINIMIZEBOX) && p.x >= x - button && p.x < x) return HTMINBUTTON;
    if ((w.frameStyle & WS_SYSMENU) && p.x < r.left + edge + button + 2) return HTSYSMENU;
    return HTCAPTION;
  }
  if (f.menuBar && p.y >= captionTop + f.caption && p.y < captionTop + f.caption + f.menuBar)
    return HTMENU;
  return HTBORDER;
}

void logWindow(const Window& w) {
  // The class procedure is tested too, which catches a dialog-class window that has no
  // DialogState.
  if (!isTopLevel(w) || w.dialog || (w.cls && w.cls->proc == dialogProc)) return;
  RECT r = windowRectOnScreen(w);
  machine().log.add(
      {{"event", "window"}, {"style", w.style}, {"rect", {r.left, r.top, r.right, r.bottom}}});
}

}  // namespace kestrova::win32

using namespace kestrova::win32;

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return screenWidth();
    case SM_CYSCREEN:
      return screenHeight();
    case SM_CYFULLSCREEN:
      return screenHeight() - kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 16;
    case SM_CYCAPTION:
      return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDlgFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return kMenu;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 27;
    case SM_CXMAXTRACK:
      // A 640 pixel wide screen gives 640 + 8 + 4 = 652 here, and 648 for SM_CXMAXIMIZED, where
      // the sizing borders hang over the screen's edges.
      return screenWidth() + 2 * kFrame + 4;
    case SM_CYMAXTRACK:
      return screenHeight() + 2 * kFrame + 4;
    case SM_CXMAXIMIZED:
      return screenWidth() + 2 * kFrame;
    case SM_CYMAXIMIZED:
      return screenHeight() + 2 * kFrame;
    case SM_CMONITORS:
      return 1;
    // An index not listed gives 0, which a caller cannot tell from a real zero.
    default:
      return 0;
  }
}

// Grows a client rectangle into a window rectangle: (0, 0, 640, 480) with a sizing border, caption
// and menu becomes (-4, -42, 644, 484). The menu counts whenever the caller says so, while frameOf
// leaves it out for pop-ups and children.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  FrameInsets f = frameInsets(style, exStyle, menu != FALSE);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

// Reading does not clear the code; it stays until the next SetLastError or other write to the
// field.
DWORD WINAPI GetLastError(void) {
  return windowSystem().lastError;
}
void WINAPI SetLastError(DWORD code) {
  windowSystem().lastError = code;
}
