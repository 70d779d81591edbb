// When a presented frame may reach the screen: the display's refresh, for a full-screen flip (as a
// flip waits for the vertical blank on real hardware) and a windowed blit alike, and a user's cap
// (--fps-limit) in any mode.
//
// Use: FramePacer pacer; pacer.setInterval(ns) (0: unpaced); before showing a frame, sleep for
// pacer.wait(now) nanoseconds. Frames are held to a steady grid of intervals: a frame that comes
// late shows at once, and the grid starts again from it when it is more than an interval behind,
// so that a stall is not followed by a burst of frames. Not here: reading the clock or sleeping.
#pragma once

#include <cstdint>

namespace kestrova::sdl {

class FramePacer {
 public:
  void setInterval(uint64_t nanoseconds) {
    if (nanoseconds != interval_) next_ = 0;
    interval_ = nanoseconds;
  }
  uint64_t interval() const { return interval_; }

  // How long to wait before the frame presented at `now` may be shown (ns), and moves the grid.
  uint64_t wait(uint64_t now) {
    if (interval_ == 0) return 0;
    if (next_ == 0 || now > next_ + interval_) next_ = now;
    uint64_t due = next_;
    next_ = due + interval_;
    return due > now ? due - now : 0;
  }

 private:
  uint64_t interval_ = 0;
  uint64_t next_ = 0;
};

// The interval for a rate in frames per second (0 for none).
inline uint64_t intervalForRate(double perSecond) {
  return perSecond > 0 ? uint64_t(1e9 / perSecond + 0.5) : 0;
}

}  // namespace kestrova::sdl
