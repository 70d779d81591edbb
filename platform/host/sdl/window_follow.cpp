#include "window_follow.h"

namespace kestrova::sdl {

namespace {

bool same(const IntRect& a, const IntRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

FollowStep followWindow(const EmulatedPlace& now, const EmulatedPlace& lastSeen,
                        const RealPlace& real) {
  using K = FollowStep::Kind;
  FollowStep step;
  if (now.minimized != lastSeen.minimized) {
    if (now.minimized != real.minimized)
      step.kind = now.minimized ? K::MinimizeReal : K::RestoreReal;
    return step;
  }
  if (real.minimized != now.minimized) {
    step.kind = real.minimized ? K::TellMinimize : K::TellRestore;
    return step;
  }
  if (now.minimized || same(now.area, real.area)) return step;
  if (!same(now.area, lastSeen.area) || !same(now.outer, lastSeen.outer)) {
    step.kind = K::PlaceReal;
    step.area = now.area;
    return step;
  }
  // The window manager moved or sized the real window: the frame the program draws around its
  // area stays as it is, so the outer rectangle changes by what the area changed.
  step.kind = K::TellPlace;
  step.outer = IntRect{now.outer.left + (real.area.left - now.area.left),
                       now.outer.top + (real.area.top - now.area.top),
                       now.outer.right + (real.area.right - now.area.right),
                       now.outer.bottom + (real.area.bottom - now.area.bottom)};
  step.moved = real.area.left != now.area.left || real.area.top != now.area.top;
  step.sized = real.area.width() != now.area.width() || real.area.height() != now.area.height();
  return step;
}

}  // namespace kestrova::sdl
