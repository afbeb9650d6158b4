// The order a clear takes the pairs of the classified grid in: the first
// linkable pair in scan order each time, or in plan mode a searched order
// where the scan order would leave tiles; and taking a pair, which empties
// both its cells.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "board/reading/board_cells.h"
#include "board/search/pair_search.h"
#include "board/search/plan_search.h"

namespace tavi {

// The positions a capture in plan mode may search before it gives up and
// leaves the board to the scan order. The search runs inside the Home
// press, so the budget bounds how long Home keeps the tool from answering:
// a position costs about 16 us natively, on average over the boards of
// bench/plan_bench.cpp that the scan order leaves, and more in the 32-bit
// build, so 3,000 of them take about 50 ms natively and stay well under
// 200 ms on an ordinary PC. The benchmark shows the budget decides all of
// those boards but one, and clears every one that a plan clears.
inline constexpr int64_t kHomePlanNodes = 3'000;

class ClearOrder {
 public:
  // Pairs are selected by `search`, which outlives the order (the board
  // engine's, shared with its other users).
  explicit ClearOrder(PairSearch& search) : search_(search) {}
  ClearOrder(const ClearOrder&) = delete;
  ClearOrder& operator=(const ClearOrder&) = delete;

  // The board the clear empties: the classified grid, copied in at each
  // capture. Writing classes by hand is followed by ChooseClearOrder.
  BoardCells& Grid() { return grid_; }
  const BoardCells& Grid() const { return grid_; }

  // Plan mode (off at start). Switching it on takes effect at the next
  // capture; switching it off drops a plan being followed, so the scan order
  // takes over at the next pair.
  void SetPlanMode(bool on, int64_t nodeBudget = kHomePlanNodes);
  bool PlanMode() const { return planMode_; }
  // In plan mode, decides how the coming pairs are chosen: the scan order
  // when it clears every pairable tile of the grid as it stands, else the
  // plan searched from it when that clears the board, else the scan order
  // all the same. Run it after each capture, and after writing classes by
  // hand. Out of plan mode it only drops any plan.
  void ChooseClearOrder();
  // The search made by the last ChooseClearOrder; nothing when the scan
  // order cleared the board or plan mode was off.
  const std::optional<Plan>& LastPlanSearch() const { return lastPlanSearch_; }
  // Whether the pairs follow a plan now.
  bool FollowingPlan() const { return nextPlanned_ < planned_.size(); }
  // Drops any plan, as a fresh board state has none.
  void DropPlan();

  // The pair the next clear step takes, without taking it.
  std::optional<TilePair> NextPair();
  // Takes the pair NextPair gave: both cells emptied, the plan moved on.
  void Take(const TilePair& pair);
  // Whether `pair` is joined even with tiles back in the cells of
  // `stillThere` (pairs taken whose tiles the game may still hold): a pair
  // that needs none of those cells empty.
  bool JoinedWithout(const TilePair& pair, std::span<const BoardPoint> stillThere);

 private:
  bool ScanOrderClears();
  // The plan's next pair when it still holds its class in both cells and
  // links on the grid; otherwise the rest of the plan is dropped.
  std::optional<TilePair> NextPlannedPair();

  PairSearch& search_;
  BoardCells grid_;
  struct PlannedPair {
    TilePair pair;
    int32_t tileClass;  // both cells' class at the capture
  };
  bool planMode_ = false;
  int64_t planNodes_ = kHomePlanNodes;
  std::optional<Plan> lastPlanSearch_;
  std::vector<PlannedPair> planned_;
  size_t nextPlanned_ = 0;
};

}  // namespace tavi
