// The board engine: a capture's classification and the order its pairs are
// cleared in, side by side on one board state, as the tool, tavi-inspect and
// the benchmarks hold them.
//
//   BoardEngine engine;
//   engine.InitBoardState();              // once at start-up
//   engine.CaptureBoard(capture);         // classified, and the order chosen for it
//   ClearTick(engine.order, clicks);   // a full-speed tick (board/clear_loop.h)
//   engine.ReleaseBoardState();           // the exit routine
#pragma once

#include <memory>
#include <utility>

#include "board/reading/board_capture.h"
#include "board/reading/board_classifier.h"
#include "board/clear/clear_order.h"

namespace tavi {

struct BoardEngine {
  explicit BoardEngine(BoardAlgorithms algorithms = BoardAlgorithms::kFast)
      : classifier(algorithms), order(classifier.BoardGrid(), algorithms) {}
  BoardEngine(const BoardEngine&) = delete;
  BoardEngine& operator=(const BoardEngine&) = delete;

  void InitBoardState() {
    classifier.InitBoardState();
    order.DropPlan();
  }
  void ReleaseBoardState() {
    classifier.ReleaseBoardState();
    order.DropPlan();
  }
  // Each capture: every cell classified, then the order its pairs go in.
  // A screen that is no board (a lobby, a menu, a result with one plain
  // patch among many pictures) must not set the empty cell for the rest of
  // the run: only a capture that leaves a pair to clear with the image just
  // learned as its empty cell keeps it. Any other is classified again as if
  // nothing had been learned. The check sits here, where the classification
  // and the pair search meet, so that reading never names the search.
  void CaptureBoard(std::shared_ptr<BoardCapture> capture) {
    classifier.CaptureBoard(std::move(capture));
    order.DropPlan();
    if (classifier.LearnedNow() && !order.NextPair()) classifier.Unlearn();
    order.ChooseClearOrder();
  }
  void CaptureBoard(ByteSet snapshot) { CaptureBoard(BoardCapture::Take(std::move(snapshot))); }

  BoardClassifier classifier;
  ClearOrder order;
};

}  // namespace tavi
