// Modal dialogs: DialogBoxParamA builds the dialog from its template (resource_tables.h), and
// DialogBoxIndirectParamA from a template in memory (DLGTEMPLATE, dialog_template_reader.h); both
// send WM_INITDIALOG with the caller's parameter, disables the owner, tells the host
// (modalOpened/modalClosed) and runs its own message loop, dispatching every window's messages
// (the owner's WM_PAINT among them) until EndDialog; it returns EndDialog's value, or -1 when the
// template is missing or the dialog cannot be created.
//
// In the loop, Enter presses the default button (IDOK when there is none) and Esc sends IDCANCEL,
// as the dialog manager does. With no host to answer, the dialog is cancelled as a user pressing
// Esc would. Dialog units convert with base units of 6 x 13 pixels.
// Deliberately not here: modeless dialogs, tab navigation, DS_SETFONT fonts.
#include <algorithm>

#include "../machine/machine.h"
#include "dialog_template_reader.h"
#include "resources.h"
#include "window_system.h"

namespace kestrova::win32 {

namespace {

int dluX(int v) {
  return v * 6 / 4;
}
int dluY(int v) {
  return v * 13 / 8;
}

bool dialogEnded(void* context) {
  Window* d = findWindow(static_cast<HWND>(context));
  return !d || !d->dialog || d->dialog->ended;
}

Window* defaultButton(Window& dialog) {
  for (HWND c : dialog.children) {
    Window* w = findWindow(c);
    if (w && w->cls && w->cls->proc == buttonProc && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return w;
  }
  return nullptr;
}

}  // namespace

Window* innermostModalDialog() {
  auto& stack = windowSystem().modalDialogs;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    Window* d = findWindow(*it);
    if (d && d->dialog && !d->dialog->ended) return d;
  }
  return nullptr;
}

LRESULT CALLBACK dialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = findWindow(h);
  if (!w) return 0;
  if (w->dialog && w->dialog->proc) {
    INT_PTR handled = w->dialog->proc(h, msg, wp, lp);
    w = findWindow(h);
    if (!w) return 0;
    if (handled) {
      // A few messages return the procedure's value itself; the rest return DWLP_MSGRESULT.
      if (msg == WM_INITDIALOG || msg == WM_GETDLGCODE) return handled;
      return w->dialog ? w->dialog->msgResult : 0;
    }
  }
  switch (msg) {
    case WM_CLOSE:
      // The close box is Cancel.
      send(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
           reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
      return 0;
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      // A dialog without a procedure of its own still closes with OK and Cancel.
      if (w->dialog && !w->dialog->proc && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL))
        EndDialog(h, LOWORD(wp));
      return 0;
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

bool dialogKey(Window& dialog, const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR && msg.message != WM_KEYUP) return false;
  Window* target = findWindow(msg.hwnd);
  if (!target || (target != &dialog && findWindow(target->parent) != &dialog)) return false;
  if (msg.message != WM_KEYDOWN)
    return msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == '\r';
  HWND h = dialog.handle;
  if (msg.wParam == VK_RETURN) {
    Window* def = defaultButton(dialog);
    int id = def ? def->id : IDOK;
    if (def && (def->style & WS_DISABLED)) return true;
    send(h, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED),
         reinterpret_cast<LPARAM>(def ? def->handle : nullptr));
    return true;
  }
  if (msg.wParam == VK_ESCAPE) {
    send(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
         reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
    return true;
  }
  if (msg.wParam == VK_SPACE) {
    // Space presses the focused button.
    Window* f = findWindow(windowSystem().focus);
    if (f && findWindow(f->parent) == &dialog && f->cls && f->cls->proc == buttonProc &&
        !(f->style & WS_DISABLED))
      clickControl(*f);
    return true;
  }
  return false;
}

}  // namespace kestrova::win32

using namespace kestrova;
using namespace kestrova::win32;

