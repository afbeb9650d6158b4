// A rectangle from the corners the system gives, and its far edges, near the
// ends of the 32-bit range too.
#include "services/pixel_rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tavi {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(PixelRect, FromCornersKeepsTheEdgesAndCutsASizeBeyondTheRange) {
  const struct {
    const char* what;
    int32_t left, top, right, bottom;
    PixelRect rect;
    int64_t right64, bottom64;
  } cases[] = {
      {"on the screen", 100, 50, 900, 650, {100, 50, 800, 600}, 900, 650},
      {"off to the top left", -2000, -900, -1200, -300, {-2000, -900, 800, 600}, -1200, -300},
      {"no size", 300, 300, 300, 300, {300, 300, 0, 0}, 300, 300},
      {"right of its right edge", 10, 10, 5, 8, {10, 10, -5, -2}, 5, 8},
      {"at the far end", kMax - 10, kMax - 10, kMax, kMax, {kMax - 10, kMax - 10, 10, 10}, kMax, kMax},
      {"across the whole range", kMin, kMin, kMax, kMax, {kMin, kMin, kMax, kMax}, -1, -1},
      {"backwards across it", kMax, 0, kMin, 0, {kMax, 0, kMin, 0}, -1, 0},
  };
  for (const auto& c : cases) {
    const PixelRect r = PixelRect::FromCorners(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(r, c.rect) << c.what;
    EXPECT_EQ(r.Right(), c.right64) << c.what;
    EXPECT_EQ(r.Bottom(), c.bottom64) << c.what;
  }
}

}  // namespace
}  // namespace tavi
