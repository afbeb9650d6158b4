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

#include "board/board_capture.h"
#include "board/board_classifier.h"
#include "board/clear_order.h"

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
  void CaptureBoard(std::shared_ptr<BoardCapture> capture) {
    classifier.CaptureBoard(std::move(capture));
    order.ChooseClearOrder();
  }
  void CaptureBoard(ByteSet snapshot) { CaptureBoard(BoardCapture::Take(std::move(snapshot))); }

  BoardClassifier classifier;
  ClearOrder order;
};

}  // namespace tavi
