// The row bounds of edges walked several rows at a time (where the processor has AVX2: eight
// rows in 32-bit lanes, or four in 64-bit lanes for edges whose numbers need them) agree with
// the row-by-row walk: the same runs, empty rows and clamping, and the steppers left where the
// row-by-row walk leaves them, for edges of every slope and direction.
#include <gtest/gtest.h>

#include <random>

#include "platform/raster/edge_walk.h"
#include "platform/raster/span_kernels_avx2.h"

namespace kestrova::rastertest {
namespace {

using raster::FloorStepper;
using raster::SpanRow;

TEST(EdgeWalk, SeveralRowsAtATimeMatchRowByRow) {
  if (!raster::haveAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  std::mt19937_64 rng(7);
  // Edge functions as the rasterizer builds them: subpixel positions up to 2^20 pixels, slopes
  // from flat to steep in both directions, divisors on both sides of what 32-bit lanes hold.
  std::uniform_int_distribution<int64_t> position(-(int64_t{1} << 28), int64_t{1} << 28);
  std::uniform_int_distribution<int64_t> delta(1, int64_t{1} << 24);
  std::uniform_int_distribution<int32_t> rows(0, 300), bound(-50, 900);
  for (int round = 0; round < 2000; ++round) {
    FloorStepper l, r;
    const int64_t s = 256;
    int64_t dyl = delta(rng) % (round % 3 ? 4096 : int64_t{1} << 24) + 1;
    int64_t dyr = delta(rng) % (round % 2 ? 4096 : int64_t{1} << 24) + 1;
    int64_t dxl = (delta(rng) % (round % 5 ? 8192 : int64_t{1} << 24)) * (rng() % 2 ? 1 : -1);
    int64_t dxr = (delta(rng) % (round % 7 ? 8192 : int64_t{1} << 24)) * (rng() % 2 ? 1 : -1);
    if (round % 4 == 1) {
      // Slopes of small exact ratios such as 1:2 or 3:8, whose remainders, doubled, land exactly
      // on the divisor.
      dyl *= 8;
      dyr *= 8;
      dxl = dyl / 8 * (static_cast<int64_t>(rng() % 17) - 8);
      dxr = dyr / 8 * (static_cast<int64_t>(rng() % 17) - 8);
    }
    l.init(position(rng) * dyl / 4096, dyl * s, dxl * s);
    r.init(position(rng) * dyr / 4096, dyr * s, dxr * s);
    int32_t minX = bound(rng), maxX = bound(rng);
    if (minX > maxX) std::swap(minX, maxX);
    const int32_t n = rows(rng);

    std::vector<SpanRow> byRow(n + 1, SpanRow{-7, -7}), byLanes(n + 1, SpanRow{-7, -7});
    FloorStepper l1 = l, r1 = r, lw = l, rw = r;
    raster::walkRows(l1, r1, minX, maxX, byRow.data(), n);
    raster::walkRowsAvx2(lw, rw, minX, maxX, byLanes.data(), n);
    for (int32_t i = 0; i <= n; ++i) {
      ASSERT_EQ(byLanes[i].x0, byRow[i].x0) << "round " << round << " row " << i;
      ASSERT_EQ(byLanes[i].x1, byRow[i].x1) << "round " << round << " row " << i;
    }
    EXPECT_EQ(byLanes[n].x0, -7) << "a row past the last was written";
    EXPECT_EQ(lw.q, l1.q);
    EXPECT_EQ(lw.r, l1.r);
    EXPECT_EQ(rw.q, r1.q);
    EXPECT_EQ(rw.r, r1.r);
  }
}

}  // namespace
}  // namespace kestrova::rastertest
