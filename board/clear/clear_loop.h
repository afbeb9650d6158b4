// The full-speed clear loop: each tick of the clear timer takes up to 88
// pairs of the clear order and clicks both tiles of each at once, without
// looking at the game in between.
#pragma once

#include <cstdint>

#include "board/reading/board_geometry.h"
#include "board/clear/clear_order.h"

namespace tavi {

inline constexpr int32_t kClearStepsPerTick = 88;

// Where a clear step's clicks go.
class PairClicks {
 public:
  // Left-clicks `first`, then `second`, at their CellClickPoint in the game
  // window. Failures are not reported back: the cells are emptied anyway.
  virtual void ClickPair(const BoardPoint& first, const BoardPoint& second) = 0;

 protected:
  ~PairClicks() = default;
};

// One step: the order's next pair is clicked and taken. False when no pair
// was left, which stops the clear timer.
bool ClearStep(ClearOrder& order, PairClicks& clicks);
// The 88 clear steps of one tick of the clear timer, whatever they find.
// The timer's interval after the tick: 1 while every step found a pair, 0
// once one found none.
int32_t ClearTick(ClearOrder& order, PairClicks& clicks);

}  // namespace tavi
