/*
 * Pins cell numbers, sample origins and click points to literal values, then walks the whole board
 * to show that number and point convert back into each other.
 */
#include "board/reading/board_geometry.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(BoardGeometry, CellIndexSampleOriginAndClickPoint) {
  struct Case {
    int32_t column, row, index;
    PixelPoint sample, click;
  };
  // For (7, 4): 3 * 19 + 7 = 64, sample at 14 + 31 * 6 = 200 and 185 + 35 * 3 = 290, click y 34 *
  // 4 + 163 = 299.
  const Case cases[] = {
      {1, 1, 1, {14, 185}, {29, 197}},    {19, 1, 19, {572, 185}, {587, 197}},   {1, 2, 20, {14, 220}, {29, 231}},
      {1, 11, 191, {14, 535}, {29, 537}}, {19, 11, 209, {572, 535}, {587, 537}}, {7, 4, 64, {200, 290}, {215, 299}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellIndex(c.column, c.row), c.index) << c.column << "," << c.row;
    EXPECT_EQ(PointOfCell(CellIndex{c.index}), (BoardPoint{c.column, c.row})) << c.index;
    EXPECT_EQ(CellSampleOrigin(c.column, c.row), c.sample) << c.column << "," << c.row;
    EXPECT_EQ(CellClickPoint(c.column, c.row), c.click) << c.column << "," << c.row;
  }
  // The last sample rectangle ends at (597, 564).
  EXPECT_EQ(CellSampleOrigin(19, 11).x + kCellSampleWidth - 1, 597);
  EXPECT_EQ(CellSampleOrigin(19, 11).y + kCellSampleHeight - 1, 564);
}

// kEveryCell runs 1 to 209 in order, and each cell's point names it again.
TEST(BoardGeometry, EveryCellAndItsPoint) {
  int32_t number = 0;
  for (const CellIndex cell : kEveryCell) {
    EXPECT_EQ(cell, ++number);
    const BoardPoint p = PointOfCell(cell);
    EXPECT_EQ(CellIndex(p), cell);
    // The round trip alone would let a column past the edge through: (20, 1) also gives number 20,
    // as (1, 2) does.
    EXPECT_TRUE(p.x >= 1 && p.x <= kBoardColumns && p.y >= 1 && p.y <= kBoardRows) << cell;
  }
  EXPECT_EQ(number, kBoardCells);
}

}  // namespace
}  // namespace tavi
