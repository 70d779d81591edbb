/*
 * Turns snapshots of the window system into JSON text for the page, with "null" when the window,
 * dialog, popup or menu loop asked for does not exist. A JSON string must be UTF-8, so the
 * program's text goes through utf8() on its way. Menus take two steps: itemsJson() copies the tree
 * with its raw text, then convertText() converts it. The views that hold text are dumped with
 * invalid bytes replaced, so that a bad byte cannot make dump() throw.
 */
#include "web_ui.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include "../../win32/host_view.h"

namespace kestrova::web {

namespace {

using nlohmann::json;

json rectJson(const IntRect& r) {
  return json::array({r.left, r.top, r.right, r.bottom});
}

json itemsJson(const std::vector<win32::MenuItemView>& items) {
  json out = json::array();
  for (const auto& item : items) {
    json j = {{"text", item.text},
              {"id", item.id},
              {"separator", item.separator},
              {"grayed", item.grayed},
              {"checked", item.checked}};
    // Left out for a plain item; convertText() looks for the key to decide whether to go deeper.
    if (!item.popup.empty()) j["popup"] = itemsJson(item.popup);
    out.push_back(std::move(j));
  }
  return out;
}

const char* kindName(win32::ControlView::Kind kind) {
  using K = win32::ControlView::Kind;
  switch (kind) {
    case K::PushButton:
      return "button";
    case K::CheckBox:
      return "check";
    case K::ComboBox:
      return "combo";
    case K::Static:
      return "static";
    case K::GroupBox:
      return "group";
    case K::Edit:
      return "edit";
    default:
      return "other";
  }
}

}  // namespace

// Codes up to 0xFF fit in two UTF-8 bytes: 0xE9 becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
std::string utf8(const std::string& text) {
  std::string out;
  // Unsigned matters: where char is signed, 0xE9 would be negative and pass the test for ASCII.
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

// Rewrites each text in place, popups included. Run it once per tree, because a second pass would
// encode the bytes 0xC3 and 0xA9 again as characters.
void convertText(json& items) {
  for (auto& item : items) {
    item["text"] = utf8(item["text"].get<std::string>());
    if (item.contains("popup")) convertText(item["popup"]);
  }
}

}  // namespace

std::string programWindowJson(uintptr_t* handle) {
  for (const auto& w : win32::windows()) {
    // Hidden windows and dialogs are passed over; an open modal dialog reaches the page through
    // modalDialogJson().
    if (!w.visible || w.isDialog) continue;
    if (handle) *handle = w.handle;
    json menu = itemsJson(w.menu);
    convertText(menu);
    json j = {{"handle", w.handle},
              {"caption", utf8(w.caption)},
              {"minimized", w.minimized},
              {"sizable", (w.style & WS_THICKFRAME) != 0},
              {"outer", rectJson(w.outer)},
              {"client", rectJson(w.client)},
              {"menuBar", rectJson(w.menuBar)},
              {"menu", w.menuBar.height() > 0 ? menu : json::array()}};
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
  }
  // Clears the caller's handle, so that one from an earlier call is not kept.
  if (handle) *handle = 0;
  return "null";
}

std::string modalDialogJson() {
  auto dialog = win32::modalDialog();
  if (!dialog) return "null";
  json controls = json::array();
  for (const auto& c : dialog->controls) {
    json items = json::array();
    for (const auto& item : c.items) items.push_back(utf8(item));
    controls.push_back({{"kind", kindName(c.kind)},
                        {"id", c.id},
                        {"style", c.style},
                        {"text", utf8(c.text)},
                        {"rect", rectJson(c.rect)},
                        {"enabled", c.enabled},
                        {"visible", c.visible},
                        {"default", c.defaultButton},
                        {"check", c.check},
                        {"items", std::move(items)},
                        {"selection", c.selection}});
  }
  json j = {{"handle", dialog->handle},
            {"caption", utf8(dialog->caption)},
            {"client", rectJson(dialog->client)},
            {"controls", std::move(controls)}};
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string openPopupJson() {
  auto popup = win32::openPopup();
  if (!popup) return "null";
  json items = itemsJson(popup->items);
  convertText(items);
  json j = {{"x", popup->x}, {"y", popup->y}, {"items", std::move(items)}};
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string menuLoopJson() {
  auto loop = win32::menuLoop();
  if (!loop) return "null";
  return json{
      {"keyboard", loop->keyboard}, {"openIndex", loop->openIndex}, {"x", loop->x}, {"y", loop->y}}
      .dump();
}

std::string cursorJson() {
  win32::CursorView c = win32::cursor();
  return json{{"visible", c.visible}, {"shape", c.shape}}.dump();
}

}  // namespace kestrova::web
