/*
 * Talks to the X server and its window manager about full screen, window frames, keyboard focus,
 * held keys, dialog hints and direct rendering. The functions that take a window get the X display
 * out of SDL, and give a fixed answer or do nothing when SDL runs on another video system or was
 * built without X11. The error handler stands apart: it serves the whole process and has to be
 * installed before SDL's video starts.
 */
#include "x11_desktop.h"

#include <SDL_syswm.h>

#include <cstdio>

#include "../common/program_name.h"
#include "command_line.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace kestrova::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib ignores the returned value; what matters is that the handler returns, since Xlib's default
// one ends the process. Only the first 8 errors are printed, so a request that keeps failing does
// not flood stderr.
int sayXError(Display* display, XErrorEvent* e) {
  static int said = 0;
  if (said < 8) {
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error (%s) on request %d for 0x%lx, ignored\n",
                 programName(kWindowHostName).c_str(), text, int(e->request_code), e->resourceid);
    ++said;
  }
  return 0;
}

// The window named by a WINDOW property of `of`, or None.
Window windowProperty(Display* display, Window of, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window result = None;
  // The call can succeed for a property that is missing or of another type, so type, format and
  // count are checked before the read. Xlib hands over format 32 data as longs, the size of a
  // Window, even where a long has 64 bits.
  if (XGetWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data && type == XA_WINDOW && format == 32 && count == 1)
    result = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return result;
}

}  // namespace
#endif

void keepXErrorsFromEndingTheProgram() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // The handler is the process's, whichever display: set before SDL's video starts, it is also
  // the one SDL puts back when its video ends, just before the last requests reach the server.
  XSetErrorHandler(sayXError);
#endif
}

bool windowManagerDoesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the rest, so it is set ahead of each
  // SDL_GetWindowWMInfo() call.
  SDL_VERSION(&info.version);
  // True outside X11 does not settle the matter: requestFullscreenState() returns false there, and
  // enterFullscreen() then covers the display by itself.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  Window root = DefaultRootWindow(display);
  // A window manager that follows the EWMH names its check window on the root, and the check
  // window names itself: a stale property left by one that has gone does not count.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Window wm = windowProperty(display, root, check);
  if (wm == None || windowProperty(display, wm, check) != wm) return false;
  Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  // The length counts 32-bit items, so up to 4096 atoms are read and a longer list is searched
  // only that far.
  if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
  }
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

bool requestFullscreenState(SDL_Window* window, bool on) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = info.info.x11.window;
  e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD / _NET_WM_STATE_REMOVE
  e.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  e.xclient.data.l[2] = 0;
  e.xclient.data.l[3] = 1;  // from an ordinary application
  // A state change goes to the root window as a message, where these masks let the window manager
  // receive it. Returning true means that the request was sent, not that the window has changed
  // yet.
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
  return true;
#else
  (void)window;
  (void)on;
  return false;
#endif
}

SDL_Point unannouncedFrameOffset(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  // Only a frame for which SDL reports no top or left border is measured below; otherwise the
  // offset is zero.
  if (!window || (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
                  (top != 0 || left != 0)))
    return SDL_Point{0, 0};
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return SDL_Point{0, 0};
  Display* display = info.info.x11.display;
  // The window's ancestor just below the root is the frame, or the window itself.
  Window frame = info.info.x11.window, root = None, parent = None;
  // A window manager may nest the window in several layers, so the climb goes on until the parent
  // is the root. With a frame 4 pixels wide at the left and 24 at the top the result is {4, 24},
  // and moveReal() asks for 96, 76 to put the inside at 100, 100.
  for (;;) {
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, frame, &root, &parent, &children, &count)) return SDL_Point{0, 0};
    if (children) XFree(children);
    if (parent == root || parent == None) break;
    frame = parent;
  }
  int x = 0, y = 0;
  Window child = None;
  if (frame == info.info.x11.window ||
      !XTranslateCoordinates(display, info.info.x11.window, frame, 0, 0, &x, &y, &child))
    return SDL_Point{0, 0};
  return SDL_Point{x, y};
#else
  return SDL_Point{0, 0};
#endif
}

bool keyboardWithNoWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(info.info.x11.display, &focus, &revert);
  // With None the server drops key presses; with PointerRoot they follow the pointer from window
  // to window. In neither case has one window been given the keyboard.
  return focus == None || focus == PointerRoot;
#else
  (void)window;
  return false;
#endif
}

void markAsDialog(SDL_Window* window, SDL_Window* owner) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  Window self = info.info.x11.window;
  Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  // Window managers look at the type when a window is mapped, so this belongs before the window is
  // first shown.
  XChangeProperty(display, self, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
  SDL_SysWMinfo ownerInfo;
  SDL_VERSION(&ownerInfo.version);
  if (owner && SDL_GetWindowWMInfo(owner, &ownerInfo) && ownerInfo.subsystem == SDL_SYSWM_X11)
    XSetTransientForHint(display, self, ownerInfo.info.x11.window);
  XFlush(display);
#else
  (void)window;
  (void)owner;
#endif
}

bool keyDownOnDisplay(SDL_Window* window, SDL_Keycode key) {
#if defined(SDL_VIDEO_DRIVER_X11)
  struct Row {
    SDL_Keycode sdl;
    KeySym x;
  };
  static const Row kRows[] = {{SDLK_RETURN, XK_Return}, {SDLK_KP_ENTER, XK_KP_Enter},
                              {SDLK_SPACE, XK_space},   {SDLK_ESCAPE, XK_Escape},
                              {SDLK_F4, XK_F4},         {SDLK_TAB, XK_Tab},
                              {SDLK_LEFT, XK_Left},     {SDLK_RIGHT, XK_Right},
                              {SDLK_UP, XK_Up},         {SDLK_DOWN, XK_Down}};
  KeySym sym = NoSymbol;
  for (const Row& r : kRows)
    if (r.sdl == key) sym = r.x;
  // A key outside the table is reported as up, even while it is held.
  if (sym == NoSymbol || !window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  KeyCode code = XKeysymToKeycode(display, sym);
  if (code == 0) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  // The server gives one bit per key code, 8 to a byte: code 36 is bit 4 of byte 4. This is the
  // state of the keyboard itself, whichever window has the focus.
  return (keys[code / 8] & (1 << (code % 8))) != 0;
#else
  (void)window;
  (void)key;
  return false;
#endif
}

bool displayHasDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  int opcode = 0, event = 0, error = 0;
  // Either extension is enough. This asks what the server offers, not whether an accelerated
  // renderer can be made, which makeHostRenderer() finds out by trying.
  return XQueryExtension(info.info.x11.display, "DRI3", &opcode, &event, &error) ||
         XQueryExtension(info.info.x11.display, "DRI2", &opcode, &event, &error);
#else
  (void)window;
  return true;
#endif
}

}  // namespace kestrova::sdl
