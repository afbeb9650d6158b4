// What the run learns of the game: recent lengths that follow it both ways,
// and the empty cell that the removed pairs of a clear leave.
#include "board/reading/game_knowledge.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "board/reading/cell_samples.h"
#include "board/reading/reading_test_support.h"

namespace tavi {
namespace {

using testing::NewWindowImage;
using testing::PaintFlat;
using testing::PaintTile;

// Each case feeds its lengths in order to a fresh RecentLength and reads both figures at the end.
// Once four are held, Value() passes over the longest: 40, 40, 40, 40, 400, 40 gives 40, while
// Longest() still gives 400. After eight lengths of 250 and seven of 0, the last eight hold a
// single 250, so Value() is already 0.
TEST(GameKnowledge, ARecentLengthFollowsTheGameBothWaysAndShrugsOffOneOddPair) {
  const struct {
    const char* what;
    std::vector<double> lengths;
    std::optional<double> value;
    std::optional<double> longest;
  } cases[] = {
      {"nothing seen", {}, std::nullopt, std::nullopt},
      {"the first pair", {40}, 40, 40},
      {"up to kRobustFrom pairs: the longest", {40, 250, 30}, 250, 250},
      {"one odd pair among many: passed over", {40, 40, 40, 40, 400, 40}, 40, 400},
      {"a game drawing longer: followed from its second pair", {40, 40, 40, 40, 40, 250, 250}, 250, 250},
      {"a game drawing shorter: not yet while two longer are among the recent ones",
       {250, 250, 250, 250, 250, 250, 250, 250, 0, 0, 0, 0, 0, 0},
       250,
       250},
      {"... followed from its seventh pair", {250, 250, 250, 250, 250, 250, 250, 250, 0, 0, 0, 0, 0, 0, 0}, 0, 250},
      {"... and forgotten at its eighth", {250, 250, 250, 250, 250, 250, 250, 250, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
      {"the odd pair leaves with the others",
       {250, 250, 250, 250, 250, 250, 250, 250, 0, 0, 0, 0, 0, 0, 250, 0},
       0,
       250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecentLength length;
    for (const double ms : c.lengths) length.Add(ms);
    EXPECT_EQ(length.Value(), c.value);
    EXPECT_EQ(length.Longest(), c.longest);
  }
}

// A board of four pairs, clicked by a clear that took a plain box over
// (7, 6) and (8, 6) for the empty cell; what the game shows after it.
constexpr int32_t kBoxColour = 0x808080;
// Unlike both the box's grey and the flat empty colour, so a cell under the dialog counts as
// changed and does not pass for the empty cell the clear knew.
constexpr int32_t kDialogColour = 0x404040;
// Three of the four pairs, in scan order; the pair at (10, 10) and (14, 10) stays unclicked. The
// cases expect the first changed cell that shows the common picture, which is (2, 2) unless a case
// keeps or repaints it.
const BoardPoint kClicked[] = {{2, 2}, {3, 2}, {5, 4}, {6, 4}, {2, 9}, {3, 9}};

// Cells not painted keep the window's empty colour. The two tiles of kind 4 are the witnesses: the
// clear did not click them, so a change in both tells that something other than removed pairs
// altered the picture.
DibImage StartPicture() {
  DibImage image = NewWindowImage();
  PaintTile(image, 2, 2, 1);
  PaintTile(image, 3, 2, 1);
  PaintTile(image, 5, 4, 2);
  PaintTile(image, 6, 4, 2);
  PaintTile(image, 2, 9, 3);
  PaintTile(image, 3, 9, 3);
  PaintTile(image, 10, 10, 4);
  PaintTile(image, 14, 10, 4);
  PaintFlat(image, 7, 6, kBoxColour);
  PaintFlat(image, 8, 6, kBoxColour);
  return image;
}

TEST(GameKnowledge, TheEmptyCellIsWhatTheRemovedPairsLeave) {
  struct Case {
    const char* what;
    std::function<void(DibImage&)> after;  // the game's picture after the clear, from its start
    bool boxTakenForEmpty;                 // else the clear knew the right empty cell
    std::optional<BoardPoint> left;
  };
  const auto removed = [](DibImage& image) {
    for (const BoardPoint& cell : kClicked) PaintFlat(image, cell.x, cell.y, testing::kFlatEmptyColour);
  };
  const Case cases[] = {
      {"the pairs gone, the box still there", removed, true, BoardPoint{2, 2}},
      {"the pairs gone, tiles where the box was",
       [&](DibImage& image) {
         removed(image);
         // Two unclicked cells change here, yet they showed what the clear took for its empty
         // cell, so they are not among the tiles that must stay.
         PaintTile(image, 7, 6, 5);
         PaintTile(image, 8, 6, 5);
       },
       true, BoardPoint{2, 2}},
      {"one pair refused, still as it was",
       [](DibImage& image) {
         // Leaves out the first pair, (2, 2) and (3, 2). Clicked cells that did not change do not
         // count, so the four others decide and the answer moves on to (5, 4).
         for (const BoardPoint& cell : {kClicked[2], kClicked[3], kClicked[4], kClicked[5]})
           PaintFlat(image, cell.x, cell.y, testing::kFlatEmptyColour);
       },
       true, BoardPoint{5, 4}},
      {"the first clicked cell selected by a refused press",
       [&](DibImage& image) {
         removed(image);
         // Kind 9 is nowhere on the starting board, so (2, 2) counts as changed and is the one
         // clicked cell allowed to differ.
         PaintTile(image, 2, 2, 9);
       },
       true, BoardPoint{3, 2}},
      {"one tile elsewhere changed: the tile under the mouse",
       [&](DibImage& image) {
         removed(image);
         PaintTile(image, 10, 10, 8);
       },
       true, BoardPoint{2, 2}},
      {"the empty cell the clear knew: nothing new", removed, false, std::nullopt},
      {"only one cell changed", [](DibImage& image) { PaintFlat(image, 2, 2, testing::kFlatEmptyColour); }, true,
       std::nullopt},
      {"two clicked cells unlike the rest",
       [&](DibImage& image) {
         removed(image);
         PaintTile(image, 2, 2, 9);
         // The second cell that differs: the other four still agree, but only one odd cell is
         // allowed.
         PaintTile(image, 5, 4, 9);
       },
       true, std::nullopt},
      {"a dialog over the pairs and the tiles beside them",
       [](DibImage& image) {
         // All six clicked cells turn the same colour, which alone would pass. The rectangle also
         // reaches (10, 10) and (14, 10), and two changed unclicked tiles rule it out.
         for (int32_t row = 1; row <= 10; ++row)
           for (int32_t column = 1; column <= 14; ++column) PaintFlat(image, column, row, kDialogColour);
       },
       true, std::nullopt},
      {"a new board", [](DibImage& image) { image = NewWindowImage(); }, true, std::nullopt},
      {"a black screen",
       [](DibImage& image) {
         for (int32_t row = 1; row <= kBoardRows; ++row)
           for (int32_t column = 1; column <= kBoardColumns; ++column) PaintFlat(image, column, row, 0);
       },
       true, std::nullopt},
  };
  const ByteSet start = CellSamples(StartPicture().GetData());
  // CellIndex counts from 1, so slot 0 stays unused.
  std::vector<bool> clicked(static_cast<size_t>(kBoardCells) + 1, false);
  for (const BoardPoint& cell : kClicked) clicked[static_cast<size_t>(CellIndex(cell.x, cell.y))] = true;
  const auto sampleOf = [&](const ByteSet& samples, BoardPoint cell) {
    const size_t at = CellSampleOffset(cell);
    return ByteSet(samples.begin() + static_cast<std::ptrdiff_t>(at),
                   samples.begin() + static_cast<std::ptrdiff_t>(at + kCellSampleBytes));
  };
  const ByteSet boxSample = sampleOf(start, {7, 6});
  const ByteSet emptySample = sampleOf(CellSamples(NewWindowImage().GetData()), {1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DibImage now = StartPicture();
    c.after(now);
    const ClearedCells cleared{
        .start = start, .clicked = clicked, .emptySample = c.boxTakenForEmpty ? boxSample : emptySample};
    const std::optional<int32_t> left = EmptyCellLeftByPairs(cleared, CellSamples(now.GetData()));
    EXPECT_EQ(left, c.left ? std::optional<int32_t>(CellIndex(c.left->x, c.left->y)) : std::nullopt);
  }
  // What it cannot read is no empty cell.
  EXPECT_EQ(EmptyCellLeftByPairs({.start = {}, .clicked = clicked, .emptySample = boxSample}, start), std::nullopt);
  EXPECT_EQ(EmptyCellLeftByPairs({.start = start, .clicked = {}, .emptySample = boxSample}, start), std::nullopt);
  // Seven bytes cannot hold a board's samples, so there is no cell to compare and the answer must
  // be none.
  EXPECT_EQ(EmptyCellLeftByPairs({.start = start, .clicked = clicked, .emptySample = boxSample}, ByteSet(7, 0)),
            std::nullopt);
}

}  // namespace
}  // namespace tavi
