// Scan order and plan mode: which pair comes next, and taking it.
#include "board/clear/clear_order.h"

namespace tavi {

std::optional<TilePair> ClearOrder::NextPair() {
  if (std::optional<TilePair> planned = NextPlannedPair()) return planned;
  return search_.SelectPair(grid_);
}

void ClearOrder::Take(const TilePair& pair) {
  // NextPair gave the plan's pair exactly when the plan is still followed.
  if (FollowingPlan()) ++nextPlanned_;
  CellAt(grid_, pair.first).tileClass = 0;
  CellAt(grid_, pair.second).tileClass = 0;
}

void ClearOrder::SetPlanMode(bool on, int64_t nodeBudget) {
  planMode_ = on;
  planNodes_ = nodeBudget;
  if (!on) DropPlan();
}

void ClearOrder::DropPlan() {
  planned_.clear();
  nextPlanned_ = 0;
  lastPlanSearch_.reset();
}

// Plays the scan order on a copy of the classes: cheap next to a search,
// and where it clears the board the tool keeps the order it always had.
bool ClearOrder::ScanOrderClears() {
  BoardCells copy = grid_;
  while (const std::optional<TilePair> pair = search_.SelectPair(copy)) {
    CellAt(copy, pair->first).tileClass = 0;
    CellAt(copy, pair->second).tileClass = 0;
  }
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    if (copy.At(k).tileClass != 0 && !copy.At(k).neverPaired) return false;
  }
  return true;
}

void ClearOrder::ChooseClearOrder() {
  DropPlan();
  if (!planMode_ || grid_.ElementCount() != kBoardCells || ScanOrderClears()) return;
  lastPlanSearch_ = SearchPlan(PlanClasses(grid_), planNodes_);
  if (lastPlanSearch_->outcome != Plan::Outcome::kClears) return;
  for (const TilePair& pair : lastPlanSearch_->pairs) planned_.push_back({pair, CellAt(grid_, pair.first).tileClass});
}

std::optional<TilePair> ClearOrder::NextPlannedPair() {
  if (!FollowingPlan()) return std::nullopt;
  const PlannedPair& next = planned_[nextPlanned_];
  const BoardCell& first = CellAt(grid_, next.pair.first);
  const BoardCell& second = CellAt(grid_, next.pair.second);
  const bool holds = next.tileClass != 0 && first.tileClass == next.tileClass && second.tileClass == next.tileClass &&
                     !first.neverPaired && !second.neverPaired;
  if (holds && CanLink(grid_, next.pair.first, next.pair.second)) return next.pair;
  // The grid is not the one the plan was made for: the scan order, which
  // looks at the grid afresh each step, takes over for the rest of the run.
  planned_.clear();
  nextPlanned_ = 0;
  return std::nullopt;
}

bool ClearOrder::JoinedWithout(const TilePair& pair, std::span<const BoardPoint> stillThere) {
  // Each cell blocks as any tile does for the one test, then is empty again;
  // the pair search keeps nothing of the grid between its own calls here.
  constexpr int32_t kBlocking = -1;
  for (const BoardPoint& cell : stillThere) CellAt(grid_, cell).tileClass = kBlocking;
  const bool joined = CanLink(grid_, pair.first, pair.second);
  for (const BoardPoint& cell : stillThere) CellAt(grid_, cell).tileClass = 0;
  return joined;
}

}  // namespace tavi
