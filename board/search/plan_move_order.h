// The move order: which linkable pairs the plan search tries first.
#pragma once

#include <span>
#include <vector>

#include "board/search/plan_board.h"
#include "board/search/plan_relaxed_check.h"

namespace tavi {

// The orders the search's runs take turns with (see plan_search.cpp).
enum class MoveOrder {
  kScan,           // scan order of the first tile, then of its partner: the clear loop's own
  kHardFirst,      // the tiles the last relaxed check granted late first, then those that free many
  kLargestClass,   // the classes with the most tiles left first
  kSmallestClass,  // the classes with the fewest tiles left first
};

// Every pair of tiles of one class on the board that link now, in `order`;
// kHardFirst reads the grants of the last basis (`lastGrants`).
std::vector<Move> LinkablePairs(const PlanBoard& board, MoveOrder order,
                                std::span<const RelaxedCheck::Grant> lastGrants);

}  // namespace tavi
