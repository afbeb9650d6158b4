// The classification makes each distinct cell image once, straight from the
// capture's samples, and gives exactly the images, classes and empty cell of
// the plain walk that makes every cell's image pixel by pixel.
#include "board/reading/board_classifier.h"

#include <gtest/gtest.h>

#include <string>

#include "board/reading/cell_samples.h"
#include "board/reading/reading_test_support.h"

namespace tavi {
namespace {

using testing::LiteralClassify;
using testing::NewWindowImage;
using testing::PaintFlat;
using testing::PaintTile;

void ExpectAsThePlainWalk(const Classification& c, const Classification& plain, const std::string& what) {
  // What a clear compares the game's cells with: the sample of the image
  // learned, as reading the BMP back would give it.
  EXPECT_EQ(c.emptyCellSample, c.learned ? SampleOfCellImage(c.emptyCellImage) : ByteSet{}) << what;
  EXPECT_EQ(c.tileClassCount, plain.tileClassCount) << what;
  EXPECT_EQ(c.emptyCellImage, plain.emptyCellImage) << what;
  EXPECT_EQ(c.learned, plain.learned) << what;
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    ASSERT_EQ(c.CellImage(k), plain.CellImage(k)) << what << ", cell " << k;
    ASSERT_EQ(c.grid.At(k).tileClass, plain.grid.At(k).tileClass) << what << ", cell " << k;
    ASSERT_EQ(c.grid.At(k).neverPaired, plain.grid.At(k).neverPaired) << what << ", cell " << k;
  }
}

// A full board of three kinds and a column of empty cells, one grey patch
// and two cells half off the picture: 209 cells, six distinct images.
TEST(ClassifyCapture, EachDistinctCellImageIsMadeOnce) {
  DibImage image = NewWindowImage(590, 600);  // the last column's samples end past the picture
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 2; column <= kBoardColumns; ++column) PaintTile(image, column, row, column % 3);
  }
  PaintFlat(image, 5, 5, 0x808080);
  const std::shared_ptr<BoardCapture> capture = BoardCapture::Take(image.GetData());
  struct Case {
    const char* what;
    ByteSet known;
    EmptyCellLearning learning;
  };
  const Case cases[] = {
      {"learning the first", {}, EmptyCellLearning::kFirst},
      {"learning warily", {}, EmptyCellLearning::kWary},
      {"learning nothing", {}, EmptyCellLearning::kNone},
      {"an empty cell known", LiteralClassify(capture, {}, EmptyCellLearning::kFirst, 0).emptyCellImage,
       EmptyCellLearning::kFirst},
  };
  for (const Case& c : cases) {
    const Classification fast = ClassifyCapture(capture, c.known, c.learning);
    // Three kinds cut whole, two of them cut off at the picture's edge in
    // the last column, the empty cell and the grey patch.
    EXPECT_EQ(fast.images.size(), 6u) << c.what << ": one image a distinct sample, not one a cell";
    ExpectAsThePlainWalk(fast, LiteralClassify(capture, c.known, c.learning, 0), c.what);
  }
  // The count goes on from where it is told.
  ExpectAsThePlainWalk(ClassifyCapture(capture, {}, EmptyCellLearning::kFirst, 7),
                       LiteralClassify(capture, {}, EmptyCellLearning::kFirst, 7), "numbered on from 7");
}

// Without a picture every cell's image is the one empty image; a picture of
// another depth is walked pixel by pixel, its images still kept once each.
TEST(ClassifyCapture, NoPictureAndAnotherDepth) {
  const Classification none = ClassifyCapture(BoardCapture::Take({}), {}, EmptyCellLearning::kFirst);
  EXPECT_EQ(none.images.size(), 1u);
  ExpectAsThePlainWalk(none, LiteralClassify(BoardCapture::Take({}), {}, EmptyCellLearning::kFirst, 0), "no picture");

  DibImage deep;
  deep.Create(800, 600, 32, 0xEAE3D7);
  PaintTile(deep, 3, 3, 1);
  PaintTile(deep, 4, 3, 1);
  const std::shared_ptr<BoardCapture> capture = BoardCapture::Take(deep.GetData());
  const Classification fast = ClassifyCapture(capture, {}, EmptyCellLearning::kFirst);
  EXPECT_EQ(fast.images.size(), 2u);
  ExpectAsThePlainWalk(fast, LiteralClassify(capture, {}, EmptyCellLearning::kFirst, 0), "32 bits");
}

}  // namespace
}  // namespace tavi
