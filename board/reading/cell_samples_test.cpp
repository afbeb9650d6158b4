#include "board/reading/cell_samples.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board/reading/board_classifier.h"
#include "board/reading/reading_test_support.h"

namespace tavi {
namespace {

using testing::BandsOf;
using testing::NewWindowImage;
using testing::PaintTiles;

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

// The empty cell the engine learns, as a sample, is what an empty cell of
// the capture samples as; a read of some rows finds each cell in its band.
TEST(CellSamples, TheLearnedEmptyCellAndTheCellsOfSomeBands) {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}});
  const ByteSet capture = image.GetData();
  const Classification classified = ClassifyCapture(BoardCapture::Take(capture), {}, EmptyCellLearning::kFirst);
  const ByteSet empty = SampleOfCellImage(classified.emptyCellImage);
  const ByteSet samples = CellSamples(capture);
  ASSERT_EQ(empty.size(), kCellSampleBytes);
  EXPECT_TRUE(std::equal(empty.begin(), empty.end(), samples.begin() + CellSampleOffset({1, 1})));
  EXPECT_TRUE(SampleOfCellImage({}).empty());
  EXPECT_TRUE(SampleOfCellImage(capture).empty()) << "a whole window is no cell image";

  const int32_t rows[] = {2, 5};
  const ByteSet bands = BandsOf(capture, rows);
  ASSERT_EQ(bands.size(), 2 * kBandBytes);
  struct Case {
    size_t band;
    BoardPoint cell;
    BoardPoint sampleOf;
    bool shows;
  };
  const Case cases[] = {
      {0, {3, 2}, {3, 2}, true}, {0, {4, 2}, {3, 2}, true},  {1, {9, 5}, {3, 5}, true},  {1, {9, 5}, {3, 2}, false},
      {0, {5, 2}, {1, 1}, true}, {1, {3, 5}, {1, 1}, false}, {2, {3, 5}, {3, 5}, false},  // no third band: never a read
                                                                                          // past the bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BandCellShows(bands, c.band, c.cell, samples.data() + CellSampleOffset(c.sampleOf)), c.shows)
        << c.cell.x << "," << c.cell.y;
  }
}

}  // namespace
}  // namespace tavi
