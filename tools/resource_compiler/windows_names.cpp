/*
 * Gives the lexer the values behind #include <windows.h>, taken from the real header when this
 * tool is compiled. The map is built on the first call and the same one is returned afterwards; a
 * name not listed here stays undefined in a script.
 */
#include "windows_names.h"

#include <windows.h>

namespace rc {

const std::map<std::string, long long>& windowsNames() {
// An operand of # is not macro-expanded, so the key is the name as written while the value is its
// expansion. Going through DWORD keeps a style with the top bit set positive: WS_POPUP is
// 2147483648.
#define NAME(n) \
  { #n, static_cast < long long>(static_cast <DWORD>(n)) }
  static const std::map<std::string, long long> names = {
      // Window styles.
      NAME(WS_POPUP), NAME(WS_CHILD), NAME(WS_VISIBLE), NAME(WS_DISABLED), NAME(WS_CAPTION),
      NAME(WS_BORDER), NAME(WS_DLGFRAME), NAME(WS_SYSMENU), NAME(WS_VSCROLL), NAME(WS_HSCROLL),
      NAME(WS_GROUP), NAME(WS_TABSTOP),
      // Dialog styles.
      NAME(DS_MODALFRAME), NAME(DS_SETFONT), NAME(DS_CENTER), NAME(DS_3DLOOK), NAME(DS_FIXEDSYS),
      NAME(DS_SHELLFONT),
      // Control styles.
      NAME(SS_LEFT), NAME(SS_CENTER), NAME(SS_RIGHT), NAME(BS_PUSHBUTTON), NAME(BS_DEFPUSHBUTTON),
      NAME(BS_CHECKBOX), NAME(BS_AUTOCHECKBOX), NAME(BS_GROUPBOX), NAME(CBS_SIMPLE),
      NAME(CBS_DROPDOWN), NAME(CBS_DROPDOWNLIST), NAME(CBS_SORT), NAME(ES_LEFT),
      NAME(ES_AUTOHSCROLL),
      // Dialog answers.
      NAME(IDOK), NAME(IDCANCEL), NAME(IDYES), NAME(IDNO),
      // Virtual keys.
      NAME(VK_BACK), NAME(VK_TAB), NAME(VK_RETURN), NAME(VK_ESCAPE), NAME(VK_SPACE), NAME(VK_PRIOR),
      NAME(VK_NEXT), NAME(VK_END), NAME(VK_HOME), NAME(VK_LEFT), NAME(VK_UP), NAME(VK_RIGHT),
      NAME(VK_DOWN), NAME(VK_INSERT), NAME(VK_DELETE), NAME(VK_F1), NAME(VK_F2), NAME(VK_F3),
      NAME(VK_F4), NAME(VK_F5), NAME(VK_F6), NAME(VK_F7), NAME(VK_F8), NAME(VK_F9), NAME(VK_F10),
      NAME(VK_F11), NAME(VK_F12)};
#undef NAME
  return names;
}

}  // namespace rc
