// Paths of at most two turns on row bit masks, for every search that asks
// "which cells can this tile reach": horizontal moves are occluded fills
// along a row, vertical moves carry a row mask up or down through the empty
// cells. Bit x - 1 of row y - 1 stands for the cell (x, y): the masks count
// from 0, the cells from 1, and BitOf and CellOfBit are where one turns into
// the other.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "board/reading/board_geometry.h"

namespace tavi {

using RowMasks = std::array<uint32_t, kBoardRows>;

inline constexpr uint32_t kRowBits = (1u << kBoardColumns) - 1;

// Single cells on masks. Where a cell lies in the masks, its row and its
// bit, is looked up, for the searches test cells all the time; kNoCell has
// no bit, so that it is in no mask and putting it changes none.
struct CellBit {
  uint32_t row;
  uint32_t bit;
};
inline constexpr ByCell<CellBit> kCellBits = [] {
  ByCell<CellBit> bits{};
  for (const CellIndex cell : kEveryCell) {
    const int32_t position = cell - 1;
    bits[cell] = {static_cast<uint32_t>(position / kBoardColumns), 1u << (position % kBoardColumns)};
  }
  return bits;
}();
inline const CellBit& BitOf(CellIndex cell) { return kCellBits[cell]; }
// The cell of bit `bit` (0 for column 1) of row mask `row` (0 for row 1).
inline CellIndex CellOfBit(size_t row, int32_t bit) {
  return CellIndex{static_cast<int32_t>(row) * kBoardColumns + bit + 1};
}
inline bool HasCell(const RowMasks& m, CellIndex cell) {
  const CellBit& c = BitOf(cell);
  return (m[c.row] & c.bit) != 0;
}
inline void PutCell(RowMasks& m, CellIndex cell) {
  const CellBit& c = BitOf(cell);
  m[c.row] |= c.bit;
}
inline void DropCell(RowMasks& m, CellIndex cell) {
  const CellBit& c = BitOf(cell);
  m[c.row] &= ~c.bit;
}
inline bool AnyCell(const RowMasks& m) {
  uint32_t any = 0;
  for (uint32_t row : m) any |= row;
  return any != 0;
}
inline RowMasks EmptyOf(const RowMasks& occupied) {
  RowMasks empty;
  for (size_t r = 0; r < empty.size(); ++r) empty[r] = ~occupied[r] & kRowBits;
  return empty;
}

// `seeds` and every empty cell reachable from them towards higher columns.
constexpr uint32_t FillUp(uint32_t seeds, uint32_t empty) {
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

constexpr uint32_t FillDown(uint32_t seeds, uint32_t empty) {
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
constexpr uint32_t MoveAlongRow(uint32_t seeds, uint32_t empty, uint32_t& stops) {
  if (seeds == 0) return 0;
  const uint32_t g = FillUp(seeds, empty) | FillDown(seeds, empty);
  stops |= ((g << 1) | (g >> 1)) & ~empty & kRowBits;
  return g & empty;
}

// The same from a single seed: the run of empty cells on either side of it
// found with one carry and one highest-bit step instead of two fills.
constexpr uint32_t MoveAlongRowFromOne(uint32_t seed, uint32_t empty, uint32_t& stops) {
  const uint32_t x = empty | seed;
  const uint32_t up = ((x + seed) ^ x) & x;  // the seed and the empty cells above it
  const uint32_t below = seed - 1;
  const uint32_t blocked = ~empty & below;  // the nearest of these ends the run below
  const uint32_t down = blocked == 0 ? below : below & ~((std::bit_floor(blocked) << 1) - 1);
  const uint32_t g = up | down;
  stops |= ((g << 1) | (g >> 1)) & ~empty & kRowBits;
  return g & empty;
}

// Vertical moves from the seeds of every row, down and up. Only the rows
// from the first seed on (down) or the last seed back (up) can move at all,
// and a pass ends once it carries nothing and no seed is left.
// With the rows of the first and the last seed known.
constexpr void MoveAlongColumnsIn(const RowMasks& seeds, const RowMasks& empty, RowMasks& passed, RowMasks& stops,
                                  int32_t top, int32_t bottom) {
  uint32_t carry = 0;
  for (int32_t r = top; r < kBoardRows && (carry != 0 || r <= bottom); ++r) {
    stops[r] |= carry & ~empty[r];
    carry = (carry & empty[r]) | seeds[r];
    passed[r] |= carry & empty[r];
  }
  carry = 0;
  for (int32_t r = bottom; r >= 0 && (carry != 0 || r >= top); --r) {
    stops[r] |= carry & ~empty[r];
    carry = (carry & empty[r]) | seeds[r];
    passed[r] |= carry & empty[r];
  }
}
constexpr void MoveAlongColumns(const RowMasks& seeds, const RowMasks& empty, RowMasks& passed, RowMasks& stops) {
  int32_t top = 0, bottom = kBoardRows - 1;
  while (top <= bottom && seeds[top] == 0) ++top;
  while (bottom >= top && seeds[bottom] == 0) --bottom;
  if (top <= bottom) MoveAlongColumnsIn(seeds, empty, passed, stops, top, bottom);
}

// Every path of at most two turns from the tile at `first` through the empty
// cells `empty`: the tiles where a segment stops (`tiles`, exactly the cells
// the path tests join to `first`) and, when `cells` is given, the empty
// cells the paths pass (a path may end on any of them).
inline void FloodFrom(const BoardPoint& first, const RowMasks& empty, RowMasks& tiles, RowMasks* cells = nullptr) {
  tiles.fill(0);
  const int32_t r0 = first.y - 1;
  const uint32_t bit = 1u << (first.x - 1);
  // Walled in on all four sides: no segment can start, and the neighbours
  // are all it reaches. Common on a full board, so worth the test.
  const uint32_t sides = ((bit << 1) | (bit >> 1)) & kRowBits;
  if ((empty[r0] & sides) == 0 && (r0 == 0 || (empty[r0 - 1] & bit) == 0) &&
      (r0 + 1 == kBoardRows || (empty[r0 + 1] & bit) == 0)) {
    tiles[r0] = sides;
    if (r0 > 0) tiles[r0 - 1] = bit;
    if (r0 + 1 < kBoardRows) tiles[r0 + 1] = bit;
    if (cells) cells->fill(0);
    return;
  }
  // First segment horizontal (h) or vertical (v), then alternating.
  RowMasks h{}, v{}, hv{}, vh{}, last{};
  h[r0] = MoveAlongRowFromOne(bit, empty[r0], tiles[r0]);
  // The start's own column, up and down to the first tile: rows vTop to
  // vBottom, each with one bit to move along its row from.
  int32_t vTop = r0, vBottom = r0;
  while (vTop > 0 && (empty[vTop - 1] & bit) != 0) v[--vTop] = bit;
  if (vTop > 0) tiles[vTop - 1] |= bit;
  while (vBottom + 1 < kBoardRows && (empty[vBottom + 1] & bit) != 0) v[++vBottom] = bit;
  if (vBottom + 1 < kBoardRows) tiles[vBottom + 1] |= bit;
  MoveAlongColumnsIn(h, empty, hv, tiles, r0, r0);
  for (int32_t r = vTop; r <= vBottom; ++r) {
    if (v[r] != 0) vh[r] = MoveAlongRowFromOne(v[r], empty[r], tiles[r]);
  }
  for (int32_t r = 0; r < kBoardRows; ++r) last[r] = MoveAlongRow(hv[r], empty[r], tiles[r]);
  MoveAlongColumnsIn(vh, empty, last, tiles, vTop, vBottom);
  if (cells) {
    for (int32_t r = 0; r < kBoardRows; ++r) (*cells)[r] = h[r] | v[r] | hv[r] | vh[r] | last[r];
  }
}

// The cells of one path of at most two turns from the tile at cell a to the
// cell b through the empty cells `empty`, its ends left out; false when
// there is none. Where floods say whether a path exists, this names one (the
// plan search records the cells it crosses).
bool OnePath(CellIndex a, CellIndex b, const RowMasks& empty, RowMasks& path);

}  // namespace tavi
