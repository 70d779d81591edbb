// The platform's notes: every remark it leaves in the event log, each with an id and a text.
//
// A note reaches the log as {"event": "note", "id": "<id>", "text": "<text>"}, so a test or a
// user can look for a note by its id while the text stays for people to read. In a text, each
// "{}" stands for one argument, in order.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#define KESTROVA_NOTES(X)                                                                          \
  /* Calls and arguments the platform does not carry out. */                                       \
  X(not_implemented, "{} is not implemented")                                                      \
  X(flip_chain_back_buffers, "IDirectDraw7::CreateSurface: flip chains have one back buffer here") \
  X(render_state_not_applied,                                                                      \
    "IDirect3DDevice7::SetRenderState: render state {} is kept but not applied by this "           \
    "rasterizer")                                                                                  \
  X(texture_setup_not_supported,                                                                   \
    "IDirect3DDevice7: the texture stage setup is not supported (ValidateDevice answers {}); "     \
    "unsupported operations take their first argument")                                            \
  /* Resources. */                                                                                 \
  X(module_has_no_resources, "{}: module handle is not the executable's; it has no resources")     \
  X(no_dialog_template, "DialogBoxParamA: no dialog template {}")                                  \
  X(dialog_template_unreadable, "DialogBoxIndirectParamA: the template cannot be read: {}")        \
  X(no_icon, "LoadIconA: no icon {}")                                                              \
  X(no_cursor, "LoadCursorA: no cursor {}")                                                        \
  X(no_menu, "LoadMenuA: no menu {}")                                                              \
  X(no_accelerator_table, "LoadAcceleratorsA: no accelerator table {}")                            \
  /* Dialogs, menus and message boxes. */                                                          \
  X(dialog_control_not_created, "DialogBoxParamA: control {} of class \"{}\" cannot be created")   \
  X(dialog_no_host, "DialogBoxParamA: no host to answer the dialog; cancelled")                    \
  X(menu_no_host, "menu: no host to show the menu bar; left at once")                              \
  X(menu_no_enabled_item, "menu: the menu bar has no enabled item {}")                             \
  X(menu_no_access_letter, "menu: no menu of the bar has the access letter {}")                    \
  X(popup_no_host, "TrackPopupMenuEx: no host to show the popup menu; dismissed")                  \
  X(popup_no_enabled_item, "TrackPopupMenuEx: the popup has no enabled item {}")                   \
  X(message_box_answer_not_a_button,                                                               \
    "MessageBoxA: answer {} is not a button of this box; button {} taken")                         \
  /* GDI text. */                                                                                  \
  X(font_engine_failed, "GDI: FreeType cannot start: text is not drawn")                           \
  X(font_unreadable,                                                                               \
    "GDI: the default font {} cannot be read (Debian package fonts-dejavu-core): text is not "     \
    "drawn")                                                                                       \
  X(font_no_size, "GDI: the default font {} has no usable size: text is not drawn")                \
  /* User actions that cannot be carried out as given. */                                          \
  X(input_no_keyboard_window, "{}: no window has the keyboard")                                    \
  X(input_no_window, "{}: the program has no window")                                              \
  X(input_window_disabled, "{}: the window is disabled (a modal dialog is open)")                  \
  X(input_no_menu_bar, "menu: the window has no menu bar")                                         \
  X(input_not_window_system, "window system: {} is not a window-system action")                    \
  X(dialog_none_open, "dialog: no modal dialog is open")                                           \
  X(dialog_ended, "dialog: the dialog ended before operation {}")                                  \
  X(dialog_not_a_combo_box, "dialog: control {} is not a combo box of the dialog")                 \
  X(dialog_control_disabled, "dialog: control {} is disabled")                                     \
  X(dialog_no_item, "dialog: control {} has no item {}")                                           \
  X(dialog_no_control, "dialog: control {} is not in the dialog")                                  \
  X(message_box_answer_without_box, "a message box answer arrived while no message box was shown") \
  X(desktop_mode_refused, "desktop-mode: {}x{}x{} is not a display mode (bpp 8, 16, 24 or 32)")    \
  /* The hosts. */                                                                                 \
  X(host_no_frame_texture, "the host could not make its frame texture: {}")                        \
  X(host_no_dialog_window, "the host could not open a dialog window: {}")

namespace kestrova {

enum class Note : uint8_t {
#define KESTROVA_NOTE_ID(id, text) id,
  KESTROVA_NOTES(KESTROVA_NOTE_ID)
#undef KESTROVA_NOTE_ID
};

struct NoteItem {
  const char* id;    // as the log names it
  const char* text;  // "{}" for each argument
};

const NoteItem& noteItem(Note note);

// One argument of a note: a text, a character or a whole number.
struct NoteArg {
  NoteArg(std::string_view s) : text(s) {}
  NoteArg(const char* s) : text(s) {}
  NoteArg(const std::string& s) : text(s) {}
  NoteArg(char c) : text(1, c) {}
  template <std::integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool>) NoteArg(T n)
      : text(std::to_string(n)) {}
  std::string text;
};

// The note's text with its arguments in place of the "{}". A missing argument leaves its "{}",
// an extra one is left out.
std::string noteText(Note note, std::initializer_list<NoteArg> args = {});

}  // namespace kestrova
