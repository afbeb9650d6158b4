// What the first board of a run teaches as the empty cell, with and without
// wary learning.
#include <gtest/gtest.h>

#include "board/clear/board_engine.h"
#include "board/clear/board_test_support.h"

namespace tavi {
namespace {

using testing::NewWindowImage;
using testing::PaintFlat;
using testing::PaintTiles;
using testing::RecordingOutput;

constexpr int32_t kNoticeColour = 0x808080;

// Two pairs that only a path through empty cells joins, and one pair of
// neighbours that needs none.
ByteSet Board(bool noticeOverFirstCell) {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{3, 2, 1}, {9, 2, 1}, {3, 5, 2}, {9, 5, 2}, {12, 7, 3}, {13, 7, 3}});
  if (noticeOverFirstCell) PaintFlat(image, 1, 1, kNoticeColour);
  return image.GetData();
}
// The next board: pairs that only paths through empty cells join.
ByteSet NextBoard() {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{4, 3, 4}, {10, 3, 4}, {2, 9, 5}, {15, 9, 5}});
  return image.GetData();
}
// The same board with its only empty cell at (1, 1), all others tiles.
ByteSet FullBoardWithOneEmptyCell() {
  DibImage image = NewWindowImage();
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      if (column != 1 || row != 1) testing::PaintTile(image, column, row, (CellIndex(column, row) + 1) / 2);
    }
  }
  return image.GetData();
}

std::vector<TilePair> ClearAll(BoardEngine& engine, RecordingOutput& output, const ByteSet& capture) {
  output.events.clear();
  engine.CaptureBoard(capture);
  for (int tick = 0; tick < 4; ++tick) output.Tick(engine.order);
  return output.Pairs();
}

TEST(EmptyCellLearning, APlainNoticeOverOneCellOfTheFirstBoardTeachesNothingWhenWary) {
  // What a fresh run does with each board: the reference.
  RecordingOutput freshOutput;
  BoardEngine fresh;
  fresh.InitBoardState();
  const std::vector<TilePair> nextFresh = ClearAll(fresh, freshOutput, NextBoard());
  ASSERT_EQ(nextFresh.size(), 2u);

  struct Case {
    const char* what;
    ByteSet first;
    bool wary;
    bool nextAsFresh;  // the next board cleared as a fresh run clears it
    size_t firstPairs;
  };
  const Case cases[] = {
      {"nothing over the first board", Board(false), false, true, 3},
      {"nothing over the first board, wary", Board(false), true, true, 3},
      {"a notice over (1,1), as always: the notice taken for the empty cell", Board(true), false, false, 1},
      {"a notice over (1,1), wary", Board(true), true, true, 3},
      {"one empty cell on the first board", FullBoardWithOneEmptyCell(), false, true, 103},
      {"one empty cell on the first board, wary: still learned", FullBoardWithOneEmptyCell(), true, true, 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingOutput output;
    BoardEngine engine;
    engine.InitBoardState();
    engine.classifier.SetWaryLearning(c.wary);
    EXPECT_EQ(ClearAll(engine, output, c.first).size(), c.firstPairs);
    EXPECT_EQ(ClearAll(engine, output, NextBoard()) == nextFresh, c.nextAsFresh);
  }
}

}  // namespace
}  // namespace tavi
