// One path of at most two turns between two cells, cell by cell: the floods
// of path_floods.h say which cells a tile reaches, this names the way.
#include "board/search/path_floods.h"

#include <algorithm>
#include <bit>

namespace tavi {
namespace {

// The bits strictly between columns (or rows) i and j.
uint32_t Between(int32_t i, int32_t j) {
  const int32_t lo = std::min(i, j), hi = std::max(i, j);
  return hi - lo < 2 ? 0u : ((1u << hi) - 1) & ~((2u << lo) - 1);
}

}  // namespace

// A path runs along a's row or column, turns into a middle segment, and
// turns again along b's row or column.
bool OnePath(CellIndex a, CellIndex b, const RowMasks& empty, RowMasks& path) {
  path.fill(0);
  // The cells' rows and columns as the masks count them, from 0.
  const BoardPoint pa = PointOfCell(a), pb = PointOfCell(b);
  const int32_t ya = pa.y - 1, xa = pa.x - 1, yb = pb.y - 1, xb = pb.x - 1;
  if (ya == yb) {  // straight along the row
    const uint32_t cells = Between(xa, xb);
    if ((empty[static_cast<size_t>(ya)] & cells) == cells) {
      path[static_cast<size_t>(ya)] = cells;
      return true;
    }
  }
  if (xa == xb) {  // straight along the column
    bool open = true;
    for (int32_t y = std::min(ya, yb) + 1; y < std::max(ya, yb) && open; ++y)
      open = HasCell(empty, CellOfBit(static_cast<size_t>(y), xa));
    if (open) {
      for (int32_t y = std::min(ya, yb) + 1; y < std::max(ya, yb); ++y) path[static_cast<size_t>(y)] |= 1u << xa;
      return true;
    }
  }
  // A middle segment down a column c: a's row from a to c and b's row from
  // c to b open, and column c open between the two rows.
  const uint32_t bitA = 1u << xa, bitB = 1u << xb;
  const uint32_t rowA = FillUp(bitA, empty[static_cast<size_t>(ya)]) | FillDown(bitA, empty[static_cast<size_t>(ya)]);
  const uint32_t rowB = FillUp(bitB, empty[static_cast<size_t>(yb)]) | FillDown(bitB, empty[static_cast<size_t>(yb)]);
  uint32_t columns = rowA & rowB;
  for (int32_t y = std::min(ya, yb) + 1; y < std::max(ya, yb); ++y) columns &= empty[static_cast<size_t>(y)];
  if (ya != yb && columns != 0) {
    const int32_t c = std::countr_zero(columns);
    path[static_cast<size_t>(ya)] |= (Between(xa, c) | (c != xa ? 1u << c : 0u));
    path[static_cast<size_t>(yb)] |= (Between(xb, c) | (c != xb ? 1u << c : 0u));
    for (int32_t y = std::min(ya, yb) + 1; y < std::max(ya, yb); ++y) path[static_cast<size_t>(y)] |= 1u << c;
    return true;
  }
  // A middle segment along a row r: a's column from a to r and b's column
  // from r to b open, and row r open between the two columns.
  if (xa != xb) {
    const uint32_t cells = Between(xa, xb);
    // The rows reached straight up and down a column from row y, y included.
    const auto columnRun = [&](int32_t y, uint32_t bit) {
      uint32_t rows = 1u << y;
      for (int32_t r = y - 1; r >= 0 && (empty[static_cast<size_t>(r)] & bit) != 0; --r) rows |= 1u << r;
      for (int32_t r = y + 1; r < kBoardRows && (empty[static_cast<size_t>(r)] & bit) != 0; ++r) rows |= 1u << r;
      return rows;
    };
    for (uint32_t rows = columnRun(ya, bitA) & columnRun(yb, bitB); rows != 0; rows &= rows - 1) {
      const int32_t r = std::countr_zero(rows);
      if ((empty[static_cast<size_t>(r)] & cells) != cells) continue;
      path[static_cast<size_t>(r)] |= cells | (r != ya ? bitA : 0u) | (r != yb ? bitB : 0u);
      for (int32_t y = std::min(ya, r) + 1; y < std::max(ya, r); ++y) path[static_cast<size_t>(y)] |= bitA;
      for (int32_t y = std::min(yb, r) + 1; y < std::max(yb, r); ++y) path[static_cast<size_t>(y)] |= bitB;
      return true;
    }
  }
  return false;
}

}  // namespace tavi
