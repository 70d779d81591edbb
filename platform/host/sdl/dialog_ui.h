// A modal dialog's controls drawn by the host with Dear ImGui, in the dialog's own host window,
// and worked from the keyboard as the dialog manager does it.
//
// Use, for one dialog window: keep a DialogUi beside it. Hand each SDL event to dialogEvent
// first (it takes the keys and the events of the open list's window); draw with
// drawDialog(view, ui, out) inside an ImGui frame of the dialog's window; after that frame,
// showDialogList puts the open list of a combo box in its own pop-up window, or takes it away.
// What the user does becomes Dialog actions, one per change: a click on a button or a check box,
// a pick in a combo box's list.
//
// Keys:
//   - Tab and Shift+Tab move the focus between the controls in template order, over the ones with
//     WS_TABSTOP that are visible and enabled (never static text or group boxes); the arrows do
//     the same on buttons and check boxes. The focused control has a dotted focus mark.
//   - On a combo box the arrows, Home, End, PgUp, PgDn and a letter (the next item beginning with
//     it) change the choice, each change a Select; F4, Alt+Down and Alt+Up open its list, where the
//     arrows move the highlight and the choice with it, as on Windows, Enter (or a click)
//     picks and closes it, Esc closes it unchanged (the choice from before it opened back).
//   - Space presses the focused button or check box; Alt+letter (or the letter alone, away from a
//     combo box) the control whose text has that access letter ('&'), or the one after a static
//     text that has it.
//   - Enter presses the default push button: the focused push button, else the one with
//     BS_DEFPUSHBUTTON, else IDOK; that button is drawn with a thick dark frame. Esc presses
//     IDCANCEL; Alt+F4 (where no window manager takes it) is the close box.
// Geometry: the controls sit where the window system put them (view coordinates less the client
// area's corner). A drop-down combo box's rectangle includes its list; closed it is one line high
// and covers nothing below it; its list opens below it (above it when the screen ends) in a
// borderless pop-up window of its own that may reach past the dialog, as tall as the template
// makes the list, scrolled when the items do not fit.
// Not here: typing into edit controls (they are shown read-only), radio buttons, list boxes,
// WS_GROUP groups for the arrows, keyboard cues hidden until Alt.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "../../machine/user_action.h"
#include "../../win32/host_view.h"
#include "ui_window.h"

namespace kestrova::sdl {

struct DialogUi {
  int focus = -1;             // the focused control (an index into view.controls); -1: the first
  int listOpen = -1;          // the combo box whose list is open, or -1
  int listHot = -1;           // the list's highlighted item
  int listOpenedAt = -1;      // the choice when the list opened, which Esc gives back
  float listScrollY = 0;      // how far the open list is scrolled, as last drawn
  bool listScroll = false;    // bring the highlighted item into sight at the next list frame
  bool swallowMouse = false;  // the press that closed a list is not a click on anything else
  // A choice made by key and not yet in the view (the program sees it at the next delivery).
  int32_t pendingControl = 0, pendingIndex = -1;
  UiWindow list;  // the open list's pop-up window, made at the first opening

  bool ownsWindow(uint32_t windowId) const { return list.isOpen() && list.id() == windowId; }
};

// Whether Tab stops at this control.
bool takesFocus(const win32::ControlView& c);
// The control Tab (or Shift+Tab) goes to from `from` (-1: from before the first), or -1.
int nextFocus(const win32::DialogView& view, int from, bool backwards);
// The button Enter presses now.
int32_t defaultButtonOf(const win32::DialogView& view, const DialogUi& ui);

// One key pressed in the dialog; true if the key means something here.
bool dialogKey(const win32::DialogView& view, DialogUi& ui, SDL_Keycode key, uint16_t mod,
               std::vector<UserAction>& out);

// Takes the events that are the dialog's keyboard and the open list's window; false for events
// the caller hands on to the dialog window's ImGui.
bool dialogEvent(const win32::DialogView& view, DialogUi& ui, uint32_t dialogWindowId,
                 const SDL_Event& e, std::vector<UserAction>& out);

void drawDialog(const win32::DialogView& view, DialogUi& ui, std::vector<UserAction>& out);

// The closed combo box's height (one line of the font, with its frame) and the list's rows.
float comboFieldHeight();
float listRowHeight();
int listRowsShown(const win32::ControlView& combo);

// The open list's rows in the current ImGui frame (its whole window): a click or Enter picks.
void drawComboList(const win32::ControlView& combo, DialogUi& ui, std::vector<UserAction>& out);

// After the dialog's frame: shows, moves and draws the open list's pop-up window, or hides it.
void showDialogList(SDL_Window* dialogWindow, const win32::DialogView& view, DialogUi& ui,
                    std::vector<UserAction>& out);

}  // namespace kestrova::sdl
