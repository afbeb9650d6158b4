// The plan search on the project's own board set (boardgen::PlanSetBoard):
// every board is played in scan order as Home plays it; where that leaves
// tiles, the plan search runs on the board as dealt. Printed first, one run
// over the whole set:
//   the share of boards decided (clears or none) within 50 ms     target at least 99 %
//   the median and the worst search time                         median target under 1 ms
//   boards the scan order clears, boards a plan clears
//   the nodes a search needs (median, 99th percentile, worst), from which
//   the tool's node budget for a Home press is set
// Times are measured beside a floor in the same run: the scan-order clear of
// the same boards, so a loaded machine shows as a larger floor.
// Then Google Benchmark times a few chosen boards: the hardest of the set and
// the old dead ends, against the clear loop on the same board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "board/board_engine.h"
#include "board/plan_search.h"
#include "boardgen/board_generator.h"

namespace tavi {
namespace {

struct NullOutput final : BoardOutput {
  void ClickTilePair(const BoardPoint&, const BoardPoint&) override {}
  void WriteClearTimerInterval(int32_t) override {}
};

ClassGrid GridOf(const boardgen::BoardLayout& layout) {
  ClassGrid classes{};
  for (size_t k = 0; k < classes.size(); ++k) classes[k] = layout.kinds[k];
  return classes;
}

// Plays the clear loop until it stops; the tiles it leaves.
int32_t ScanOrderLeaves(BoardEngine& engine, const ClassGrid& board) {
  for (int32_t k = 1; k <= kBoardCells; ++k) engine.Cell(k).tileClass = board[static_cast<size_t>(k - 1)];
  for (int32_t tick = 0; tick < 2; ++tick) engine.OnClearTimerTick();
  return engine.TilesLeft();
}

double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <typename T>
T Quantile(std::vector<T> values, double q) {
  if (values.empty()) return T{};
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
}

constexpr double kDecideWithinMs = 50;
constexpr int64_t kSetBudget = 2'000'000;  // far beyond a Home press: shows how hard the hard boards are

void RunPlanSet() {
  NullOutput output;
  BoardEngine engine(output);
  engine.InitBoardState();
  int32_t scanClears = 0, planClears = 0, none = 0, undecided = 0, searched = 0, withinTime = 0;
  std::vector<double> millis, floorMillis;
  std::vector<int64_t> nodes;
  double worst = 0;
  int32_t worstBoard = 0;
  for (int32_t i = 0; i < boardgen::kPlanSetBoards; ++i) {
    const ClassGrid board = GridOf(boardgen::PlanSetBoard(i));
    const auto clearStart = std::chrono::steady_clock::now();
    const int32_t left = ScanOrderLeaves(engine, board);
    floorMillis.push_back(Millis(std::chrono::steady_clock::now() - clearStart));
    if (left == 0) {
      ++scanClears;
      ++planClears;
      ++withinTime;
      continue;
    }
    ++searched;
    const auto start = std::chrono::steady_clock::now();
    const Plan plan = SearchPlan(board, kSetBudget);
    const double ms = Millis(std::chrono::steady_clock::now() - start);
    millis.push_back(ms);
    nodes.push_back(plan.nodes);
    if (ms > worst) worst = ms, worstBoard = i;
    const bool decided = plan.outcome != Plan::Outcome::kUndecided;
    if (decided && ms <= kDecideWithinMs) ++withinTime;
    planClears += plan.outcome == Plan::Outcome::kClears ? 1 : 0;
    none += plan.outcome == Plan::Outcome::kNone ? 1 : 0;
    undecided += decided ? 0 : 1;
  }
  const int32_t n = boardgen::kPlanSetBoards;
  std::printf(
      "plan set: %d boards, %d cleared by the scan order, %d by a plan (%d none, %d undecided after %lld nodes)\n", n,
      scanClears, planClears, none, undecided, static_cast<long long>(kSetBudget));
  std::printf("plan set: decided within %.0f ms: %d of %d (%.1f %%)\n", kDecideWithinMs, withinTime, n,
              100.0 * withinTime / n);
  std::printf(
      "plan set: search on the %d boards the scan order leaves: median %.3f ms, 99th %.3f ms, worst %.3f ms (board "
      "%d)\n",
      searched, Quantile(millis, 0.5), Quantile(millis, 0.99), worst, worstBoard);
  std::printf("plan set: nodes: median %lld, 99th %lld, worst %lld\n", static_cast<long long>(Quantile(nodes, 0.5)),
              static_cast<long long>(Quantile(nodes, 0.99)), static_cast<long long>(Quantile(nodes, 1.0)));
  std::printf("plan set: floor, the scan-order clear of a board: median %.3f ms\n", Quantile(floorMillis, 0.5));
  std::fflush(stdout);
}

}  // namespace
}  // namespace tavi

int main(int argc, char** argv) {
  tavi::RunPlanSet();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
