// Where a cell lies in the row masks, and back: the one place where the
// masks' 0-based rows and bits meet the 1-based cells.
#include "board/search/path_floods.h"

#include <gtest/gtest.h>

#include <bit>

namespace tavi {
namespace {

TEST(PathFloods, EachCellIsTheBitOfItsColumnInItsRow) {
  for (const CellIndex cell : kEveryCell) {
    const BoardPoint p = PointOfCell(cell);
    RowMasks m{};
    PutCell(m, cell);
    RowMasks expected{};
    expected[static_cast<size_t>(p.y - 1)] = 1u << (p.x - 1);
    ASSERT_EQ(m, expected) << cell;
    EXPECT_TRUE(HasCell(m, cell));
    const CellBit& bit = BitOf(cell);
    EXPECT_EQ(CellOfBit(bit.row, std::countr_zero(bit.bit)), cell);
    DropCell(m, cell);
    EXPECT_FALSE(AnyCell(m)) << cell;
  }
  // No cell is in no mask, and putting it changes none.
  RowMasks all;
  all.fill(kRowBits);
  EXPECT_FALSE(HasCell(all, kNoCell));
  RowMasks none{};
  PutCell(none, kNoCell);
  EXPECT_FALSE(AnyCell(none));
}

}  // namespace
}  // namespace tavi
