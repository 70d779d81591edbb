// A dialog template in memory (DLGTEMPLATE and its items, as windows.h describes the layout) read
// into the form the resource tables keep (resource_tables.h), for DialogBoxIndirectParamA.
#pragma once

#include <resource_tables.h>
#include <windows.h>

#include <string>

namespace kestrova::win32 {

// False, with the reason in `why`, for a template that cannot be one: null, the extended form
// (DLGTEMPLATEEX), more items or longer strings than any dialog has. Strings are UTF-16 in the
// template and UTF-8 in `out`.
bool readDialogTemplate(LPCDLGTEMPLATEA memoryTemplate, resources::DialogTemplate* out,
                        std::string* why);

}  // namespace kestrova::win32
