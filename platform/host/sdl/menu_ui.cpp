#include "menu_ui.h"

#include <cctype>

namespace kestrova::sdl {

char menuLabel(const std::string& text, char* label, size_t labelSize, char* hint,
               size_t hintSize) {
  char mnemonic = 0;
  size_t n = 0, h = 0;
  bool inHint = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!inHint && c == '\t') {
      inHint = true;
      continue;
    }
    if (inHint) {
      if (h + 1 < hintSize) hint[h++] = c;
      continue;
    }
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        ++i;  // "&&" is a literal ampersand
      } else {
        if (!mnemonic && i + 1 < text.size())
          mnemonic = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        continue;
      }
    }
    if (n + 1 < labelSize) label[n++] = c;
  }
  if (labelSize) label[n] = 0;
  if (hintSize) hint[h] = 0;
  return mnemonic;
}

int menuIndexForMnemonic(const std::vector<win32::MenuItemView>& items, char letter) {
  char label[128], hint[8];
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].separator || items[i].grayed) continue;
    if (menuLabel(items[i].text, label, sizeof label, hint, sizeof hint) == letter)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kestrova::sdl
