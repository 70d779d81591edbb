/*
 * Turns input on a dialog's view into queued UserActions and paints the controls with ImGui. Keys
 * come in through dialogEvent and dialogKey; mouse presses are read while drawDialog and
 * drawComboList draw. Both append to the caller's out vector and leave the view as it is. DialogUi
 * holds what lasts between calls: focus and open list are indices into view.controls, checked
 * again because the view may have changed, and a pending choice stands in for the view's selection
 * until the next drawDialog. showDialogList must run after the dialog's own ImGui frame has ended,
 * since it runs a second frame for the pop-up window.
 */
#include "dialog_ui.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <imgui.h>

#include "dialog_controls.h"
#include "host_palette.h"
#include "host_style.h"

namespace kestrova::sdl {

namespace {

using Kind = win32::ControlView::Kind;

// IDOK and IDCANCEL of the Windows API. Both can be sent without a control of that id in the view.
constexpr int32_t kIdOk = 1, kIdCancel = 2;
constexpr uint32_t kWsTabStop = 0x00010000;
constexpr int kPageRows = 8;  // PgUp/PgDn on a closed combo box

UserAction dialogOp(DialogOp::Kind kind, int32_t control, int32_t index = 0) {
  UserAction a;
  a.kind = UserAction::Kind::Dialog;
  a.ops.push_back(DialogOp{kind, control, index});
  return a;
}

// Out of range gives an empty string, so a combo box with no selection (-1) shows a blank field.
// The pointer is into the view's own string and lasts no longer than that.
const char* itemText(const win32::ControlView& c, int index) {
  return index >= 0 && size_t(index) < c.items.size() ? c.items[size_t(index)].c_str() : "";
}

// The combo box's choice as the user last made it: a key's choice waits in ui until the view
// has it.
int choiceOf(const win32::ControlView& c, const DialogUi& ui) {
  // The index is tested as well as the id because the cleared state is id 0 with index -1, which a
  // control whose own id is 0 would otherwise match.
  return ui.pendingControl == c.id && ui.pendingIndex >= 0 ? ui.pendingIndex : c.selection;
}

// Queues a Select only for a real change: with items 0 to 2 and 2 chosen, a request for 3 is
// clamped to 2 and dropped. Recording the choice as pending lets keys add up between frames: from
// 0, two Downs ask for 1 and then 2, where the view's selection alone would give 1 twice.
void choose(const win32::ControlView& c, DialogUi& ui, int index, std::vector<UserAction>& out) {
  // Has to come before the clamp: with no items the upper bound would be -1, and std::clamp is
  // undefined when that lies below the lower one.
  if (c.items.empty()) return;
  index = std::clamp(index, 0, int(c.items.size()) - 1);
  if (index == choiceOf(c, ui)) return;
  out.push_back(dialogOp(DialogOp::Kind::Select, c.id, index));
  ui.pendingControl = c.id;
  ui.pendingIndex = index;
}

// The index must be valid for this view. The highlight starts at the current choice, a pending one
// included, or at the first item when there is none.
void openList(const win32::DialogView& view, DialogUi& ui, int index) {
  const win32::ControlView& c = view.controls[size_t(index)];
  if (c.items.empty()) return;
  ui.listOpen = index;
  ui.listHot = std::clamp(choiceOf(c, ui), 0, int(c.items.size()) - 1);
  ui.listOpenedAt = ui.listHot;
  ui.listScroll = true;
}

// Queues nothing and forgets the highlight and the earlier choice, so a caller that needs either
// copies it first. The pop-up window itself is hidden by the next showDialogList.
void closeList(DialogUi& ui) {
  ui.listOpen = -1;
  ui.listHot = -1;
  ui.listOpenedAt = -1;
  ui.listScrollY = 0;
}

// The focus as it stands: the first control that takes it when there is none yet, or when the
// one that had it no longer does (hidden, disabled).
int currentFocus(const win32::DialogView& view, DialogUi& ui) {
  if (ui.focus < 0 || size_t(ui.focus) >= view.controls.size() ||
      !takesFocus(view.controls[size_t(ui.focus)])) {
    // The search goes on from the control that lost the focus, not from the top. An index past the
    // end is wrapped by nextFocus: 7 among 4 controls tries 0 first. The result is -1 when no
    // control takes the focus.
    ui.focus = nextFocus(view, ui.focus < 0 ? -1 : ui.focus, false);
  }
  return ui.focus;
}

void moveFocus(const win32::DialogView& view, DialogUi& ui, bool backwards) {
  closeList(ui);
  int next = nextFocus(view, currentFocus(view, ui), backwards);
  if (next >= 0) ui.focus = next;
}

// The control an access letter leads to: the control with it, or the one after a static text or
// group box with it. -1 for none.
int mnemonicTarget(const win32::DialogView& view, char letter) {
  for (size_t i = 0; i < view.controls.size(); ++i) {
    const win32::ControlView& c = view.controls[i];
    // The letter is compared as it comes; dialogKey passes it in upper case.
    if (!c.visible || !c.enabled || labelOf(c.text).mnemonic != letter) continue;
    if (c.kind == Kind::Static || c.kind == Kind::GroupBox) {
      // The target need not be the very next control: with a label at 2, a disabled field at 3 and
      // an edit at 4, it is 4. If nothing after the label takes the focus the search ends, even if
      // a later control has the same letter.
      for (size_t j = i + 1; j < view.controls.size(); ++j)
        if (takesFocus(view.controls[j])) return int(j);
      return -1;
    }
    // A button or check box without the tab stop can still be reached by its letter; dialogKey
    // then clicks it and leaves the focus where it was.
    if (takesFocus(c) || c.kind == Kind::PushButton || c.kind == Kind::CheckBox) return int(i);
  }
  return -1;
}

// True means the key is used up; false lets dialogKey go on with it. An open list and a closed box
// read the same keys differently, so the open list is handled first and in full.
bool comboKey(const win32::ControlView& c, DialogUi& ui, int index, SDL_Keycode key, uint16_t mod,
              const win32::DialogView& view, std::vector<UserAction>& out) {
  const int last = int(c.items.size()) - 1;
  const bool alt = (mod & KMOD_ALT) != 0;
  if (ui.listOpen == index) {
    // A reference into ui, so closeList turns it into -1 as well.
    int& hot = ui.listHot;
    // The keys that move in the open list change the field with the highlight, as on Windows.
    auto moveTo = [&](int item) {
      hot = item;
      ui.listScroll = true;
      choose(c, ui, hot, out);
      return true;
    };
    switch (key) {
      case SDLK_UP:
      case SDLK_LEFT:
        // Leaves the switch only: Alt+Up then closes the list in the test below it, while Alt+Left
        // is swallowed at the end of this block.
        if (alt) break;
        return moveTo(std::max(0, hot - 1));
      case SDLK_DOWN:
      case SDLK_RIGHT:
        if (alt) break;
        return moveTo(std::min(last, hot + 1));
      case SDLK_HOME:
        return moveTo(0);
      case SDLK_END:
        return moveTo(last);
      case SDLK_PAGEUP:
        // A page is one row less than is shown, so a row of the old page stays in sight: 8 rows
        // shown move the highlight by 7. At least 1 keeps the key working in a one-row list.
        return moveTo(std::max(0, hot - std::max(1, listRowsShown(c) - 1)));
      case SDLK_PAGEDOWN:
        return moveTo(std::min(last, hot + std::max(1, listRowsShown(c) - 1)));
      case SDLK_ESCAPE: {
        // Closed unchanged: the choice from before the list opened comes back.
        int before = ui.listOpenedAt;
        // Closing clears listOpenedAt, hence the copy above. Opened at 2 and moved to 4 by the
        // arrows, the list gives back 2 through a new Select.
        closeList(ui);
        if (before >= 0) choose(c, ui, before, out);
        return true;
      }
      default:
        break;
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || (key == SDLK_F4 && !alt) ||
        (alt && (key == SDLK_UP || key == SDLK_DOWN))) {
      // Copied because closeList resets what hot refers to: choosing hot afterwards would pass -1,
      // which clamps to item 0. The Select is needed when the pointer moved the highlight, since
      // that alone does not change the choice.
      int pick = hot;
      closeList(ui);
      choose(c, ui, pick, out);
      return true;
    }
    if (key == SDLK_TAB) {  // the highlighted item is taken, then the focus moves on
      choose(c, ui, hot, out);
      // The list is still open here; dialogKey's Tab case closes it through moveFocus.
      return false;
    }
    return key != SDLK_SPACE;  // nothing else reaches the dialog while the list is open
  }
  if ((key == SDLK_F4 && !alt) || (alt && (key == SDLK_DOWN || key == SDLK_UP))) {
    openList(view, ui, index);
    return true;
  }
  // Alt+letter is an access key for dialogKey to look up; the item search below would otherwise
  // take it.
  if (alt) return false;
  // This is -1 when nothing is chosen. The sums below may leave the range because choose clamps
  // them: with 3 chosen of 5 items, PgDn asks for 11 and gets 4.
  int now = choiceOf(c, ui);
  switch (key) {
    case SDLK_UP:
    case SDLK_LEFT:
      choose(c, ui, now < 0 ? 0 : now - 1, out);
      return true;
    case SDLK_DOWN:
    case SDLK_RIGHT:
      choose(c, ui, now + 1, out);
      return true;
    case SDLK_HOME:
      choose(c, ui, 0, out);
      return true;
    case SDLK_END:
      choose(c, ui, last, out);
      return true;
    case SDLK_PAGEUP:
      choose(c, ui, now - kPageRows, out);
      return true;
    case SDLK_PAGEDOWN:
      choose(c, ui, now + kPageRows, out);
      return true;
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z) {  // the next item beginning with the letter
    // Starts after the current item and tries that one last, so repeating a letter walks through
    // its matches: with 2 chosen of 4 items the order is 3, 0, 1, 2. With nothing chosen it starts
    // at 0, and with no items the loop does not run.
    for (int step = 1; step <= last + 1; ++step) {
      int i = (now + step + last + 1) % (last + 1);
      // Unsigned because std::tolower is undefined for negative values other than EOF, which a
      // plain char can give for non-ASCII text.
      unsigned char first = static_cast<unsigned char>(itemText(c, i)[0]);
      if (std::tolower(first) == int(key)) {
        choose(c, ui, i, out);
        return true;
      }
    }
    // The letter is used up even without a match, so it does not go on to act as an access letter
    // in dialogKey.
    return true;
  }
  return false;
}

}  // namespace

bool takesFocus(const win32::ControlView& c) {
  if (!c.visible || !c.enabled || !(c.style & kWsTabStop)) return false;
  return c.kind != Kind::Static && c.kind != Kind::GroupBox;
}

int nextFocus(const win32::DialogView& view, int from, bool backwards) {
  const int n = int(view.controls.size());
  if (n == 0) return -1;
  // Chosen so that the first step lands on an end of the list: forwards n - 1 wraps to 0,
  // backwards 0 wraps to n - 1.
  int start = from < 0 ? (backwards ? 0 : n - 1) : from;
  for (int step = 1; step <= n; ++step) {
    // Adding 2 * n keeps the dividend from going negative, as start - step can be as low as -n.
    // With 5 controls, three steps back from 1 give (1 - 3 + 10) % 5 = 3. Step n returns to the
    // start, so a lone control finds itself again.
    int i = backwards ? (start - step + 2 * n) % n : (start + step) % n;
    if (takesFocus(view.controls[size_t(i)])) return i;
  }
  return -1;
}

// Reads ui.focus as it stands; dialogKey and drawDialog both call currentFocus first to bring it
// up to date.
int32_t defaultButtonOf(const win32::DialogView& view, const DialogUi& ui) {
  if (ui.focus >= 0 && size_t(ui.focus) < view.controls.size()) {
    const win32::ControlView& f = view.controls[size_t(ui.focus)];
    if (f.kind == Kind::PushButton && takesFocus(f)) return f.id;
  }
  for (const win32::ControlView& c : view.controls)
    if (c.kind == Kind::PushButton && c.defaultButton && c.enabled && c.visible) return c.id;
  return kIdOk;
}

bool dialogKey(const win32::DialogView& view, DialogUi& ui, SDL_Keycode key, uint16_t mod,
               std::vector<UserAction>& out) {
  const int focus = currentFocus(view, ui);
  const bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0;
  const win32::ControlView* focused = focus >= 0 ? &view.controls[size_t(focus)] : nullptr;
  // A list stays open only on the focused combo box, and the view may have changed since it was
  // opened. This must be settled before comboKey, which decides by listOpen.
  if (ui.listOpen >= 0 && (size_t(ui.listOpen) >= view.controls.size() || ui.listOpen != focus ||
                           view.controls[size_t(ui.listOpen)].items.empty()))
    closeList(ui);

  if (focused && focused->kind == Kind::ComboBox && !ctrl &&
      comboKey(*focused, ui, focus, key, mod, view, out))
    return true;

  if (key == SDLK_F4 && alt) {  // the system menu's Close, where no window manager took it
    closeList(ui);
    UserAction close;
    close.kind = UserAction::Kind::Close;
    out.push_back(close);
    return true;
  }
  switch (key) {
    case SDLK_TAB:
      if (ctrl || alt) return false;
      moveFocus(view, ui, (mod & KMOD_SHIFT) != 0);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // With a list open, comboKey has already taken Enter and Esc unless Ctrl is held; a closed
      // combo box lets them through to the dialog.
      out.push_back(dialogOp(DialogOp::Kind::Click, defaultButtonOf(view, ui)));
      return true;
    case SDLK_ESCAPE:
      out.push_back(dialogOp(DialogOp::Kind::Click, kIdCancel));
      return true;
    case SDLK_SPACE:
      if (focused && (focused->kind == Kind::PushButton || focused->kind == Kind::CheckBox)) {
        out.push_back(dialogOp(DialogOp::Kind::Click, focused->id));
        return true;
      }
      return false;
    case SDLK_UP:
    case SDLK_LEFT:
    case SDLK_DOWN:
    case SDLK_RIGHT:
      if (alt || ctrl) return false;
      moveFocus(view, ui, key == SDLK_UP || key == SDLK_LEFT);
      return true;
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z && !ctrl) {
    int target = mnemonicTarget(view, char(std::toupper(int(key))));
    // An unmatched letter counts as used only with Alt.
    if (target < 0) return alt;
    closeList(ui);
    const win32::ControlView& t = view.controls[size_t(target)];
    if (takesFocus(t)) ui.focus = target;
    if (t.kind == Kind::PushButton || t.kind == Kind::CheckBox)
      out.push_back(dialogOp(DialogOp::Kind::Click, t.id));
    return true;
  }
  return false;
}

bool dialogEvent(const win32::DialogView& view, DialogUi& ui, uint32_t dialogWindowId,
                 const SDL_Event& e, std::vector<UserAction>& out) {
  uint32_t id = eventWindowId(e);
  if (ui.ownsWindow(id)) {
    // The highlight follows the pointer over the open list, from SDL's own motion events: the
    // list's window never has the keyboard, and ImGui here reads the pointer only in a window
    // that has it or that SDL says the pointer is in.
    if (e.type == SDL_MOUSEMOTION && ui.listOpen >= 0 &&
        size_t(ui.listOpen) < view.controls.size()) {
      const auto& items = view.controls[size_t(ui.listOpen)].items;
      // From window pixels to list pixels: the scale is divided out, the list's 1 pixel of padding
      // taken off and the scroll added. At scale 2, y 42 scrolled by 32 gives 21 - 1 + 32 = 52,
      // which would be row 3 if rows were 16 high.
      float y = float(e.motion.y) / float(uiScale()) - 1 + ui.listScrollY;
      int row = int(y / listRowHeight());
      // The test on y is needed besides the one on row, because the conversion to int rounds
      // towards zero and would turn a small negative y into row 0.
      if (y >= 0 && row >= 0 && row < int(items.size())) ui.listHot = row;
    }
    ui.list.feed(e);
    return true;
  }
  if (id != dialogWindowId) return false;
  switch (e.type) {
    case SDL_KEYDOWN:
      // The result is dropped: key presses are kept from the dialog's ImGui whether or not they
      // mean something here.
      dialogKey(view, ui, e.key.keysym.sym, e.key.keysym.mod, out);
      return true;
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return true;
    case SDL_WINDOWEVENT:
      // Another window took the keyboard: a dropped list closes, as it does on Windows.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MOVED)
        closeList(ui);
      return false;
    default:
      return false;
  }
}

float comboFieldHeight() {
  return kHostFontPixels + 2 * kFieldPadding;
}

float listRowHeight() {
  return kHostFontPixels + 3;
}

int listRowsShown(const win32::ControlView& combo) {
  // The template's height of a drop-down combo box is the closed box and its list together.
  int room = int((float(combo.rect.height()) - comboFieldHeight()) / listRowHeight());
  // At least 3 rows where the template leaves less room, but no more than there are items: room
  // for 0 rows with 2 items gives 2. An empty list still counts as 1 row, so sizes made from this
  // stay positive.
  int rows = std::max(room, 3);
  return std::max(1, std::min(rows, int(combo.items.size())));
}

void drawDialog(const win32::DialogView& view, DialogUi& ui, std::vector<UserAction>& out) {
  namespace pal = palette;
  // The view now holds what the keys chose.
  ui.pendingControl = 0;
  ui.pendingIndex = -1;
  const int focus = currentFocus(view, ui);
  // The first test guards the second: focus is -1 or valid for this view, so a listOpen equal to
  // it is a valid index.
  if (ui.listOpen >= 0 &&
      (ui.listOpen != focus || view.controls[size_t(ui.listOpen)].items.empty()))
    closeList(ui);

  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg,
                        ImVec4(pal::kWindowBg.r / 255.0f, pal::kWindowBg.g / 255.0f,
                               pal::kWindowBg.b / 255.0f, 1.0f));
  ImGui::Begin("##kestrova-dialog", nullptr, flags);
  // Begin has already taken these values, so they can be popped before the controls are drawn.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 o = ImGui::GetWindowPos();

