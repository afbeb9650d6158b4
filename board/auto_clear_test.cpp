#include "board/auto_clear.h"

#include <gtest/gtest.h>

#include "board/board_test_support.h"
#include "boardgen/board_generator.h"

namespace tavi {
namespace {

using testing::NewWindowImage;
using testing::PaintFlat;
using testing::PaintTiles;

// A board of two joinable pairs, and the same board with one pair gone.
ByteSet TwoPairs() {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}});
  return image.GetData();
}
ByteSet OnePair() {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{3, 5, 2}, {9, 5, 2}});
  return image.GetData();
}
// Tiles left, none of one kind with another: nothing to click.
ByteSet Stuck() {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{3, 5, 2}, {9, 5, 3}});
  return image.GetData();
}

TEST(CellSamples, SeeOnlyTheSampleRectanglesOfAReadableImage) {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{1, 1, 4}, {19, 11, 5}});
  const ByteSet samples = CellSamples(image.GetData());
  ASSERT_EQ(samples.size(), 209u * 26 * 30 * 3);

  // A pixel between two cells and one below the board change nothing.
  image.SetPixel(CellSampleOrigin(2, 1).x - 1, CellSampleOrigin(2, 1).y, 0x123456);
  image.SetPixel(10, 590, 0x123456);
  EXPECT_EQ(CellSamples(image.GetData()), samples);
  // A pixel of a sample rectangle does: the bottom-right one of the last cell.
  const PixelPoint last = CellSampleOrigin(19, 11);
  image.SetPixel(last.x + 25, last.y + 29, 0x123456);
  EXPECT_NE(CellSamples(image.GetData()), samples);

  // The board corner that Home's snapshot takes samples as the whole window.
  DibImage corner;
  corner.Create(kBoardImageWidth, kBoardImageHeight, 24);
  for (int32_t y = 0; y < kBoardImageHeight; ++y) {
    for (int32_t x = 0; x < kBoardImageWidth; ++x) corner.SetPixel(x, y, image.GetPixel(x, y));
  }
  EXPECT_EQ(CellSamples(corner.GetData()), CellSamples(image.GetData()));

  // A window too small for the board reads black beyond its edge.
  DibImage small = NewWindowImage(30, 200);
  const ByteSet smallSamples = CellSamples(small.GetData());
  ASSERT_EQ(smallSamples.size(), samples.size());
  EXPECT_NE(smallSamples[0], 0) << "the first cell lies inside";
  EXPECT_EQ(smallSamples[3 * 26 * 30], 0) << "the second cell does not";

  EXPECT_TRUE(CellSamples({}).empty());
  EXPECT_TRUE(CellSamples({'B', 'M', 1, 2, 3}).empty());
}

// Every look of a session as the app takes them, with what it must decide.
TEST(AutoClear, StartsOnceOnEachSettledBoardWithAPair) {
  AutoClear autoClear;
  EXPECT_FALSE(autoClear.WantsLook(false)) << "unticked at start";
  autoClear.SetOn(true);
  EXPECT_TRUE(autoClear.WantsLook(false));
  EXPECT_FALSE(autoClear.WantsLook(true)) << "never while a clear runs";

  struct Step {
    const char* what;
    ByteSet capture;
    bool starts;
  };
  const ByteSet empty = NewWindowImage().GetData();
  const Step session[] = {
      {"the first look has nothing to compare with", TwoPairs(), false},
      {"settled: a clear starts", TwoPairs(), true},
      {"the game dropped every click: not again", TwoPairs(), false},
      {"half cleared, moving", OnePair(), false},
      {"half cleared, settled", OnePair(), true},
      {"cleared", empty, false},
      {"an empty board has no pair", empty, false},
      {"a stuck board appears", Stuck(), false},
      {"a stuck board has no pair", Stuck(), false},
      {"nor later", Stuck(), false},
      {"a new board is dealt", TwoPairs(), false},
      {"and settles", TwoPairs(), true},
  };
  for (const Step& step : session) EXPECT_EQ(autoClear.Look(step.capture), step.starts) << step.what;
}

TEST(AutoClear, NeitherASettledBoardThatWasStartedOnNorAScreenWithoutBoard) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  EXPECT_FALSE(autoClear.Look(TwoPairs()));
  EXPECT_TRUE(autoClear.Look(TwoPairs()));
  // Dialogs come and go over every tile: the board under them is the one
  // started on.
  DibImage covered;
  covered.LoadData(TwoPairs());
  for (const BoardPoint tile : {BoardPoint{3, 2}, BoardPoint{4, 2}, BoardPoint{3, 5}, BoardPoint{9, 5}}) {
    PaintFlat(covered, tile.x, tile.y, 0x808080);
  }
  EXPECT_FALSE(autoClear.Look(covered.GetData()));
  EXPECT_FALSE(autoClear.Look(covered.GetData())) << "plain cells are never paired";
  EXPECT_FALSE(autoClear.Look(TwoPairs()));
  EXPECT_FALSE(autoClear.Look(TwoPairs()));

  // A screen of the game without a board, a plain one, and unreadable bytes.
  boardgen::BoardLayout none;
  ByteSet lobby = boardgen::RenderBoardBmp(none);
  boardgen::PaintCover(lobby, {0, 0, boardgen::kWindowWidth, boardgen::kWindowHeight});
  for (const ByteSet& screen : {lobby, ByteSet{1, 2, 3}}) {
    for (int look = 0; look < 3; ++look) EXPECT_FALSE(autoClear.Look(screen));
  }
}

TEST(AutoClear, ALostWindowSettlesAfreshUntickingForgetsAndHomePauses) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  EXPECT_FALSE(autoClear.Look(TwoPairs()));
  autoClear.SawNothing();
  EXPECT_FALSE(autoClear.Look(TwoPairs())) << "the look before found no window";
  EXPECT_TRUE(autoClear.Look(TwoPairs()));

  autoClear.SetOn(false);
  EXPECT_FALSE(autoClear.WantsLook(false));
  autoClear.SetOn(true);
  EXPECT_FALSE(autoClear.Look(TwoPairs()));
  EXPECT_TRUE(autoClear.Look(TwoPairs())) << "ticked again, it starts afresh";

  autoClear.Pause();
  EXPECT_TRUE(autoClear.Paused());
  EXPECT_FALSE(autoClear.WantsLook(false));
  autoClear.Resume();
  EXPECT_TRUE(autoClear.WantsLook(false));
  autoClear.SetOn(false);
  autoClear.Pause();
  EXPECT_FALSE(autoClear.Paused()) << "nothing to pause while unticked";
}

}  // namespace
}  // namespace tavi
