// The board engine's speed, each figure beside its baseline:
//   classify a snapshot with the empty cell learned  vs  one memcpy of its bytes (at most 5x)
//   classify a board with nothing near-uniform       vs  its 209 compressions alone (at most 1.5x)
//   a fresh engine's first capture of a full board   vs  one memcpy of its bytes (at most 10x)
//   one timer tick of 88 clear steps                 at most 1 ms, the literal search beside it
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "board/clear/board_test_support.h"
#include "boardgen/board_generator.h"
#include "services/text_commands.h"

namespace tavi {
namespace {

// The ticks' clicks, dropped: only the steps are timed.
struct NoClicks final : PairClicks {
  void ClickPair(const BoardPoint&, const BoardPoint&) override {}
};

ByteSet GeneratedSnapshot() {
  return boardgen::RenderBoardBmp(boardgen::GenerateBoard({.seed = 2026, .kinds = 30, .pairs = 90}));
}

// Every cell a tile: no cell image compresses like an empty one.
ByteSet CrowdedSnapshot() {
  DibImage window = testing::NewWindowImage();
  for (int32_t k = 1; k <= kBoardCells; ++k) testing::PaintTile(window, (k - 1) % 19 + 1, (k - 1) / 19 + 1, k % 40);
  return window.GetData();
}

void BM_CopySnapshot(benchmark::State& state) {
  const ByteSet snapshot = GeneratedSnapshot();
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[snapshot.size()]);
  for (auto _ : state) {
    std::memcpy(buffer.get(), snapshot.data(), snapshot.size());
    benchmark::DoNotOptimize(buffer.get());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopySnapshot);

void BM_CaptureLearned(benchmark::State& state) {
  const ByteSet snapshot = GeneratedSnapshot();
  testing::TestEngine engine(static_cast<testing::BoardAlgorithms>(state.range(0)));
  engine.InitBoardState();
  engine.CaptureBoard(snapshot);  // learns the empty cell
  for (auto _ : state) {
    engine.CaptureBoard(snapshot);
    benchmark::DoNotOptimize(engine.classifier.TileClassCount());
  }
}
BENCHMARK(BM_CaptureLearned)->ArgName("literal")->Arg(0)->Arg(1);

void BM_CompressCellsAlone(benchmark::State& state) {
  BoardEngine engine;
  engine.InitBoardState();
  engine.CaptureBoard(CrowdedSnapshot());
  std::vector<ByteSet> images;
  for (const CellIndex k : kEveryCell) images.push_back(engine.CellImage(k));
  for (auto _ : state) {
    for (const ByteSet& image : images) benchmark::DoNotOptimize(CompressData(image));
  }
}
BENCHMARK(BM_CompressCellsAlone)->Unit(benchmark::kMicrosecond);

void BM_CaptureNothingUniform(benchmark::State& state) {
  const ByteSet snapshot = CrowdedSnapshot();
  testing::TestEngine engine(static_cast<testing::BoardAlgorithms>(state.range(0)));
  engine.InitBoardState();
  for (auto _ : state) {
    engine.CaptureBoard(snapshot);  // nothing is learned, so every capture compresses all cells
    benchmark::DoNotOptimize(engine.classifier.TileClassCount());
  }
  if (!engine.classifier.EmptyCellImage().empty()) state.SkipWithError("a cell was taken for empty");
}
BENCHMARK(BM_CaptureNothingUniform)->ArgName("literal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What Home costs the first time: nothing learned yet, a full board whose
// one empty cell comes after 208 tiles.
void BM_CaptureFirst(benchmark::State& state) {
  boardgen::BoardLayout layout = boardgen::GenerateBoard({.seed = 2026, .kinds = 26, .pairs = 104});
  const auto empty = std::find(layout.kinds.begin(), layout.kinds.end(), 0);
  std::iter_swap(empty, layout.kinds.end() - 1);
  const ByteSet snapshot = boardgen::RenderBoardBmp(layout);
  for (auto _ : state) {
    testing::TestEngine engine(static_cast<testing::BoardAlgorithms>(state.range(0)));
    engine.InitBoardState();
    engine.CaptureBoard(snapshot);
    benchmark::DoNotOptimize(engine.classifier.TileClassCount());
    if (engine.classifier.EmptyCellImage().empty()) state.SkipWithError("the empty cell was not learned");
  }
}
BENCHMARK(BM_CaptureFirst)->ArgName("literal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Full: no two neighbours share a class (only neighbours can link on a full
// board) except one pair at the very end of the scan.
BoardCells FullLateBoard() {
  BoardCells grid = NewBoardCells();
  for (int32_t y = 1; y <= kBoardRows; ++y) {
    for (int32_t x = 1; x <= kBoardColumns; ++x) grid.At(CellIndex(x, y)).tileClass = (x + 3 * y) % 7 + 1;
  }
  grid.At(CellIndex(18, 11)).tileClass = 9;
  grid.At(CellIndex(19, 11)).tileClass = 9;
  return grid;
}

// About half full with few classes: many candidates, long two-corner walks.
BoardCells HalfFullBoard(int32_t kinds) {
  const boardgen::BoardLayout layout = boardgen::GenerateBoard({.seed = 99, .kinds = kinds, .pairs = 52});
  BoardCells grid = NewBoardCells();
  for (int32_t k = 1; k <= kBoardCells; ++k) grid.At(k).tileClass = layout.kinds[k - 1];
  return grid;
}

void TickBenchmark(benchmark::State& state, const BoardCells& board) {
  NoClicks clicks;
  testing::TestEngine engine(static_cast<testing::BoardAlgorithms>(state.range(0)));
  engine.InitBoardState();
  for (auto _ : state) {
    testing::CopyClasses(board, engine.BoardGrid());  // 209 writes, next to nothing
    ClearTick(engine.order, clicks);
  }
  state.counters["left"] = engine.TilesLeft();
}

void BM_TickFullLate(benchmark::State& state) { TickBenchmark(state, FullLateBoard()); }
BENCHMARK(BM_TickFullLate)->ArgName("literal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TickHalfFull(benchmark::State& state) {
  TickBenchmark(state, HalfFullBoard(static_cast<int32_t>(state.range(1))));
}
BENCHMARK(BM_TickHalfFull)
    ->ArgNames({"literal", "classes"})
    ->ArgsProduct({{0, 1}, {2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavi

BENCHMARK_MAIN();
