// The board engine: a capture's classification and the order its pairs are
// cleared in, around one pair search that both use, as the tool,
// tavi-inspect and the benchmarks hold them. Classifying changes nothing;
// taking a classification keeps it, commits the empty cell it learned and
// hands its grid to the clear order.
//
//   BoardEngine engine;
//   engine.InitBoardState();              // once at start-up
//   engine.CaptureBoard(capture);         // classified, taken, and the order chosen for it
//   ClearTick(engine.order, clicks);      // a full-speed tick (board/clear/clear_loop.h)
//   engine.ReleaseBoardState();           // the exit routine
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "board/clear/clear_order.h"
#include "board/reading/board_capture.h"
#include "board/reading/board_classifier.h"
#include "board/search/pair_search.h"

namespace tavi {

// How a capture is classified: ClassifyCapture in the tool.
using ClassifyFunction = Classification (*)(std::shared_ptr<BoardCapture> capture, const ByteSet& emptyCellImage,
                                            EmptyCellLearning learning, int32_t classesBefore);

class BoardEngine {
 public:
  // The tool's classification and the fast pair search.
  BoardEngine();
  // Another classification and pair search (the tests' plain references).
  BoardEngine(ClassifyFunction classify, std::unique_ptr<PairSearch> search);
  BoardEngine(const BoardEngine&) = delete;
  BoardEngine& operator=(const BoardEngine&) = delete;

  // A grid of 209 empty cells, no classification, no empty cell, no plan.
  // Before it (and after the release) the grid has no cells: any cell
  // access is runtime error 1.
  void InitBoardState();
  void ReleaseBoardState();

  // The capture classified with what the run knows, changing nothing. A
  // screen that is no board (a lobby, a menu, a result with one plain patch
  // among many pictures) must not set the empty cell for the rest of the
  // run: a classification that learned an empty cell is kept only when the
  // capture leaves a pair to clear with it; any other is classified again as
  // if nothing had been learned (the only time a capture is classified
  // twice). The check sits here, where classification and pair search
  // meet, so that reading never names the search.
  //
  // A first guess may be wrong all the same: a box over the first board
  // whose plain colour stood in many cells. When the capture shows, in the
  // cells of the pairs the last clear removed, one near-uniform picture
  // other than the empty cell it knew, the other cells as they were, that
  // picture is the empty cell from now on and the capture is classified
  // again with it (EmptyCellLeftByPairs): a wrong guess costs the pairs of
  // one look.
  Classification Classify(std::shared_ptr<BoardCapture> capture) const {
    return Classify(std::move(capture), classifier.Learning(), 0);
  }
  // The same with the learning given (auto clear's look learns warily, as
  // the engine does while auto clear is ticked).
  Classification Classify(std::shared_ptr<BoardCapture> capture, EmptyCellLearning learning,
                          int32_t classesBefore = 0) const;
  // Whether a classified board holds a pair.
  bool LeavesPair(const Classification& classification) const {
    return search_->SelectPair(classification.grid).has_value();
  }
  // Keeps the classification, commits the empty cell it learned, and
  // chooses the order of its pairs.
  void Take(Classification classification);
  // Each capture: classified, then taken.
  void CaptureBoard(std::shared_ptr<BoardCapture> capture) { Take(Classify(std::move(capture))); }
  void CaptureBoard(ByteSet snapshot) { CaptureBoard(BoardCapture::Take(std::move(snapshot))); }
  // The last capture classified again, its classes numbered on from the
  // last count.
  void ClassifyBoard();
  // How many classifications were made (Classify calls and their second
  // walks), for the tests that count them.
  int64_t Classifications() const { return classifications_; }

  // The board state: the grid the clear empties, with each cell's image as
  // classified (a cleared cell keeps its image). Cell(k) and CellImage(k)
  // check k like every grid access does.
  BoardCells& BoardGrid() { return order.Grid(); }
  const BoardCells& BoardGrid() const { return order.Grid(); }
  BoardCell& Cell(int32_t cellIndex) { return order.Grid().At(cellIndex); }
  const BoardCell& Cell(int32_t cellIndex) const { return order.Grid().At(cellIndex); }
  const ByteSet& CellImage(int32_t cellIndex) const;
  // Tiles still on the grid: cells of non-zero class.
  int32_t TilesLeft() const;

  // Declared before the order, which is made with the search.
 private:
  // The capture classified again with the empty cell its removed pairs
  // show, when they show one (see Classify).
  std::optional<Classification> WithEmptyCellLeft(const Classification& classification, int32_t classesBefore) const;

  ClassifyFunction classify_;
  std::unique_ptr<PairSearch> search_;
  mutable int64_t classifications_ = 0;

 public:
  BoardClassifier classifier;
  ClearOrder order{*search_};
};

}  // namespace tavi
