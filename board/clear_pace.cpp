// The gaps of a paced clear.
#include "board/clear_pace.h"

#include <algorithm>
#include <cmath>

namespace tavi {

// Schedules a paced clear's clicks through one due time, which starts, clicks, pace changes and
// deferrals move. Gaps are drawn one click ahead, so a Lengthen before Clicked already slows the
// gap after that click.
double MeanClickGapMs(ClearPace pace) {
  // Two clicks a pair.
  switch (pace) {
    case ClearPace::kFullSpeed: return 0;
    case ClearPace::kFivePairs: return 1000.0 / (2 * 5);
    case ClearPace::kTwoPairs: return 1000.0 / (2 * 2);
    case ClearPace::kOnePair: return 1000.0 / (2 * 1);
  }
  return 0;
}

void PacedClicks::Choose(ClearPace pace, bool clearRunning) {
  chosen_ = pace;
  if (!clearRunning || running_ == pace) return;
  running_ = pace;
  meanScale_ = 1;
  gapMs_ = DrawGapMs();
  dueMs_ = lastClickMs_ + gapMs_;
}

void PacedClicks::Start(double nowMs) {
  running_ = chosen_;
  meanScale_ = 1;
  // Before any click lastClickMs_ is -1e300, so nowMs wins.
  dueMs_ = std::max(nowMs, lastClickMs_ + 0.5 * MeanClickGapMs(running_));
  gapMs_ = DrawGapMs();
}

double PacedClicks::MeanGapMs() const { return MeanClickGapMs(running_) * meanScale_; }

bool PacedClicks::Lengthen() {
  const double slowest = MeanClickGapMs(ClearPace::kOnePair);
  const double mean = MeanClickGapMs(running_);
  // Full speed has mean 0 and leaves here, before the division below.
  if (mean <= 0 || mean * meanScale_ >= slowest) return false;
  // From kFivePairs the mean goes 100, 200, 400, then 500 ms, where the next call returns false.
  meanScale_ = std::min(2 * meanScale_, slowest / mean);
  gapMs_ = DrawGapMs();
  return true;
}

void PacedClicks::Defer(double nowMs, double ms) { dueMs_ = std::max(dueMs_, nowMs + ms); }

double PacedClicks::DrawGapMs() {
  // 53 random bits make a double in [0, 1) without the rounding up to 1 that
  // a division of the whole 64 bits could give.
  const double unit = static_cast<double>(random_() >> 11) * 0x1.0p-53;
  return MeanGapMs() * (0.5 + unit);
}

int32_t PacedClicks::WaitMs(double nowMs) const {
  const double wait = std::ceil(dueMs_ - nowMs);
  if (wait < 1) return 1;
  // A 20 ms wait is asked for as 9, 9 and 2.
  if (wait < kFineTickBelowMs + kWindowTimerSlackMs)
    return static_cast<int32_t>(std::min<double>(wait, kFineTickBelowMs - 1));
  // For 100 ms this asks 84, so a tick 16 late still meets the due time.
  return static_cast<int32_t>(std::min<double>(wait - kWindowTimerSlackMs, INT32_MAX));
}

void PacedClicks::Clicked(double nowMs) {
  lastClickMs_ = nowMs;
  dueMs_ = nowMs + gapMs_;
  gapMs_ = DrawGapMs();
}

}  // namespace tavi
