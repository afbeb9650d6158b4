// The lit tile under the mouse: how it looks beside its twin and the plain
// tiles, where it goes as mouse points come and tiles go, and the picture
// its moves leave, against the same picture drawn from scratch.
#include "boardgen/lit_tile.h"

#include <gtest/gtest.h>

#include <string>

namespace tavi::boardgen {
namespace {

// Kind 8 repeats kind 7's picture but for one pixel (TwinOf).
const BoardPoint kTile{3, 4}, kTwin{5, 5}, kEmpty{6, 6}, kOther{9, 2};

BoardLayout Board() { return LayoutWithTiles({{kTile, 8}, {kTwin, 7}, {kOther, 3}, {{9, 3}, 3}}); }

// The bytes of a cell's sample rectangle, row by row.
std::string Sample(const ByteSet& bmp, BoardPoint cell) {
  const PixelPoint o = CellSampleOrigin(cell.x, cell.y);
  std::string bytes;
  for (int32_t y = o.y; y < o.y + kCellSampleHeight; ++y) {
    const uint8_t* row = bmp.data() + kBmpHeaderSize + (kWindowHeight - 1 - y) * kBmpRowBytes + o.x * 3;
    bytes.append(reinterpret_cast<const char*>(row), static_cast<size_t>(kCellSampleWidth) * 3);
  }
  return bytes;
}

// The pixels of two samples that differ.
size_t Differing(const std::string& a, const std::string& b) {
  size_t count = 0;
  for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) count += a.compare(i, 3, b, i, 3) != 0 ? 1 : 0;
  return count;
}

TEST(LitTile, BrightensEveryPixelOfItsSampleAloneSoItsTwinNoLongerMatches) {
  ASSERT_EQ(TwinOf(8), 7);
  const ByteSet plain = RenderBoardBmp(Board());
  const ByteSet lit = RenderBoardBmp(Board(), BoardMarks{0, false, CellIndex(kTile.x, kTile.y)});
  constexpr size_t kSamplePixels = size_t{kCellSampleWidth} * kCellSampleHeight;
  EXPECT_EQ(Differing(Sample(plain, kTile), Sample(plain, kTwin)), 1u) << "unlit, the twins differ by one pixel";
  EXPECT_EQ(Differing(Sample(lit, kTile), Sample(plain, kTile)), kSamplePixels) << "every pixel brightened";
  EXPECT_GE(Differing(Sample(lit, kTile), Sample(lit, kTwin)), kSamplePixels - 1);
  // Nothing else changed: outside the lit sample the two pictures agree.
  ByteSet unlitAgain = lit;
  RedrawCell(unlitAgain, Board(), CellIndex(kTile.x, kTile.y), BoardMarks{});
  EXPECT_EQ(unlitAgain, plain);
  // Lit and selected: the selection's frame still shows over the light.
  const int32_t tile = CellIndex(kTile.x, kTile.y);
  const ByteSet both = RenderBoardBmp(Board(), BoardMarks{tile, true, tile});
  EXPECT_NE(both, RenderBoardBmp(Board(), tile, true));
  EXPECT_NE(Sample(both, kTile), Sample(lit, kTile));

  // An empty cell, or no cell, shows no light.
  EXPECT_EQ(RenderBoardBmp(Board(), BoardMarks{0, false, CellIndex(kEmpty.x, kEmpty.y)}), plain);
  EXPECT_EQ(RenderBoardBmp(Board(), BoardMarks{}), plain);
}

TEST(LitTile, FollowsTheMouseOverTilesAndLightsNothingOverAnEmptyCellOrOffTheBoard) {
  BoardLayout board = Board();
  auto at = [](BoardPoint cell) { return CellIndex(cell.x, cell.y); };
  auto centre = [](BoardPoint cell) {
    const PixelPoint o = CellSampleOrigin(cell.x, cell.y);
    return PixelPoint{o.x + kCellSampleWidth / 2, o.y + kCellSampleHeight / 2};
  };
  LitTile lit(at(kTile));
  int32_t before = -1;
  ASSERT_TRUE(lit.Update(&board, before));
  EXPECT_EQ(before, 0);
  EXPECT_EQ(lit.Shown(), at(kTile)) << "lit from the start";

  struct Step {
    PixelPoint point;
    int32_t lit;
  } steps[] = {
      {centre(kTwin), at(kTwin)},
      {centre(kTwin), at(kTwin)},  // the same cell again: no move
      {centre(kEmpty), 0},
      {{0, 0}, 0},  // outside every cell
      {{kWindowWidth - 1, kWindowHeight - 1}, 0},
      {centre(kOther), at(kOther)},
      // The strip below a tile's picture is still its cell's box.
      {{CellSampleOrigin(kTile.x, kTile.y).x + kCellBoxWidth - 1,
        CellSampleOrigin(kTile.x, kTile.y).y + kCellBoxHeight - 1},
       at(kTile)},
  };
  int32_t shown = at(kTile);
  for (const Step& step : steps) {
    lit.PointAt(step.point.x, step.point.y);
    EXPECT_EQ(lit.Update(&board, before), step.lit != shown) << step.point.x << "," << step.point.y;
    EXPECT_EQ(before, shown);
    EXPECT_EQ(lit.Shown(), step.lit) << step.point.x << "," << step.point.y;
    shown = step.lit;
  }
  // The tile under the mouse goes: the light goes with it, and comes back
  // when a board with a tile there is shown, the mouse unmoved.
  board.At(kTile) = 0;
  EXPECT_TRUE(lit.Update(&board, before));
  EXPECT_EQ(lit.Shown(), 0);
  EXPECT_FALSE(lit.Update(nullptr, before)) << "nothing was lit";
  const BoardLayout next = Board();
  EXPECT_TRUE(lit.Update(&next, before));
  EXPECT_EQ(lit.Shown(), at(kTile));
  EXPECT_TRUE(lit.Update(nullptr, before)) << "no board on screen, nothing lit";
  EXPECT_EQ(lit.Shown(), 0);
}

TEST(LitTile, ItsMovesAndClicksLeaveThePictureDrawnFromScratchUnderWhatIsDrawnOverTheBoard) {
  BoardGame game(Board());
  PairDrawings drawings(std::nullopt, 1000);
  LitTile lit(CellIndex(kOther.x, kOther.y));
  int32_t before = 0;
  lit.Update(&game.Layout(), before);
  auto marks = [&] { return BoardMarks{game.Selected(), true, lit.Shown()}; };
  ByteSet picture = RenderBoardBmp(game.Layout(), marks());
  auto fromScratch = [&] {
    ByteSet bmp = RenderBoardBmp(game.Layout(), marks());
    DrawOver(bmp, drawings.UnderWay(), {{0, 0, kWindowWidth, kWindowHeight}});
    return bmp;
  };
  // The mouse moves to a cell and presses there, as a player does; the
  // picture is kept up to date the way the simulator keeps it.
  auto press = [&](BoardPoint cell) {
    const PixelPoint o = CellSampleOrigin(cell.x, cell.y);
    lit.PointAt(o.x + 3, o.y + 3);
    if (lit.Update(&game.Layout(), before)) DrawLitMove(picture, game.Layout(), marks(), before, drawings.UnderWay());
    EXPECT_EQ(picture, fromScratch()) << "moved to " << cell.x << "," << cell.y;
    const int32_t selectedBefore = game.Selected();
    const BoardGame::Outcome outcome = game.Click(CellIndex(cell.x, cell.y));
    const PairDrawing* started =
        outcome.removed ? drawings.Start(*outcome.removed, outcome.removedKind, outcome.path, 0) : nullptr;
    DrawClick(picture, game, selectedBefore, outcome, drawings, started, true, lit.LitOn(&game.Layout()));
    if (lit.Update(&game.Layout(), before)) DrawLitMove(picture, game.Layout(), marks(), before, drawings.UnderWay());
    EXPECT_EQ(picture, fromScratch()) << "pressed " << cell.x << "," << cell.y;
  };
  press(kTile);   // lit and selected
  press(kTwin);   // another kind: the selection follows the light
  press(kEmpty);  // an empty cell: nothing lit, the selection dropped
  press(kOther);
  press({9, 3});  // the pair goes, its tiles linger unlit under the mouse
  EXPECT_EQ(lit.Shown(), 0);
  EXPECT_EQ(drawings.UnderWay().size(), 1u);
  press(kTile);
}

}  // namespace
}  // namespace tavi::boardgen
