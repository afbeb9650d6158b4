// Where the 19 x 11 board lies: cell addressing, the sample rectangle of a
// cell in the captured window image, and the client point where it is clicked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavi {

inline constexpr int32_t kBoardColumns = 19;
inline constexpr int32_t kBoardRows = 11;
inline constexpr int32_t kBoardCells = kBoardColumns * kBoardRows;
inline constexpr int32_t kCellSampleWidth = 26;
inline constexpr int32_t kCellSampleHeight = 30;

// A board position: column 1 to 19, row 1 to 11.
struct BoardPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

struct PixelPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A cell of the board by its number, the one numbering of cells the core
// has: 1-based, row by row: (1, 1) is 1, (19, 1) is 19, (1, 2) is 20,
// (19, 11) is kBoardCells. It reads as that number where a number is wanted
// (a grid's 1-based index, a key), but a number becomes a cell only when
// written so: a 0-based position can never pass for one. The bit masks'
// 0-based rows and bits are met only in path_floods.h. A number outside 1 to
// kBoardCells is no cell of the board; the grid's checked accesses raise
// their errors for it.
class CellIndex {
 public:
  constexpr CellIndex() = default;
  constexpr explicit CellIndex(int32_t number) : number_(number) {}
  // The cell in `column` of `row`, computed as the system computes it.
  constexpr explicit CellIndex(int32_t column, int32_t row)
      : number_(static_cast<int32_t>((row - 1.0) * 19.0 + column)) {}
  constexpr explicit CellIndex(const BoardPoint& p) : CellIndex(p.x, p.y) {}

  constexpr operator int32_t() const { return number_; }
  friend constexpr bool operator==(CellIndex, CellIndex) = default;
  friend constexpr auto operator<=>(CellIndex, CellIndex) = default;

 private:
  int32_t number_ = 0;
};

// No cell: what a search answers when it finds none.
inline constexpr CellIndex kNoCell{};

// The column and row of a cell of the board.
constexpr BoardPoint PointOfCell(CellIndex cell) {
  return {(cell - 1) % kBoardColumns + 1, (cell - 1) / kBoardColumns + 1};
}

// Every cell of the board in CellIndex order, for the loops over all of it.
inline constexpr std::array<CellIndex, kBoardCells> kEveryCell = [] {
  std::array<CellIndex, kBoardCells> cells{};
  for (int32_t k = 1; k <= kBoardCells; ++k) cells[static_cast<size_t>(k - 1)] = CellIndex{k};
  return cells;
}();

// One value for each cell of the board, looked up by its CellIndex; the slot
// of kNoCell is spare. Iterated, it gives the cells' values in CellIndex
// order.
template <typename T>
class ByCell {
 public:
  constexpr T& operator[](CellIndex cell) { return slots_[static_cast<size_t>(int32_t{cell})]; }
  constexpr const T& operator[](CellIndex cell) const { return slots_[static_cast<size_t>(int32_t{cell})]; }
  constexpr void Fill(const T& value) { slots_.fill(value); }
  constexpr auto begin() { return slots_.begin() + 1; }
  constexpr auto end() { return slots_.end(); }
  constexpr auto begin() const { return slots_.begin() + 1; }
  constexpr auto end() const { return slots_.end(); }
  friend constexpr bool operator==(const ByCell&, const ByCell&) = default;

 private:
  std::array<T, kBoardCells + 1> slots_{};
};

// Top-left corner of the 26 x 30 sample rectangle, in the pixels of the
// window's outer rectangle.
constexpr PixelPoint CellSampleOrigin(int32_t column, int32_t row) {
  return {static_cast<int32_t>(14.0 + 31.0 * (column - 1)), static_cast<int32_t>(185.0 + 35.0 * (row - 1))};
}

// Every sample rectangle lies in the top-left kBoardImageWidth x
// kBoardImageHeight pixels of the window image: a snapshot of that corner
// gives the same cell images as one of the whole window.
inline constexpr int32_t kBoardImageWidth = CellSampleOrigin(kBoardColumns, kBoardRows).x + kCellSampleWidth;
inline constexpr int32_t kBoardImageHeight = CellSampleOrigin(kBoardColumns, kBoardRows).y + kCellSampleHeight;
static_assert(kBoardImageWidth == 598 && kBoardImageHeight == 565);

// The client point a click on the cell goes to. Its rows are 34 pixels
// apart, not the 35 of the samples: the two rules are independent and
// neither is derived from the other.
constexpr PixelPoint CellClickPoint(int32_t column, int32_t row) {
  return {static_cast<int32_t>(31.0 * column + 13.0 - 15.0), static_cast<int32_t>(34.0 * row + 180.0 - 17.0)};
}

}  // namespace tavi
