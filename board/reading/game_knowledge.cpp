// The run's knowledge of the game: recent lengths, and the empty cell that
// removed pairs leave.
#include "board/reading/game_knowledge.h"

#include <algorithm>
#include <cstring>

#include "board/reading/cell_samples.h"

namespace tavi {

void RecentLength::Add(double ms) {
  values_[next_] = ms;
  next_ = (next_ + 1) % kRecentPairs;
  count_ = std::min(count_ + 1, kRecentPairs);
}

std::optional<double> RecentLength::Value() const {
  if (count_ == 0) return std::nullopt;
  double longest = values_[0], second = -1e300;
  for (size_t k = 1; k < count_; ++k) {
    if (values_[k] > longest) {
      second = longest;
      longest = values_[k];
    } else if (values_[k] > second) {
      second = values_[k];
    }
  }
  return count_ >= kRobustFrom ? second : longest;
}

std::optional<double> RecentLength::Longest() const {
  if (count_ == 0) return std::nullopt;
  return *std::max_element(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(count_));
}

void GameKnowledge::Clear() {
  ByteSet().swap(emptyCellImage_);
  ByteSet().swap(emptyCellSample_);
  shown_.Clear();
  drawn_.Clear();
  lastClear_.reset();
}

void GameKnowledge::SetEmptyCell(ByteSet image, ByteSet sample) {
  emptyCellImage_ = std::move(image);
  emptyCellSample_ = std::move(sample);
}

std::optional<int32_t> EmptyCellLeftByPairs(const ClearedCells& cleared, const ByteSet& samples) {
  if (cleared.start.size() != kBoardSampleBytes || samples.size() != kBoardSampleBytes ||
      cleared.clicked.size() != static_cast<size_t>(kBoardCells) + 1) {
    return std::nullopt;
  }
  const auto at = [](const ByteSet& set, int32_t k) {
    return set.data() + kCellSampleBytes * static_cast<size_t>(k - 1);
  };
  const auto same = [](const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kCellSampleBytes) == 0; };
  const bool knewEmpty = cleared.emptySample.size() == kCellSampleBytes;
  std::vector<int32_t> changed;  // clicked cells that show something else now
  int32_t tilesOdd = 0;
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const uint8_t* was = at(cleared.start, k);
    if (same(at(samples, k), was)) continue;
    if (cleared.clicked[static_cast<size_t>(k)]) {
      changed.push_back(k);
    } else if (!(knewEmpty && same(was, cleared.emptySample.data()))) {
      // A cell the clear took for empty may show anything: it was what the
      // wrong empty cell covered. Any other showed a tile.
      ++tilesOdd;
    }
  }
  if (changed.size() < 2 || tilesOdd > 1) return std::nullopt;
  // The picture all the changed cells but one show: the first's, or, when
  // the first is the odd one, the second's.
  for (const int32_t candidate : {changed[0], changed[1]}) {
    const auto showing = std::count_if(changed.begin(), changed.end(),
                                       [&](int32_t k) { return same(at(samples, k), at(samples, candidate)); });
    if (showing < 2 || static_cast<size_t>(showing) + 1 < changed.size()) continue;
    if (knewEmpty && same(at(samples, candidate), cleared.emptySample.data())) return std::nullopt;
    return candidate;
  }
  return std::nullopt;
}

}  // namespace tavi
