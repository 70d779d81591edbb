// The face the host draws its menus, dialogs and boxes in, and its loading into an ImGui
// context. A face that cannot be used (missing, empty, cut short, not a font) gives way to
// ImGui's own font: the host always has something to draw text with.
#pragma once

namespace kestrova::sdl {

// The platform's sans face, condensed so that text fits the controls dialog units make for it
// (6 x 13 pixels a character).
inline constexpr char kHostFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
inline constexpr float kHostFontPixels = 13.0f;

// Adds `file` to the current ImGui context's fonts and builds its atlas; ImGui's own font in its
// place when the file is not a face that loads.
void loadHostFont(const char* file = kHostFontFile);

}  // namespace kestrova::sdl
