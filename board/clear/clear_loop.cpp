// The clear steps of a full-speed tick.
#include "board/clear/clear_loop.h"

#include <optional>

namespace tavi {

bool ClearStep(ClearOrder& order, PairClicks& clicks) {
  const std::optional<TilePair> pair = order.NextPair();
  if (!pair) return false;
  clicks.ClickPair(pair->first, pair->second);
  // Emptying both cells is what moves the next step on to another pair.
  order.Take(*pair);
  return true;
}

int32_t ClearTick(ClearOrder& order, PairClicks& clicks) {
  int32_t interval = 1;
  for (int32_t step = 0; step < kClearStepsPerTick; ++step) {
    // With exactly 88 pairs left to take, this tick still returns 1; the next finds none and
    // returns 0.
    if (!ClearStep(order, clicks)) interval = 0;
  }
  return interval;
}

}  // namespace tavi
