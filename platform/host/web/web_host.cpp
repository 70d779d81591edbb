#include "web_host.h"

#include <windows.h>

#include <emscripten.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "../../machine/machine.h"
#include "../../win32/host_view.h"
#include "../common/apply_action.h"
#include "page_calls.h"
#include "web_ui.h"

namespace kestrova::web {

namespace {

// A program that goes round its loop without presenting gives the browser a turn this often.
constexpr double kMaxMsWithoutTurn = 8;
// While the program blocks, how long one wait for input lasts before the host looks again.
constexpr int32_t kBlockedWaitMs = 50;
// Uncapped, the program draws frame after frame; the browser gets a turn (and the canvas the
// latest frame) this often, so that frames it would never paint are not converted or uploaded.
constexpr double kUncappedSliceMs = 8;
// While frames come, the views (menu check marks, captions) are read again this often.
constexpr uint32_t kFramesPerViewRead = 30;

// The page's input, as kw_take_input hands it over: {kind, a, b, c, d, e}.
enum WebInput : int32_t {
  kKeyDown = 1,       // vk, modifiers (1 Alt, 2 Ctrl, 4 Shift)
  kKeyUp = 2,         // vk, modifiers
  kMouseMove = 3,     // x, y (screen)
  kMouseButton = 4,   // button, down, x, y (screen)
  kRightClick = 5,    // x, y (screen)
  kMenu = 6,          // id (0: a popup closed without a choice)
  kDialogSelect = 7,  // control, index
  kDialogClick = 8,   // control
  kDialogClose = 9,
  kChar = 10,            // character code (Windows-1252)
  kActivate = 11,        // 1 gained the focus, 0 lost it
  kSizeBegin = 12,       // the page's grip: a drag of the window's sizing border starts
  kSizeUpdate = 13,      // left, top, width, height: the outer rectangle now
  kSizeEnd = 14,         // the grip is let go
  kFullscreenLeft = 15,  // the browser ended full screen without the program asking
};

bool toAction(const int32_t* in, UserAction* a) {
  using K = UserAction::Kind;
  switch (in[0]) {
    case kKeyDown:
    case kKeyUp:
      a->kind = in[0] == kKeyDown ? K::KeyDown : K::KeyUp;
      a->vk = in[1];
      a->alt = (in[2] & 1) != 0;
      a->ctrl = (in[2] & 2) != 0;
      a->shift = (in[2] & 4) != 0;
      return true;
    case kMouseMove:
      a->kind = K::MouseMove;
      a->x = in[1];
      a->y = in[2];
      return true;
    case kMouseButton:
      a->kind = K::MouseButton;
      a->button = in[1];
      a->down = in[2] != 0;
      a->x = in[3];
      a->y = in[4];
      return true;
    case kRightClick: {
      // The program wants the point in its client area.
      auto w = win32::window(webState().programWindow);
      if (!w) return false;
      a->kind = K::RightClick;
      a->x = in[1] - w->client.left;
      a->y = in[2] - w->client.top;
      return true;
    }
    case kMenu:
      a->kind = K::Menu;
      a->id = in[1];
      return true;
    case kDialogSelect:
      a->kind = K::Dialog;
      a->ops.push_back(DialogOp{DialogOp::Kind::Select, in[1], in[2]});
      return true;
    case kDialogClick:
      a->kind = K::Dialog;
      a->ops.push_back(DialogOp{DialogOp::Kind::Click, in[1], 0});
      return true;
    case kDialogClose:
      a->kind = K::Close;
      return true;
    case kChar:
      a->kind = K::Char;
      a->x = in[1];
      return true;
    case kActivate:
      a->kind = K::Activate;
      a->down = in[1] != 0;
      return true;
    case kSizeBegin:
      a->kind = K::SizeMoveBegin;
      a->sizing = true;
      return true;
    case kSizeUpdate:
      a->kind = K::SizeMoveUpdate;
      a->x = in[1];
      a->y = in[2];
      a->w = in[3];
      a->h = in[4];
      return true;
    case kSizeEnd:
      a->kind = K::SizeMoveEnd;
      return true;
    case kFullscreenLeft:
      webState().fullscreenTakenAway = true;
      return false;
    default:
      return false;
  }
}

// Input that may change where the next input goes: a key or a click can open a dialog or a menu,
// which then takes the keys that follow.
bool changesFocus(int32_t kind) {
  return kind != kKeyUp && kind != kMouseMove && kind != kSizeUpdate;
}

// Hands over what the page holds, up to the first input that may change where the rest goes:
// the rest waits for the program's next look for input, by when it has acted on that one (a key
// typed ahead of a dialog reaches the dialog, as the window system's input queue gives it to the
// window that has the focus when it is read). True when anything reached the program.
bool deliverPageInput() {
  bool any = false;
  int32_t in[6];
  while (kw_take_input(in)) {
    UserAction action;
    if (!toAction(in, &action)) continue;
    applyUserAction(action);
    any = true;
    if (changesFocus(in[0])) break;
  }
  return any;
}

// The browser has ended full screen by its own means: the program is switched back to its
// window with its own full-screen key, once it is in its own loop again, where the key reaches
// its accelerators (a dialog, a menu or a context menu of its own would take the key instead).
bool giveBackFullscreen() {
  WebState& s = webState();
  if (!s.fullscreenTakenAway) return false;
  if (!s.display.exclusive) {
    s.fullscreenTakenAway = false;  // the program has left full screen meanwhile
    return false;
  }
  if (s.modalDepth > 0 || win32::menuLoop() || win32::openPopup()) return false;
  s.fullscreenTakenAway = false;
  UserAction key;
  key.kind = UserAction::Kind::KeyPress;
  key.vk = VK_RETURN;
  key.alt = true;
  applyUserAction(key);
  return true;
}

void sendView(int32_t kind, std::string json, std::string& last) {
  if (json == last) return;
  last = std::move(json);
  kw_view(kind, last.c_str());
}

// w 565 pixels from `p` as canvas RGBA (red first, opaque), each channel widened by repeating
// its top bits as widen565 does: eight pixels a step, then one by one.
uint32_t* expand565(const uint8_t* p, int32_t w, uint32_t* out) {
  int32_t x = 0;
  const v128_t five = wasm_i16x8_splat(0x1F), six = wasm_i16x8_splat(0x3F);
  for (; x + 8 <= w; x += 8, p += 16, out += 8) {
    const v128_t v = wasm_v128_load(p);
    const v128_t r = wasm_u16x8_shr(v, 11), g = wasm_v128_and(wasm_u16x8_shr(v, 5), six),
                 b = wasm_v128_and(v, five);
    const v128_t r8 = wasm_v128_or(wasm_i16x8_shl(r, 3), wasm_u16x8_shr(r, 2));
    const v128_t g8 = wasm_v128_or(wasm_i16x8_shl(g, 2), wasm_u16x8_shr(g, 4));
    const v128_t b8 = wasm_v128_or(wasm_i16x8_shl(b, 3), wasm_u16x8_shr(b, 2));
    // Bytes in memory order: red and green, then blue and opaque alpha.
    const v128_t rg = wasm_v128_or(r8, wasm_i16x8_shl(g8, 8));
    const v128_t ba = wasm_v128_or(b8, wasm_i16x8_splat(static_cast<int16_t>(0xFF00)));
    wasm_v128_store(out, wasm_i16x8_shuffle(rg, ba, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(out + 4, wasm_i16x8_shuffle(rg, ba, 4, 12, 5, 13, 6, 14, 7, 15));
  }
  for (; x < w; ++x, p += 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    const uint32_t rgb = widen565(v);
    *out++ = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
  }
  return out;
}

// w XRGB8888 pixels from `p` as canvas RGBA: blue and red swapped, alpha opaque.
uint32_t* expand8888(const uint8_t* p, int32_t w, uint32_t* out) {
  int32_t x = 0;
  const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
  for (; x + 4 <= w; x += 4, p += 16, out += 4) {
    const v128_t v = wasm_v128_load(p);
    wasm_v128_store(out, wasm_v128_or(wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11,
                                                         14, 13, 12, 15),
                                      opaque));
  }
  for (; x < w; ++x, p += 4)
    *out++ = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  return out;
}

// The rows [top, bottom) where `a` and `b` (w x h pixels) differ: from the top down to the first
// difference, and from the bottom up to the last, so that only the unchanged rows are compared.
std::pair<int32_t, int32_t> changedRows(const uint32_t* a, const uint32_t* b, int32_t w,
                                        int32_t h) {
  const size_t row = size_t(w) * sizeof(uint32_t);
  int32_t top = 0, bottom = h;
  while (top < h && std::memcmp(a + size_t(top) * size_t(w), b + size_t(top) * size_t(w), row) == 0)
    ++top;
  while (bottom > top && std::memcmp(a + size_t(bottom - 1) * size_t(w),
                                     b + size_t(bottom - 1) * size_t(w), row) == 0)
    --bottom;
  return {top, bottom};
}

void turn(int32_t mode, int32_t ms) {
  WebState& s = webState();
  kw_wait(mode, ms);
  s.lastTurnMs = emscripten_get_now();
}

}  // namespace

WebState& webState() {
  static WebState state;
  return state;
}

void WebHost::updatePage(bool views) {
  WebState& s = webState();
  if (views) {
    sendView(kViewWindow, programWindowJson(&s.programWindow), s.windowJson);
    sendView(kViewDialog, modalDialogJson(), s.dialogJson);
    sendView(kViewPopup, openPopupJson(), s.popupJson);
    sendView(kViewCursor, cursorJson(), s.cursorJson);
    sendView(kViewMenuLoop, menuLoopJson(), s.menuLoopJson);
    s.framesSinceViews = 0;
    s.viewsDue = false;
  }
  if (s.options.logPanel) {
    const auto& events = machine().log.events();
    for (; s.logSent < events.size(); ++s.logSent)
      kw_log(
          events[s.logSent].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  }
}

void WebHost::pump(bool wait) {
  WebState& s = webState();
  if (s.presentedSinceTurn) {
    s.presentedSinceTurn = false;
    turn(s.options.uncapped ? kWaitTurn : kWaitAnimationFrame, 0);
  } else if (wait) {
    // Blocked (a dialog, a menu, a minimised window): wait for the user, unless the script
    // still has steps to give on the virtual clock.
    bool scripted = s.script.virtualClock() && s.script.stepsWaiting();
    turn(scripted ? kWaitTurn : kWaitInput, kBlockedWaitMs);
  } else if (emscripten_get_now() - s.lastTurnMs > kMaxMsWithoutTurn) {
    turn(kWaitTurn, 0);
  }
  bool input = deliverPageInput();
  input = giveBackFullscreen() || input;
  size_t before = machine().log.events().size();
  s.script.pump(wait, input);
  bool views = s.viewsDue || input || wait || machine().log.events().size() != before;
  updatePage(views);
}

void WebHost::framePresented(const PresentedFrame& frame) {
  WebState& s = webState();
  s.script.framePresented();
  if (++s.framesSinceViews >= kFramesPerViewRead) s.viewsDue = true;
  if (s.options.uncapped && emscripten_get_now() - s.lastTurnMs < kUncappedSliceMs &&
      s.modalDepth == 0)
    return;  // not the last frame before the browser's turn: nobody would see it
  s.presentedSinceTurn = true;
  const PixelBuffer& b = frame.screen;
  IntRect r = frame.visible;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, b.width);
  r.bottom = std::min(r.bottom, b.height);
  if (!b.empty() && r.width() > 0 && r.height() > 0) {
    const int32_t w = r.width(), h = r.height();
    std::vector<uint32_t>& now = s.rgba[s.current];
    const std::vector<uint32_t>& before = s.rgba[1 - s.current];
    now.resize(size_t(w) * size_t(h));
    uint32_t* out = now.data();
    for (int32_t y = r.top; y < r.bottom; ++y) {
      const uint8_t* row = b.row(y);
      switch (b.format) {
        case PixelFormat::Rgb565:
          out = expand565(row + r.left * 2, w, out);
          break;
        case PixelFormat::Xrgb8888:
          out = expand8888(row + r.left * 4, w, out);
          break;
        default:
          for (int32_t x = r.left; x < r.right; ++x) {
            uint32_t rgb = readRgb(b, x, y);
            *out++ = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
          }
          break;
      }
    }
    // The frame before was put into the canvas whole or in part: its rows hold what it shows.
    std::pair<int32_t, int32_t> changed{0, h};
    if (w == s.lastWidth && h == s.lastHeight)
      changed = changedRows(now.data(), before.data(), w, h);
    s.lastWidth = w;
    s.lastHeight = h;
    kw_present(reinterpret_cast<const uint8_t*>(now.data()), w, h, r.left, r.top,
               int32_t(s.script.frames()), frame.fullscreen ? 1 : 0, changed.first, changed.second);
    s.current = 1 - s.current;
  }
}

int32_t WebHost::messageBox(const std::string& caption, const std::string& text, uint32_t type) {
  if (auto answer = webState().script.messageBoxAnswer()) return *answer;
  updatePage(true);
  return kw_message_box(utf8(caption).c_str(), utf8(text).c_str(), type);
}

void WebHost::displayChanged(const DisplayState& state) {
  WebState& s = webState();
  s.display = state;
  s.viewsDue = true;
  kw_display(int32_t(state.width), int32_t(state.height), int32_t(state.bpp),
             state.exclusive ? 1 : 0);
}

void WebHost::modalOpened(uintptr_t) {
  WebState& s = webState();
  ++s.modalDepth;
  s.viewsDue = true;
}

void WebHost::modalClosed(uintptr_t) {
  WebState& s = webState();
  --s.modalDepth;
  s.viewsDue = true;
}

}  // namespace kestrova::web
