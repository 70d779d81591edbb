/*
 * Parses '&' markers and tabs once, in accessLabel, for the other functions here. menuLabel copies
 * the parsed text and hint into the caller's fixed buffers and returns the access letter.
 * menuIndexForMnemonic compares that letter item by item, passing over separators and greyed
 * items.
 */
#include "menu_ui.h"

#include <algorithm>
#include <cctype>

namespace kestrova::sdl {

void accessLabel(const std::string& raw, bool splitHint, AccessLabel& l) {
  l.text.clear();
  l.hint.clear();
  l.mnemonicAt = -1;
  l.mnemonic = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (splitHint && raw[i] == '\t') {
      l.hint.assign(raw, i + 1);
      break;
    }
    if (raw[i] == '&') {
      // A marker with no letter after it is dropped.
      if (i + 1 == raw.size() || (splitHint && raw[i + 1] == '\t')) continue;
      ++i;
      // For "E&xit", i now stands on 'x' and text holds "E", so mnemonicAt becomes 1 and mnemonic
      // 'X'. A doubled "&&" fails this test and just adds one '&' below.
      if (raw[i] != '&' && l.mnemonicAt < 0) {
        l.mnemonicAt = int(l.text.size());
        l.mnemonic = char(std::toupper(static_cast<unsigned char>(raw[i])));
      }
    }
    l.text += raw[i];
  }
}

AccessLabel accessLabel(const std::string& raw, bool splitHint) {
  AccessLabel l;
  accessLabel(raw, splitHint, l);
  return l;
}

char menuLabel(const std::string& text, char* label, size_t labelSize, char* hint,
               size_t hintSize) {
  // Menus are measured and drawn every frame they are open: one label's room, kept.
  static AccessLabel l;
  accessLabel(text, true, l);
  if (labelSize) {
    // One byte is kept for the closing zero.
    size_t n = std::min(l.text.size(), labelSize - 1);
    l.text.copy(label, n);
    label[n] = 0;
  }
  if (hintSize) {
    size_t n = std::min(l.hint.size(), hintSize - 1);
    l.hint.copy(hint, n);
    hint[n] = 0;
  }
  return l.mnemonic;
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
