// How each kind of dialog control looks, drawn by the host into the dialog window's ImGui draw
// list. dialog_ui decides what the user does with a control (focus, clicks, the open list); these
// functions only paint one control in the state it hands them.
//
// Use: build a ControlLook for the control (its corners on the screen, its label, its state) and
// call the function for its kind inside the dialog window's ImGui frame.
#pragma once

#include <cstdint>
#include <string>

#include <imgui.h>

#include "host_palette.h"
#include "menu_ui.h"

namespace kestrova::sdl {

// A field's text from its frame (edit fields, the closed combo box).
inline constexpr float kFieldPadding = 4.0f;

// A control's text as shown: its access letter ('&') taken out, tabs kept.
using Label = AccessLabel;
inline Label labelOf(const std::string& raw) {
  return accessLabel(raw, false);
}

// One control as it is to be drawn now.
struct ControlLook {
  ImVec2 a, b;  // its corners in the window's screen coordinates (a combo box: its closed field)
  Label label;
  HostColour text;  // the palette's text or greyed text
  bool enabled = true;
  bool focused = false;  // has the keyboard focus: drawn with the dotted focus mark
  bool hovered = false;  // the mouse is over it and it takes the mouse now
  bool held = false;     // the left button went down on it and is still down
};

// A push button; the default one (Enter presses it) has a thick dark frame.
void drawPushButton(ImDrawList* draw, const ControlLook& look, bool isDefault);
// A check box: the square, its tick when checked, the text beside it.
void drawCheckBox(ImDrawList* draw, const ControlLook& look, bool checked);
// A closed drop-down combo box: the field with the current item and the arrow button, pressed
// while its list is open.
void drawComboField(ImDrawList* draw, const ControlLook& look, const char* current, bool listOpen);
// A group box: the frame, its caption on the top line.
void drawGroupBox(ImDrawList* draw, const ControlLook& look);
// An edit control, read-only: the field and its text.
void drawEditField(ImDrawList* draw, const ControlLook& look, const char* text);
// Static text aligned by its SS_ style, broken into lines only where the control is tall enough
// for more than one, and never outside it.
void drawStatic(ImDrawList* draw, const ControlLook& look, uint32_t style);

}  // namespace kestrova::sdl
