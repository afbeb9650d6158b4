// Pair selection on row bit masks: horizontal moves are occluded fills along
// a row, vertical moves carry a row mask up or down through the empty cells.
#include "board/fast_pair_search.h"

#include <bit>

namespace tavi {
namespace {

constexpr uint32_t kRowBits = (1u << kBoardColumns) - 1;

// `seeds` and every empty cell reachable from them towards higher columns.
uint32_t FillUp(uint32_t seeds, uint32_t empty) {
  uint32_t g = seeds, p = empty;
  g |= p & (g << 1);
  p &= p << 1;
  g |= p & (g << 2);
  p &= p << 2;
  g |= p & (g << 4);
  p &= p << 4;
  g |= p & (g << 8);
  p &= p << 8;
  g |= p & (g << 16);
  return g;
}

uint32_t FillDown(uint32_t seeds, uint32_t empty) {
  uint32_t g = seeds, p = empty;
  g |= p & (g >> 1);
  p &= p >> 1;
  g |= p & (g >> 2);
  p &= p >> 2;
  g |= p & (g >> 4);
  p &= p >> 4;
  g |= p & (g >> 8);
  p &= p >> 8;
  g |= p & (g >> 16);
  return g;
}

// Horizontal moves from the seeds of one row: the empty cells passed
// (returned) and the tiles where the moves stop (added to `stops`).
uint32_t MoveAlongRow(uint32_t seeds, uint32_t empty, uint32_t& stops) {
  if (seeds == 0) return 0;
  const uint32_t g = FillUp(seeds, empty) | FillDown(seeds, empty);
  stops |= ((g << 1) | (g >> 1)) & ~empty & kRowBits;
  return g & empty;
}

using Rows = std::array<uint32_t, kBoardRows>;

// Vertical moves from the seeds of every row, down and up.
void MoveAlongColumns(const Rows& seeds, const Rows& empty, Rows& passed, Rows& stops) {
  uint32_t carry = 0;
  for (int32_t r = 0; r < kBoardRows; ++r) {
    stops[r] |= carry & ~empty[r];
    carry = (carry & empty[r]) | seeds[r];
    passed[r] |= carry & empty[r];
  }
  carry = 0;
  for (int32_t r = kBoardRows - 1; r >= 0; --r) {
    stops[r] |= carry & ~empty[r];
    carry = (carry & empty[r]) | seeds[r];
    passed[r] |= carry & empty[r];
  }
}

}  // namespace

void FastPairSearch::ReachableTiles(const BoardPoint& first, RowMasks& reached) const {
  reached.fill(0);
  const int32_t r0 = first.y - 1;
  const uint32_t bit = 1u << (first.x - 1);

  // No segment can start without an empty neighbour: then only the
  // neighbours themselves are reached.
  const bool open = (first.x > 1 && (empty_[r0] & (bit >> 1))) ||
                    (first.x < kBoardColumns && (empty_[r0] & (bit << 1))) ||
                    (r0 > 0 && (empty_[r0 - 1] & bit)) || (r0 + 1 < kBoardRows && (empty_[r0 + 1] & bit));
  if (!open) {
    if (first.x > 1) reached[r0] |= bit >> 1;
    if (first.x < kBoardColumns) reached[r0] |= bit << 1;
    if (r0 > 0) reached[r0 - 1] |= bit;
    if (r0 + 1 < kBoardRows) reached[r0 + 1] |= bit;
    return;
  }

  // First segment horizontal (h) or vertical (v), then alternating.
  RowMasks h{}, v{}, hv{}, vh{};
  h[r0] = MoveAlongRow(bit, empty_[r0], reached[r0]);
  RowMasks start{};
  start[r0] = bit;
  MoveAlongColumns(start, empty_, v, reached);
  MoveAlongColumns(h, empty_, hv, reached);
  for (int32_t r = 0; r < kBoardRows; ++r) vh[r] = MoveAlongRow(v[r], empty_[r], reached[r]);
  for (int32_t r = 0; r < kBoardRows; ++r) MoveAlongRow(hv[r], empty_[r], reached[r]);
  RowMasks unused{};
  MoveAlongColumns(vh, empty_, unused, reached);
}

std::optional<TilePair> FastPairSearch::SelectPair(const BoardCells& grid) {
  // Any other shape is left to the plain search, which takes its bounds from
  // the grid itself.
  if (grid.DimensionCount() != 2 || grid.DimensionSize(1) != kBoardColumns || grid.DimensionSize(2) != kBoardRows) {
    return tavi::SelectPair(grid);
  }
  // A tile that is never paired blocks like any tile and has class 0 here,
  // which no first tile looks for.
  empty_.fill(0);
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const BoardCell& cell = grid.At(k);
    classes_[k - 1] = cell.neverPaired ? 0 : cell.tileClass;
    if (cell.tileClass == 0) empty_[(k - 1) / kBoardColumns] |= 1u << ((k - 1) % kBoardColumns);
  }

  // Which tiles have a tile of their class later on: only those can be a
  // pair's first tile. Open addressing over the classes seen so far.
  constexpr uint32_t kSlots = 512;
  std::array<int32_t, kSlots> seen{};
  for (int32_t i = kBoardCells - 1; i >= 0; --i) {
    const int32_t c = classes_[i];
    hasLaterSame_[i] = false;
    if (c == 0) continue;
    uint32_t slot = (static_cast<uint32_t>(c) * 2654435761u) >> 23;
    while (seen[slot] != 0 && seen[slot] != c) slot = (slot + 1) % kSlots;
    hasLaterSame_[i] = seen[slot] == c;
    seen[slot] = c;
  }

  RowMasks reached;
  for (int32_t i = 0; i < kBoardCells; ++i) {
    if (!hasLaterSame_[i]) continue;
    const BoardPoint first{i % kBoardColumns + 1, i / kBoardColumns + 1};
    ReachableTiles(first, reached);
    // The earliest reached tile of the same class after the first tile.
    for (int32_t r = first.y - 1; r < kBoardRows; ++r) {
      uint32_t mask = reached[r] & ~empty_[r];
      if (r == first.y - 1) mask &= ~((2u << (first.x - 1)) - 1);
      while (mask != 0) {
        const int32_t column = std::countr_zero(mask);
        mask &= mask - 1;
        if (classes_[r * kBoardColumns + column] == classes_[i]) return TilePair{first, {column + 1, r + 1}};
      }
    }
  }
  return std::nullopt;
}

}  // namespace tavi
