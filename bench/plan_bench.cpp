// The plan search on dead ends the clear loop leaves, beside the
// engine's own clear of the same board as the floor:
//   a hard dead end that no order clears      decided within the default node budget, well under a second
//   a harder one                              decided with a larger budget; nodes and time reported
// Counters: nodes searched, and the time per node.
#include <benchmark/benchmark.h>

#include "board/board_test_support.h"
#include "boardgen/board_generator.h"
#include "board/plan_search.h"

namespace tavi {
namespace {

struct NullOutput final : BoardOutput {
  void ClickTilePair(const BoardPoint&, const BoardPoint&) override {}
  void WriteClearTimerInterval(int32_t) override {}
};

// Generator deals on which the clear loop stops with tiles left and no order
// clears them: 80 pairs of 52 kinds (126 left; 7,672 positions to prove it)
// and 80 pairs of 40 kinds (126 left; 48,384 positions).
ClassGrid DeadEnd(int32_t kinds, uint64_t seed) {
  const boardgen::BoardLayout layout = boardgen::GenerateBoard({.seed = seed, .kinds = kinds, .pairs = 80});
  ClassGrid classes{};
  for (size_t k = 0; k < classes.size(); ++k) classes[k] = layout.kinds[k];
  return classes;
}

void PlanBenchmark(benchmark::State& state, const ClassGrid& board, int64_t budget) {
  int64_t nodes = 0;
  for (auto _ : state) {
    const Plan plan = SearchPlan(board, budget);
    if (plan.outcome != Plan::Outcome::kNone) state.SkipWithError("the board was not proved hopeless");
    nodes = plan.nodes;
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["per_node"] =
      benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlanHardDeadEnd(benchmark::State& state) { PlanBenchmark(state, DeadEnd(52, 17), kDefaultPlanNodes); }
BENCHMARK(BM_PlanHardDeadEnd)->Unit(benchmark::kMillisecond);

void BM_PlanHarderDeadEnd(benchmark::State& state) { PlanBenchmark(state, DeadEnd(40, 6), 1'000'000); }
BENCHMARK(BM_PlanHarderDeadEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor: the clear loop on the same board until it stops.
void BM_ClearLoopSameBoard(benchmark::State& state) {
  const ClassGrid board = DeadEnd(52, 17);
  NullOutput output;
  BoardEngine engine(output);
  engine.InitBoardState();
  for (auto _ : state) {
    for (int32_t k = 1; k <= kBoardCells; ++k) engine.Cell(k).tileClass = board[static_cast<size_t>(k - 1)];
    engine.OnClearTimerTick();
    engine.OnClearTimerTick();
  }
  state.counters["left"] = engine.TilesLeft();
}
BENCHMARK(BM_ClearLoopSameBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavi

BENCHMARK_MAIN();
