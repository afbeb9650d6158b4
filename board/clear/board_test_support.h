// Small boards for the tests and benchmarks of the clear: the pictures and
// grids of the rooms below, and an output that records the clear steps.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "board/clear/board_engine.h"
#include "board/clear/clear_loop.h"
#include "board/reading/reading_test_support.h"
#include "board/search/fast_pair_search.h"
#include "board/search/search_test_support.h"

namespace tavi::testing {

// kLiteral classifies every cell image pixel by pixel, compresses every image
// and rescans every path cell by cell: the reference that the tool's engine
// (kFast) must equal in every result.
enum class BoardAlgorithms { kFast, kLiteral };

struct TestEngine : BoardEngine {
  explicit TestEngine(BoardAlgorithms algorithms = BoardAlgorithms::kFast)
      : BoardEngine(algorithms == BoardAlgorithms::kFast ? &ClassifyCapture : &LiteralClassify,
                    algorithms == BoardAlgorithms::kFast ? std::unique_ptr<PairSearch>(new FastPairSearch)
                                                         : std::unique_ptr<PairSearch>(new LiteralPairSearch)) {}
};

// Every pair a clear step clicked, in order, and a 0 for each step that
// found no pair, which is the step that stops the clear timer.
struct RecordingOutput final : PairClicks {
  using Event = std::variant<TilePair, int32_t>;
  std::vector<Event> events;
  void ClickPair(const BoardPoint& first, const BoardPoint& second) override {
    events.emplace_back(TilePair{first, second});
  }
  std::vector<TilePair> Pairs() const {
    std::vector<TilePair> pairs;
    for (const Event& e : events) {
      if (const auto* p = std::get_if<TilePair>(&e)) pairs.push_back(*p);
    }
    return pairs;
  }
  // One clear step of `order`, recorded.
  void Step(ClearOrder& order) {
    if (!ClearStep(order, *this)) events.emplace_back(0);
  }
  // The 88 steps of a tick of the clear timer.
  void Tick(ClearOrder& order) {
    for (int32_t step = 0; step < kClearStepsPerTick; ++step) Step(order);
  }
};

}  // namespace tavi::testing
