// The message queue: SendMessageA (a direct, synchronous call of the window procedure),
// PostMessageA, PostQuitMessage, PeekMessageA, GetMessageA, TranslateMessage, DispatchMessageA.
//
// Retrieval order is Windows': posted and input messages in arrival order, then the quit message
// once the queue has nothing else, then WM_PAINT for a window that needs painting. When nothing is
// there, PeekMessageA asks the host to deliver what is due (pump(false)) and looks once more;
// GetMessageA pumps with wait = true until something arrives. Key messages carry the modifier
// state of their moment: GetKeyState answers for the message last retrieved, as on Windows.
// Deliberately not here: timers (WM_TIMER is dispatched like any message), hooks, cross-thread
// sends (one thread does everything).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
  if (first || last) {
    if (m.message < first || m.message > last) return false;
  }
  if (filter == reinterpret_cast<HWND>(-1)) return m.hwnd == nullptr;
  if (!filter) return true;
  if (m.hwnd == filter) return true;
  // A window filter also takes its children's messages.
  for (Window* w = findWindow(m.hwnd); w && !isTopLevel(*w); w = findWindow(w->parent))
    if (w->parent == filter) return true;
  return false;
}

bool inRange(UINT message, UINT first, UINT last) {
  return (!first && !last) || (message >= first && message <= last);
}

void stamp(MSG* out) {
  WindowSystem& ws = windowSystem();
  out->time = machine().clock.now();
  out->pt = ws.cursorPos;
}

// Keyboard input belongs to the window that has the focus when the program reads it, as on
// Windows: a key typed while a modal dialog was being made was queued for its owner, which the
// dialog has disabled since; it is the dialog's (its focused control's) now.
void readdressKeyboardInput(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return;
  WindowSystem& ws = windowSystem();
  Window* target = findWindow(msg.hwnd);
  if (target && !(topLevelOf(target)->style & WS_DISABLED)) return;
  Window* focus = findWindow(ws.focus);
  if (focus && focus != target && !(topLevelOf(focus)->style & WS_DISABLED))
    msg.hwnd = focus->handle;
}

}  // namespace

LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = findWindow(h);
  if (!w || !w->proc) return 0;
  return w->proc(h, msg, wp, lp);
}

void post(HWND h, UINT msg, WPARAM wp, LPARAM lp, uint8_t modifiers, bool front) {
  QueuedMessage q;
  q.msg.hwnd = h;
  q.msg.message = msg;
  q.msg.wParam = wp;
  q.msg.lParam = lp;
  stamp(&q.msg);
  q.modifiers = modifiers;
  WindowSystem& ws = windowSystem();
  if (front)
    ws.queue.push_front(q);
  else
    ws.queue.push_back(q);
}

bool takeMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  WindowSystem& ws = windowSystem();
  for (auto it = ws.queue.begin(); it != ws.queue.end(); ++it) {
    readdressKeyboardInput(it->msg);
    if (!matches(it->msg, filter, first, last)) continue;
    *out = it->msg;
    ws.keyModifiers = it->modifiers;
    ws.lastMessageTime = it->msg.time;
    if (remove) ws.queue.erase(it);
    return true;
  }
  if (ws.quitPending && inRange(WM_QUIT, first, last)) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = WPARAM(ws.quitCode);
    stamp(out);
    if (remove) ws.quitPending = false;
    return true;
  }
  if (inRange(WM_PAINT, first, last)) {
    for (auto& w : ws.windows) {
      // A minimised window has no client area to paint.
      if (w->destroyed || !w->needsPaint || w->minimized || !IsWindowVisible(w->handle)) continue;
      MSG m{};
      m.hwnd = w->handle;
      m.message = WM_PAINT;
      if (!matches(m, filter, first, last)) continue;
      *out = m;
      stamp(out);
      return true;  // stays due until the window is validated
    }
  }
  return false;
}

namespace {

// Nothing can ever arrive: no host delivers input, so waiting would never end. The program is
// stopped, saying why, rather than left to hang.
[[noreturn]] void stopWaitingForever(const char* why) {
  std::fprintf(stderr, "platform: %s\n", why);
  std::fflush(nullptr);
  std::abort();
}

}  // namespace

bool waitMessage(MSG* out, bool (*stop)(void*), void* context) {
  Machine& m = machine();
  for (;;) {
    if (stop && stop(context)) return false;
    if (takeMessage(out, nullptr, 0, 0, true)) return true;
    if (!m.host->deliversInput())
      stopWaitingForever(
          "the program waits for a message, its queue is empty and no host can deliver input; "
          "stopping");
    m.host->pump(true);
  }
}

}  // namespace kestrova::win32

