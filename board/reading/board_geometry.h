// Where the 19 x 11 board lies: cell addressing, the sample rectangle of a
// cell in the captured window image, and the client point where it is clicked.
#pragma once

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

// 1-based, row by row: (1, 1) is 1, (19, 1) is 19, (1, 2) is 20.
constexpr int32_t CellIndex(int32_t column, int32_t row) { return static_cast<int32_t>((row - 1.0) * 19.0 + column); }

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
