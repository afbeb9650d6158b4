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

// The bands a look reads of a window showing `capture`, pixel by pixel as
// the window's reader gives them (blue, green, red, as in a 24-bit BMP's
// rows): black beyond the image, none for bytes that are no image.
ByteSet BandsOf(const ByteSet& capture) {
  DibImage image;
  if (!image.LoadData(capture)) return {};
  ByteSet bands;
  for (const int32_t top : SampleBandTops()) {
    for (int32_t y = top; y < top + kCellSampleHeight; ++y) {
      for (int32_t x = 0; x < kBoardImageWidth; ++x) {
        const bool inside = x < image.Width() && y < image.Height();
        const int32_t colour = inside ? image.GetPixel(x, y) : 0;
        for (const int shift : {16, 8, 0}) bands.push_back(static_cast<uint8_t>(colour >> shift));  // blue first
      }
    }
  }
  return bands;
}

// A look as the app takes it: the bands, then Home's capture if they ask
// for it.
bool LookAt(AutoClear& autoClear, const ByteSet& capture) {
  return autoClear.Look(BandsOf(capture)) && autoClear.Judge(capture);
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

TEST(CellSamples, OfALooksBandsAreThoseOfTheSnapshot) {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{1, 1, 4}, {19, 11, 5}, {7, 6, 6}});
  // Only a band's own rows and columns count: the pixel just below the last
  // row of a band and one right of the last cell are left out.
  image.SetPixel(CellSampleOrigin(7, 6).x + 3, CellSampleOrigin(7, 6).y + kCellSampleHeight, 0x123456);
  image.SetPixel(kBoardImageWidth, CellSampleOrigin(19, 3).y + 4, 0x654321);
  // A 32-bit image of the same pixels samples as the 24-bit one.
  DibImage deep;
  ASSERT_TRUE(deep.Create(image.Width(), image.Height(), 32));
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (int32_t x = 0; x < image.Width(); ++x) deep.SetPixel(x, y, image.GetPixel(x, y));
  }
  EXPECT_EQ(CellSamples(deep.GetData()), CellSamples(image.GetData()));
  ByteSet samples{9, 9};
  for (const ByteSet& capture : {image.GetData(), NewWindowImage(300, 250).GetData()}) {
    CellSamplesOfBands(BandsOf(capture), samples);
    EXPECT_EQ(samples, CellSamples(capture));
  }
  ByteSet bands = BandsOf(image.GetData());
  bands.pop_back();
  CellSamplesOfBands(bands, samples);
  EXPECT_TRUE(samples.empty()) << "bands one byte short";
  CellSamplesOfBands({}, samples);
  EXPECT_TRUE(samples.empty());
}

// Every look of a session as the app takes them, with what it must decide:
// whether Home's capture is taken (only for a settled board new to it, so
// that waiting costs only the bands), and whether a clear starts.
TEST(AutoClear, StartsOnceOnEachSettledBoardWithAPair) {
  AutoClear autoClear;
  EXPECT_FALSE(autoClear.WantsLook(false)) << "unticked at start";
  autoClear.SetOn(true);
  EXPECT_TRUE(autoClear.WantsLook(false));
  EXPECT_FALSE(autoClear.WantsLook(true)) << "never while a clear runs";

  struct Step {
    const char* what;
    ByteSet capture;
    bool captures;
    bool starts;
  };
  const ByteSet empty = NewWindowImage().GetData();
  const Step session[] = {
      {"the first look has nothing to compare with", TwoPairs(), false, false},
      {"settled: a clear starts", TwoPairs(), true, true},
      {"the game dropped every click: not again", TwoPairs(), false, false},
      {"half cleared, moving", OnePair(), false, false},
      {"half cleared, settled", OnePair(), true, true},
      {"cleared", empty, false, false},
      {"an empty board has no pair", empty, true, false},
      {"a stuck board appears", Stuck(), false, false},
      {"a stuck board has no pair", Stuck(), true, false},
      {"nor later", Stuck(), false, false},
      {"nor later still", Stuck(), false, false},
      {"a new board is dealt", TwoPairs(), false, false},
      {"and settles", TwoPairs(), true, true},
  };
  for (const Step& step : session) {
    const bool captures = autoClear.Look(BandsOf(step.capture));
    EXPECT_EQ(captures, step.captures) << step.what;
    EXPECT_EQ(captures && autoClear.Judge(step.capture), step.starts) << step.what;
  }
}

