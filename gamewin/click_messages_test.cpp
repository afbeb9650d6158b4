#include "gamewin/click_messages.h"

#include <gtest/gtest.h>

#include "board/reading/board_geometry.h"

namespace tavi {
namespace {

TEST(MessagePosition, PutsXInTheLowWordAndYInTheHighWord) {
  struct Case {
    int32_t x, y, expected;
  };
  const Case cases[] = {
      {29, 197, 197 * 65536 + 29},   // cell (1, 1)
      {587, 537, 537 * 65536 + 587}, // cell (19, 11)
      {0, 0, 0},
      {65535, 0, 65535},
      {0, 32767, 32767 * 65536},
      // Outside the board the formula still holds, as 32-bit arithmetic
      // would wrap it: never undefined, never saturated.
      {5, -1, -65531},
      {-1, 0, -1},
      {0, 40000, static_cast<int32_t>(40000u * 65536u)},
      {0, 65536, 0},
      {7, -65536, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(MessagePosition(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(LeftClickMessages, MoveDownUpAtTheCellsClickPoint) {
  struct Case {
    BoardPoint cell;
    int32_t lParam;
  };
  const Case cases[] = {
      {{1, 1}, 197 * 65536 + 29},
      {{19, 11}, 537 * 65536 + 587},
      // Click rows are 34 pixels apart.
      {{5, 2}, 231 * 65536 + 153},
  };
  for (const Case& c : cases) {
    const PixelPoint point = CellClickPoint(c.cell.x, c.cell.y);
    const std::array<ClickMessage, 3> expected = {
        {{0x0200, 2, c.lParam}, {0x0201, 1, c.lParam}, {0x0202, 0, c.lParam}}};
    EXPECT_EQ(LeftClickMessages(point.x, point.y), expected) << c.cell.x << ", " << c.cell.y;
  }
}

}  // namespace
}  // namespace tavi
