// The host's look in Dear ImGui: its palette (host_palette.h) applied to ImGui's style.
//
// Use: applyHostStyle() once for each ImGui context the host makes, with that context current.
// ImGui's own fading of disabled widgets is switched off (faded grey on a highlighted row is not
// readable): a greyed item is drawn in the palette's grey text instead, inside a GreyedScope.
//
//   { GreyedScope greyed(!enabled); ImGui::MenuItem(...); }  // no input, grey text
//
// Not here: fonts (the host loads its face itself).
#pragma once

struct ImDrawList;
struct ImVec2;

namespace kestrova::sdl {

void applyHostStyle();

// The keyboard focus mark: a dotted rectangle (one pixel on, one off) from a to b, in the
// palette's focus colour.
void drawFocusMark(ImDrawList* draw, const ImVec2& a, const ImVec2& b);

// ImGui::BeginDisabled(greyed) with the text colour set to the greyed text for its lifetime.
class GreyedScope {
 public:
  explicit GreyedScope(bool greyed);
  ~GreyedScope();
  GreyedScope(const GreyedScope&) = delete;
  GreyedScope& operator=(const GreyedScope&) = delete;

 private:
  bool greyed_;
};

}  // namespace kestrova::sdl
