// Auto clear's decisions: settled, new next to the last clear, and holding a
// pair.
#include "board/clear/auto_clear.h"

#include <algorithm>
#include <cmath>

namespace tavi {

void AutoClear::SetOn(bool on) {
  on_ = on;
  paused_ = false;
  previous_.clear();
  previousWorth_ = false;
  assessAgain_ = true;
  withoutPair_.clear();
}

void AutoClear::Assess(const ClearSession& session, double nowMs) {
  const AfterClear after = session.Compare(previous_, nowMs, previousSinceMs_);
  // The end of a clear still drawn over its empty cells is judged as any
  // other picture once it has stayed longer than such drawing lasts: a game
  // may deal its next board at once, or keep its line.
  const bool drawing = after == AfterClear::kDrawingOverEmpty;
  restNeededMs_ = RestNeededMs(drawing);
  previousWorth_ =
      after == AfterClear::kRetryDue || ((after == AfterClear::kUnrelated || drawing) && previous_ != withoutPair_);
  assessedGeneration_ = session.Generation();
  assessAgain_ = after == AfterClear::kUnseen;
}

bool AutoClear::Look(const ByteSet& bands, const ClearSession& session, double nowMs) {
  // While the board waits, this is all a look does: the bands compared in
  // place with the samples kept, nothing copied; the samples are judged
  // again only when a clear started or ended since, or when the answer
  // waits on the clock.
  if (BandsHoldSamples(bands, previous_)) {
    if (assessAgain_ || assessedGeneration_ != session.Generation()) Assess(session, nowMs);
    return nowMs - previousSinceMs_ >= restNeededMs_ && previousWorth_;
  }
  CellSamplesOfBands(bands, previous_);
  previousSinceMs_ = nowMs;
  if (previous_.empty()) {
    SawNothing();
    return false;
  }
  Assess(session, nowMs);
  return false;
}

int32_t AutoClear::NextLookMs(double nowMs) const {
  if (previous_.empty()) return kSeekGameMs;
  const double settlesInMs = previousSinceMs_ + restNeededMs_ - nowMs;
  if (settlesInMs <= 0) return kBackstopLookMs;
  // A millisecond more, so that a tick a little early still finds it settled.
  return std::max(kShortestLookGapMs, static_cast<int32_t>(std::ceil(settlesInMs)) + 1);
}

std::optional<Classification> AutoClear::Judge(const std::shared_ptr<BoardCapture>& capture, const BoardEngine& engine,
                                               const ClearSession& session, double nowMs) {
  const ByteSet& samples = capture->Samples();
  if (samples.empty()) {
    SawNothing();
    return std::nullopt;
  }
  // The board moved between the look and the capture: the capture is the
  // latest look, and the next one tells whether it has settled.
  if (samples != previous_) {
    previous_ = samples;
    previousSinceMs_ = nowMs;
    Assess(session, nowMs);
    return std::nullopt;
  }
  const EmptyCellLearning learning =
      engine.classifier.EmptyCellImage().empty() ? EmptyCellLearning::kWary : EmptyCellLearning::kNone;
  Classification classification = engine.Classify(capture, learning);
  if (engine.LeavesPair(classification)) return classification;
  withoutPair_ = samples;
  previousWorth_ = false;
  return std::nullopt;
}

}  // namespace tavi
