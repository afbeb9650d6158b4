/*
 * Checks the text form, the path check, the clearing order and the mapping from pixels to cells
 * against hand-built boards. Paths are also compared with FewestTurns, which searches cell by cell
 * where PathJoins tries whole segments, so the two reach their answers in different ways. The
 * clearing order rests on the path check, so a wrong answer from PathJoins can show up in the
 * ScanOrder tests as well. Random boards come from a fixed seed.
 */
#include "boardgen/board_layout.h"

#include <gtest/gtest.h>

#include <deque>

#include "boardgen/board_random.h"

namespace tavi::boardgen {
namespace {

TEST(BoardText, RoundTripsAndToleratesLineEnds) {
  BoardLayout layout = LayoutWithTiles({{{1, 1}, 3}, {{19, 1}, 104}, {{1, 11}, 7}, {{19, 11}, 1}});
  std::string text = FormatBoardText(layout);
  std::string error;
  EXPECT_EQ(ParseBoardText(text, error), layout) << error;

  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The added lines hold only blanks and are dropped before the lines are counted; the \r ending
  // each row is skipped as a blank by Tokens.
  EXPECT_EQ(ParseBoardText(crlf + "\r\n  \n", error), layout) << error;
  std::string noFinalNewline = text.substr(0, text.size() - 1);
  EXPECT_EQ(ParseBoardText(noFinalNewline, error), layout) << error;
  std::string tabs = text;
  for (char& c : tabs) c = c == ' ' ? '\t' : c;
  EXPECT_EQ(ParseBoardText(tabs, error), layout) << error;
}

TEST(BoardText, RejectsBadInputWithAReason) {
  const std::string row = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  auto rows = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += row;
    return s;
  };
  // Row 1 with its n-th number (1-based) replaced.
  auto rowWith = [](int n, const std::string& token) {
    std::string s;
    for (int i = 1; i <= 19; ++i) s += (i == 1 ? "" : " ") + (i == n ? token : std::string("0"));
    return s + "\n";
  };
  const std::string shortRow = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  struct Case {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "has 0 lines, expected 11"},
      {rows(10), "has 10 lines, expected 11"},
      {rows(12), "has 12 lines, expected 11"},
      {row + row + shortRow + rows(8), "line 3 has 18 numbers, expected 19"},
      {row + row.substr(0, 37) + " 0\n" + rows(9), "line 2 has 20 numbers"},
      {row + rowWith(5, "x") + rows(9), "line 2, number 5: \"x\" is not a number"},
      {rowWith(1, "-1") + rows(10), "line 1, number 1: \"-1\" is not a number"},
      {rowWith(3, "1.5") + rows(10), "\"1.5\" is not a number"},
      {rows(10) + rowWith(19, "105"), "line 11, number 19: kind \"105\" is out of range"},
      {rowWith(2, "99999999999999999999999") + rows(10), "is out of range (0 to 104)"},
      {rows(5) + "\n" + rows(5), "line 6 has 0 numbers"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseBoardText(c.text, error).has_value()) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
  }
}

