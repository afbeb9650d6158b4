// Whether any order of pairs clears a whole board, under the clear loop's
// path rule (at most two turns, through empty cells inside the grid), and
// one such order when it does.
//
// The words of the search, used in its code for these things and no others:
// - position: the set of tiles still on the board, whatever order led there.
// - move: taking one pair of tiles of one class that link, each the other's
//   partner; a node is one position searched (or one check counted as one).
// - dead: a position from which no order clears the board; the memo keeps
//   the dead positions, so none is searched twice.
// - run: one depth-first search from the start within a node limit, in one
//   move order; the budget is the nodes of all runs together. The dive is a
//   short first run without the relaxed check.
// - forced pairs: pairs taken at once without branching, because the
//   linkable pairs of their class pair off all of its tiles left.
// - sleeping pair: a move whose branch failed; the sibling branches after it
//   never take it while both its tiles stay (the sleep set of a position).
//   Forbidden partners: the other tile of each sleeping pair of a tile, which
//   the checks never pair it with.
// - relaxed check: grants, round after round, every tile that links to a
//   partner on a board where all tiles granted so far are gone already;
//   granted: the tile could leave; stuck: a tile never granted, which makes
//   the position dead.
// - basis: the last position on the search's path whose relaxed check
//   passed, with how it granted each tile (partner and crossed tiles); a
//   grant holds below it while its partner stays and its path is open, and a
//   grant that does not hold may be mended by another path.
// - small class: a class of four to six tiles left, checked once for every
//   way to pair it off (the relaxed check alone lets one tile be the partner
//   of several).
// - move order: which moves a run tries first (scan, hard-first, largest
//   class, smallest class).
//
// The pieces, each calling only those below it:
//   plan_search.cpp         the driver: runs, the search, the sleep set, the
//    |                      memo, the budget; SearchPlan, PlanLinks
//    +- plan_move_order     which moves first (reads the last basis)
//    +- plan_small_classes  the small-class check --> plan_relaxed_check
//    +- plan_forced_pairs   takes the forced pairs
//    +- plan_relaxed_check  stuck, or a new basis; the bases' stack
//    +- plan_board          the board searched: take, untake, undo, what
//        |                  links to a tile; the forbidden partners
//        +- path_floods     floods, the one path between two cells, cell masks
//        +- class_grid      the board as classes (ClassGrid)
#pragma once

#include <cstdint>
#include <vector>

#include "board/search/class_grid.h"
#include "board/search/pair_search.h"

namespace tavi {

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

// The path test the search uses: the tiles at p and q, two different cells,
// are joined on the board `classes`; the same answer as the engine's CanLink
// for any two tiles. An empty cell is no tile to pair: false when p or q is
// empty or p is q, where CanLink, which looks at neither end, may walk a path
// from an empty p or to an empty q. Points are addressed by CellIndex as the engine's grid
// addresses them: one whose index lies outside 1 to 209 raises runtime error
// 4 or 1, as BoardCells::At does, before any cell is read.
bool PlanLinks(const ClassGrid& classes, BoardPoint p, BoardPoint q);

}  // namespace tavi
