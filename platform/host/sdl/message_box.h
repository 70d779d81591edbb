// MessageBoxA on the interactive host: SDL's own message box, with the icon and the buttons the
// MB_ type word asks for.
//
// Use: showMessageBox(parent, caption, text, type) returns the IDOK/IDCANCEL/... value of the
// button pressed. boxLayoutFor gives the buttons and icon without showing anything (tests).
// When SDL cannot show a box (no window system left) the text goes to standard error and the
// default button is the answer. Not here: MB_HELP, owner-drawn or right-to-left boxes.
#pragma once

#include <cstdint>
#include <string>

#include <SDL.h>

namespace kestrova::sdl {

struct BoxButton {
  int32_t id = 0;  // IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
                   // IDNO = 7, IDTRYAGAIN = 10, IDCONTINUE = 11
  const char* label = "";
};

struct BoxLayout {
  uint32_t iconFlags = 0;  // SDL_MESSAGEBOX_ERROR / _WARNING / _INFORMATION, or 0
  BoxButton buttons[3];
  int count = 0;
  int defaultIndex = 0;  // the button Enter presses (MB_DEFBUTTON1..3)
  int escapeIndex = -1;  // the button Esc and the close box press; -1: none
};

BoxLayout boxLayoutFor(uint32_t type);

int32_t showMessageBox(SDL_Window* parent, const std::string& caption, const std::string& text,
                       uint32_t type);

}  // namespace kestrova::sdl
