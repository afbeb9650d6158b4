// Which pair the clear loop takes next, in the plain form: every selection
// rescans the grid and walks each path cell by cell. FastPairSearch
// (board/search/fast_pair_search.h) gives the same answers with far less work; this
// form is the reference it is checked against.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/reading/board_cells.h"

namespace tavi {

struct TilePair {
  BoardPoint first;   // the earlier tile in scan order
  BoardPoint second;  // its partner
  friend bool operator==(const TilePair&, const TilePair&) = default;
};

// Appends, in scan order, every cell after `first` whose class is
// `tileClass` and that may be paired (not neverPaired); true when it
// appended any.
bool CollectSameClass(const BoardCells& grid, CellIndex first, int32_t tileClass, std::vector<BoardPoint>& candidates);

// Path tests between two tiles. Paths stay inside the grid and run only
// through empty cells; p and q themselves are not looked at except that the
// straight test needs q to be the first tile met.
bool CanLinkStraight(const BoardCells& grid, const BoardPoint& p, const BoardPoint& q);
bool CanLinkOneCorner(const BoardCells& grid, const BoardPoint& p, const BoardPoint& q);
bool CanLinkTwoCorners(const BoardCells& grid, const BoardPoint& p, const BoardPoint& q);
bool CanLink(const BoardCells& grid, const BoardPoint& p, const BoardPoint& q);

// Marks in `onPath` (by CellIndex, kBoardCells + 1 long) every cell of the
// grid on any path of at most two turns that joins the pair on `grid`, the
// ring outside the grid allowed as games allow it, the pair's own cells
// included, of the paths with the fewest turns: where a game may draw the
// line of the pair it removes.
void MarkPathCells(const BoardCells& grid, const TilePair& pair, std::vector<bool>& onPath);

// The first tile in scan order that has any linkable partner of its class,
// with the earliest such partner; nothing when no pair exists. A
// neverPaired tile is neither; it only blocks paths.
std::optional<TilePair> SelectPair(const BoardCells& grid);

// A pair selection with SelectPair's answers, as the board engine hands one
// to whoever needs it (the clear order, the check that a capture leaves a
// pair): FastPairSearch in the tool, the plain form above as the tests'
// reference.
class PairSearch {
 public:
  virtual ~PairSearch() = default;
  virtual std::optional<TilePair> SelectPair(const BoardCells& grid) = 0;
};

}  // namespace tavi
