// The board grid: 19 x 11 cells, each a tile class (0 for none), addressed by
// a checked 1-based CellIndex.
#pragma once

#include <cstdint>

#include "board/reading/board_geometry.h"
#include "host/values.h"

namespace tavi {

struct BoardCell {
  int32_t tileClass = 0;  // 0: no tile
  // A tile whose image cannot be a tile's picture (one colour, or equal
  // along a whole axis), or any cell of a capture whose cells all look
  // alike: something covers the cell, or no board is shown. It blocks paths
  // like any tile but is never paired or clicked.
  bool neverPaired = false;
  // The cell's image (a 26 x 30 BMP file) is the classification's, which
  // makes each distinct image once (board/reading/board_classifier.h).
};

// First dimension 19 (a row), second 11 (the rows). An index outside 1 to
// 209 raises runtime error 4 or 1 before the cell is touched.
using BoardCells = ValueArray<BoardCell>;

inline BoardCells NewBoardCells() { return BoardCells({kBoardColumns, kBoardRows}); }

inline BoardCell& CellAt(BoardCells& grid, const BoardPoint& p) { return grid.At(CellIndex(p.x, p.y)); }
inline const BoardCell& CellAt(const BoardCells& grid, const BoardPoint& p) { return grid.At(CellIndex(p.x, p.y)); }

}  // namespace tavi
