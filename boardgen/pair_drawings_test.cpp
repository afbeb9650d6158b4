// The drawings over the board after removed pairs: their ends in time, and
// the picture they leave as they start and end one over another.
#include "boardgen/pair_drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "boardgen/board_game.h"

namespace tavi::boardgen {
namespace {

// Tests the schedule of removed pairs' drawings on its own, with chosen times and seeded lengths,
// and then through pictures. The fixture plays clicks on a small board and keeps one bitmap up to
// date in place, comparing it along the way with one rendered whole and overlaid once. Each click
// goes to the game, then to the schedule, then to the picture, and the three must stay in step.
// Times are plain numbers passed in, so no test waits on a clock.
constexpr int64_t kMs = 1000;

// Takes every end due by `nowUs` off the schedule, so a second call with the same time gives an
// empty text. A pair is named by its first cell's x: a, b and c read 1, 3 and 5.
std::string Ends(PairDrawings& drawings, int64_t nowUs) {
  std::string text;
  while (std::optional<PairDrawings::Ended> ended = drawings.TakeDue(nowUs)) {
    text += ended->what == DrawingEnd::kDrawn ? "drawn " : "lingered ";
    text += std::to_string(ended->drawing.pair.first.x) + "; ";
  }
  return text;
}

TEST(PairDrawings, EachEndsAtItsOwnTimeLineFirstAtATie) {
  const CellPair a{{1, 1}, {2, 1}}, b{{3, 1}, {4, 1}}, c{{5, 1}, {6, 1}};
  PairDrawings both(300, 500);
  ASSERT_TRUE(both.Any());
  EXPECT_FALSE(both.NextDueUs());
  ASSERT_NE(both.Start(a, 1, {a.first, a.second}, 0), nullptr);
  // Pair a ends at 300 and 500 ms, and b, started 100 ms later, at 400 and 600.
  both.Start(b, 2, {b.first, b.second}, 100 * kMs);
  EXPECT_EQ(both.NextDueUs(), 300 * kMs);
  // One microsecond short of the end takes nothing.
  EXPECT_EQ(Ends(both, 300 * kMs - 1), "");
  EXPECT_EQ(Ends(both, 450 * kMs), "drawn 1; drawn 3; ");
  // The line gone, the tiles still linger.
  ASSERT_EQ(both.UnderWay().size(), 2u);
  EXPECT_FALSE(both.UnderWay()[0].lineEndsUs);
  EXPECT_EQ(both.UnderWay()[0].lingerEndsUs, 500 * kMs);
  both.Start(c, 3, {c.first, c.second}, 450 * kMs);
  EXPECT_EQ(both.NextDueUs(), 500 * kMs);
  // c adds ends at 450 + 300 = 750 and 450 + 500 = 950 ms, so one late call must still give 500,
  // 600, 750, 950 in order.
  EXPECT_EQ(Ends(both, 10'000 * kMs), "lingered 1; lingered 3; drawn 5; lingered 5; ");
  EXPECT_TRUE(both.UnderWay().empty());
  EXPECT_FALSE(both.NextDueUs());

  // Equal times: the line before the lingering tiles, the earlier pair first;
  // a lone option leaves one end each.
  PairDrawings equal(200, 200);
  // b starts before a, so the tie has to follow the order of starting and not the cells'
  // positions.
  equal.Start(b, 2, {}, 0);
  equal.Start(a, 1, {}, 0);
  EXPECT_EQ(Ends(equal, 200 * kMs), "drawn 3; lingered 3; drawn 1; lingered 1; ");
  PairDrawings linger(std::nullopt, 50);
  linger.Start(a, 1, {}, 0);
  EXPECT_FALSE(linger.UnderWay()[0].lineEndsUs);
  EXPECT_EQ(Ends(linger, 50 * kMs), "lingered 1; ");
  PairDrawings line(70, std::nullopt);
  line.Start(a, 1, {}, 0);
  line.Start(b, 1, {}, 1);
  line.Drop();
  EXPECT_TRUE(line.UnderWay().empty()) << "a new board drops what was under way";
  EXPECT_EQ(Ends(line, 1000 * kMs), "");

  PairDrawings none(std::nullopt, std::nullopt);
  EXPECT_FALSE(none.Any());
  EXPECT_EQ(none.Start(a, 1, {}, 0), nullptr);
  EXPECT_TRUE(none.UnderWay().empty());
}

TEST(PairDrawings, TakesEachBoardsLengthsAndDrawsEachPairsOwnWithinItsRangeAsTheSeedRepeats) {
  const DrawingLength none{}, fixed{250, 250}, range{100, 800};
  EXPECT_EQ(LengthForDeal({}, 0), none);
  const DrawingLengths perDeal = {none, fixed, range};
  EXPECT_EQ(LengthForDeal(perDeal, 0), none);
  EXPECT_EQ(LengthForDeal(perDeal, 1), fixed);
  EXPECT_EQ(LengthForDeal(perDeal, 2), range);
  EXPECT_EQ(LengthForDeal(perDeal, 1'000'000), range) << "the last repeats";

  // The lines' ends of `pairs` pairs removed at 0, in milliseconds (-1 for none).
  auto lineEnds = [](DrawingLength line, DrawingLength linger, uint64_t seed, size_t pairs) {
    PairDrawings drawings(std::nullopt, std::nullopt);
    drawings.SetLengths(line, linger, Random(seed));
    std::vector<int64_t> ends;
    for (size_t i = 0; i < pairs; ++i) {
      // Removed at time 0, so each end is also the length drawn. The pointer is used up before the
      // next Start can move the vector.
      const PairDrawing* d = drawings.Start({{1, 1}, {2, 1}}, 1, {}, 0);
      // With nothing to draw the list stays empty, unlike the -1 entries of pairs that only
      // linger.
      if (d == nullptr) return ends;
      ends.push_back(d->lineEndsUs ? *d->lineEndsUs / kMs : -1);
      EXPECT_EQ(d->lingerEndsUs.has_value(), linger.maxMs > 0);
      if (d->lingerEndsUs) {
        EXPECT_GE(*d->lingerEndsUs, linger.minMs * kMs);
        EXPECT_LE(*d->lingerEndsUs, linger.maxMs * kMs);
      }
    }
    return ends;
  };
  const std::vector<int64_t> drawn = lineEnds(range, none, 5, 400);
  ASSERT_EQ(drawn.size(), 400u);
  // 50 of the 701 lengths lie below 150 and 50 above 750; 400 even draws would miss either group
  // less than once in a billion, and the fixed seed makes the outcome repeat.
  EXPECT_LT(*std::min_element(drawn.begin(), drawn.end()), 150) << "the whole range is drawn from";
  EXPECT_GT(*std::max_element(drawn.begin(), drawn.end()), 750);
  for (int64_t ms : drawn) {
    EXPECT_GE(ms, 100);
    EXPECT_LE(ms, 800);
  }
  EXPECT_EQ(lineEnds(range, none, 5, 400), drawn) << "the same seed, the same lengths";
  EXPECT_NE(lineEnds(range, none, 6, 400), drawn);
  EXPECT_EQ(lineEnds(range, DrawingLength{1, 2000}, 9, 50).size(), 50u);
  EXPECT_EQ(lineEnds(fixed, range, 5, 3), (std::vector<int64_t>{250, 250, 250}));
  EXPECT_EQ(lineEnds(none, fixed, 5, 2), (std::vector<int64_t>{-1, -1})) << "lingering only";
  EXPECT_TRUE(lineEnds(none, none, 5, 2).empty()) << "a board whose pairs leave nothing drawn";
}

// The window's picture kept up to date step by step, as the simulator does,
// against the same picture drawn from scratch at every step.
class DrawingsOverABoard : public ::testing::Test {
 protected:
  DrawingsOverABoard() : game_(Board()), picture_(RenderBoardBmp(game_.Layout())) {}

  // Pair A (2,3)-(6,3) and then C (1,3)-(7,3) along row 3, C's line over A's
  // tiles; B (4,1)-(4,5) down column 4, across both lines; tiles elsewhere.
  static BoardLayout Board() {
    BoardLayout layout =
        LayoutWithTiles({{{2, 3}, 1}, {{6, 3}, 1}, {{4, 1}, 2}, {{4, 5}, 2}, {{1, 3}, 3}, {{7, 3}, 3}});
    // The filler uses kinds 4 to 23, so none of it can pair with kinds 1 to 3, and it starts at
    // column 10, clear of the three lines.
    for (int32_t row = 1; row <= kBoardRows; ++row)
      for (int32_t column = 10; column <= kBoardColumns; ++column) layout.At(column, row) = 4 + (column + row) % 20;
    return layout;
  }

  // A click as the simulator plays and draws it.
  BoardGame::Outcome Click(BoardPoint cell, int64_t nowUs) {
    // Read before Click changes it, since DrawClick must also redraw the cell that loses its mark.
    const int32_t before = game_.Selected();
    const BoardGame::Outcome outcome = game_.Click(CellIndex(cell.x, cell.y));
    // Start comes before DrawClick, which paints the new pair from the drawings under way.
    const PairDrawing* started =
        outcome.removed ? drawings_.Start(*outcome.removed, outcome.removedKind, outcome.path, nowUs) : nullptr;
    // Holds because both lengths of `drawings_` are above 0, so Start never declines a pair.
    EXPECT_EQ(started != nullptr, outcome.removed.has_value());
    DrawClick(picture_, game_, before, outcome, drawings_, started, true);
    return outcome;
  }

  // A failed ASSERT returns from this helper only; the test that called it goes on.
  void Remove(BoardPoint first, BoardPoint second, int64_t nowUs) {
    ASSERT_FALSE(Click(first, nowUs).removed);
    EXPECT_EQ(picture_, FromScratch()) << "the first tile marked";
    ASSERT_TRUE(Click(second, nowUs).removed);
  }

  std::string EndDue(int64_t nowUs) {
    std::string text;
    while (std::optional<PairDrawings::Ended> ended = drawings_.TakeDue(nowUs)) {
      // The end is already off the schedule here, so only what remains is laid back, while the
      // copy in `ended` still tells which rectangles to wipe.
      RedrawUnderDrawings(picture_, game_.Layout(), game_.Selected(), true, drawings_.UnderWay(),
                          DrawingRects(ended->drawing));
      text += ended->what == DrawingEnd::kDrawn ? "drawn " : "lingered ";
    }
    return text;
  }

  ByteSet FromScratch() const {
    ByteSet bmp = RenderBoardBmp(game_.Layout(), game_.Selected(), true);
    // One area as large as the window meets every drawing, so none is left out.
    DrawOver(bmp, drawings_.UnderWay(), {{0, 0, kWindowWidth, kWindowHeight}});
    return bmp;
  }

  uint32_t Pixel(PixelPoint p) const {
    // The bitmap's rows run from the bottom up, so window row 0 is the last one stored; each pixel
    // is three bytes, blue first.
    const uint8_t* b = picture_.data() + kBmpHeaderSize + (kWindowHeight - 1 - p.y) * kBmpRowBytes + p.x * 3;
    return static_cast<uint32_t>(b[2] << 16 | b[1] << 8 | b[0]);
  }

  // Declared before `picture_`, as members are built in this order and the picture is rendered
  // from the game.
  BoardGame game_;
  PairDrawings drawings_{300, 500};
  ByteSet picture_;
};

TEST_F(DrawingsOverABoard, EachEndsLeavingWhatIsStillUnderWayAndFinallyTheBoardAsItStands) {
  // Taken before any removal, to show later how A's lingering tile must look.
  const ByteSet tileA = RenderBoardBmp(Board());
  const PixelPoint a = CellSampleOrigin(2, 3);  // the corner of A's first tile
  Remove({2, 3}, {6, 3}, 0);
  EXPECT_EQ(picture_, FromScratch());
  EXPECT_EQ(Pixel(a), kPathLineColour) << "A's tile framed";
  Remove({4, 1}, {4, 5}, 100 * kMs);
  EXPECT_EQ(picture_, FromScratch());
  // The lines now end at 300, 400 and 450 ms and the tiles at 500, 600 and 650, for A, B and C in
  // turn.
  Remove({1, 3}, {7, 3}, 150 * kMs);
  EXPECT_EQ(picture_, FromScratch());
  EXPECT_EQ(game_.Layout().At(2, 3), 0) << "removed by the rules at once";

  EXPECT_EQ(EndDue(300 * kMs), "drawn ");
  EXPECT_EQ(picture_, FromScratch());
  // A's line went, C's stays over A's tiles, which linger as they were.
  const PixelPoint onA = PathPointPixel({2, 3});
  EXPECT_EQ(Pixel(onA), kPathLineColour);
  const uint8_t* was = tileA.data() + kBmpHeaderSize + (kWindowHeight - 1 - a.y) * kBmpRowBytes + a.x * 3;
  EXPECT_EQ(Pixel(a), static_cast<uint32_t>(was[2] << 16 | was[1] << 8 | was[0]));
  EXPECT_EQ(Pixel(PathPointPixel({4, 3})), kPathLineColour) << "B's and C's lines cross there";

  EXPECT_EQ(EndDue(400 * kMs), "drawn ");
  EXPECT_EQ(picture_, FromScratch());
  EXPECT_EQ(Pixel(PathPointPixel({4, 3})), kPathLineColour) << "C's line still crosses B's column";
  // C's line was due at 450 and A's tiles at 500, so this one call takes both, the earlier first.
  EXPECT_EQ(EndDue(500 * kMs), "drawn lingered ");
  EXPECT_EQ(picture_, FromScratch());
  EXPECT_EQ(Pixel(onA), kEmptyCellColour);
  EXPECT_EQ(EndDue(650 * kMs), "lingered lingered ");
  // Nothing is under way or selected any more, so the plain board without an overlay must match.
  EXPECT_EQ(picture_, RenderBoardBmp(game_.Layout()));
}

}  // namespace
}  // namespace tavi::boardgen
