// What a message box looks like: its size and where its parts go (boxGeometryFor), and its
// picture in an ImGui frame (drawBox): the text area with the icon and the text wrapped to at most
// kBoxTextWidth pixels, and below it the row of buttons, right-aligned, the focused one framed as
// the default with a dotted focus mark inside. The icons are simple vector shapes: a blue disc
// with "i" or "?", a yellow triangle with "!", a red disc with a cross.
//
// Use: geometry = boxGeometryFor(layout, caption, text, font, size) before the window is made
// (its size is geometry.width x geometry.height), then in each frame of the box's window
// pressed = drawBox(layout, geometry, text, focus). Coordinates are the window's own pixels.
#pragma once

#include <string>

#include <imgui.h>

#include "host_message_box.h"

namespace kestrova::sdl {

inline constexpr float kBoxTextWidth = 400.0f;  // the text wraps at this width

struct BoxRect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct BoxGeometry {
  float width = 0, height = 0;
  BoxRect icon;      // empty without an icon
  BoxRect text;      // the wrapped text's extent
  float rowTop = 0;  // where the button row begins
  BoxRect buttons[3];
};

// `caption` widens the box so that the title bar can show it, as far as the text's width goes.
BoxGeometry boxGeometryFor(const BoxLayout& box, const std::string& caption,
                           const std::string& text, ImFont* font, float fontSize);

// The box's whole window, in the current ImGui frame; returns the index of the button clicked,
// or -1.
int drawBox(const BoxLayout& box, const BoxGeometry& geometry, const std::string& text, int focus);

void drawBoxIcon(ImDrawList* draw, BoxIcon icon, ImVec2 topLeft, float size);

}  // namespace kestrova::sdl