// An independent reference: the fewest turns of any path from a to b through
// empty cells, searched breadth first over (cell, direction).
int FewestTurns(const BoardLayout& layout, BoardPoint a, BoardPoint b, bool ring) {
  const int low = ring ? 0 : 1, highX = ring ? 20 : 19, highY = ring ? 12 : 11;
  const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
  auto open = [&](int x, int y) {
    if (x < low || x > highX || y < low || y > highY) return false;
    if (BoardPoint{x, y} == b) return true;
    if (x < 1 || x > 19 || y < 1 || y > 11) return true;
    return layout.At(x, y) == 0;
  };
  // One entry per cell and arriving direction, ring included: 21 * 13 cells by 4. The direction is
  // part of the state because another way into the same cell can save a turn later. 99 means not
  // reached, and paths needing a third turn also end as 99.
  std::vector<int> best(21 * 13 * 4, 99);
  std::deque<std::tuple<int, int, int, int>> queue;  // x, y, direction, turns
  for (int d = 0; d < 4; ++d) queue.emplace_back(a.x, a.y, d, 0);
  int result = 99;
  while (!queue.empty()) {
    auto [x, y, d, turns] = queue.front();
    queue.pop_front();
    for (int nd = 0; nd < 4; ++nd) {
      // The first step from a costs no turn. With tiles at (3,5) and (6,5) and (4,5) filled, going
      // down is free, right along row 6 is turn 1 and up into b is turn 2.
      int nt = turns + (nd != d && !(x == a.x && y == a.y) ? 1 : 0);
      int nx = x + dx[nd], ny = y + dy[nd];
      if (nt > 2 || !open(nx, ny)) continue;
      if (BoardPoint{nx, ny} == b) {
        result = std::min(result, nt);
        continue;
      }
      int& seen = best[static_cast<size_t>((ny * 21 + nx) * 4 + nd)];
      if (nt >= seen) continue;
      seen = nt;
      // A step straight on goes to the front and a turn to the back, so entries leave the queue in
      // order of turns.
      if (nt == turns)
        queue.emplace_front(nx, ny, nd, nt);
      else
        queue.emplace_back(nx, ny, nd, nt);
    }
  }
  return result;
}

TEST(PathJoins, KnownShapes) {
  const BoardPoint a{3, 5}, b{6, 5};
  // In the filled-corner case (3,2) and (2,3) leave (2,2) only the ways up and left. Within two
  // turns a path must then enter (5,6) through (5,2) or (2,6), and both are filled. The two edge
  // cases leave only row 0 or column 0, which belong to the ring.
  struct Case {
    const char* name;
    BoardLayout layout;
    BoardPoint p, q;
    bool inGrid, withRing;
  } cases[] = {
      {"neighbours", LayoutWithTiles({{{3, 5}, 1}, {{4, 5}, 1}}), {3, 5}, {4, 5}, true, true},
      {"straight, clear between", LayoutWithTiles({{a, 1}, {b, 1}}), a, b, true, true},
      {"blocked straight, open below", LayoutWithTiles({{a, 1}, {b, 1}, {{4, 5}, 2}}), a, b, true, true},
      {"one corner with the corner filled",
       LayoutWithTiles({{{2, 2}, 1}, {{5, 6}, 1}, {{5, 2}, 2}, {{2, 6}, 2}, {{3, 2}, 3}, {{2, 3}, 3}}),
       {2, 2},
       {5, 6},
       false,
       false},
      {"top edge: only over the board",
       LayoutWithTiles({{{1, 1}, 1}, {{3, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 2}, {{3, 2}, 2}}),
       {1, 1},
       {3, 1},
       false,
       true},
      {"left edge: only beside the board",
       LayoutWithTiles({{{1, 4}, 1}, {{1, 6}, 1}, {{1, 5}, 2}, {{2, 4}, 2}, {{2, 6}, 2}}),
       {1, 4},
       {1, 6},
       false,
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathJoins(c.layout, c.p, c.q, false), c.inGrid) << c.name;
    EXPECT_EQ(PathJoins(c.layout, c.q, c.p, false), c.inGrid) << c.name;
    EXPECT_EQ(PathJoins(c.layout, c.p, c.q, true), c.withRing) << c.name;
  }
}

TEST(PathJoins, AgreesWithAShortestTurnSearchOnRandomBoards) {
  Random random(42);
  for (int board = 0; board < 300; ++board) {
    BoardLayout layout;
    const uint32_t density = 20 + random.Below(75);  // percent of cells filled
    for (int32_t& kind : layout.kinds) kind = random.Below(100) < density ? 1 : 0;
    for (int pair = 0; pair < 20; ++pair) {
      BoardPoint a = CellPoint(static_cast<int32_t>(random.Below(209)) + 1);
      BoardPoint b = CellPoint(static_cast<int32_t>(random.Below(209)) + 1);
      if (a == b) continue;
      // PathJoins expects a tile at both ends. The cells stay filled for the later pairs on this
      // board, and one kind is enough because kinds are not compared.
      layout.At(a) = layout.At(b) = 1;
      for (bool ring : {false, true}) {
        EXPECT_EQ(PathJoins(layout, a, b, ring), FewestTurns(layout, a, b, ring) <= 2)
            << "ring " << ring << " (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ")\n"
            << FormatBoardText(layout);
      }
    }
  }
}

