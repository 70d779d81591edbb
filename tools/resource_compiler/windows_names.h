// The names that #include <windows.h> gives a resource script: window, dialog and control
// styles, dialog answers and virtual-key codes, with the values of the platform's windows.h.
#pragma once

#include <map>
#include <string>

namespace rc {

const std::map<std::string, long long>& windowsNames();

}  // namespace rc
