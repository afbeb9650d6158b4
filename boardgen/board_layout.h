// A board as the simulator and the test tools hold it: the tile kind of every
// cell, its text form, and an independent path check used to judge play.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/reading/board_geometry.h"

namespace tavi::boardgen {

// Tile kinds run from 1 to kMaxKinds; 0 is an empty cell.
inline constexpr int32_t kMaxKinds = 104;
inline constexpr int32_t kMaxPairs = kBoardCells / 2;  // 104

// The kind of every cell in CellIndex order: kinds[CellIndex(c, r) - 1].
struct BoardLayout {
  std::array<int32_t, kBoardCells> kinds{};

  int32_t At(int32_t column, int32_t row) const { return kinds[static_cast<size_t>(CellIndex(column, row) - 1)]; }
  int32_t& At(int32_t column, int32_t row) { return kinds[static_cast<size_t>(CellIndex(column, row) - 1)]; }
  int32_t At(BoardPoint p) const { return At(p.x, p.y); }
  int32_t& At(BoardPoint p) { return At(p.x, p.y); }
  int32_t TileCount() const;
  bool IsEmpty() const { return TileCount() == 0; }

  friend bool operator==(const BoardLayout&, const BoardLayout&) = default;
};

// A board holding just the given tiles: {{column, row}, kind} each.
inline BoardLayout LayoutWithTiles(std::initializer_list<std::pair<BoardPoint, int32_t>> tiles) {
  BoardLayout layout;
  for (const auto& [at, kind] : tiles) layout.At(at) = kind;
  return layout;
}

// The board position of a 1-based CellIndex.
constexpr BoardPoint CellPoint(int32_t cellIndex) {
  return {(cellIndex - 1) % kBoardColumns + 1, (cellIndex - 1) / kBoardColumns + 1};
}

struct CellPair {
  BoardPoint first;
  BoardPoint second;
  friend bool operator==(const CellPair&, const CellPair&) = default;
};

// The text form: 11 lines of 19 whitespace-separated numbers, 0 for an empty
// cell and 1 to kMaxKinds for a kind. CR LF line ends and blank lines after
// the last row are accepted. On failure returns nothing and sets `error` to a
// one-line reason naming the line (and number) at fault.
std::optional<BoardLayout> ParseBoardText(std::string_view text, std::string& error);
std::string FormatBoardText(const BoardLayout& layout);

// Whether the tiles at a and b (two different cells, both holding a tile) are
// joined by a path of horizontal and vertical segments with at most two turns
// whose cells other than a and b are all empty. With `ringAllowed` the path
// may also run through the ring of cells just outside the board, as the game
// allows; without it the path stays inside the 19 x 11 grid, as the tool
// assumes. Kinds are not compared.
bool PathJoins(const BoardLayout& layout, BoardPoint a, BoardPoint b, bool ringAllowed);

// The path PathJoins finds, as its corner points from a to b: a, the turns
// (none, one or two; ring cells have column 0 or 20, row 0 or 12) and b, no
// point repeated and none lying straight between its neighbours. Of the
// joining paths it is one crossing the fewest cells, as a game draws the
// line it joined a pair by; nothing when none joins them.
std::optional<std::vector<BoardPoint>> PathCorners(const BoardLayout& layout, BoardPoint a, BoardPoint b,
                                                   bool ringAllowed);

// The pair the tool would clear next: the first tile in scan order that has a
// partner of its kind joined inside the grid, with its earliest such partner.
std::optional<CellPair> FirstPairInScanOrder(const BoardLayout& layout);

// Clears `layout` pair by pair in that order until no pair is left; returns
// the pairs in order. What remains in `layout` is the dead end (or nothing).
std::vector<CellPair> ClearInScanOrder(BoardLayout& layout);

// The CellIndex of the cell whose box (the 31 x 35 pixels from its sample
// origin) holds the client point, or 0 outside every box.
int32_t CellAtClientPoint(int32_t x, int32_t y);

inline constexpr int32_t kCellBoxWidth = 31;
inline constexpr int32_t kCellBoxHeight = 35;

}  // namespace tavi::boardgen