TEST(ScanOrder, EarliestFirstTileThenEarliestPartner) {
  // Cell (1,1) links to (1,2) below and to (2,1) beside: the partner earlier in
  // scan order, (2,1), wins; the later straight pair of kind 2 waits its turn.
  BoardLayout layout = LayoutWithTiles({{{1, 1}, 1}, {{2, 1}, 1}, {{1, 2}, 1}, {{5, 5}, 2}, {{6, 5}, 2}});
  EXPECT_EQ(FirstPairInScanOrder(layout), (CellPair{{1, 1}, {2, 1}}));

  // A first tile without a linkable partner, and tiles whose kind occurs
  // once, do not stop the scan.
  BoardLayout walled =
      LayoutWithTiles({{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 3}, {{10, 10}, 1}, {{4, 4}, 4}, {{4, 7}, 4}});
  BoardLayout rest = LayoutWithTiles({{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 3}, {{10, 10}, 1}});
  // Without the ring, (2,1) and (1,2) shut in (1,1), so the scan moves on to kind 4. This check
  // comes before ClearInScanOrder, which removes the pair from walled itself.
  EXPECT_EQ(FirstPairInScanOrder(walled), (CellPair{{4, 4}, {4, 7}}));
  EXPECT_EQ(ClearInScanOrder(walled), (std::vector<CellPair>{{{4, 4}, {4, 7}}}));
  EXPECT_EQ(walled, rest);
}

TEST(ScanOrder, DeadEndLeavesItsTiles) {
  // 1 2 / 2 1 in a corner: every path needs the ring, which the tool does not use.
  BoardLayout layout = LayoutWithTiles({{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 2}, {{2, 2}, 1}, {{9, 9}, 3}, {{9, 11}, 3}});
  // Inside the grid (1,1) is shut in by the two 2s, and the way from (2,1) over (3,1), (3,3) and
  // (1,3) to (1,2) takes three turns.
  BoardLayout expectedRest = LayoutWithTiles({{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 2}, {{2, 2}, 1}});
  std::vector<CellPair> pairs = ClearInScanOrder(layout);
  EXPECT_EQ(pairs, (std::vector<CellPair>{{{9, 9}, {9, 11}}}));
  EXPECT_EQ(layout, expectedRest);
  EXPECT_EQ(FirstPairInScanOrder(BoardLayout{}), std::nullopt);
}

TEST(CellAtClientPoint, BoxesHoldSampleRectanglesAndClickPoints) {
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      const int32_t cell = CellIndex(column, row);
      const PixelPoint s = CellSampleOrigin(column, row);
      const PixelPoint click = CellClickPoint(column, row);
      EXPECT_EQ(CellAtClientPoint(s.x, s.y), cell);
      EXPECT_EQ(CellAtClientPoint(s.x + kCellSampleWidth - 1, s.y + kCellSampleHeight - 1), cell);
      EXPECT_EQ(CellAtClientPoint(s.x + kCellBoxWidth - 1, s.y + kCellBoxHeight - 1), cell);
      EXPECT_EQ(CellAtClientPoint(click.x, click.y), cell) << column << "," << row;
      EXPECT_EQ(CellPoint(cell), (BoardPoint{column, row}));
    }
  }
  // Between x = 13 and 603 lie exactly 19 * 31 = 589 pixels, and between y = 184 and 570 exactly
  // 11 * 35 = 385. CellAtClientPoint has to compare with the origin before dividing: one pixel
  // left of the board, -1 / 31 gives 0 and would mean column 1.
  for (PixelPoint outside : {PixelPoint{13, 300}, PixelPoint{300, 184}, PixelPoint{603, 300}, PixelPoint{300, 570},
                             PixelPoint{0, 0}, PixelPoint{799, 599}, PixelPoint{-5, 200}}) {
    EXPECT_EQ(CellAtClientPoint(outside.x, outside.y), 0) << outside.x << "," << outside.y;
  }
}

}  // namespace
}  // namespace tavi::boardgen
