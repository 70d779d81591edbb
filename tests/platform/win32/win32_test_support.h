// Test support for the window system: a window procedure that records what it receives, and a
// host that delivers scripted user actions one per pump.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <vector>

#include "platform/host/common/apply_action.h"
#include "platform/machine/machine.h"

namespace win32test {

struct Received {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Every message the recording window procedure got, in order.
inline std::vector<Received>& received() {
  static std::vector<Received> r;
  return r;
}

// A test's own handling, tried first; return true with `result` set to answer the message.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& handler() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> h;
  return h;
}

inline LRESULT CALLBACK recordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  received().push_back({h, msg, wp, lp});
  LRESULT result = 0;
  if (handler() && handler()(h, msg, wp, lp, &result)) return result;
  return DefWindowProcA(h, msg, wp, lp);
}

// The messages received so far with one of `interesting`, in order.
inline std::vector<UINT> sequence(std::initializer_list<UINT> interesting) {
  std::vector<UINT> out;
  for (const Received& r : received())
    for (UINT m : interesting)
      if (r.msg == m) out.push_back(m);
  return out;
}

inline size_t countOf(UINT msg) {
  size_t n = 0;
  for (const Received& r : received()) n += r.msg == msg;
  return n;
}

inline const Received* lastOf(UINT msg) {
  for (auto it = received().rbegin(); it != received().rend(); ++it)
    if (it->msg == msg) return &*it;
  return nullptr;
}

// Delivers one scripted action per pump. When a blocking wait finds nothing left, it posts the
// quit message (code 99) so that a test can never hang.
class ScriptHost : public kestrova::Host {
 public:
  void pump(bool wait) override {
    ++pumps;
    if (wait) ++waits;
    if (onPump) onPump(wait);
    if (!actions.empty()) {
      kestrova::UserAction a = actions.front();
      actions.pop_front();
      kestrova::applyUserAction(a);
      return;
    }
    if (wait) {
      ++starved;
      PostQuitMessage(99);
    }
  }
  void framePresented(const kestrova::PresentedFrame&) override {}
  int32_t messageBox(const std::string&, const std::string&, uint32_t) override { return answer; }
  void modalOpened(uintptr_t) override { ++opened; }
  void modalClosed(uintptr_t) override { ++closed; }
  bool deliversInput() const override { return input; }

  std::deque<kestrova::UserAction> actions;
  std::function<void(bool)> onPump;
  int pumps = 0, waits = 0, starved = 0, opened = 0, closed = 0;
  int32_t answer = IDOK;
  bool input = true;  // false: says it can deliver nothing, as the null host does
};

inline kestrova::UserAction action(kestrova::UserAction::Kind kind) {
  kestrova::UserAction a;
  a.kind = kind;
  return a;
}

inline void registerRecordingClass(const char* name = "Recorder") {
  WNDCLASSA wc{};
  wc.lpfnWndProc = recordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

}  // namespace win32test
