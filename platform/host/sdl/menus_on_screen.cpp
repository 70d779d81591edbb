#include "menus_on_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <imgui.h>

#include "host_internal.h"
#include "host_state.h"
#include "key_map.h"
#include "menu_ui.h"
#include "pixel_text.h"
#include "x11_desktop.h"

namespace kestrova::sdl {

namespace {

constexpr float kItemHeight = 20, kSeparatorHeight = 7, kPadX = 8, kHintGap = 24, kBorder = 1;
constexpr float kCheckColumn = 18;
void layoutTitles(HostState& s, const std::vector<win32::MenuItemView>& bar, ImFont* font,
                  float height);

// The bar's height in full screen where the window system gives it none.
constexpr int32_t kFullscreenBarHeight = 19;
// How long the keyboard may be nowhere, after the program's window lost it with the menus open,
// before that counts as another program having it.
constexpr uint64_t kFocusSettleMs = 300;

// The answer to a menu loop; id 0 says that the menus closed with nothing chosen.
UserAction menuAnswer(uint32_t id) {
  UserAction a;
  a.kind = UserAction::Kind::Menu;
  a.id = int32_t(id);
  return a;
}

// Text at whole pixels in the current font (pixel_text.h).
void drawText(ImDrawList* draw, ImVec2 at, ImU32 colour, const char* text) {
  drawPixelText(draw, ImGui::GetFont(), ImGui::GetFontSize(), at, colour, text);
}

float textWidth(ImFont* font, const char* text) {
  return pixelTextWidth(font, font->FontSize, text);
}

// Text with its access letter underlined when the keyboard is in use: the line under the
// letter's glyph as drawn.
void drawLabel(ImDrawList* draw, ImVec2 at, const std::string& text, ImU32 colour, bool cues) {
  static AccessLabel l;  // drawn every frame a menu is open: its room is kept
  accessLabel(text, true, l);
  const char* label = l.text.c_str();
  drawText(draw, at, colour, label);
  if (!cues || l.mnemonicAt < 0) return;
  PixelSpan under =
      pixelTextSpan(ImGui::GetFont(), ImGui::GetFontSize(), label, l.mnemonicAt, l.mnemonicAt + 1);
  float x = std::round(at.x), y = float(int(at.y + ImGui::GetFontSize()));
  draw->AddRectFilled(ImVec2(x + under.left, y), ImVec2(x + under.right, y + 1), colour);
}

ImU32 col(HostColour c) {
  return c.packed();
}

// The real screen's point of a point of the emulated screen, as the program's window shows it.
SDL_Point realPoint(HostState& s, int32_t x, int32_t y) {
  const WindowGeometry& g = s.geometry;
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(s.window, &wx, &wy);
  if (s.fullscreen && g.displayWidth > 0 && g.displayHeight > 0)
    return SDL_Point{wx + g.picture.x + int(int64_t(x) * g.picture.w / g.displayWidth),
                     wy + g.picture.y + int(int64_t(y) * g.picture.h / g.displayHeight)};
  return SDL_Point{wx + (x - g.clientLeft) * g.scale,
                   wy + (y - g.clientTop + g.menuBarHeight) * g.scale};
}

SDL_Rect screenBounds(HostState& s) {
  SDL_Rect b{0, 0, int(s.screenWidth), int(s.screenHeight)};
  int index = SDL_GetWindowDisplayIndex(s.window);
  SDL_GetDisplayBounds(index < 0 ? 0 : index, &b);
  return b;
}

// Where a menu may open instead of at its point when it would run off the screen: its bottom at
// `upTo` (above a menu bar's title, up from a pop-up's point), its right at `leftTo` (left of a
// pop-up's point, of a submenu's parent). INT32_MIN: not that way.
struct MenuAnchor {
  int upTo = INT32_MIN, leftTo = INT32_MIN;
};

// A menu of w x h opening at `at`, as Windows places it: where it does not fit below, it opens
// upwards, and where it does not fit on the right, leftwards, when that way it fits better; and
// never cut off by the screen's edge.
SDL_Point placeOnScreen(SDL_Point at, int w, int h, const MenuAnchor& anchor, const SDL_Rect& b) {
  if (at.x + w > b.x + b.w)
    at.x =
        anchor.leftTo != INT32_MIN && anchor.leftTo - w >= b.x ? anchor.leftTo - w : b.x + b.w - w;
  if (at.y + h > b.y + b.h)
    at.y = anchor.upTo != INT32_MIN && anchor.upTo - h >= b.y ? anchor.upTo - h : b.y + b.h - h;
  at.x = std::max(at.x, b.x);
  at.y = std::max(at.y, b.y);
  return at;
}

// The size a menu's window needs, and each item's top.
SDL_Point measure(const std::vector<win32::MenuItemView>& items, ImFont* font,
                  std::vector<float>* tops) {
  float width = 80, y = kBorder + 2;
  tops->clear();
  for (const win32::MenuItemView& item : items) {
    tops->push_back(y);
    if (item.separator) {
      y += kSeparatorHeight;
      continue;
    }
    char label[128], hint[64];
    menuLabel(item.text, label, sizeof label, hint, sizeof hint);
    float w = textWidth(font, label);
    float h = hint[0] ? textWidth(font, hint) + kHintGap : 0;
    width = std::max(width, kCheckColumn + w + h + kPadX * 2 + 12);
    y += kItemHeight;
  }
  tops->push_back(y);
  return SDL_Point{int(width), int(y + 2 + kBorder)};
}

void drawLevel(MenuLevelWindow& lw, const std::vector<win32::MenuItemView>& items, int lit,
               bool cues) {
  lw.window->beginFrame();
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  float w = float(lw.place.w / uiScale()), h = float(lw.place.h / uiScale());
  draw->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), col(palette::kMenuBg));
  draw->AddRect(ImVec2(0.5f, 0.5f), ImVec2(w - 0.5f, h - 0.5f), col(palette::kBorder));
  for (size_t i = 0; i < items.size(); ++i) {
    const win32::MenuItemView& item = items[i];
    float top = lw.itemTops[i];
    if (item.separator) {
      // Lines as one-pixel rectangles on whole pixels: a thin line between pixel rows would be
      // smoothed over two rows, unevenly by the software renderer.
      float y = float(int(top + kSeparatorHeight / 2));
      draw->AddRectFilled(ImVec2(4, y), ImVec2(w - 4, y + 1), col(palette::kBorder));
      continue;
    }
    bool on = int(i) == lit;
    if (on)
      draw->AddRectFilled(ImVec2(2, top), ImVec2(w - 2, top + kItemHeight),
                          col(palette::kHighlightBg));
    ImU32 text = col(item.grayed ? (on ? palette::kHighlightGreyText : palette::kGreyText)
                                 : (on ? palette::kHighlightText : palette::kText));
    ImU32 hintColour = col(on ? palette::kHighlightGreyText : palette::kGreyText);
    float ty = float(int(top + (kItemHeight - ImGui::GetFontSize()) / 2));
    if (item.checked) drawText(draw, ImVec2(kPadX - 2, ty), text, "\xE2\x9C\x93");
    drawLabel(draw, ImVec2(kPadX + kCheckColumn, ty), item.text, text, cues);
    char label[128], hint[64];
    menuLabel(item.text, label, sizeof label, hint, sizeof hint);
    if (hint[0]) {
      float hw = textWidth(ImGui::GetFont(), hint);
      drawText(draw, ImVec2(w - kPadX - 12 - hw, ty), item.grayed ? text : hintColour, hint);
    }
    if (!item.popup.empty()) {
      float cx = w - kPadX - 2, cy = top + kItemHeight / 2;
      draw->AddTriangleFilled(ImVec2(cx - 4, cy - 4), ImVec2(cx - 4, cy + 4), ImVec2(cx, cy), text);
    }
  }
  lw.window->endFrame(palette::kMenuBg);
  lw.litShown = lit;
}

