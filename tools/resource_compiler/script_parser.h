// The statements of a resource script, read into the window system's resource tables.
//
// Exactly the statements a program of ours uses:
//   id ICON "file.ico"
//   id MENU BEGIN items END, where an item is POPUP "text" BEGIN items END,
//     MENUITEM "text", id or MENUITEM SEPARATOR
//   id ACCELERATORS BEGIN key, id [, VIRTKEY] [, ALT] [, CONTROL] [, SHIFT] [, NOINVERT] ... END
//   id DIALOG x, y, cx, cy [STYLE style] [CAPTION "text"] [FONT size, "face"] BEGIN controls END
//     with the controls LTEXT, CTEXT, DEFPUSHBUTTON, PUSHBUTTON, AUTOCHECKBOX ("text", id, x, y,
//     cx, cy [, style]) and COMBOBOX (id, x, y, cx, cy [, style])
// ({ and } may stand for BEGIN and END). Numbers are written as expressions of numbers and
// defined names joined by |, with - and parentheses. A control's style is added to its
// statement's own default, as resource compilers do (LTEXT: SS_LEFT | WS_GROUP, ...). Anything
// else is refused with "file:line: expected ..., got ...".
#pragma once

#include <resource_tables.h>

#include "script_lexer.h"

namespace rc {

resources::Table parseScript(ScriptLexer& lexer);

}  // namespace rc
