// What counts as a black or blank read: only a read of one pure black or
// pure white colour, never a board, a cleared board, a lobby or a picture
// with one pixel of another colour.
#include "board/clear/game_reads.h"

#include <gtest/gtest.h>

#include "board/reading/cell_samples.h"
#include "board/reading/reading_test_support.h"
#include "boardgen/board_generator.h"

namespace tavi {
namespace {

ByteSet Filled(size_t bytes, uint8_t value) { return ByteSet(bytes, value); }

TEST(ReadsBlank, OnlyOnePureBlackOrWhiteColourIsBlank) {
  ByteSet blackButLast = Filled(3 * 100, 0);
  blackButLast.back() = 1;
  ByteSet whiteButFirst = Filled(3 * 100, 0xFF);
  whiteButFirst[0] = 0xFE;
  ByteSet blackBlueFirst = Filled(3 * 100, 0);
  blackBlueFirst[2] = 0xFF;  // the first pixel red, the rest black
  const struct {
    const char* what;
    ByteSet pixels;
    bool blank;
  } cases[] = {
      {"black", Filled(3 * 100, 0), true},
      {"white", Filled(3 * 100, 0xFF), true},
      {"one black pixel", Filled(3, 0), true},
      {"no pixel", {}, false},
      {"not whole pixels", Filled(3 * 100 + 1, 0), false},
      {"one grey", Filled(3 * 100, 0x80), false},
      {"black but the last byte", blackButLast, false},
      {"white but the first byte", whiteButFirst, false},
      {"a red first pixel", blackBlueFirst, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadsBlank(c.pixels), c.blank);
  }
}

// What a game shows between its boards, and its boards, as Home's samples
// and as auto clear's bands read them.
TEST(ReadsBlank, NoBoardCleardBoardOrLobbyIsBlank) {
  const struct {
    const char* what;
    ByteSet picture;
  } cases[] = {
      {"a full board", boardgen::RenderBoardBmp(boardgen::GenerateBoard({}))},
      {"a cleared board", boardgen::RenderBoardBmp(boardgen::BoardLayout{})},
      {"the lobby", boardgen::RenderLobbyBmp()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ByteSet samples = CellSamples(c.picture);
    ASSERT_EQ(samples.size(), kBoardSampleBytes);
    EXPECT_FALSE(ReadsBlank(samples));
    EXPECT_FALSE(ReadsBlank(testing::BandsOf(c.picture)));
  }
}

}  // namespace
// A second way's read holds a picture only when it shows more than one
// colour.
TEST(ReadsBlank, HoldsNoPictureIsAnyOneColour) {
  const ByteSet board = CellSamples(boardgen::RenderBoardBmp(boardgen::GenerateBoard({})));
  ByteSet greyButLast(3 * 50, 0x80);
  greyButLast.back() = 0x81;
  const struct {
    const char* what;
    ByteSet pixels;
    bool none;
  } cases[] = {
      {"no pixel", {}, true},
      {"a grey background", Filled(3 * 50, 0x80), true},
      {"black", Filled(30, 0), true},
      {"one pixel", ByteSet{1, 2, 3}, true},
      {"grey but the last byte", greyButLast, false},
      {"a board", board, false},
      {"not whole pixels", Filled(31, 0x80), true},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsNoPicture(c.pixels), c.none) << c.what;
}

}  // namespace tavi