  // With the list open the mouse belongs to it: a press anywhere in the dialog only closes it.
  if (ui.swallowMouse && !ImGui::IsMouseDown(0) && !ImGui::IsMouseReleased(0))
    ui.swallowMouse = false;
  // The list is a separate window, so a press over it must not count as a press in the dialog,
  // which would close the list before the row got its click.
  bool overList = ui.list.isOpen() && SDL_GetMouseFocus() == ui.list.window();
  bool listWasOpen = ui.listOpen >= 0;
  if (listWasOpen && !overList && ImGui::IsMouseClicked(0)) {
    closeList(ui);
    // Keeps the controls disabled until the button is up and the frame of its release is over.
    ui.swallowMouse = true;
  }
  // Uses the state from before the close, so the closing press is blocked in this frame too and
  // cannot reopen the list from its own field.
  const bool blocked = ui.swallowMouse || listWasOpen;

  const int32_t defaultId = defaultButtonOf(view, ui);
  static ControlLook look;  // every control of every frame: the label's room is kept
  for (size_t i = 0; i < view.controls.size(); ++i) {
    const win32::ControlView& c = view.controls[i];
    if (!c.visible) continue;
    // Controls and client area share one coordinate system: a control at 130 in a client area
    // starting at 100 is drawn at 30.
    const float x = float(c.rect.left - view.client.left), y = float(c.rect.top - view.client.top);
    const float w = float(c.rect.width());
    float h = float(c.rect.height());
    if (c.kind == Kind::ComboBox) h = std::min(h, comboFieldHeight());

    look.a = ImVec2(o.x + x, o.y + y);
    look.b = ImVec2(o.x + x + w, o.y + y + h);
    accessLabel(c.text, false, look.label);
    look.text = c.enabled ? pal::kText : pal::kGreyText;
    look.enabled = c.enabled;
    look.focused = int(i) == focus;
    // Reset in each round, as look still holds the previous control's state and a control that is
    // not interactive skips the block below.
    look.hovered = false;
    look.held = false;
    bool pressed = false;
    const bool interactive = c.kind == Kind::PushButton || c.kind == Kind::CheckBox ||
                             c.kind == Kind::ComboBox || c.kind == Kind::Edit;
    // ImGui asserts that an invisible button has a size other than zero.
    if (interactive && w > 0 && h > 0) {
      // The buttons share one label, so the index is what tells them apart to ImGui.
      ImGui::PushID(int(i));
      ImGui::SetCursorPos(ImVec2(x, y));
      ImGui::BeginDisabled(!c.enabled || blocked);
      pressed = ImGui::InvisibleButton("##control", ImVec2(w, h));
      look.hovered = ImGui::IsItemHovered() && !blocked;
      look.held = ImGui::IsItemActive();
      bool activated = ImGui::IsItemActivated();
      ImGui::EndDisabled();
      ImGui::PopID();
      // Focus and list react when the button goes down, whereas pressed waits for the release over
      // the control. The focus is set before the list opens because a list is kept only on the
      // focused control.
      if (activated && takesFocus(c)) ui.focus = int(i);
      if (activated && c.kind == Kind::ComboBox) {
        if (ui.listOpen == int(i))
          closeList(ui);
        else
          openList(view, ui, int(i));
      }
    }

    switch (c.kind) {
      case Kind::PushButton:
        if (pressed) out.push_back(dialogOp(DialogOp::Kind::Click, c.id));
        drawPushButton(draw, look, c.id == defaultId);
        break;
      case Kind::CheckBox:
        if (pressed) out.push_back(dialogOp(DialogOp::Kind::Click, c.id));
        // The mark comes from the view, not from the click, so it changes when a later view says
        // so.
        drawCheckBox(draw, look, c.check != 0);
        break;
      case Kind::ComboBox:
        drawComboField(draw, look, itemText(c, choiceOf(c, ui)), ui.listOpen == int(i));
        break;
      case Kind::GroupBox:
        drawGroupBox(draw, look);
        break;
      case Kind::Edit:
        drawEditField(draw, look, c.text.c_str());
        break;
      case Kind::Static:
      case Kind::Other:
        drawStatic(draw, look, c.style);
        break;
    }
  }
  ImGui::End();
}

