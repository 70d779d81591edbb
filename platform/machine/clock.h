// The machine clock behind timeGetTime: milliseconds as an unsigned 32-bit count that wraps.
//
// Virtual (headless, tests): moves only when told. Real (interactive, --realtime): a monotonic
// clock, offset so that it starts where it was set.
#pragma once

#include <cstdint>

namespace kestrova {

class Clock {
 public:
  void useRealTime(bool real);
  bool isRealTime() const { return real_; }

  uint32_t now() const;
  // Milliseconds of machine time since the run began (64 bits: does not wrap).
  uint64_t elapsed() const;

  void set(uint32_t ms);               // the next now() reads ms; elapsed() restarts at 0
  void advance(uint32_t ms);           // virtual clock only; ignored when real
  void advanceTo(uint64_t elapsedMs);  // virtual: move forward to this elapsed time (never back)

 private:
  bool real_ = false;
  uint32_t start_ = 0;
  uint64_t virtualElapsed_ = 0;
  uint64_t realOrigin_ = 0;  // steady-clock ms at set()
};

}  // namespace kestrova