namespace {

// The dialog of `tmpl`, run to its end: what both DialogBoxParamA and DialogBoxIndirectParamA do
// once they have their template.
INT_PTR runModalDialog(HINSTANCE module, const resources::DialogTemplate* tmpl, HWND ownerHandle,
                       DLGPROC proc, LPARAM param) {
  Machine& m = machine();
  WindowSystem& ws = windowSystem();
  Window* ownerWindow = topLevelOf(findWindow(ownerHandle));
  HWND owner = ownerWindow ? ownerWindow->handle : nullptr;

  // Lay out: the client area from the template, the frame around it, placed as Windows places
  // it: the template's x and y from the owner's client corner (the screen's without an owner),
  // centred on the screen with DS_CENTER, and kept on the screen.
  DWORD style = (tmpl->style | WS_POPUP) & ~DWORD(WS_VISIBLE | WS_CHILD);
  DWORD exStyle = (tmpl->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  RECT r{0, 0, dluX(tmpl->cx), dluY(tmpl->cy)};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int w = int(r.right - r.left), hgt = int(r.bottom - r.top);
  int x, y;
  if (tmpl->style & DS_CENTER) {
    x = (screenWidth() - w) / 2;
    y = (screenHeight() - hgt) / 2;
  } else {
    POINT corner{0, 0};
    if (owner) ClientToScreen(owner, &corner);
    x = int(corner.x) + dluX(tmpl->x);
    y = int(corner.y) + dluY(tmpl->y);
  }
  x = std::clamp(x, 0, std::max(0, screenWidth() - w));
  y = std::clamp(y, 0, std::max(0, screenHeight() - hgt));

  // The dialog window, created hidden so that its controls exist before WM_INITDIALOG.
  HWND dlg = CreateWindowExA(exStyle, "#32770", tmpl->caption.c_str(), style, x, y, w, hgt, owner,
                             nullptr, module ? module : executableModule(), nullptr);
  Window* d = findWindow(dlg);
  if (!d) return -1;
  d->dialog = std::make_unique<DialogState>();
  d->dialog->proc = proc;
  d->dialog->initParam = param;
  HWND firstTab = nullptr;
  for (const resources::DialogControl& c : tmpl->controls) {
    DWORD cs = (c.style | WS_CHILD | WS_VISIBLE) & ~DWORD(WS_POPUP);
    if (c.className == "BUTTON" || c.className == "COMBOBOX" || c.className == "EDIT")
      cs |= WS_TABSTOP;
    HWND ch = CreateWindowExA(0, c.className.c_str(), c.text.c_str(), cs, dluX(c.x), dluY(c.y),
                              dluX(c.cx), dluY(c.cy), dlg, reinterpret_cast<HMENU>(intptr_t(c.id)),
                              module, nullptr);
    Window* cw = findWindow(ch);
    if (!cw) {
      m.note(Note::dialog_control_not_created, {c.id, c.className});
      continue;
    }
    cw->id = c.id;
    if (cw->cls->proc == buttonProc) cw->control = ControlKind::Button;
    if (cw->cls->proc == comboProc) cw->control = ControlKind::ComboBox;
    if (cw->cls->proc == staticProc) cw->control = ControlKind::Static;
    if (cw->cls->proc == editProc) cw->control = ControlKind::Edit;
    if (!firstTab && (cs & WS_TABSTOP) && !(cs & WS_DISABLED)) firstTab = ch;
  }
  if (!findWindow(dlg)) return -1;
  d = findWindow(dlg);
  d->dialog->modalRunning = true;
  ws.modalDialogs.push_back(dlg);
  if (send(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), param) && firstTab)
    ws.focus = firstTab;

  bool ownerWasEnabled = false;
  if (Window* o = findWindow(owner)) {
    ownerWasEnabled = !(o->style & WS_DISABLED);
    EnableWindow(owner, FALSE);
  }
  if ((d = findWindow(dlg)) && d->dialog && !d->dialog->ended) {
    ShowWindow(dlg, SW_SHOW);
    if (Window* f = findWindow(firstTab)) ws.focus = f->handle;
  }
  m.host->modalOpened(reinterpret_cast<uintptr_t>(dlg));
  if (!m.host->deliversInput() && !dialogEnded(dlg)) {
    m.note(Note::dialog_no_host);
    send(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
         reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
    if ((d = findWindow(dlg)) && d->dialog && !d->dialog->ended) EndDialog(dlg, IDCANCEL);
  }

  MSG msg;
  bool quit = false;
  while (waitMessage(&msg, dialogEnded, dlg)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      PostQuitMessage(int(msg.wParam));  // for the loop outside
      break;
    }
    Window* dw = findWindow(dlg);
    if (dw && dialogKey(*dw, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  d = findWindow(dlg);
  INT_PTR result = d && d->dialog && d->dialog->ended ? d->dialog->result : quit ? 0 : IDCANCEL;

  // Give the owner back its input and activation, then take the dialog down.
  if (ownerWasEnabled && findWindow(owner)) EnableWindow(owner, TRUE);
  if (d) d->dialog->modalRunning = false;
  auto& stack = ws.modalDialogs;
  stack.erase(std::remove(stack.begin(), stack.end(), dlg), stack.end());
  if (findWindow(dlg)) DestroyWindow(dlg);
  m.host->modalClosed(reinterpret_cast<uintptr_t>(dlg));
  return result;
}

}  // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE module, LPCSTR name, HWND ownerHandle, DLGPROC proc,
                               LPARAM param) {
  if (HRESULT hr = machine().faults.check("DialogBoxParamA")) {
    SetLastError(DWORD(hr));
    return -1;
  }
  const resources::DialogTemplate* tmpl = findDialogTemplate(module, name);
  if (!tmpl) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return -1;
  }
  return runModalDialog(module, tmpl, ownerHandle, proc, param);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE module, LPCDLGTEMPLATEA memoryTemplate,
                                       HWND ownerHandle, DLGPROC proc, LPARAM param) {
  if (HRESULT hr = machine().faults.check("DialogBoxIndirectParamA")) {
    SetLastError(DWORD(hr));
    return -1;
  }
  resources::DialogTemplate tmpl;
  std::string why;
  if (!readDialogTemplate(memoryTemplate, &tmpl, &why)) {
    machine().note(Note::dialog_template_unreadable, {why});
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return runModalDialog(module, &tmpl, ownerHandle, proc, param);
}

BOOL WINAPI EndDialog(HWND h, INT_PTR result) {
  Window* d = findWindow(h);
  if (!d || !d->dialog) return FALSE;
  d->dialog->result = result;
  d->dialog->ended = true;
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND h, int id) {
  Window* d = findWindow(h);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    Window* w = findWindow(c);
    if (w && w->id == id) return c;
  }
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND h) {
  Window* w = findWindow(h);
  return w && !isTopLevel(*w) ? w->id : 0;
}

LRESULT WINAPI SendDlgItemMessageA(HWND h, int id, UINT msg, WPARAM wp, LPARAM lp) {
  return send(GetDlgItem(h, id), msg, wp, lp);
}

UINT WINAPI IsDlgButtonChecked(HWND h, int id) {
  return UINT(SendDlgItemMessageA(h, id, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckDlgButton(HWND h, int id, UINT check) {
  HWND c = GetDlgItem(h, id);
  if (!c) return FALSE;
  send(c, BM_SETCHECK, check, 0);
  return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND h, int id, LPCSTR text) {
  return SetWindowTextA(GetDlgItem(h, id), text);
}
