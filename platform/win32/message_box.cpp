// MessageBoxA: the host shows the box and answers with the button pressed; the event log keeps
// {"event":"messagebox","caption","text","icon","button"}.
//
// A null caption is "Error", as Windows shows it. An answer that the box's buttons cannot give
// (a script answering "yes" to an OK box) is refused in favour of the box's first button, with a
// note, so the program only ever sees a button its box has.
#include <string>

#include "../machine/machine.h"
#include "window_system.h"

namespace {

const char* iconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return "error";
    case MB_ICONEXCLAMATION:
      return "warning";
    case MB_ICONASTERISK:
      return "information";
    case MB_ICONQUESTION:
      return "question";
    default:
      return "none";
  }
}

bool boxHasButton(UINT type, int button) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return button == IDOK;
    case MB_OKCANCEL:
      return button == IDOK || button == IDCANCEL;
    case MB_ABORTRETRYIGNORE:
      return button == IDABORT || button == IDRETRY || button == IDIGNORE;
    case MB_YESNOCANCEL:
      return button == IDYES || button == IDNO || button == IDCANCEL;
    case MB_YESNO:
      return button == IDYES || button == IDNO;
    case MB_RETRYCANCEL:
      return button == IDRETRY || button == IDCANCEL;
    case MB_CANCELTRYCONTINUE:
      return button == IDCANCEL || button == IDTRYAGAIN || button == IDCONTINUE;
    default:
      return button == IDOK;
  }
}

}  // namespace

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  kestrova::Machine& m = kestrova::machine();
  std::string captionText = caption ? caption : "Error";
  std::string bodyText = text ? text : "";
  int button = m.host->messageBox(captionText, bodyText, type);
  if (!boxHasButton(type, button)) {
    int first = kestrova::firstMessageBoxButton(type);
    m.note(kestrova::Note::message_box_answer_not_a_button, {button, first});
    button = first;
  }
  m.log.add({{"event", "messagebox"},
             {"caption", captionText},
             {"text", bodyText},
             {"icon", iconName(type)},
             {"button", button}});
  return button;
}
