// The gaps of a paced clear.
#include "board/clear/clear_pace.h"

#include <algorithm>
#include <cmath>

namespace tavi {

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
  gapMs_ = DrawGapMs();
  dueMs_ = lastClickMs_ + gapMs_;
}

void PacedClicks::Start(double nowMs) {
  running_ = chosen_;
  dueMs_ = std::max(nowMs, lastClickMs_ + std::max(0.5 * MeanClickGapMs(running_), Paced() ? floorMs_ : 0));
  gapMs_ = DrawGapMs();
}

// The gaps of a pace of mean m drawn above a floor f: uniform in
// [0.5 m, 1.5 m] while f is at most 0.5 m; in [f, 2 m - f], the same mean,
// while f is at most m; above that in [f, 1.25 f].
namespace {
struct GapRange {
  double low;
  double high;
};
GapRange RangeOf(double mean, double floor) {
  if (floor <= 0.5 * mean) return {0.5 * mean, 1.5 * mean};
  if (floor <= mean) return {floor, 2 * mean - floor};
  return {floor, 1.25 * floor};
}
}  // namespace

double PacedClicks::MeanGapMs() const {
  const double mean = MeanClickGapMs(running_);
  if (mean <= 0) return 0;
  const GapRange range = RangeOf(mean, floorMs_);
  return 0.5 * (range.low + range.high);
}

void PacedClicks::LearnDropped(double gapMs) {
  if (gapMs >= takenMinMs_) return;
  double floor = std::min({kLongestFloorMs, gapMs + kDropMarginMs, takenMinMs_});
  // A floor above the pace's mean slows the pace: only for a game that
  // drops clicks even once the floor is at the mean.
  const double mean = MeanClickGapMs(running_);
  if (floorMs_ < mean) floor = std::min(floor, mean);
  if (floor <= floorMs_) return;
  floorMs_ = floor;
  // The next click, due already, and the gap drawn for the one after keep
  // the floor too.
  dueMs_ = std::max(dueMs_, lastClickMs_ + floorMs_);
  if (gapMs_ < floorMs_) gapMs_ = DrawGapMs();
}

void PacedClicks::Defer(double nowMs, double ms) { dueMs_ = std::max(dueMs_, nowMs + ms); }

double PacedClicks::DrawGapMs() {
  // 53 random bits make a double in [0, 1) without the rounding up to 1 that
  // a division of the whole 64 bits could give.
  const double unit = static_cast<double>(random_() >> 11) * 0x1.0p-53;
  const double mean = MeanClickGapMs(running_);
  if (mean <= 0) return 0;
  const GapRange range = RangeOf(mean, floorMs_);
  return range.low + (range.high - range.low) * unit;
}

int32_t PacedClicks::WaitMs(double nowMs) const {
  const double wait = std::ceil(dueMs_ - nowMs);
  if (wait < 1) return 1;
  if (wait < kFineTickBelowMs + kWindowTimerSlackMs)
    return static_cast<int32_t>(std::min<double>(wait, kFineTickBelowMs - 1));
  return static_cast<int32_t>(std::min<double>(wait - kWindowTimerSlackMs, INT32_MAX));
}

void PacedClicks::Clicked(double nowMs) {
  lastClickMs_ = nowMs;
  dueMs_ = nowMs + gapMs_;
  gapMs_ = DrawGapMs();
}

}  // namespace tavi