// Closes the menus' windows from `level` on. When one of them had the keyboard (an X server
// gives it to a menu's window when it is shown), it goes back to the program's window: a window
// manager would do that, but without one the X focus would go nowhere, and the program's keys
// with it.
void dropLevelsFrom(HostState& s, size_t level) {
  std::vector<MenuLevelWindow>& levels = s.menus.levels;
  if (levels.size() <= level) return;
  SDL_Window* focus = SDL_GetKeyboardFocus();
  bool hadFocus = false;
  for (size_t i = level; i < levels.size(); ++i)
    hadFocus = hadFocus || (levels[i].window && levels[i].window->window() == focus);
  levels.resize(level);
  // The menus take the keys of any window of ours while they are open, the program's included.
  if (hadFocus && s.shown && s.dialogs.empty() && s.window) SDL_SetWindowInputFocus(s.window);
}

// Opens, moves and draws the menus' windows so that they match the tracker.
void layoutLevels(HostState& s) {
  MenusState& m = s.menus;
  MenuTracker& t = m.tracker;
  int want = t.active() ? t.levels() : 0;
  const int k = uiScale();  // a menu is laid out in its own pixels, shown at the UI scale
  dropLevelsFrom(s, size_t(want));
  for (int level = 0; level < want; ++level) {
    const auto& items = t.levelItems(level);
    if (items.empty()) {
      dropLevelsFrom(s, size_t(level));
      break;
    }
    // Where this level opens: below its title, beside its parent item, or at the pop-up's point;
    // and where it opens instead when that would run off the screen.
    SDL_Point at;
    MenuAnchor anchor;
    if (level == 0 && !t.isPopup()) {
      int wx = 0, wy = 0;
      SDL_GetWindowPosition(s.window, &wx, &wy);
      const SDL_FRect& r = m.titles[size_t(t.title())];
      at = SDL_Point{wx + int(r.x) * k, wy + int(r.y + r.h) * k};
      anchor.upTo = wy + int(r.y) * k;  // above the title
    } else if (level == 0) {
      at = realPoint(s, m.popupX, m.popupY);
      anchor.upTo = at.y;  // up from the point
      anchor.leftTo = at.x;
    } else {
      const MenuLevelWindow& parent = m.levels[size_t(level - 1)];
      int lit = t.litItem(level - 1);
      at = SDL_Point{parent.place.x + parent.place.w - 3 * k,
                     parent.place.y + (int(parent.itemTops[size_t(std::max(lit, 0))]) - 3) * k};
      anchor.leftTo = parent.place.x + 3 * k;  // on the parent's left
    }
    bool fresh = int(m.levels.size()) <= level;
    if (fresh) m.levels.emplace_back();
    MenuLevelWindow& lw = m.levels[size_t(level)];
    if (!lw.window) lw.window = std::make_unique<UiWindow>();
    // The font is known once the window exists; measure with a scratch window the first time.
    bool reopen = !lw.window->isOpen();
    std::vector<float> tops;
    SDL_Point size{0, 0};
    if (!reopen) size = measure(items, lw.window->font(), &tops);
    if (reopen || size.x * k != lw.place.w || size.y * k != lw.place.h || tops != lw.itemTops) {
      if (reopen) {
        // Made hidden and placed once measured.
        if (!lw.window->create("", at.x, at.y, 10, 10,
                               SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS |
                                   SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                                   SDL_WINDOW_HIDDEN))
          return;
        size = measure(items, lw.window->font(), &tops);
      }
      at = placeOnScreen(at, size.x * k, size.y * k, anchor, screenBounds(s));
      int w = size.x * k, h = size.y * k;
      lw.itemTops = tops;
      lw.place = SDL_Rect{at.x, at.y, w, h};
      lw.window->resize(size.x, size.y);
      SDL_SetWindowPosition(lw.window->window(), at.x, at.y);
      SDL_ShowWindow(lw.window->window());
      lw.litShown = -2;
    } else if (at = placeOnScreen(at, lw.place.w, lw.place.h, anchor, screenBounds(s));
               at.x != lw.place.x || at.y != lw.place.y) {
      lw.place.x = at.x;
      lw.place.y = at.y;
      SDL_SetWindowPosition(lw.window->window(), at.x, at.y);
    }
    drawLevel(lw, items, t.litItem(level), t.keyboardCues());
  }
  s.redrawDue = true;  // the bar shows the lit title
}

