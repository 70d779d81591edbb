#include "screen_actions.h"

#include "../machine/machine.h"
#include "direct_draw.h"
#include "pixel_format.h"
#include "screen.h"

namespace kestrova::ddraw {

namespace {

// What the screen shows once nobody else holds it: our exclusive owner's mode, or the desktop.
void showOurMode() {
  ScreenState& s = state();
  const DisplayMode& wanted = s.exclusiveOwner ? s.exclusiveMode : s.desktop;
  if (!setDisplayMode(wanted)) notifyDisplay();
}

}  // namespace

void applyScreenAction(const UserAction& action) {
  ScreenState& s = state();
  switch (action.kind) {
    case UserAction::Kind::LoseExclusive:
      if (s.otherHolds) return;
      s.otherHolds = true;
      // The other application sets up the screen its own way: everything of ours in video memory
      // is gone. Ours no longer decides the mode.
      loseVideoSurfaces();
      notifyDisplay();
      return;
    case UserAction::Kind::RegainExclusive:
      if (!s.otherHolds) return;
      s.otherHolds = false;
      showOurMode();
      return;
    case UserAction::Kind::DesktopMode: {
      if (action.w <= 0 || action.h <= 0 || action.w > 16384 || action.h > 16384 ||
          !displayFormat(uint32_t(action.bpp))) {
        machine().note(Note::desktop_mode_refused, {action.w, action.h, action.bpp});
        return;
      }
      DisplayMode mode{uint32_t(action.w), uint32_t(action.h), uint32_t(action.bpp), 0};
      if (s.desktop.sameAs(mode)) return;
      s.desktop = mode;
      ++s.desktopChanges;
      if (!s.exclusiveOwner && !s.otherHolds) setDisplayMode(mode);
      return;
    }
    default:
      return;
  }
}

}  // namespace kestrova::ddraw
