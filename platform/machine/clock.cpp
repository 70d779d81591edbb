/*
 * Derives the wrapping 32-bit time from a start value plus a 64-bit elapsed count, taken from the
 * steady clock or a hand-moved counter.
 */
#include "clock.h"

#include <chrono>

namespace kestrova {

namespace {
uint64_t steadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

void Clock::useRealTime(bool real) {
  // Read before the switch, so that now() carries on without a jump; elapsed() restarts at 0.
  uint32_t current = now();
  real_ = real;
  set(current);
}

uint64_t Clock::elapsed() const {
  return real_ ? steadyMs() - realOrigin_ : virtualElapsed_;
}

uint32_t Clock::now() const {
  return start_ + static_cast<uint32_t>(elapsed());
}

void Clock::set(uint32_t ms) {
  start_ = ms;
  virtualElapsed_ = 0;
  realOrigin_ = steadyMs();
}

void Clock::advance(uint32_t ms) {
  if (!real_) virtualElapsed_ += ms;
}

void Clock::advanceTo(uint64_t elapsedMs) {
  if (!real_ && elapsedMs > virtualElapsed_) virtualElapsed_ = elapsedMs;
}

}  // namespace kestrova