void finish(HostState& s, const MenuOutcome& outcome) {
  if (!outcome.done) {
    layoutLevels(s);
    return;
  }
  s.pending.push_back(menuAnswer(outcome.chosen));
  s.menus.tracker.stop();
  s.closeMenuWindows();
  s.redrawDue = true;
}

MenuKey menuKeyOf(const SDL_Keysym& k, char* letter) {
  switch (k.sym) {
    case SDLK_LEFT:
      return MenuKey::Left;
    case SDLK_RIGHT:
      return MenuKey::Right;
    case SDLK_UP:
      return MenuKey::Up;
    case SDLK_DOWN:
      return MenuKey::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return MenuKey::Enter;
    case SDLK_ESCAPE:
      return MenuKey::Escape;
    case SDLK_F10:
    case SDLK_LALT:
    case SDLK_RALT:
      return MenuKey::Leave;
    default:
      break;
  }
  // SDL gives these keys their ASCII codes, so the letter arrives in lower case whatever Shift
  // does. For other keys the caller's letter stays untouched.
  if ((k.sym >= SDLK_a && k.sym <= SDLK_z) || (k.sym >= SDLK_0 && k.sym <= SDLK_9)) {
    *letter = char(k.sym);
    return MenuKey::Letter;
  }
  return MenuKey::Other;
}

