// The window system's access to the executable's resource tables (registered through
// resource_tables.h). Internal to platform/win32 and the hosts.
#pragma once

#include <resource_tables.h>
#include <windows.h>

namespace kestrova::win32 {

// The dialog template that DialogBoxParamA(module, name, ...) means, or null (with a note).
const resources::DialogTemplate* findDialogTemplate(HINSTANCE module, LPCSTR name);
const resources::Menu* findMenuResource(int id);
// The icon table behind an HICON from LoadIconA (null for the system's icons and bad handles).
const resources::Icon* findIconResource(HICON icon);
// The IDC_ number behind an HCURSOR from LoadCursorA (0 for a null or unknown cursor).
int cursorShape(HCURSOR cursor);

}  // namespace kestrova::win32