TEST(AutoClear, NeitherASettledBoardThatWasStartedOnNorAScreenWithoutBoard) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  EXPECT_FALSE(LookAt(autoClear, TwoPairs()));
  EXPECT_TRUE(LookAt(autoClear, TwoPairs()));
  // Dialogs come and go over every tile: the board under them is the one
  // started on.
  DibImage covered;
  covered.LoadData(TwoPairs());
  for (const BoardPoint tile : {BoardPoint{3, 2}, BoardPoint{4, 2}, BoardPoint{3, 5}, BoardPoint{9, 5}}) {
    PaintFlat(covered, tile.x, tile.y, 0x808080);
  }
  EXPECT_FALSE(LookAt(autoClear, covered.GetData()));
  EXPECT_FALSE(LookAt(autoClear, covered.GetData())) << "plain cells are never paired";
  EXPECT_FALSE(LookAt(autoClear, TwoPairs()));
  EXPECT_FALSE(LookAt(autoClear, TwoPairs()));

  // A screen of the game without a board, a plain one, and unreadable bytes.
  boardgen::BoardLayout none;
  ByteSet lobby = boardgen::RenderBoardBmp(none);
  boardgen::PaintCover(lobby, {0, 0, boardgen::kWindowWidth, boardgen::kWindowHeight});
  for (const ByteSet& screen : {lobby, ByteSet{1, 2, 3}}) {
    for (int look = 0; look < 3; ++look) EXPECT_FALSE(LookAt(autoClear, screen));
  }
}

// The board may change between the look that found it settled and Home's
// capture: the capture is then one more look, and no clear starts on it.
TEST(AutoClear, ACaptureThatNoLongerShowsTheSettledBoardStartsNothing) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  EXPECT_FALSE(autoClear.Look(BandsOf(TwoPairs())));
  ASSERT_TRUE(autoClear.Look(BandsOf(TwoPairs())));
  EXPECT_FALSE(autoClear.Judge(OnePair())) << "the capture shows another board";
  ASSERT_TRUE(autoClear.Look(BandsOf(OnePair()))) << "the look after it finds that board settled";
  EXPECT_TRUE(autoClear.Judge(OnePair()));
  EXPECT_FALSE(autoClear.Look(BandsOf(OnePair()))) << "started on";

  EXPECT_FALSE(autoClear.Look(BandsOf(TwoPairs())));
  ASSERT_TRUE(autoClear.Look(BandsOf(TwoPairs())));
  EXPECT_FALSE(autoClear.Judge(ByteSet{1, 2, 3})) << "a capture that is no image";
  EXPECT_FALSE(autoClear.Look(BandsOf(TwoPairs()))) << "settles afresh";
  EXPECT_TRUE(autoClear.Look(BandsOf(TwoPairs())));
}

TEST(AutoClear, ALostWindowSettlesAfreshUntickingForgetsAndHomePauses) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  EXPECT_FALSE(LookAt(autoClear, TwoPairs()));
  autoClear.SawNothing();
  EXPECT_FALSE(LookAt(autoClear, TwoPairs())) << "the look before found no window";
  EXPECT_TRUE(LookAt(autoClear, TwoPairs()));

  autoClear.SetOn(false);
  EXPECT_FALSE(autoClear.WantsLook(false));
  autoClear.SetOn(true);
  EXPECT_FALSE(LookAt(autoClear, TwoPairs()));
  EXPECT_TRUE(LookAt(autoClear, TwoPairs())) << "ticked again, it starts afresh";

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
