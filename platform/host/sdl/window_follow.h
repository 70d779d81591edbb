// Keeping the real window and the emulated one in step, whichever of them moved.
//
// The real window is the window manager's: it places it, frames it, moves, sizes and iconifies it
// as the user asks. The emulated window is the program's: it moves, sizes and minimises it with
// SetWindowPos and ShowWindow. Each time the host looks, followWindow compares the two against
// what the emulated window was at the last look and says which side moved:
//   - the program changed its window since the last look: the real window is put where the
//     program wants it (the window manager may still put it elsewhere; the next look follows);
//   - otherwise the real window is the truth: the program is told of the move, size or
//     minimised state as a user's action, so it sees the messages a drag or a title-bar button
//     would give it on Windows.
// The real window shows the emulated window's menu bar and client area, nothing of its frame:
// `area` is that part, in screen pixels of the emulated desktop, and the real window's own area
// is its client area in the same pixels (the host's scale taken out).
// Not here: full screen (the real window then covers the display and the emulated one is a
// pop-up covering the emulated display), any SDL call.
#pragma once

#include "../../machine/pixels.h"

namespace kestrova::sdl {

struct EmulatedPlace {
  IntRect outer;  // GetWindowRect
  IntRect area;   // the menu bar and client area
  bool minimized = false;
};

struct RealPlace {
  IntRect area;  // the real window's client area
  bool minimized = false;
};

struct FollowStep {
  enum class Kind {
    None,
    PlaceReal,
    MinimizeReal,
    RestoreReal,
    TellPlace,
    TellMinimize,
    TellRestore
  };
  Kind kind = Kind::None;
  IntRect area;                       // PlaceReal: where the real window's client area goes
  IntRect outer;                      // TellPlace: the emulated window's new outer rectangle
  bool moved = false, sized = false;  // TellPlace: what changed
};

FollowStep followWindow(const EmulatedPlace& now, const EmulatedPlace& lastSeen,
                        const RealPlace& real);

}  // namespace kestrova::sdl
