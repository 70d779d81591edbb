/*
 * Translates a Win32 message box type word into SDL's terms and shows the box, blocking until it
 * is answered. boxLayoutFor decodes the word into a button list and indices into that list, which
 * showMessageBox copies into SDL's structures. Each button carries its Win32 id as the SDL button
 * id, so SDL's answer goes back to the caller untranslated. No state is kept between calls.
 */
#include "message_box.h"

#include <cstdio>

namespace kestrova::sdl {

namespace {

constexpr int32_t kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6,
                  kIdNo = 7, kIdTryAgain = 10, kIdContinue = 11;

constexpr BoxButton kOk{kIdOk, "OK"}, kCancel{kIdCancel, "Cancel"}, kAbort{kIdAbort, "Abort"},
    kRetry{kIdRetry, "Retry"}, kIgnore{kIdIgnore, "Ignore"}, kYes{kIdYes, "Yes"}, kNo{kIdNo, "No"},
    kTryAgain{kIdTryAgain, "Try Again"}, kContinue{kIdContinue, "Continue"};

}  // namespace

// Reads three separate nibbles: buttons, icon and default. For example 0x134 gives Yes and No, the
// warning icon, and No as the default.
BoxLayout boxLayoutFor(uint32_t type) {
  BoxLayout box;
  auto set = [&box](std::initializer_list<BoxButton> buttons) {
    for (const BoxButton& b : buttons) box.buttons[box.count++] = b;
  };
  switch (type & 0xF) {  // MB_TYPEMASK
    case 1:              // MB_OKCANCEL
      set({kOk, kCancel});
      box.escapeIndex = 1;
      break;
    case 2:  // MB_ABORTRETRYIGNORE: no Cancel, so Esc does nothing
      set({kAbort, kRetry, kIgnore});
      break;
    case 3:  // MB_YESNOCANCEL
      set({kYes, kNo, kCancel});
      box.escapeIndex = 2;
      break;
    case 4:  // MB_YESNO
      set({kYes, kNo});
      break;
    case 5:  // MB_RETRYCANCEL
      set({kRetry, kCancel});
      box.escapeIndex = 1;
      break;
    case 6:  // MB_CANCELTRYCONTINUE
      set({kCancel, kTryAgain, kContinue});
      box.escapeIndex = 0;
      break;
    default:  // MB_OK, and any type word Windows does not know
      set({kOk});
      box.escapeIndex = 0;
      break;
  }
  switch (type & 0xF0) {  // MB_ICONMASK
    case 0x10:            // MB_ICONERROR
      box.iconFlags = SDL_MESSAGEBOX_ERROR;
      break;
    case 0x30:  // MB_ICONWARNING
      box.iconFlags = SDL_MESSAGEBOX_WARNING;
      break;
    case 0x20:  // MB_ICONQUESTION: SDL has no question mark; the information icon is closest
    case 0x40:  // MB_ICONINFORMATION
      box.iconFlags = SDL_MESSAGEBOX_INFORMATION;
      break;
    default:
      break;
  }
  // A zero-based index, used only if such a button exists: 0x200 picks the third of three buttons,
  // but with OK and Cancel it falls back to the first.
  int defaultButton = static_cast<int>((type & 0xF00) >> 8);  // MB_DEFMASK
  box.defaultIndex = defaultButton < box.count ? defaultButton : 0;
  return box;
}

int32_t showMessageBox(SDL_Window* parent, const std::string& caption, const std::string& text,
                       uint32_t type) {
  BoxLayout box = boxLayoutFor(type);
  SDL_MessageBoxButtonData buttons[3] = {};
  for (int i = 0; i < box.count; ++i) {
    buttons[i].buttonid = box.buttons[i].id;
    buttons[i].text = box.buttons[i].label;
    if (i == box.defaultIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Both flags may land on one button, as with a lone OK, hence the |= on each.
    if (i == box.escapeIndex) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  SDL_MessageBoxData data{};
  data.flags = box.iconFlags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = parent;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = box.count;
  data.buttons = buttons;

  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) < 0) {
    std::fprintf(stderr, "kestrova: %s: %s (message box not shown: %s)\n", caption.c_str(),
                 text.c_str(), SDL_GetError());
    return box.buttons[box.defaultIndex].id;
  }
  // SDL reports -1 when no button was chosen, and real ids start at 1. Type 0x104 has no escape
  // button, so closing it yields its default, No (7).
  if (pressed >= 0) return pressed;
  // Closed without a button: what Esc would press, else the default.
  return box.buttons[box.escapeIndex >= 0 ? box.escapeIndex : box.defaultIndex].id;
}

}  // namespace kestrova::sdl