using namespace kestrova;
using namespace kestrova::win32;

LRESULT WINAPI SendMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (h == reinterpret_cast<HWND>(0xFFFF)) {  // HWND_BROADCAST: every top-level window
    std::vector<HWND> targets;
    for (auto& w : windowSystem().windows)
      if (!w->destroyed && isTopLevel(*w)) targets.push_back(w->handle);
    for (HWND t : targets) send(t, msg, wp, lp);
    return 0;
  }
  return send(h, msg, wp, lp);
}

BOOL WINAPI PostMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (h && !findWindow(h)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  post(h, msg, wp, lp);
  return TRUE;
}

void WINAPI PostQuitMessage(int code) {
  WindowSystem& ws = windowSystem();
  ws.quitPending = true;
  ws.quitCode = code;
}

BOOL WINAPI PeekMessageA(LPMSG out, HWND filter, UINT first, UINT last, UINT flags) {
  if (!out) return FALSE;
  bool remove = (flags & PM_REMOVE) != 0;
  if (takeMessage(out, filter, first, last, remove)) return TRUE;
  machine().host->pump(false);
  return takeMessage(out, filter, first, last, remove) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG out, HWND filter, UINT first, UINT last) {
  if (!out) return -1;
  if (filter && filter != reinterpret_cast<HWND>(-1) && !findWindow(filter)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  Machine& m = machine();
  while (!takeMessage(out, filter, first, last, true)) {
    if (!m.host->deliversInput())
      stopWaitingForever(
          "GetMessageA found the queue empty and no host can deliver input; the program would "
          "wait forever, stopping");
    m.host->pump(true);
  }
  return out->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI WaitMessage(void) {
  MSG m;
  WindowSystem& ws = windowSystem();
  Machine& mc = machine();
  while (!takeMessage(&m, nullptr, 0, 0, false)) {
    if (!mc.host->deliversInput()) return FALSE;
    mc.host->pump(true);
  }
  (void)ws;
  return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  }
  WindowSystem& ws = windowSystem();
  int vk = int(msg->wParam);
  bool shift = ws.keyModifiers & kShift, ctrl = ws.keyModifiers & kCtrl;
  int ch = 0;
  if (vk >= 'A' && vk <= 'Z') {
    ch = ctrl ? vk - 'A' + 1 : shift ? vk : vk - 'A' + 'a';
  } else if (vk >= '0' && vk <= '9') {
    static const char shifted[] = ")!@#$%^&*(";
    ch = shift ? shifted[vk - '0'] : vk;
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    ch = '0' + (vk - VK_NUMPAD0);
  } else {
    switch (vk) {
      case VK_SPACE:
        ch = ' ';
        break;
      case VK_RETURN:
        ch = '\r';
        break;
      case VK_ESCAPE:
        ch = 0x1B;
        break;
      case VK_BACK:
        ch = 8;
        break;
      case VK_TAB:
        ch = '\t';
        break;
      case VK_ADD:
        ch = '+';
        break;
      case VK_SUBTRACT:
        ch = '-';
        break;
      case VK_MULTIPLY:
        ch = '*';
        break;
      case VK_DIVIDE:
        ch = '/';
        break;
      case VK_DECIMAL:
        ch = '.';
        break;
      default:
        break;
    }
  }
  if (ch) {
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    post(msg->hwnd, charMsg, WPARAM(ch), msg->lParam, ws.keyModifiers, true);
  }
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  Window* w = findWindow(msg->hwnd);
  if (!w) return 0;
  return send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  return proc ? proc(h, msg, wp, lp) : 0;
}

DWORD WINAPI GetMessageTime(void) {
  return windowSystem().lastMessageTime;
}

SHORT WINAPI GetKeyState(int vk) {
  uint8_t mods = windowSystem().keyModifiers;
  bool down = (vk == VK_MENU || vk == VK_LMENU)         ? (mods & kAlt) != 0
              : (vk == VK_CONTROL || vk == VK_LCONTROL) ? (mods & kCtrl) != 0
              : (vk == VK_SHIFT || vk == VK_LSHIFT)     ? (mods & kShift) != 0
                                                        : false;
  return down ? SHORT(0x8000u) : SHORT(0);
}

SHORT WINAPI GetAsyncKeyState(int vk) {
  return GetKeyState(vk);
}
