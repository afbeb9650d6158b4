// The plan search on the project's own board set (boardgen::PlanSetBoard),
// each board also played in scan order as Home plays it. Printed first, one
// run over the whole set, the search run on every board as dealt:
//   boards the scan order clears, boards a plan clears
//   the share decided (clears or none) within 50 ms     target at least 99 %
//   the median and the worst search time                median target under 1 ms
//   the five slowest boards, with their answers and nodes
// the same for the boards the scan order leaves (the only ones plan mode
// searches), the nodes they need and the time a node takes, from which
// Home's node budget (kHomePlanNodes) is set, and how many of them that
// budget decides. Times stand beside a floor from the same run, the
// scan-order clear of a board, so a loaded machine shows in it.
// Then Google Benchmark: the stuck boards searched with Home's budget,
// against the floor of their scan-order clear.
// `--answers` prints instead, for each board, what the search answers with
// the set's budget and with Home's, with the nodes and the pairs: two builds
// whose lists are equal search alike, which no timing shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "board/clear/board_engine.h"
#include "board/clear/clear_loop.h"
#include "board/search/plan_search.h"
#include "boardgen/board_generator.h"

namespace tavi {
namespace {

// The ticks' clicks, dropped: only the steps are timed.
struct NoClicks final : PairClicks {
  void ClickPair(const BoardPoint&, const BoardPoint&) override {}
};

ClassGrid GridOf(const boardgen::BoardLayout& layout) {
  ClassGrid classes{};
  for (const CellIndex k : kEveryCell) classes[k] = layout.kinds[k - 1];
  return classes;
}

// Plays the clear loop until it stops; the tiles it leaves.
int32_t ScanOrderLeaves(BoardEngine& engine, const ClassGrid& board) {
  NoClicks clicks;
  for (const CellIndex k : kEveryCell) engine.Cell(k).tileClass = board[k];
  for (int32_t tick = 0; tick < 2; ++tick) ClearTick(engine.order, clicks);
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

struct Searched {
  int32_t board = 0;
  double ms = 0;
  int64_t nodes = 0;
  Plan::Outcome outcome = Plan::Outcome::kUndecided;
};

const char* OutcomeName(Plan::Outcome outcome) {
  return outcome == Plan::Outcome::kClears ? "clears" : outcome == Plan::Outcome::kNone ? "none" : "undecided";
}

void PrintTimes(const char* what, const std::vector<Searched>& runs, bool withSlowest) {
  std::vector<double> ms;
  int32_t within = 0;
  for (const Searched& r : runs) {
    ms.push_back(r.ms);
    within += r.outcome != Plan::Outcome::kUndecided && r.ms <= kDecideWithinMs ? 1 : 0;
  }
  std::printf(
      "plan set: %s: %zu boards, decided within %.0f ms: %d (%.1f %%), median %.3f ms, 99th %.3f ms, worst %.3f ms\n",
      what, runs.size(), kDecideWithinMs, within, 100.0 * within / static_cast<double>(runs.size()), Quantile(ms, 0.5),
      Quantile(ms, 0.99), Quantile(ms, 1.0));
  if (!withSlowest) return;
  // The slowest boards, to show how close they come to the 50 ms.
  std::vector<Searched> slowest = runs;
  std::sort(slowest.begin(), slowest.end(), [](const Searched& a, const Searched& b) { return a.ms > b.ms; });
  std::string list;
  for (size_t i = 0; i < slowest.size() && i < 5; ++i) {
    const Searched& r = slowest[i];
    char entry[96];
    std::snprintf(entry, sizeof entry, " %d %s %.1f ms %lld nodes;", r.board, OutcomeName(r.outcome), r.ms,
                  static_cast<long long>(r.nodes));
    list.append(entry);
  }
  std::printf("plan set: %s: slowest:%s\n", what, list.c_str());
}

void RunPlanSet() {
  BoardEngine engine;
  engine.InitBoardState();
  int32_t scanClears = 0, planClears = 0, none = 0, undecided = 0, homeDecided = 0, homeClears = 0;
  std::vector<Searched> all, stuck;
  std::vector<double> floorMillis;
  std::vector<int64_t> stuckNodes;
  double stuckMs = 0;
  int64_t stuckNodeSum = 0;
  for (int32_t i = 0; i < boardgen::kPlanSetBoards; ++i) {
    const ClassGrid board = GridOf(boardgen::PlanSetBoard(i));
    const auto clearStart = std::chrono::steady_clock::now();
    const int32_t left = ScanOrderLeaves(engine, board);
    floorMillis.push_back(Millis(std::chrono::steady_clock::now() - clearStart));
    const auto start = std::chrono::steady_clock::now();
    const Plan plan = SearchPlan(board, kSetBudget);
    const Searched run{i, Millis(std::chrono::steady_clock::now() - start), plan.nodes, plan.outcome};
    all.push_back(run);
    scanClears += left == 0 ? 1 : 0;
    planClears += plan.outcome == Plan::Outcome::kClears ? 1 : 0;
    none += plan.outcome == Plan::Outcome::kNone ? 1 : 0;
    undecided += plan.outcome == Plan::Outcome::kUndecided ? 1 : 0;
    if (left == 0) continue;
    // What Home does in plan mode with these boards: the search runs only
    // where the scan order gets stuck, within the Home budget.
    stuck.push_back(run);
    stuckNodes.push_back(plan.nodes);
    stuckMs += run.ms;
    stuckNodeSum += plan.nodes;
    const bool homeKnows = run.outcome != Plan::Outcome::kUndecided && plan.nodes <= kHomePlanNodes;
    homeDecided += homeKnows ? 1 : 0;
    homeClears += homeKnows && run.outcome == Plan::Outcome::kClears ? 1 : 0;
  }
  std::printf(
      "plan set: %d boards; the scan order clears %d, a plan clears %d (%d none, %d undecided after %lld nodes)\n",
      boardgen::kPlanSetBoards, scanClears, planClears, none, undecided, static_cast<long long>(kSetBudget));
  PrintTimes("every board searched", all, true);
  PrintTimes("the boards the scan order leaves", stuck, false);
  std::printf("plan set: nodes on those: median %lld, 99th %lld, worst %lld; %.1f us a node on average\n",
              static_cast<long long>(Quantile(stuckNodes, 0.5)), static_cast<long long>(Quantile(stuckNodes, 0.99)),
              static_cast<long long>(Quantile(stuckNodes, 1.0)), 1000.0 * stuckMs / static_cast<double>(stuckNodeSum));
  std::printf("plan set: within Home's budget of %lld nodes: %d of the %zu decided, %d cleared by plan mode\n",
              static_cast<long long>(kHomePlanNodes), homeDecided, stuck.size(), homeClears);
  std::printf("plan set: floor, the scan-order clear of a board: median %.3f ms\n", Quantile(floorMillis, 0.5));
  std::fflush(stdout);
}

void PrintAnswers() {
  for (int32_t i = 0; i < boardgen::kPlanSetBoards; ++i) {
    const ClassGrid board = GridOf(boardgen::PlanSetBoard(i));
    for (const int64_t budget : {kSetBudget, kHomePlanNodes}) {
      const Plan plan = SearchPlan(board, budget);
      std::printf("board %d budget %lld: %s after %lld nodes;", i, static_cast<long long>(budget),
                  OutcomeName(plan.outcome), static_cast<long long>(plan.nodes));
      for (const TilePair& p : plan.pairs) std::printf(" %d,%d-%d,%d", p.first.x, p.first.y, p.second.x, p.second.y);
      std::printf("\n");
    }
  }
  std::fflush(stdout);
}

// Google Benchmark: every board the scan order leaves, searched with Home's
// budget, beside the floor of the scan-order clear of the same boards.
std::vector<ClassGrid> StuckBoards() {
  BoardEngine engine;
  engine.InitBoardState();
  std::vector<ClassGrid> boards;
  for (int32_t i = 0; i < boardgen::kPlanSetBoards; ++i) {
    const ClassGrid board = GridOf(boardgen::PlanSetBoard(i));
    if (ScanOrderLeaves(engine, board) != 0) boards.push_back(board);
  }
  return boards;
}

void BM_PlanStuckBoardsHomeBudget(benchmark::State& state) {
  const std::vector<ClassGrid> boards = StuckBoards();
  for (auto _ : state) {
    for (const ClassGrid& board : boards) benchmark::DoNotOptimize(SearchPlan(board, kHomePlanNodes));
  }
  state.counters["boards"] = static_cast<double>(boards.size());
}
BENCHMARK(BM_PlanStuckBoardsHomeBudget)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClearLoopStuckBoards(benchmark::State& state) {
  const std::vector<ClassGrid> boards = StuckBoards();
  BoardEngine engine;
  engine.InitBoardState();
  for (auto _ : state) {
    for (const ClassGrid& board : boards) benchmark::DoNotOptimize(ScanOrderLeaves(engine, board));
  }
}
BENCHMARK(BM_ClearLoopStuckBoards)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--answers") {
    tavi::PrintAnswers();
    return 0;
  }
  tavi::RunPlanSet();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
