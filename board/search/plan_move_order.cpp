// The move order. The hard tiles first: taken first, they either lead the
// way or fail at once, and then sleep in their siblings' branches, where the
// relaxed check soon finds what they left stuck.
#include "board/search/plan_move_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tavi {
namespace {

// The hard-first key weighs each tile on the board that links to one of the
// move's tiles (a move that opens paths for many) against the rank of the
// move's tiles in the last basis's grants (tiles hard to get out): more of
// the first favours the moves that open the board, more of the second those
// that end a failing branch soonest.
constexpr int32_t kFreedPathWeight = 3;
constexpr int32_t kLateGrantWeight = 2;

}  // namespace

std::vector<Move> LinkablePairs(const PlanBoard& board, MoveOrder order,
                                std::span<const RelaxedCheck::Grant> lastGrants) {
  std::vector<Move> pairs;
  for (const CellIndex a : board.Tiles()) {
    if (!board.Holds(a)) continue;
    for (const CellIndex b : board.ClassmatesOf(a)) {
      if (b > a && board.Holds(b) && board.LinksTo(a, b)) pairs.push_back({a, b});
    }
  }
  // The scan order, which every other order breaks its ties by, so that a
  // plan reads like the clear loop's order where it can.
  std::sort(pairs.begin(), pairs.end());
  if (order == MoveOrder::kScan) return pairs;
  ByCell<int32_t> late{};
  if (order == MoveOrder::kHardFirst) {
    int32_t rank = 0;
    for (const RelaxedCheck::Grant& grant : lastGrants) late[grant.Tile()] = ++rank;
  }
  std::vector<std::pair<int32_t, Move>> keyed;
  for (const Move& m : pairs) {
    int32_t key = 0;
    if (order == MoveOrder::kHardFirst) {
      for (const CellIndex t : board.Tiles()) {
        key -= board.Holds(t) && (board.LinksTo(t, m.first) || board.LinksTo(t, m.second)) ? kFreedPathWeight : 0;
      }
      key -= kLateGrantWeight * (late[m.first] + late[m.second]);
    } else {
      for (const CellIndex t : board.ClassmatesOf(m.first)) key += board.Holds(t) ? 1 : 0;
      if (order == MoveOrder::kLargestClass) key = -key;
    }
    keyed.push_back({key, m});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = keyed[i].second;
  return pairs;
}

}  // namespace tavi
