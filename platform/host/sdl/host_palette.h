// The interactive host's colours: every colour the host draws its menus, dialogs and message
// boxes in, in one place.
//
// Use: read the named colours (HostColour, 8-bit sRGB) where the host draws with its own draw
// calls; applyHostStyle (host_style.h) puts the same colours into Dear ImGui's style. Every text
// colour here is readable on every background here: a contrast ratio of at least 4.5:1 (relative
// luminance as the accessibility guidelines define it), highlighted and greyed rows included. The
// marks that are not text (borders, the focus mark, the default button's frame) keep at least 3:1.
// The icons' glyphs keep 4.5:1 on their icon's fill.
// Not here: colours of the program's own pictures (they come from the program).
#pragma once

#include <cstdint>

namespace kestrova::sdl {

struct HostColour {
  uint8_t r = 0, g = 0, b = 0;
  // As Dear ImGui packs a colour (IM_COL32: alpha in the top byte, red in the low one).
  constexpr uint32_t packed(uint8_t alpha = 255) const {
    return uint32_t(alpha) << 24 | uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r);
  }
};

namespace palette {

// Texts.
constexpr HostColour kText{0x00, 0x00, 0x00};               // labels, items, box text
constexpr HostColour kGreyText{0x5F, 0x5F, 0x5F};           // greyed items, key hints
constexpr HostColour kHighlightText{0x00, 0x00, 0x00};      // on a highlighted row
constexpr HostColour kHighlightGreyText{0x5F, 0x5F, 0x5F};  // greyed or hint text on that row

// Backgrounds.
constexpr HostColour kWindowBg{0xF0, 0xF0, 0xF0};       // dialogs, boxes
constexpr HostColour kMenuBg{0xFF, 0xFF, 0xFF};         // the menu bar, menus, open lists
constexpr HostColour kFieldBg{0xFF, 0xFF, 0xFF};        // a combo box's or edit's field
constexpr HostColour kHighlightBg{0xCC, 0xE8, 0xFF};    // the highlighted menu row or item
constexpr HostColour kButtonFace{0xE1, 0xE1, 0xE1};     // push buttons, the box's button row
constexpr HostColour kButtonHover{0xE5, 0xF1, 0xFB};    // a button under the pointer
constexpr HostColour kButtonPressed{0xCC, 0xE4, 0xF7};  // a button held down
constexpr HostColour kBoxButtonRow{0xF0, 0xF0, 0xF0};   // the strip under a box's text
constexpr HostColour kBoxTextArea{0xFF, 0xFF, 0xFF};    // the box's text and icon area

// Marks that are not text.
constexpr HostColour kBorder{0x7A, 0x7A, 0x7A};              // control frames, separators
constexpr HostColour kFocusMark{0x00, 0x00, 0x00};           // the dotted focus rectangle
constexpr HostColour kDefaultButtonFrame{0x00, 0x5F, 0xB8};  // the default push button's frame
constexpr HostColour kCheckMark{0x00, 0x00, 0x00};
constexpr HostColour kScrollGrab{0x85, 0x85, 0x85};

// The message box icons: a fill and the glyph drawn on it.
constexpr HostColour kIconInformation{0x1D, 0x63, 0xBF};  // blue disc, white "i"
constexpr HostColour kIconQuestion{0x1D, 0x63, 0xBF};     // blue disc, white "?"
constexpr HostColour kIconWarning{0xFF, 0xC8, 0x3D};      // yellow triangle, black "!"
constexpr HostColour kIconError{0xC4, 0x2B, 0x1C};        // red disc, white cross
constexpr HostColour kIconGlyphLight{0xFF, 0xFF, 0xFF};
constexpr HostColour kIconGlyphDark{0x00, 0x00, 0x00};

}  // namespace palette

}  // namespace kestrova::sdl