int titleAt(const HostState& s, float x, float y) {
  const MenusState& m = s.menus;
  for (size_t i = 0; i < m.titles.size(); ++i) {
    const SDL_FRect& r = m.titles[i];
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return int(i);
  }
  return -1;
}

int itemAt(const MenuLevelWindow& lw, float y) {
  // With tops 3, 23, 30, 50, y 25 gives 1, even if that is a separator, and y 2 gives -1. No tops
  // at all also gives -1.
  for (size_t i = 0; i + 1 < lw.itemTops.size(); ++i)
    if (y >= lw.itemTops[i] && y < lw.itemTops[i + 1]) return int(i);
  return -1;
}

int levelOfWindow(const HostState& s, uint32_t id) {
  const MenusState& m = s.menus;
  for (size_t i = 0; i < m.levels.size(); ++i)
    if (m.levels[i].window && m.levels[i].window->id() == id) return int(i);
  return -1;
}

}  // namespace

bool HostState::menusShown() {
  return menus.tracker.active();
}

void HostState::closeMenuWindows() {
  dropLevelsFrom(*this, 0);
}

bool HostState::syncMenus() {
  HostState& s = *this;
  MenusState& m = s.menus;
  std::optional<win32::MenuLoopView> loop = win32::menuLoop();
  std::optional<win32::PopupView> popup = loop ? std::nullopt : win32::openPopup();
  if (m.tracker.active() && m.focusLeft) {
    // Another program took the keyboard: the menus close, as they do on Windows. Without a
    // window manager a menu's own window may take it when it opens: that one is ours. A window
    // manager may take it from there and give it back to the program's window (twm): while
    // the keyboard is nowhere for a moment, nothing is decided.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (!focus && SDL_GetTicks64() - m.focusLeftMs < kFocusSettleMs) return false;
    m.focusLeft = false;
    // Left with no window (twm, while a menu's window is up): the keys still come to the
    // window under the pointer, and nobody else has them.
    bool ours = focus == s.window || (!focus && keyboardWithNoWindow(s.window));
    for (const MenuLevelWindow& lw : m.levels)
      ours = ours || (lw.window && lw.window->window() == focus);
    if (!ours) {
      finish(s, MenuOutcome{true, 0});
      return true;
    }
  }
  if (m.tracker.active()) {
    bool still = m.barLoop ? loop.has_value() : popup.has_value();
    if (!still) {
      m.tracker.stop();
      closeMenuWindows();
      s.redrawDue = true;
    }
    return false;
  }
  if (loop && s.view && !s.view->menu.empty() && s.fullscreen && s.imgui) {
    // No bar is drawn in full screen until its loop runs: its titles are laid out now, and the
    // bar shows over the top of the picture while the loop lasts (fullscreenMenuBarHeight).
    ImGuiScope scope(s.imgui);
    int32_t height = s.view->menuBar.height() > 0 ? s.view->menuBar.height() : kFullscreenBarHeight;
    layoutTitles(s, s.view->menu, ImGui::GetIO().Fonts->Fonts[0], float(height));
  }
  if (loop && s.view && !s.view->menu.empty() && !m.titles.empty()) {
    m.items = s.view->menu;
    m.barLoop = true;
    int open = loop->openIndex;
    if (!loop->keyboard) {
      // A click on the bar: the title under it opens.
      int wx = 0, wy = 0;
      SDL_GetWindowPosition(s.window, &wx, &wy);
      SDL_Point p = realPoint(s, loop->x, loop->y);
      open = titleAt(s, float(p.x - wx) / float(uiScale()), float(p.y - wy) / float(uiScale()));
    }
    m.tracker.startBar(&m.items, open, loop->keyboard);
    if (!loop->keyboard && open < 0) {
      finish(s, MenuOutcome{true, 0});
      return false;
    }
    layoutLevels(s);
  } else if (loop) {
    s.pending.push_back(menuAnswer(0));  // nothing to show it with
  } else if (popup) {
    m.items = popup->items;
    m.barLoop = false;
    m.popupX = popup->x;
    m.popupY = popup->y;
    m.tracker.startPopup(&m.items, false);
    layoutLevels(s);
  }
  return false;
}

