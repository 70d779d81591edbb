// x_window: what a window manager asks of a client window, for the soak test.
//
//   x_window ping WINDOW [TIMEOUT_MS]   sends _NET_WM_PING and waits for the answer (default 10 s):
//                                       exit 0 answered, 1 no answer in time, 3 the window does
//                                       not take pings (WM_PROTOCOLS lacks _NET_WM_PING)
//   x_window close WINDOW               asks the window to close as its close box would
//                                       (WM_DELETE_WINDOW): exit 0 sent, 3 the window does not
//                                       take the request
//   x_window fullscreen WINDOW          asks the window manager to toggle the window's full-screen
//                                       state, as its own key or menu would (_NET_WM_STATE)
// Exit 2 for bad arguments, no display, or a window that does not exist.
//
// A client answers a ping from its event loop, so an answer shows that the program still handles
// its events; the X server itself answers every other question about a window, hung or not.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool failedRequest = false;
int onError(Display*, XErrorEvent*) {
  failedRequest = true;
  return 0;
}

bool takes(Display* display, Window window, Atom protocol) {
  Atom* protocols = nullptr;
  int count = 0;
  if (!XGetWMProtocols(display, window, &protocols, &count)) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || protocols[i] == protocol;
  XFree(protocols);
  return found;
}

void sendProtocol(Display* display, Window window, Atom protocol, long stamp, long mask) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(protocol);
  event.xclient.data.l[1] = stamp;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, mask, &event);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  const bool pingIt = argc >= 3 && std::strcmp(argv[1], "ping") == 0;
  const bool closeIt = argc == 3 && std::strcmp(argv[1], "close") == 0;
  const bool fullScreen = argc == 3 && std::strcmp(argv[1], "fullscreen") == 0;
  if (!pingIt && !closeIt && !fullScreen) {
    std::fprintf(stderr,
                 "usage: x_window ping WINDOW [TIMEOUT_MS] | x_window close WINDOW | x_window "
                 "fullscreen WINDOW\n");
    return 2;
  }
  char* end = nullptr;
  Window window = std::strtoul(argv[2], &end, 0);
  if (!*argv[2] || *end) {
    std::fprintf(stderr, "x_window: %s: expected a window id\n", argv[2]);
    return 2;
  }
  long timeoutMs = argc > 3 ? std::atol(argv[3]) : 10000;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_window: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(onError);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || failedRequest) {
    std::fprintf(stderr, "x_window: no window %s\n", argv[2]);
    return 2;
  }

  if (fullScreen) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // toggle
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1;  // asked for by an application
    XSendEvent(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display, False);
    XCloseDisplay(display);
    return failedRequest ? 2 : 0;
  }

  if (closeIt) {
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!takes(display, window, deleteWindow)) return 3;
    sendProtocol(display, window, deleteWindow, CurrentTime, NoEventMask);
    XSync(display, False);
    XCloseDisplay(display);
    return failedRequest ? 2 : 0;
  }

  Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  if (!takes(display, window, ping)) return 3;
  // The answer goes to the root window, to those who listen for its children's changes.
  Window root = attributes.root;
  XSelectInput(display, root, SubstructureNotifyMask);
  const long stamp = static_cast<long>(getpid()) ^ static_cast<long>(time(nullptr));
  sendProtocol(display, window, ping, stamp, NoEventMask);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Atom wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  while (true) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.message_type == wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == stamp &&
          static_cast<Window>(event.xclient.data.l[2]) == window) {
        XCloseDisplay(display);
        return 0;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) break;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
  XCloseDisplay(display);
  return 1;
}
