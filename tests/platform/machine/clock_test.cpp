// The machine clock: unsigned 32-bit milliseconds that wrap, and elapsed time that does not.
#include "platform/machine/clock.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(Clock, VirtualClockWrapsPast32BitsWhileElapsedTimeGoesOn) {
  Clock c;
  c.set(0xFFFFFFF0u);
  c.advance(0x20);
  EXPECT_EQ(c.now(), 0x10u);
  EXPECT_EQ(c.elapsed(), 0x20u);
  c.advanceTo(0x10);  // never backwards
  EXPECT_EQ(c.elapsed(), 0x20u);
  c.advanceTo(1000);
  EXPECT_EQ(c.now(), 0xFFFFFFF0u + 1000u);
}

}  // namespace
}  // namespace kestrova
