/*
 * Checks the board's text form, the path search, scan-order clearing and the mapping from pixels
 * to cells, partly on hand-made boards and partly on random ones. The random tests compare
 * PathJoins and PathCorners with two plain breadth-first searches written apart from them,
 * FewestTurns and FewestSteps, which share OpenOnTheWayTo as their rule for enterable cells.
 * ForRandomPairs feeds both tests boards from a fixed seed, so a failure repeats on the next run,
 * and hands over a text that prints the board. CellsAlong turns corner points back into cells so
 * that a path can be checked cell by cell.
 */
#include "boardgen/board_layout.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "boardgen/board_random.h"

namespace tavi::boardgen {
namespace {

TEST(BoardText, RoundTripsAndToleratesLineEnds) {
  // Tiles in the four corner cells catch swapped axes and off-by-one errors, and kinds 1 and 104
  // are the two ends of the accepted range.
  BoardLayout layout = LayoutWithTiles({{{1, 1}, 3}, {{19, 1}, 104}, {{1, 11}, 7}, {{19, 11}, 1}});
  std::string text = FormatBoardText(layout);
  std::string error;
  EXPECT_EQ(ParseBoardText(text, error), layout) << error;

  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ParseBoardText(crlf + "\r\n  \n", error), layout) << error;
  std::string noFinalNewline = text.substr(0, text.size() - 1);
  EXPECT_EQ(ParseBoardText(noFinalNewline, error), layout) << error;
  std::string tabs = text;
  for (char& c : tabs) c = c == ' ' ? '\t' : c;
  EXPECT_EQ(ParseBoardText(tabs, error), layout) << error;
}

TEST(BoardText, RejectsBadInputWithAReason) {
  // Nineteen zeros with 18 spaces between them make 37 characters before the newline; the
  // 20-number case below cuts there to append one more zero.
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
  // `reason` is only a part of the expected message. A number too large for 64 bits must still be
  // reported as out of range, not as no number, and a blank line between rows counts as a line
  // with 0 numbers, unlike one after the last row.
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

// The steps of the reference searches below: right, left, down, up.
constexpr int kStepX[4] = {1, -1, 0, 0}, kStepY[4] = {0, 0, 1, -1};

// Whether a path to b may enter (x, y): b itself, an empty cell, or, with
// the ring, a cell just outside the board.
bool OpenOnTheWayTo(const BoardLayout& layout, BoardPoint b, bool ring, int x, int y) {
  const int low = ring ? 0 : 1, highX = ring ? 20 : 19, highY = ring ? 12 : 11;
  if (x < low || x > highX || y < low || y > highY) return false;
  // The target holds a tile, so it must be let through before the test for an empty cell; the
  // start gets no such exception, which keeps a path from passing through it again.
  if (BoardPoint{x, y} == b) return true;
  // Ring cells have no entry in `kinds`, so they must be settled before At is asked.
  if (x < 1 || x > 19 || y < 1 || y > 11) return true;
  return layout.At(x, y) == 0;
}

// An independent reference: the fewest turns of any path from a to b through
// empty cells, searched breadth first over (cell, direction).
int FewestTurns(const BoardLayout& layout, BoardPoint a, BoardPoint b, bool ring) {
  const int* dx = kStepX;
  const int* dy = kStepY;
  auto open = [&](int x, int y) { return OpenOnTheWayTo(layout, b, ring, x, y); };
  // Ring included, there are 21 x 13 cells with 4 directions each, 1092 states; 99 stands above
  // any turn count the search keeps.
  std::vector<int> best(21 * 13 * 4, 99);
  std::deque<std::tuple<int, int, int, int>> queue;  // x, y, direction, turns
  for (int d = 0; d < 4; ++d) queue.emplace_back(a.x, a.y, d, 0);
  int result = 99;
  while (!queue.empty()) {
    auto [x, y, d, turns] = queue.front();
    queue.pop_front();
    for (int nd = 0; nd < 4; ++nd) {
      // The first step out of a is not a turn, whatever direction the start was queued with.
      int nt = turns + (nd != d && !(x == a.x && y == a.y) ? 1 : 0);
      int nx = x + dx[nd], ny = y + dy[nd];
      // Paths with a third turn are cut here, so a result of 99 means no path within two turns,
      // not the true count of a longer one.
      if (nt > 2 || !open(nx, ny)) continue;
      if (BoardPoint{nx, ny} == b) {
        result = std::min(result, nt);
        continue;
      }
      int& seen = best[static_cast<size_t>((ny * 21 + nx) * 4 + nd)];
      if (nt >= seen) continue;
      seen = nt;
      // A step straight on costs nothing and goes to the front, a turn costs one and goes to the
      // back, so states leave the queue in order of turns.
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
  // In the filled-corner case (5,2) and (2,6) shut both one-turn paths, and (3,2) and (2,3) keep
  // the path from leaving (2,2) to the right or down; any way round from above or from the left
  // takes three turns.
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

// Calls `check` for 20 random pairs of tiles on each of 300 random boards, with
// the ring and without, and a text naming the case.
template <typename Check>
void ForRandomPairs(uint64_t seed, Check check) {
  Random random(seed);
  for (int board = 0; board < 300; ++board) {
    BoardLayout layout;
    // Below(75) gives 0 to 74, so boards start out between 20 and 94 percent full.
    const uint32_t density = 20 + random.Below(75);  // percent of cells filled
    for (int32_t& kind : layout.kinds) kind = random.Below(100) < density ? 1 : 0;
    for (int pair = 0; pair < 20; ++pair) {
      // Below(209) gives 0 to 208 and CellIndex counts from 1, hence the added one: a draw of 208
      // becomes cell 209, the corner (19,11).
      BoardPoint a = CellPoint(static_cast<int32_t>(random.Below(209)) + 1);
      BoardPoint b = CellPoint(static_cast<int32_t>(random.Below(209)) + 1);
      // The path checks need two different cells, so equal draws are skipped and a board can give
      // fewer than 20 pairs.
      if (a == b) continue;
      layout.At(a) = layout.At(b) = 1;
      for (bool ring : {false, true}) {
        const std::string where = "ring " + std::to_string(ring) + " (" + std::to_string(a.x) + "," +
                                  std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," + std::to_string(b.y) +
                                  ")\n" + FormatBoardText(layout);
        check(layout, a, b, ring, where);
      }
    }
  }
}

TEST(PathJoins, AgreesWithAShortestTurnSearchOnRandomBoards) {
  ForRandomPairs(42, [](const BoardLayout& layout, BoardPoint a, BoardPoint b, bool ring, const std::string& where) {
    EXPECT_EQ(PathJoins(layout, a, b, ring), FewestTurns(layout, a, b, ring) <= 2) << where;
  });
}

// The fewest steps from cell to cell of any path from a to b with at most two
// turns, breadth first over (cell, direction, turns); 0 when none joins them.
int FewestSteps(const BoardLayout& layout, BoardPoint a, BoardPoint b, bool ring) {
  const int* dx = kStepX;
  const int* dy = kStepY;
  auto open = [&](int x, int y) { return OpenOnTheWayTo(layout, b, ring, x, y); };
  // Turns are part of the state here: a cell reached early with two turns must not shut out a
  // later arrival with one, which can still bend where the first cannot. Three turn counts make
  // 1092 x 3 = 3276 states.
  std::vector<bool> seen(21 * 13 * 4 * 3, false);
  std::deque<std::tuple<int, int, int, int, int>> queue;  // x, y, direction, turns, steps
  for (int d = 0; d < 4; ++d) queue.emplace_back(a.x, a.y, d, 0, 0);
  while (!queue.empty()) {
    auto [x, y, d, turns, steps] = queue.front();
    queue.pop_front();
    for (int nd = 0; nd < 4; ++nd) {
      const int nt = turns + (nd != d && steps > 0 ? 1 : 0);
      const int nx = x + dx[nd], ny = y + dy[nd];
      if (nt > 2 || !open(nx, ny)) continue;
      // States leave the queue in order of steps, so the first arrival at b is a shortest one. As
      // a and b differ it takes at least 1 step, which leaves 0 free to mean none.
      if (BoardPoint{nx, ny} == b) return steps + 1;
      const size_t key = static_cast<size_t>(((ny * 21 + nx) * 4 + nd) * 3 + nt);
      if (seen[key]) continue;
      seen[key] = true;
      queue.emplace_back(nx, ny, nd, nt, steps + 1);
    }
  }
  return 0;
}

// What a path of corners crosses: every cell from a to b in order, or
// nothing when two corners are not in line or a segment runs nowhere.
std::optional<std::vector<BoardPoint>> CellsAlong(const std::vector<BoardPoint>& corners) {
  std::vector<BoardPoint> cells;
  if (corners.empty()) return std::nullopt;
  cells.push_back(corners.front());
  for (size_t i = 1; i < corners.size(); ++i) {
    const BoardPoint from = corners[i - 1], to = corners[i];
    // Exactly one coordinate may differ. From (3,5) to (6,6) both do and from (3,5) to (3,5)
    // neither does; in both cases the two sides are equal and the path is refused.
    if ((from.x != to.x) == (from.y != to.y)) return std::nullopt;
    const int dx = (to.x > from.x) - (to.x < from.x), dy = (to.y > from.y) - (to.y < from.y);
    for (BoardPoint p = from; p != to;) {
      p = {p.x + dx, p.y + dy};
      cells.push_back(p);
    }
  }
  return cells;
}

TEST(PathCorners, KnownShapes) {
  using Corners = std::vector<BoardPoint>;
  // In the one-turn case the path (2,2), (2,4), (5,4), (5,6) also takes 7 steps, so the expected
  // corners demand the path with fewer turns where lengths are equal.
  struct Case {
    const char* name;
    BoardLayout layout;
    BoardPoint a, b;
    std::optional<Corners> corners;
  } cases[] = {
      {"neighbours", LayoutWithTiles({{{3, 5}, 1}, {{4, 5}, 1}}), {3, 5}, {4, 5}, Corners{{3, 5}, {4, 5}}},
      {"straight down", LayoutWithTiles({{{3, 2}, 1}, {{3, 9}, 1}}), {3, 2}, {3, 9}, Corners{{3, 2}, {3, 9}}},
      {"one turn, the open corner",
       LayoutWithTiles({{{2, 2}, 1}, {{5, 6}, 1}, {{5, 2}, 2}}),
       {2, 2},
       {5, 6},
       Corners{{2, 2}, {2, 6}, {5, 6}}},
      {"two turns round a wall below",
       LayoutWithTiles({{{3, 5}, 1}, {{6, 5}, 1}, {{4, 5}, 2}, {{4, 4}, 2}, {{5, 4}, 2}}),
       {3, 5},
       {6, 5},
       Corners{{3, 5}, {3, 6}, {6, 6}, {6, 5}}},
      {"over the top edge through the ring",
       LayoutWithTiles({{{1, 1}, 1}, {{3, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 2}, {{3, 2}, 2}}),
       {1, 1},
       {3, 1},
       Corners{{1, 1}, {1, 0}, {3, 0}, {3, 1}}},
      {"beside the right edge through the ring",
       LayoutWithTiles({{{19, 4}, 1}, {{19, 6}, 1}, {{19, 5}, 2}, {{18, 4}, 2}, {{18, 6}, 2}}),
       {19, 6},
       {19, 4},
       Corners{{19, 6}, {20, 6}, {20, 4}, {19, 4}}},
      // Walled in by (2,1) and (1,2): any way round needs three turns.
      {"walled in",
       LayoutWithTiles({{{1, 1}, 1}, {{2, 2}, 1}, {{2, 1}, 2}, {{1, 2}, 2}}),
       {1, 1},
       {2, 2},
       std::nullopt},
      {"the same cell", LayoutWithTiles({{{4, 4}, 1}}), {4, 4}, {4, 4}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PathCorners(c.layout, c.a, c.b, true), c.corners) << c.name;
  // The case is picked by its position, the path over the top edge: a case put in before it would
  // shift the index to another board.
  EXPECT_EQ(PathCorners(cases[4].layout, cases[4].a, cases[4].b, false), std::nullopt) << "the ring left out";
}

TEST(PathCorners, IsAShortestJoiningPathWheneverPathJoinsSaysOne) {
  ForRandomPairs(7, [](const BoardLayout& layout, BoardPoint a, BoardPoint b, bool ring, const std::string& where) {
    const std::optional<std::vector<BoardPoint>> corners = PathCorners(layout, a, b, ring);
    ASSERT_EQ(corners.has_value(), PathJoins(layout, a, b, ring)) << where;
    if (!corners) return;
    ASSERT_GE(corners->size(), 2u) << where;
    ASSERT_LE(corners->size(), 4u) << where;
    EXPECT_EQ(corners->front(), a);
    EXPECT_EQ(corners->back(), b);
    const std::optional<std::vector<BoardPoint>> cells = CellsAlong(*corners);
    ASSERT_TRUE(cells) << where;
    // The two ends are left out because they hold tiles. Between them a cell inside the grid must
    // be empty, and one outside is allowed only with the ring and no more than one step beyond the
    // edge.
    for (size_t i = 1; i + 1 < cells->size(); ++i) {
      const BoardPoint p = (*cells)[i];
      const bool inGrid = p.x >= 1 && p.x <= 19 && p.y >= 1 && p.y <= 11;
      EXPECT_TRUE(inGrid ? layout.At(p) == 0 : ring && p.x >= 0 && p.x <= 20 && p.y >= 0 && p.y <= 12)
          << where << " at (" << p.x << "," << p.y << ")";
    }
    EXPECT_EQ(static_cast<int>(cells->size()) - 1, FewestSteps(layout, a, b, ring)) << where;
  });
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
  // This check must come before ClearInScanOrder, which removes the pair from `walled` itself; the
  // comparison with `rest` relies on that change.
  EXPECT_EQ(FirstPairInScanOrder(walled), (CellPair{{4, 4}, {4, 7}}));
  EXPECT_EQ(ClearInScanOrder(walled), (std::vector<CellPair>{{{4, 4}, {4, 7}}}));
  EXPECT_EQ(walled, rest);
}

TEST(ScanOrder, DeadEndLeavesItsTiles) {
  // 1 2 / 2 1 in a corner: every path needs the ring, which the tool does not use.
  BoardLayout layout = LayoutWithTiles({{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 2}, {{2, 2}, 1}, {{9, 9}, 3}, {{9, 11}, 3}});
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
  // Between 13 and 603 lie 589 pixels, just the 19 boxes of 31, and between 184 and 570 lie 385,
  // just the 11 boxes of 35. The first four points are therefore one pixel outside the left, top,
  // right and bottom edges.
  for (PixelPoint outside : {PixelPoint{13, 300}, PixelPoint{300, 184}, PixelPoint{603, 300}, PixelPoint{300, 570},
                             PixelPoint{0, 0}, PixelPoint{799, 599}, PixelPoint{-5, 200}}) {
    EXPECT_EQ(CellAtClientPoint(outside.x, outside.y), 0) << outside.x << "," << outside.y;
  }
}

}  // namespace
}  // namespace tavi::boardgen
