// Auto clear's decisions: settled, new next to the last clear, and holding a
// pair; and the memory of the last clear.
#include "board/clear/auto_clear.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tavi {

void AutoClear::SetOn(bool on) {
  on_ = on;
  paused_ = false;
  previous_.clear();
  previousWorth_ = false;
  assessAgain_ = true;
  withoutPair_.clear();
}

void AutoClear::ClearEnded(ClearEnding ending) {
  // A clear on the very picture the clear before it clicked on, to no
  // effect, was that picture's one more try.
  lastUnseenRetried_ = lastClear_ && lastClear_->clicked && lastClear_->start && ending.start &&
                       !ending.start->Samples().empty() && ending.start->Samples() == lastClear_->start->Samples();
  lastClear_ = std::move(ending);
  assessAgain_ = true;
}

AfterClear AutoClear::Compare(const ByteSet& samples, double nowMs, std::optional<double> seenSinceMs) const {
  if (!lastClear_ || samples.empty()) return AfterClear::kUnrelated;
  const ClearEnding& last = *lastClear_;
  // A clear that clicked nothing (it stopped before its first click) tried
  // nothing: its picture is as new as any.
  if (last.clicked && last.start && samples == last.start->Samples()) {
    if (lastUnseenRetried_ || nowMs - last.endedMs < kUnseenRetryMs) return AfterClear::kUnseen;
    return AfterClear::kRetryDue;
  }
  // What a clear that ran to its end should leave is done; where a stopped
  // clear got to still holds its pairs.
  if (samples == last.expected && last.how == ClearEnd::kDone) return AfterClear::kExpected;
  // A board dealt later, over a board the clear emptied, differs from it
  // only where cells should be empty too, but comes after any drawing of
  // the clear's pairs has begun.
  if (last.clicked && seenSinceMs.value_or(nowMs) - last.endedMs < DrawingAfterPairMs(last.drawnMs) &&
      DiffersOnlyOverEmpty(samples))
    return AfterClear::kDrawingOverEmpty;
  return AfterClear::kUnrelated;
}

bool AutoClear::DiffersOnlyOverEmpty(const ByteSet& samples) const {
  const ByteSet& expected = lastClear_->expected;
  const ByteSet& empty = lastClear_->emptySample;
  if (expected.size() != kBoardSampleBytes || samples.size() != kBoardSampleBytes || empty.size() != kCellSampleBytes)
    return false;
  bool differs = false;
  for (size_t k = 0; k < static_cast<size_t>(kBoardCells); ++k) {
    const size_t at = kCellSampleBytes * k;
    if (std::memcmp(samples.data() + at, expected.data() + at, kCellSampleBytes) == 0) continue;
    if (std::memcmp(expected.data() + at, empty.data(), kCellSampleBytes) != 0) return false;
    differs = true;
  }
  return differs;
}

void AutoClear::Assess(double nowMs) {
  const AfterClear after = Compare(previous_, nowMs, previousSinceMs_);
  // The end of a clear still drawn over its empty cells is judged as any
  // other picture once it has stayed longer than such drawing lasts: a game
  // may deal its next board at once, or keep its line.
  const bool drawing = after == AfterClear::kDrawingOverEmpty;
  restNeededMs_ = static_cast<int32_t>(RestNeededMs(drawing, lastClear_ ? lastClear_->drawnMs : 0));
  previousWorth_ =
      after == AfterClear::kRetryDue || ((after == AfterClear::kUnrelated || drawing) && previous_ != withoutPair_);
  assessAgain_ = after == AfterClear::kUnseen;
}

bool AutoClear::Look(const ByteSet& bands, double nowMs) {
  // While the board waits, this is all a look does: the bands compared in
  // place with the samples kept, nothing copied; the samples are judged
  // again only when a clear ended since, or when the answer waits on the
  // clock.
  if (BandsHoldSamples(bands, previous_)) {
    if (assessAgain_) Assess(nowMs);
    return nowMs - previousSinceMs_ >= restNeededMs_ && previousWorth_;
  }
  CellSamplesOfBands(bands, previous_);
  previousSinceMs_ = nowMs;
  if (previous_.empty()) {
    SawNothing();
    return false;
  }
  Assess(nowMs);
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
                                               double nowMs) {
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
    Assess(nowMs);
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
