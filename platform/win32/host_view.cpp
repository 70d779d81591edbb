// Snapshots of the window system for an interactive host (see host_view.h).
#include "host_view.h"

#include "resources.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

IntRect toIntRect(const RECT& r) {
  return IntRect{r.left, r.top, r.right, r.bottom};
}

// Copies a menu and its popups recursively. A handle that names no menu gives an empty list, and
// the depth limit ends the recursion should a menu contain itself.
std::vector<MenuItemView> menuView(HMENU h, int depth = 0) {
  std::vector<MenuItemView> out;
  MenuObject* m = findMenu(h);
  if (!m || depth > 16) return out;
  for (const MenuItemObject& item : m->items) {
    MenuItemView v;
    v.text = item.text;
    v.id = item.popup ? 0 : item.id;
    v.separator = (item.flags & MF_SEPARATOR) != 0;
    // The view has one flag for both states, so an item that is disabled but not drawn gray is
    // reported as grayed too.
    v.grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    v.checked = (item.flags & MF_CHECKED) != 0;
    if (item.popup) v.popup = menuView(item.popup, depth + 1);
    out.push_back(std::move(v));
  }
  return out;
}

WindowView viewOf(const Window& w) {
  WindowSystem& ws = windowSystem();
  WindowView v;
  v.handle = reinterpret_cast<uintptr_t>(w.handle);
  v.caption = w.text;
  v.style = w.style;
  v.exStyle = w.exStyle;
  v.outer = toIntRect(windowRectOnScreen(w));
  v.client = toIntRect(clientRectOnScreen(w));
  FrameInsets f = frameOf(w);
  // The top inset includes the menu bar, which fills its lowest part. With the window's top at
  // 100, an inset of 50 and a bar of 20, the strip runs from 130 to 150.
  if (f.menuBar) {
    RECT r = windowRectOnScreen(w);
    int top = int(r.top) + f.top - f.menuBar;
    v.menuBar = IntRect{r.left + f.left, top, r.right - f.right, top + f.menuBar};
  }
  v.visible = (w.style & WS_VISIBLE) != 0;
  v.enabled = !(w.style & WS_DISABLED);
  v.minimized = w.minimized;
  v.foreground = ws.foreground == w.handle;
  // The second test also catches a window of the dialog class that has no DialogState, such as one
  // made directly with CreateWindowExA.
  v.isDialog = w.dialog != nullptr || (w.cls && w.cls->proc == dialogProc);
  v.menu = menuView(w.menu);
  return v;
}

// The kind follows the class procedure, not the class name. A control with another procedure keeps
// Kind::Other, and the check, items and selection fields keep their defaults unless the kind uses
// them.
ControlView controlOf(const Window& c) {
  ControlView v;
  v.className = c.cls ? c.cls->name : std::string();
  v.id = c.id;
  v.text = c.text;
  v.style = c.style;
  v.rect = toIntRect(windowRectOnScreen(c));
  v.enabled = !(c.style & WS_DISABLED);
  v.visible = (c.style & WS_VISIBLE) != 0;
  if (c.cls && c.cls->proc == buttonProc) {
    // The type is a number in the low style bits, not a set of flags, so it is masked and compared
    // whole. Types not named here, radio buttons among them, are reported as CheckBox.
    DWORD t = c.style & BS_TYPEMASK;
    if (t == BS_GROUPBOX)
      v.kind = ControlView::Kind::GroupBox;
    else if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON)
      v.kind = ControlView::Kind::PushButton;
    else
      v.kind = ControlView::Kind::CheckBox;
    v.defaultButton = t == BS_DEFPUSHBUTTON;
    v.check = c.check;
  } else if (c.cls && c.cls->proc == comboProc) {
    v.kind = ControlView::Kind::ComboBox;
    for (const ComboItem& item : c.items) v.items.push_back(item.text);
    v.selection = c.selection;
  } else if (c.cls && c.cls->proc == staticProc) {
    v.kind = ControlView::Kind::Static;
  } else if (c.cls && c.cls->proc == editProc) {
    v.kind = ControlView::Kind::Edit;
  }
  return v;
}

}  // namespace

std::vector<WindowView> windows() {
  std::vector<WindowView> out;
  // Destroyed windows can still be in the list, so they are filtered out here.
  for (auto& w : windowSystem().windows)
    if (!w->destroyed && isTopLevel(*w)) out.push_back(viewOf(*w));
  return out;
}

std::optional<WindowView> window(uintptr_t handle) {
  Window* w = findWindow(reinterpret_cast<HWND>(handle));
  if (!w) return std::nullopt;
  return viewOf(*w);
}

// A dialog whose EndDialog has been called is skipped even while its loop is still unwinding. The
// host then gets the next dialog out, or none.
std::optional<DialogView> modalDialog() {
  Window* d = innermostModalDialog();
  if (!d) return std::nullopt;
  DialogView v;
  v.handle = reinterpret_cast<uintptr_t>(d->handle);
  v.owner = reinterpret_cast<uintptr_t>(d->owner);
  v.caption = d->text;
  v.outer = toIntRect(windowRectOnScreen(*d));
  v.client = toIntRect(clientRectOnScreen(*d));
  for (HWND c : d->children)
    if (Window* cw = findWindow(c)) v.controls.push_back(controlOf(*cw));
  return v;
}

std::optional<PopupView> openPopup() {
  const auto& p = windowSystem().popup;
  // Once done is set the popup has its answer, though TrackPopupMenuEx may not have cleared the
  // state yet; the host must not show it again.
  if (!p || p->done) return std::nullopt;
  PopupView v;
  v.owner = reinterpret_cast<uintptr_t>(p->owner);
  v.x = p->x;
  v.y = p->y;
  v.items = menuView(p->menu);
  return v;
}

std::optional<MenuLoopView> menuLoop() {
  const auto& l = windowSystem().menuLoop;
  if (!l || l->done) return std::nullopt;
  MenuLoopView v;
  v.owner = reinterpret_cast<uintptr_t>(l->owner);
  v.keyboard = l->keyboard;
  v.openIndex = l->openIndex;
  v.x = l->at.x;
  v.y = l->at.y;
  return v;
}

CursorView cursor() {
  WindowSystem& ws = windowSystem();
  CursorView v;
  v.shape = cursorShape(ws.cursor);
  // Both conditions are needed: SetCursor(NULL) hides the cursor whatever the count is, and a
  // negative count hides any shape.
  v.visible = ws.cursor != nullptr && ws.cursorShowCount >= 0;
  v.x = ws.cursorPos.x;
  v.y = ws.cursorPos.y;
  return v;
}

std::optional<IconView> windowIcon(uintptr_t handle) {
  Window* w = findWindow(reinterpret_cast<HWND>(handle));
  if (!w || !w->cls) return std::nullopt;
  const resources::Icon* icon = findIconResource(w->cls->icon);
  // The pixel count must match the size exactly, since a host reads size * size values: a 32-pixel
  // icon needs 1024. Anything else counts as having no picture.
  if (!icon || icon->size <= 0 || icon->argb.size() != size_t(icon->size) * size_t(icon->size))
    return std::nullopt;
  return IconView{icon->size, icon->argb};
}

}  // namespace kestrova::win32
