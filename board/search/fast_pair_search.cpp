// Pair selection on row bit masks: one flood of paths from each first tile.
#include "board/search/fast_pair_search.h"

#include <bit>

#include "board/search/path_floods.h"

namespace tavi {

std::optional<TilePair> FastPairSearch::SelectPair(const BoardCells& grid) {
  // Any other shape is left to the plain search, which takes its bounds from
  // the grid itself.
  if (grid.DimensionCount() != 2 || grid.DimensionSize(1) != kBoardColumns || grid.DimensionSize(2) != kBoardRows) {
    return tavi::SelectPair(grid);
  }
  // A tile that is never paired blocks like any tile and has class 0 here,
  // which no first tile looks for.
  empty_.fill(0);
  for (int32_t number = 1; number <= kBoardCells; ++number) {
    const CellIndex k{number};
    const BoardCell& cell = grid.At(k);
    classes_[k] = cell.neverPaired ? 0 : cell.tileClass;
    if (cell.tileClass == 0) PutCell(empty_, k);
  }

  // Which tiles have a tile of their class later on: only those can be a
  // pair's first tile. Open addressing over the classes seen so far.
  constexpr uint32_t kSlots = 512;
  std::array<int32_t, kSlots> seen{};
  for (int32_t k = kBoardCells; k >= 1; --k) {
    const CellIndex cell{k};
    const int32_t c = classes_[cell];
    hasLaterSame_[cell] = false;
    if (c == 0) continue;
    uint32_t slot = (static_cast<uint32_t>(c) * 2654435761u) >> 23;
    while (seen[slot] != 0 && seen[slot] != c) slot = (slot + 1) % kSlots;
    hasLaterSame_[cell] = seen[slot] == c;
    seen[slot] = c;
  }

  RowMasks reached;
  // Counted, not over kEveryCell: on a full board this loop is most of a
  // tick, and over the array it measured a tenth slower.
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const CellIndex cell{k};
    if (!hasLaterSame_[cell]) continue;
    const BoardPoint first = PointOfCell(cell);
    // Every tile a path of at most two turns from the first tile stops on:
    // exactly the cells CanLink joins to it.
    FloodFrom(first, empty_, reached);
    // The earliest reached tile of the same class after the first tile.
    for (int32_t r = first.y - 1; r < kBoardRows; ++r) {
      uint32_t mask = reached[r] & ~empty_[r];
      if (r == first.y - 1) mask &= ~((2u << (first.x - 1)) - 1);
      while (mask != 0) {
        const int32_t column = std::countr_zero(mask);
        mask &= mask - 1;
        if (classes_[CellOfBit(static_cast<size_t>(r), column)] == classes_[cell]) {
          return TilePair{first, {column + 1, r + 1}};
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace tavi