void drawComboList(const win32::ControlView& combo, DialogUi& ui, std::vector<UserAction>& out) {
  namespace pal = palette;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  // This 1 pixel is what dialogEvent takes off a pointer position and what showDialogList adds
  // twice to the height.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(1, 1));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  // Without gaps the rows lie exactly listRowHeight apart, as dialogEvent assumes when it divides
  // by that height.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(pal::kMenuBg.r / 255.0f, pal::kMenuBg.g / 255.0f,
                                                  pal::kMenuBg.b / 255.0f, 1.0f));
  ImGui::Begin("##kestrova-list", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // A resting pointer must not take the highlight back from the arrow keys when rows scroll
  // beneath it.
  const bool moved = io.MouseDelta.x != 0 || io.MouseDelta.y != 0;
  int picked = -1;
  for (size_t i = 0; i < combo.items.size(); ++i) {
    ImGui::PushID(int(i));
    bool hot = int(i) == ui.listHot;
    ImVec2 p = ImGui::GetCursorScreenPos();
    float width = ImGui::GetContentRegionAvail().x;
    if (ImGui::InvisibleButton("##item", ImVec2(width, listRowHeight()))) picked = int(i);
    if (ImGui::IsItemHovered() && moved) {
      ui.listHot = int(i);
      hot = true;
    }
    ImVec2 end(p.x + width, p.y + listRowHeight());
    if (hot) draw->AddRectFilled(p, end, pal::kHighlightBg.packed());
    draw->AddText(ImVec2(p.x + 3, p.y + 1.5f), (hot ? pal::kHighlightText : pal::kText).packed(),
                  combo.items[i].c_str());
    // The request lasts until the highlighted row is reached, then is dropped whether or not
    // scrolling was needed, so the wheel can later move the row out of sight.
    if (hot && ui.listScroll) {
      if (!ImGui::IsItemVisible()) ImGui::SetScrollHereY(0.5f);
      ui.listScroll = false;
    }
    ImGui::PopID();
  }
  // Kept for dialogEvent, which has to place the pointer among the rows outside this frame.
  ui.listScrollY = ImGui::GetScrollY();
  ImGui::End();
  ImGui::PopStyleVar(4);
  if (picked >= 0) {
    closeList(ui);
    choose(combo, ui, picked, out);
  }
}

