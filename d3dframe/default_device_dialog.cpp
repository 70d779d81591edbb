#include "d3dframe/default_device_dialog.h"

#include <cstring>

#include "appbase/resource_ids.h"

namespace {

constexpr WORD kButton = 0x0080;
constexpr WORD kStatic = 0x0082;
constexpr WORD kComboBox = 0x0085;

struct Item {
  WORD classAtom;
  int id;
  const char* text;
  DWORD style;
  short x, y, cx, cy;
};

// The same controls and layout as a resource script would give them, in dialog units.
const Item kItems[] = {
    {kStatic, IDC_STATIC, "&Device:", SS_LEFT, 8, 10, 44, 10},
    // Unsorted: the selected item's index is the index into the device table.
    {kComboBox, CtlDeviceList, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 56, 8, 146, 100},
    {kStatic, CtlModeCaption, "Full-screen &mode:", SS_LEFT, 8, 28, 44, 18},
    {kComboBox, CtlModeList, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 56, 26, 146, 100},
    {kButton, CtlWindowed, "Run in a &window", BS_AUTOCHECKBOX | WS_TABSTOP, 56, 46, 146, 10},
    {kButton, CtlStereo, "&Stereo (full screen only)", BS_AUTOCHECKBOX | WS_TABSTOP, 56, 60, 146,
     10},
    {kButton, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 96, 80, 50, 14},
    {kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 152, 80, 50, 14},
};
constexpr int kItemCount = sizeof kItems / sizeof kItems[0];

// Room for the header, the items and their texts; the template is DWORD-aligned as it must be.
alignas(4) WORD storage[1024];

class Writer {
 public:
  void raw(const void* data, size_t bytes) {
    std::memcpy(reinterpret_cast<BYTE*>(storage) + used_, data, bytes);
    used_ += bytes;
  }
  void word(WORD w) { raw(&w, sizeof w); }
  // The texts are ASCII: each character is its own UTF-16 unit.
  void text(const char* s) {
    for (; *s; ++s) word(static_cast<WORD>(static_cast<unsigned char>(*s)));
    word(0);
  }
  void alignToDword() {
    while (used_ % 4 != 0) raw("", 1);
  }

 private:
  size_t used_ = 0;
};

const DLGTEMPLATE* build() {
  Writer out;
  DLGTEMPLATE header;
  std::memset(&header, 0, sizeof header);
  header.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  header.cdit = kItemCount;
  header.cx = 210;
  header.cy = 100;
  out.raw(&header, sizeof header);
  out.word(0);  // no menu
  out.word(0);  // the dialog class
  out.text("Change device");
  out.word(8);
  out.text("MS Shell Dlg");
  for (const Item& item : kItems) {
    out.alignToDword();
    DLGITEMTEMPLATE entry;
    std::memset(&entry, 0, sizeof entry);
    entry.style = item.style | WS_CHILD | WS_VISIBLE;
    entry.x = item.x;
    entry.y = item.y;
    entry.cx = item.cx;
    entry.cy = item.cy;
    entry.id = static_cast<WORD>(item.id);
    out.raw(&entry, sizeof entry);
    out.word(0xFFFF);
    out.word(item.classAtom);
    out.text(item.text);
    out.word(0);  // no creation data
  }
  return reinterpret_cast<const DLGTEMPLATE*>(storage);
}

}  // namespace

const DLGTEMPLATE* defaultDeviceDialog() {
  static const DLGTEMPLATE* const dialog = build();
  return dialog;
}
