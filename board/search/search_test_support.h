// Small boards for the tests of the pair and plan searches: grids drawn as
// text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "board/reading/board_cells.h"
#include "board/reading/reading_test_support.h"
#include "board/search/class_grid.h"
#include "board/search/pair_search.h"

namespace tavi::testing {

// Rows from the top, one character per column: '.' is an empty cell, any
// other character a tile whose class is the character's code. Missing rows
// and columns are empty.
inline BoardCells GridFromRows(std::initializer_list<std::string_view> rows) {
  BoardCells grid = NewBoardCells();
  int32_t y = 1;
  for (std::string_view row : rows) {
    for (int32_t x = 1; x <= static_cast<int32_t>(row.size()) && x <= kBoardColumns; ++x) {
      const char c = row[static_cast<size_t>(x - 1)];
      grid.At(CellIndex(x, y)).tileClass = c == '.' ? 0 : static_cast<unsigned char>(c);
    }
    ++y;
  }
  return grid;
}

// The same rows as the plan search takes them, with 'X' a blocking tile.
inline ClassGrid ClassesFromRows(std::initializer_list<std::string_view> rows) {
  ClassGrid classes{};
  int32_t y = 1;
  for (std::string_view row : rows) {
    for (int32_t x = 1; x <= static_cast<int32_t>(row.size()) && x <= kBoardColumns; ++x) {
      const char c = row[static_cast<size_t>(x - 1)];
      classes[CellIndex(x, y)] = c == '.' ? 0 : c == 'X' ? kBlockingTile : static_cast<unsigned char>(c);
    }
    ++y;
  }
  return classes;
}

inline void CopyClasses(const BoardCells& from, BoardCells& to) {
  for (int32_t k = 1; k <= from.ElementCount(); ++k) to.At(k).tileClass = from.At(k).tileClass;
}

// The plain pair selection as a PairSearch: the reference the fast search
// must equal.
struct LiteralPairSearch final : PairSearch {
  std::optional<TilePair> SelectPair(const BoardCells& grid) override { return tavi::SelectPair(grid); }
};

}  // namespace tavi::testing
