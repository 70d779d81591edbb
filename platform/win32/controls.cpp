// The dialog controls: buttons (push buttons, check boxes, group boxes), combo boxes, static text
// and edit fields, as window classes "BUTTON", "COMBOBOX", "STATIC" and "EDIT".
//
// Combo boxes keep insertion order unless created with CBS_SORT (then case-insensitive order);
// every query about a missing item or selection answers CB_ERR. Messages from the program never
// notify; a user's pick (pickComboItem) selects the item and then sends CBN_SELCHANGE and
// CBN_SELENDOK to the dialog, and a user's click (clickControl) toggles an auto check box and sends
// BN_CLICKED.
// Deliberately not here: drawing (hosts draw from host_view.h), the drop-down list's own window,
// radio button groups, text editing.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "../machine/machine.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

// The class is handed over to ws.classes. The raw pointer is taken before the move, because c is
// null afterwards.
WindowClass* addBuiltin(WindowSystem& ws, const char* name, WNDPROC proc) {
  auto c = std::make_unique<WindowClass>();
  c->name = name;
  c->proc = proc;
  c->builtin = true;
  c->cursor = reinterpret_cast<HCURSOR>(makeHandle(HandleKind::Cursor, 32512));
  WindowClass* raw = c.get();
  ws.classes.push_back(std::move(c));
  return raw;
}

void notifyParent(Window& control, WORD code) {
  // A control whose parent is gone notifies nobody. The low word carries the control's id and the
  // high word the code: id 5 with CBN_SELCHANGE (1) gives 0x00010005.
  if (Window* p = findWindow(control.parent))
    send(p->handle, WM_COMMAND, MAKEWPARAM(WORD(control.id), code),
         reinterpret_cast<LPARAM>(control.handle));
}

DWORD buttonType(const Window& w) {
  return w.style & BS_TYPEMASK;
}

// Wider than its name: radio buttons count too. These are the types whose check state can be read
// and set by message; for the others BM_GETCHECK answers BST_UNCHECKED.
bool isCheckBox(const Window& w) {
  DWORD t = buttonType(w);
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE ||
         t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

LRESULT copyText(const std::string& text, WPARAM size, LPARAM out) {
  if (!out) return CB_ERR;
  std::memcpy(reinterpret_cast<char*>(out), text.c_str(), text.size() + 1);
  (void)size;
  // The length returned leaves out the terminating null, which is copied as well.
  return LRESULT(text.size());
}

// Searches circularly from the item after start, ignoring case, so start itself is tried last.
// With 5 items and start 2 the order is 3, 4, 0, 1, 2. Unless exact is set, text only has to match
// the beginning of an item.
int findItem(const Window& w, int start, LPCSTR text, bool exact) {
  if (!text || w.items.empty()) return CB_ERR;
  size_t n = w.items.size(), len = std::strlen(text);
  // A start of -1 or past the end begins at item 0. For the last item this gives n, which the
  // modulo below wraps to 0.
  size_t first = (start < 0 || size_t(start) >= n) ? 0 : size_t(start) + 1;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (first + k) % n;
    const std::string& t = w.items[i].text;
    bool hit = exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, len) == 0;
    if (hit) return int(i);
  }
  return CB_ERR;
}

}  // namespace

void registerBuiltinClasses(WindowSystem& ws) {
  // clickControl recognises a button by comparing its class procedure with buttonProc, so the two
  // must stay in step.
  addBuiltin(ws, "BUTTON", buttonProc);
  addBuiltin(ws, "COMBOBOX", comboProc);
  addBuiltin(ws, "STATIC", staticProc);
  addBuiltin(ws, "EDIT", editProc);
  addBuiltin(ws, "#32770", dialogProc);  // the dialog class
}

LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = findWindow(h);
  if (!w) return 0;
  // Set on every message, so the window's kind is known from the first one it receives.
  w->control = ControlKind::Button;
  switch (msg) {
    case BM_GETCHECK:
      return isCheckBox(*w) ? w->check : BST_UNCHECKED;
    case BM_SETCHECK:
      // Only the low two bits are kept. Setting the check this way sends no BN_CLICKED, unlike
      // BM_CLICK.
      if (isCheckBox(*w)) w->check = int(wp) & 3;
      return 0;
    case BM_GETSTATE:
      return isCheckBox(*w) ? w->check : 0;
    case BM_SETSTATE:
      return 0;
    case BM_SETSTYLE:
      // Replaces the low 16 bits, where the button styles are, and keeps the window styles such as
      // WS_VISIBLE in the high half.
      w->style = (w->style & ~DWORD(0xFFFF)) | DWORD(wp & 0xFFFF);
      return 0;
    case BM_CLICK:
      // The parent's handler may destroy the button during this call, so w is not used afterwards.
      clickControl(*w);
      return 0;
    case WM_GETDLGCODE:
      return 0;
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

LRESULT CALLBACK comboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = findWindow(h);
  if (!w) return 0;
  w->control = ControlKind::ComboBox;
  // The index is signed so that a WPARAM of -1 arrives as -1 and can be told from a real item.
  int index = int(intptr_t(wp));
  int count = int(w->items.size());
  switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      if (!lp) return CB_ERR;
      ComboItem item{reinterpret_cast<LPCSTR>(lp), 0};
      int at = count;
      if (msg == CB_INSERTSTRING) {
        if (index < -1 || index > count) return CB_ERR;
        // -1 appends, and so does an index equal to count. An explicit position is used as given,
        // even with CBS_SORT.
        at = index == -1 ? count : index;
      } else if (w->style & CBS_SORT) {
        // upper_bound puts an item after its equals: adding "PEAR" to "apple", "Pear" gives
        // position 2. It relies on the list being in this order already.
        auto pos = std::upper_bound(w->items.begin(), w->items.end(), item,
                                    [](const ComboItem& a, const ComboItem& b) {
                                      return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
                                    });
        at = int(pos - w->items.begin());
      }
      w->items.insert(w->items.begin() + at, std::move(item));
      // Keeps the same item selected as it moves down: with selection 2, an insert at 1 makes it
      // 3. No selection (-1) is never changed, since at is 0 or more.
      if (w->selection >= at) ++w->selection;
      return at;
    }
    case CB_DELETESTRING:
      if (index < 0 || index >= count) return CB_ERR;
      w->items.erase(w->items.begin() + index);
      // Deleting the selected item clears the selection; deleting one before it moves the index
      // down, so selection 3 becomes 2 after item 1 goes.
      if (w->selection == index)
        w->selection = -1;
      else if (w->selection > index)
        --w->selection;
      return LRESULT(w->items.size());
    case CB_RESETCONTENT:
      w->items.clear();
      w->selection = -1;
      return CB_OKAY;
    case CB_GETCOUNT:
      return count;
    case CB_SETCURSEL:
      // -1 or an index past the end clears the selection and answers CB_ERR.
      if (index < 0 || index >= count) {
        w->selection = -1;
        return CB_ERR;
      }
      w->selection = index;
      return index;
    case CB_GETCURSEL:
      // Any nonnegative selection is a valid index, because inserting, deleting and clearing
      // adjust it along with the list.
      return w->selection >= 0 ? w->selection : CB_ERR;
    case CB_GETITEMDATA:
      if (index < 0 || index >= count) return CB_ERR;
      return w->items[size_t(index)].data;
    case CB_SETITEMDATA:
      if (index < 0 || index >= count) return CB_ERR;
      w->items[size_t(index)].data = lp;
      return CB_OKAY;
    case CB_GETLBTEXT:
      if (index < 0 || index >= count) return CB_ERR;
      return copyText(w->items[size_t(index)].text, 0, lp);
    case CB_GETLBTEXTLEN:
      if (index < 0 || index >= count) return CB_ERR;
      return LRESULT(w->items[size_t(index)].text.size());
    case CB_FINDSTRING:
      return findItem(*w, index, reinterpret_cast<LPCSTR>(lp), false);
    case CB_FINDSTRINGEXACT:
      return findItem(*w, index, reinterpret_cast<LPCSTR>(lp), true);
    case CB_SELECTSTRING: {
      int found = findItem(*w, index, reinterpret_cast<LPCSTR>(lp), false);
      // A failed search leaves the current selection alone, unlike CB_SETCURSEL with a bad index.
      if (found != CB_ERR) w->selection = found;
      return found;
    }
    case CB_SHOWDROPDOWN:
      return TRUE;
    case CB_GETDROPPEDSTATE:
    case CB_GETEXTENDEDUI:
      return FALSE;
    case CB_SETEXTENDEDUI:
    case CB_LIMITTEXT:
      return CB_OKAY;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      // A drop-down list shows its selected item.
      if ((w->style & 3) == CBS_DROPDOWNLIST || w->text.empty()) {
        std::string shown = w->selection >= 0 ? w->items[size_t(w->selection)].text : std::string();
        if (msg == WM_GETTEXTLENGTH) return LRESULT(shown.size());
        if (!lp || wp == 0) return 0;
        // One byte is kept for the null; wp is not 0 here, so the subtraction cannot wrap. "abc"
        // with a size of 3 yields "ab" and returns 2.
        size_t n = std::min(shown.size(), size_t(wp) - 1);
        std::memcpy(reinterpret_cast<char*>(lp), shown.data(), n);
        reinterpret_cast<char*>(lp)[n] = '\0';
        return LRESULT(n);
      }
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (Window* w = findWindow(h)) w->control = ControlKind::Static;
  // Lets the mouse pass through the text to the window beneath it.
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcA(h, msg, wp, lp);
}

LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (Window* w = findWindow(h)) w->control = ControlKind::Edit;
  return DefWindowProcA(h, msg, wp, lp);
}

// Changes the check state before notifying, so a parent that asks for it while handling BN_CLICKED
// gets the new value. Types without AUTO keep their state and leave the change to the program.
void clickControl(Window& control) {
  HWND h = control.handle;
  if (control.cls && control.cls->proc == buttonProc) {
    DWORD t = buttonType(control);
    if (t == BS_AUTOCHECKBOX)
      control.check = control.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    if (t == BS_AUTO3STATE) control.check = (control.check + 1) % 3;
    if (t == BS_AUTORADIOBUTTON) control.check = BST_CHECKED;
    // A group box is only a frame, so a click on it notifies nobody.
    if (t == BS_GROUPBOX) return;
  }
  if (Window* again = findWindow(h)) notifyParent(*again, BN_CLICKED);
}

// Selects first, so the parent can read the new selection in its handler. The combo is looked up
// by handle before each notification because the handler of the previous message may have
// destroyed it.
void pickComboItem(Window& combo, int index) {
  HWND h = combo.handle;
  send(h, CB_SETCURSEL, WPARAM(index), 0);
  if (Window* w = findWindow(h)) notifyParent(*w, CBN_SELCHANGE);
  if (Window* w = findWindow(h)) notifyParent(*w, CBN_SELENDOK);
}

}  // namespace kestrova::win32
