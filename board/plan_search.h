// Whether any order of pairs clears a whole board, under the clear loop's
// path rule (at most two turns, through empty cells inside the grid), and
// one such order when it does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/pair_search.h"

namespace tavi {

// Tile classes in CellIndex order (classes[k - 1] is cell k), 0 for empty,
// kBlockingTile for a tile that blocks paths but is never paired.
using ClassGrid = std::array<int32_t, kBoardCells>;
inline constexpr int32_t kBlockingTile = -1;

// The plan search's view of the engine's grid: its classes, with the cells
// the pair search never pairs as kBlockingTile.
ClassGrid PlanClasses(const BoardCells& grid);

// The inspector's default: a third of a second or so natively at most;
// every board of the benchmark's set is decided within it
// (bench/plan_bench.cpp). Home uses a smaller one (kHomePlanNodes).
inline constexpr int64_t kDefaultPlanNodes = 20'000;

struct Plan {
  enum class Outcome { kClears, kNone, kUndecided };
  Outcome outcome = Outcome::kNone;
  std::vector<TilePair> pairs;  // with kClears: every pairable tile, in clearing order
  int64_t nodes = 0;            // positions searched
};

// Exact: kNone only when no order clears every pairable tile off the board
// (blocking tiles stay); kUndecided when more than `nodeBudget` positions
// would have to be searched.
Plan SearchPlan(const ClassGrid& classes, int64_t nodeBudget = kDefaultPlanNodes);

// The search starts with a short dive without its costlier checks, which
// settles most boards before those checks ever run; tests turn it off to
// put every board through them.
struct PlanSearchOptions {
  bool dive = true;
};
Plan SearchPlan(const ClassGrid& classes, int64_t nodeBudget, const PlanSearchOptions& options);

// The path test the search uses: tiles p and q (two different cells) are
// joined on the board `classes`. The same answer as the engine's CanLink.
bool PlanLinks(const ClassGrid& classes, BoardPoint p, BoardPoint q);

}  // namespace tavi