void showDialogList(SDL_Window* dialogWindow, const win32::DialogView& view, DialogUi& ui,
                    std::vector<UserAction>& out) {
  if (ui.listOpen < 0 || size_t(ui.listOpen) >= view.controls.size()) {
    // Hidden rather than destroyed, so the next opening can reuse the window.
    if (ui.list.isOpen() && (SDL_GetWindowFlags(ui.list.window()) & SDL_WINDOW_SHOWN))
      SDL_HideWindow(ui.list.window());
    return;
  }
  const win32::ControlView& combo = view.controls[size_t(ui.listOpen)];
  int width = std::max(combo.rect.width(), 40);
  // In unscaled pixels, as create and resize are given them; the extra 2 are the padding above and
  // below the rows.
  int height = listRowsShown(combo) * int(listRowHeight()) + 2;
  // Below the closed box in screen coordinates; above it where the screen ends first. The
  // dialog and the list are laid out in their own pixels, shown at the UI scale.
  const int scale = uiScale();
  int dx = 0, dy = 0;
  SDL_GetWindowPosition(dialogWindow, &dx, &dy);
  int x = dx + (combo.rect.left - view.client.left) * scale;
  int top = dy + (combo.rect.top - view.client.top) * scale;
  int y = top + int(comboFieldHeight()) * scale;
  SDL_Rect bounds;
  int display = SDL_GetWindowDisplayIndex(dialogWindow);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
    // Moves above only if the list overruns the bottom and fits above. On a display from 0 to 600,
    // with the box at 500, a field 20 high and a list of 100, 620 is too low, so y becomes 400. If
    // neither side fits it stays below.
    if (y + height * scale > bounds.y + bounds.h && top - height * scale >= bounds.y)
      y = top - height * scale;
    // The inner maximum keeps the clamp's bounds in order when the list is wider than the display;
    // x is then the left edge.
    x = std::clamp(x, bounds.x, std::max(bounds.x, bounds.x + bounds.w - width * scale));
  }
  if (!ui.list.isOpen()) {
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU |
                     SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    if (!ui.list.create("", x, y, width, height, flags)) {
      closeList(ui);  // no list then: the keys still change the choice
      return;
    }
  }
  SDL_Window* w = ui.list.window();
  int cx = 0, cy = 0, cw = 0, ch = 0;
  SDL_GetWindowPosition(w, &cx, &cy);
  SDL_GetWindowSize(w, &cw, &ch);
  // This runs after every dialog frame, so size and position are compared first and set only when
  // they differ.
  if (cw != width * scale || ch != height * scale) ui.list.resize(width, height);
  if (cx != x || cy != y) SDL_SetWindowPosition(w, x, y);
  if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(w);
  ui.list.beginFrame();
  // A click here may close the list; the window then goes away at the next call, and this frame is
  // still finished below.
  drawComboList(combo, ui, out);
  ui.list.endFrame(palette::kMenuBg);
}

}  // namespace kestrova::sdl
