// The board engine: classification, its check for a pair, and the order.
#include "board/clear/board_engine.h"

#include "board/reading/cell_samples.h"
#include "board/search/fast_pair_search.h"

namespace tavi {

BoardEngine::BoardEngine() : BoardEngine(&ClassifyCapture, std::make_unique<FastPairSearch>()) {}

BoardEngine::BoardEngine(ClassifyFunction classify, std::unique_ptr<PairSearch> search)
    : classify_(classify), search_(std::move(search)) {}

// The plan is dropped together with the grid, since it was chosen for the cells just replaced.
void BoardEngine::InitBoardState() {
  classifier.InitBoardState();
  order.Grid() = NewBoardCells();
  order.DropPlan();
}

void BoardEngine::ReleaseBoardState() {
  classifier.ReleaseBoardState();
  order.Grid() = BoardCells();
  order.DropPlan();
}

// Runs the classifier once or twice and counts each run, even though the method is const. A result
// that learned an empty cell stands only if it leaves a pair; otherwise the capture is classified
// again with no empty cell image and no learning. The capture is moved only into that last call,
// because the earlier steps still need it.
Classification BoardEngine::Classify(std::shared_ptr<BoardCapture> capture, EmptyCellLearning learning,
                                     int32_t classesBefore) const {
  ++classifications_;
  Classification classification = classify_(capture, classifier.EmptyCellImage(), learning, classesBefore);
  if (!classification.learned) {
    if (std::optional<Classification> again = WithEmptyCellLeft(classification, classesBefore))
      return std::move(*again);
    return classification;
  }
  if (LeavesPair(classification)) return classification;
  ++classifications_;
  return classify_(std::move(capture), {}, EmptyCellLearning::kNone, classesBefore);
}

// Returns nothing unless a last clear is remembered, the capture is there, and the samples point
// to a near-uniform cell that its pairs left empty.
std::optional<Classification> BoardEngine::WithEmptyCellLeft(const Classification& classification,
                                                             int32_t classesBefore) const {
  const std::optional<ClearedCells>& last = classifier.Knowledge().LastClear();
  if (!last || !classification.capture) return std::nullopt;
  const ByteSet& samples = classification.capture->Samples();
  const std::optional<int32_t> cell = EmptyCellLeftByPairs(*last, samples);
  if (!cell) return std::nullopt;
  // An empty cell is near-uniform; a plain patch too, but a dialog or a new
  // board is already ruled out by the cells that kept their tiles.
  const ByteSet& image = classification.CellImage(*cell);
  if (!IsNearUniform(image)) return std::nullopt;
  ++classifications_;
  Classification again = classify_(classification.capture, image, EmptyCellLearning::kNone, classesBefore);
  // Set by hand, as learning was off for this run: the empty cell came from the last clear.
  again.learned = true;
  // Cells count from 1 but samples from 0, so cell 3 starts at 2 * kCellSampleBytes.
  const uint8_t* sample = samples.data() + kCellSampleBytes * static_cast<size_t>(*cell - 1);
  again.emptyCellSample.assign(sample, sample + kCellSampleBytes);
  return again;
}

// The grid is copied out before the classification is moved away, and the order is chosen last,
// from the new grid.
void BoardEngine::Take(Classification classification) {
  order.Grid() = classification.grid;
  classifier.Keep(std::move(classification));
  order.ChooseClearOrder();
}

void BoardEngine::ClassifyBoard() {
  Take(Classify(classifier.Capture(), classifier.Learning(), classifier.TileClassCount()));
}

const ByteSet& BoardEngine::CellImage(int32_t cellIndex) const {
  (void)order.Grid().At(cellIndex);  // the index check of every grid access
  return classifier.Last().CellImage(cellIndex);
}

// Class 0 marks a cell that holds no tile to count.
int32_t BoardEngine::TilesLeft() const {
  const BoardCells& grid = order.Grid();
  int32_t count = 0;
  for (int32_t k = 1; k <= grid.ElementCount(); ++k) count += grid.At(k).tileClass != 0 ? 1 : 0;
  return count;
}

}  // namespace tavi