bool HostState::menusTakeEvent(const SDL_Event& e) {
  HostState& s = *this;
  MenusState& m = s.menus;
  MenuTracker& t = m.tracker;
  if (!t.active()) return false;
  const float k = float(uiScale());
  switch (e.type) {
    case SDL_KEYDOWN: {
      char letter = 0;
      MenuKey k = menuKeyOf(e.key.keysym, &letter);
      if (k == MenuKey::Other) return true;
      finish(s, t.key(k, letter));
      return true;
    }
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return true;
    case SDL_MOUSEMOTION: {
      int level = levelOfWindow(s, e.motion.windowID);
      if (level >= 0) {
        t.hoverItem(level, itemAt(m.levels[size_t(level)], float(e.motion.y) / k));
      } else if (e.motion.windowID == s.windowId) {
        int title = titleAt(s, float(e.motion.x) / k, float(e.motion.y) / k);
        if (title >= 0) t.hoverTitle(title);
      } else {
        return false;
      }
      layoutLevels(s);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      int level = levelOfWindow(s, e.button.windowID);
      if (level >= 0) {
        // An item is chosen when the button comes up on it, as on Windows.
        if (!down)
          finish(s, t.clickItem(level, itemAt(m.levels[size_t(level)], float(e.button.y) / k)));
        return true;
      }
      if (e.button.windowID != s.windowId) return false;
      int title = t.isPopup() ? -1 : titleAt(s, float(e.button.x) / k, float(e.button.y) / k);
      if (!down) return true;
      finish(s, title >= 0 ? t.clickTitle(title) : t.clickOutside());
      return true;
    }
    case SDL_WINDOWEVENT:
      if (int level = levelOfWindow(s, e.window.windowID); level >= 0) {
        // A pop-up window's picture is lost when it is mapped or uncovered: drawn again.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          finish(s, MenuOutcome{true, 0});  // asked to close: the menus close, nothing chosen
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          drawLevel(m.levels[size_t(level)], t.levelItems(level), t.litItem(level),
                    t.keyboardCues());
        return true;
      }
      if (e.window.windowID == s.windowId && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        m.focusLeft = true;  // looked at once the keyboard has landed (syncMenus)
      m.focusLeftMs = SDL_GetTicks64();
      return false;
    default:
      return false;
  }
}

namespace {

// Where the bar's titles go, in the program window's pixels of the emulated desktop.
void layoutTitles(HostState& s, const std::vector<win32::MenuItemView>& bar, ImFont* font,
                  float height) {
  MenusState& m = s.menus;
  m.titles.clear();
  float x = 2;
  for (const win32::MenuItemView& item : bar) {
    char label[128], hint[8];
    menuLabel(item.text, label, sizeof label, hint, sizeof hint);
    float w = textWidth(font, label) + 2 * kPadX;
    m.titles.push_back(SDL_FRect{x, 0, w, height});
    x += w;
  }
}

}  // namespace

int32_t HostState::fullscreenMenuBarHeight() {
  HostState& s = *this;
  const MenusState& m = s.menus;
  if (!s.fullscreen || !m.tracker.active() || !m.barLoop || !s.view || s.view->menu.empty())
    return 0;
  return s.view->menuBar.height() > 0 ? s.view->menuBar.height() : kFullscreenBarHeight;
}

void HostState::drawMenuBarStrip(float height) {
  HostState& s = *this;
  MenusState& m = s.menus;
  if (!s.view) return;
  const auto& bar = m.tracker.active() && m.barLoop ? m.items : s.view->menu;
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  float width = ImGui::GetIO().DisplaySize.x;
  draw->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), col(palette::kMenuBg));
  layoutTitles(s, bar, ImGui::GetFont(), height);
  bool lit = m.tracker.active() && m.barLoop;
  for (size_t i = 0; i < bar.size() && i < m.titles.size(); ++i) {
    const SDL_FRect& r = m.titles[i];
    bool on = lit && int(i) == m.tracker.title();
    if (on)
      draw->AddRectFilled(ImVec2(r.x, 1), ImVec2(r.x + r.w, height - 1),
                          col(palette::kHighlightBg));
    ImU32 text = col(bar[i].grayed ? palette::kGreyText : palette::kText);
    drawLabel(draw, ImVec2(r.x + kPadX, float(int((height - ImGui::GetFontSize()) / 2))),
              bar[i].text, text, lit && m.tracker.keyboardCues());
  }
}

}  // namespace kestrova::sdl
