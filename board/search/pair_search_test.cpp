/*
 * Checks the path rules on small boards drawn as text, where a letter's code is the cell's class,
 * and then the pair selections built on them. Hand-drawn grids fix the expected answers; generated
 * and random boards, made from fixed seeds, then hold FastPairSearch to the plain search. Those
 * boards are cleared pair by pair, so the two are compared on every grid the clear passes through,
 * not on the first alone.
 */
#include "board/search/pair_search.h"

#include <gtest/gtest.h>

#include "board/search/search_test_support.h"
#include "board/search/fast_pair_search.h"
#include "boardgen/board_generator.h"

namespace tavi {
namespace {

using testing::GridFromRows;

// The three flags are separate answers, not alternatives. Neighbours at (1, 1) and (2, 1) link
// straight, fail the one-corner test because they share a row, and pass the two-corner test by way
// of (2, 2) and (1, 2).
struct PathCase {
  const char* name;
  std::initializer_list<std::string_view> rows;
  BoardPoint p, q;
  bool straight, oneCorner, twoCorners;
};

// Blockers are tiles of classes of their own; only emptiness matters here.
const PathCase kPathCases[] = {
    {"neighbours", {"aa"}, {1, 1}, {2, 1}, true, false, true},
    {"same row, gap empty", {"a...a"}, {1, 1}, {5, 1}, true, false, true},
    {"same column, blocked", {"a", "x", "a", "."}, {1, 1}, {1, 3}, false, false, true},
    {"around a blocker through row 6",
     {"", "", "", "xxxxxxxx", "xxaxxaxx", "xx....xx", "xxxxxxxx"},
     {3, 5},
     {6, 5},
     false,
     false,
     true},
    {"no path above row 1 or left of column 1", {"axa", "x.x"}, {1, 1}, {3, 1}, false, false, false},
    {"no path below row 11 or right of column 19",
     {"", "", "", "", "", "", "", "", "", "................x.x", "................axa"},
     {17, 11},
     {19, 11},
     false,
     false,
     false},
    {"one corner, open", {"", ".a", "", "...a"}, {2, 2}, {4, 4}, false, true, true},
    {"both corners are tiles", {"", ".a.x", "", ".x.a"}, {2, 2}, {4, 4}, false, false, true},
    {"corner run open up to a tile corner", {"a...x", "", "x...a"}, {1, 1}, {5, 3}, false, false, true},
    {"boxed in", {"ax", "x.", "ax"}, {1, 1}, {1, 3}, false, false, false},
    {"walled off", {"a.x.a", "..x..", "xxx..", "....."}, {1, 1}, {5, 1}, false, false, false},
};

TEST(PathTests, FollowTheRunRules) {
  for (const PathCase& c : kPathCases) {
    const BoardCells grid = GridFromRows(c.rows);
    EXPECT_EQ(CanLinkStraight(grid, c.p, c.q), c.straight) << c.name;
    EXPECT_EQ(CanLinkOneCorner(grid, c.p, c.q), c.oneCorner) << c.name;
    EXPECT_EQ(CanLinkTwoCorners(grid, c.p, c.q), c.twoCorners) << c.name;
    const bool linked = c.straight || c.oneCorner || c.twoCorners;
    EXPECT_EQ(CanLink(grid, c.p, c.q), linked) << c.name;
    // The two-corner walk sets out from q only, so exchanging the tiles sends it over other cells;
    // the answer must still be the same.
    EXPECT_EQ(CanLink(grid, c.q, c.p), linked) << c.name << " (exchanged)";
  }
}

// Where a game may draw the line of a pair it removes: the cells of every
// path with the fewest turns it has, the ring outside the grid allowed.
TEST(PathTests, MarkPathCellsMarksThePathsWithTheFewestTurns) {
  // The two ring grids would fail CanLink, whose paths stay inside the grid, while MarkPathCells
  // finds a way round outside it. With one turn and both corners open, (3, 3) stays unmarked
  // because it lies only on paths of two turns.
  const struct {
    const char* name;
    std::initializer_list<std::string_view> rows;
    BoardPoint p, q;
    std::initializer_list<std::string_view> marked;  // '*' for a cell marked
  } cases[] = {
      {"neighbours: the two cells", {"aa"}, {1, 1}, {2, 1}, {"**"}},
      {"straight across empty cells, not the other ways round", {"", "a...a"}, {1, 2}, {5, 2}, {"", "*****"}},
      {"one turn, both corners open: both", {"", ".a", "", "...a"}, {2, 2}, {4, 4}, {"", ".***", ".*.*", ".***"}},
      {"two turns through row 3, the only way",
       {"", "", "xxxxxxxx", "xxaxxaxx", "xx....xx", "xxxxxxxx"},
       {3, 4},
       {6, 4},
       {"", "", "", "..*..*", "..****"}},
      {"round the ring above row 1: only the pair's own cells are in the grid",
       {"axa", "xxx"},
       {1, 1},
       {3, 1},
       {"*.*"}},
      {"beside the ring: round it", {"ax", "x.", "ax"}, {1, 1}, {1, 3}, {"*", "", "*"}},
      {"walled in: nothing", {"xxx", "xax", "xxx", "xax", "xxx"}, {2, 2}, {2, 4}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardCells grid = GridFromRows(c.rows);
    std::vector<bool> onPath(static_cast<size_t>(kBoardCells) + 1, false);
    MarkPathCells(grid, {c.p, c.q}, onPath);
    std::vector<bool> expected(static_cast<size_t>(kBoardCells) + 1, false);
    int32_t y = 1;
    for (std::string_view row : c.marked) {
      for (int32_t x = 1; x <= static_cast<int32_t>(row.size()); ++x)
        expected[static_cast<size_t>(CellIndex(x, y))] = row[static_cast<size_t>(x - 1)] == '*';
      ++y;
    }
    EXPECT_EQ(onPath, expected);
  }
}

TEST(PathTests, StraightNeedsTheSecondCellToHoldATile) {
  // An empty q lets the walk run past it.
  const BoardCells grid = GridFromRows({"a", "", "", "a"});
  EXPECT_FALSE(CanLinkStraight(grid, {1, 1}, {3, 1}));
  EXPECT_FALSE(CanLinkStraight(grid, {1, 1}, {1, 3}));
  EXPECT_TRUE(CanLinkStraight(grid, {1, 1}, {1, 4}));
  // The same cell twice is refused before any step: the walk would set out to the right and never
  // come back to q.
  EXPECT_FALSE(CanLinkStraight(grid, {1, 1}, {1, 1}));
}

TEST(PathTests, CanLinkIsSymmetricOnGeneratedBoards) {
  for (int32_t deal = 0; deal < 6; ++deal) {
    const boardgen::BoardLayout layout =
        boardgen::GenerateBoard({.seed = 7, .kinds = 6, .pairs = 40 + 10 * deal}, deal);
    BoardCells grid = NewBoardCells();
    for (int32_t k = 1; k <= kBoardCells; ++k) grid.At(k).tileClass = layout.kinds[k - 1];
    for (int32_t a = 1; a <= kBoardCells; ++a) {
      for (int32_t b = a + 1; b <= kBoardCells; ++b) {
        if (grid.At(a).tileClass == 0 || grid.At(b).tileClass != grid.At(a).tileClass) continue;
        const BoardPoint p = boardgen::CellPoint(a), q = boardgen::CellPoint(b);
        ASSERT_EQ(CanLink(grid, p, q), CanLink(grid, q, p)) << "deal " << deal << " cells " << a << ", " << b;
      }
    }
  }
}

TEST(CollectSameClass, AppendsLaterCellsOfTheClassInScanOrder) {
  const BoardCells grid = GridFromRows({"a.ba", "b..a", "", "a"});
  std::vector<BoardPoint> list{{9, 9}};  // appended to, never replaced
  // The tile at (1, 1) is earlier and the one at (4, 1) is the first cell itself; only larger
  // indices are taken, which leaves (4, 2) and (1, 4).
  EXPECT_TRUE(CollectSameClass(grid, CellIndex(4, 1), 'a', list));
  EXPECT_EQ(list, (std::vector<BoardPoint>{{9, 9}, {4, 2}, {1, 4}}));
  list.clear();
  EXPECT_FALSE(CollectSameClass(grid, CellIndex(1, 2), 'b', list));
  EXPECT_TRUE(list.empty());
}

// Both selections, so that every order rule holds for each.
std::vector<std::optional<TilePair>> BothSelections(const BoardCells& grid) {
  FastPairSearch fast;
  return {SelectPair(grid), fast.SelectPair(grid)};
}

// Covered cells in the rows: '#', and an upper-case letter for a covered cell
// of the lower-case letter's class. A cover is a cell whose image cannot be a
// tile picture (a dialog or a panel over the board).
BoardCells GridWithCovers(std::initializer_list<std::string_view> rows) {
  BoardCells grid = GridFromRows(rows);
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    BoardCell& cell = grid.At(k);
    // Lowering the case gives the cover the very class of the tiles beside it, 'A' becoming 'a',
    // so only neverPaired keeps the two apart. The class stays non-zero, which makes the cover
    // block paths.
    if (cell.tileClass >= 'A' && cell.tileClass <= 'Z') cell.tileClass += 'a' - 'A', cell.neverPaired = true;
    if (cell.tileClass == '#') cell.neverPaired = true;
  }
  return grid;
}

TEST(PairSelection, TakesTheEarliestFirstTileAndItsEarliestPartnerNeverACover) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> rows;
    std::optional<TilePair> pair;
  };
  // Digits and lone letters only block here. In the dead end, the tiles of class b at (2, 1) and
  // (1, 2) could meet only by going round through (3, 1), (3, 3) and (1, 3), which takes three
  // turns, one more than a path may have.
  const Case cases[] = {
      {"earliest partner", {"a.a", "a"}, TilePair{{1, 1}, {3, 1}}},
      {"an earlier first tile beats a later straight pair", {"axa", "", "", "", "bb"}, TilePair{{1, 1}, {3, 1}}},
      {"a tile without linkable partner is passed over", {"a1a", "234", "", "cc"}, TilePair{{1, 4}, {2, 4}}},
      {"a partner opened after an unlinkable one", {"a1a.a", "2345"}, TilePair{{3, 1}, {5, 1}}},
      {"an empty board", {}, std::nullopt},
      {"a dead end", {"ab", "ba"}, std::nullopt},
      {"singles only", {"abc", "def"}, std::nullopt},
      // Covers block paths like tiles and are never paired.
      {"two covered neighbours", {"##"}, std::nullopt},
      {"a covered row between two tiles and the only way round", {"a#a", "###"}, std::nullopt},
      {"covers before a pair are passed over", {"##", "#a.a"}, TilePair{{2, 2}, {4, 2}}},
      {"a cover of a tile's class is no partner", {"aA", "", "b.b"}, TilePair{{1, 3}, {3, 3}}},
      {"nor a first tile", {"Aa", "", "b.b"}, TilePair{{1, 3}, {3, 3}}},
  };
  for (const Case& c : cases) {
    for (const auto& found : BothSelections(GridWithCovers(c.rows))) EXPECT_EQ(found, c.pair) << c.name;
  }
}

// Clears the grid pair by pair with both selections and compares every step.
void ExpectSameClearOrder(BoardCells grid, const std::string& what) {
  // One FastPairSearch serves the whole clear, so anything its masks and tables kept from the step
  // before would show as a difference.
  FastPairSearch fast;
  for (int32_t step = 0;; ++step) {
    const std::optional<TilePair> literal = SelectPair(grid);
    // A mismatch returns from this function at once, before the grid is changed; up to there both
    // searches have seen the same boards.
    ASSERT_EQ(fast.SelectPair(grid), literal) << what << ", step " << step;
    if (!literal) return;
    // Each step empties two cells, so the loop must end; tiles left without a partner or a path
    // end it sooner.
    CellAt(grid, literal->first).tileClass = 0;
    CellAt(grid, literal->second).tileClass = 0;
  }
}

TEST(FastPairSearch, ClearsInTheLiteralOrderOnGeneratedBoards) {
  struct Mix {
    int32_t kinds, pairs;
    bool clearable;
  };
  // One kind makes every tile a candidate for every other, while 104 kinds can put up to 104
  // entries into the fast search's table of classes seen. 104 pairs leave a single cell of the 209
  // empty, so the first steps have few paths.
  const Mix mixes[] = {{1, 104, false}, {2, 90, false},  {4, 60, false},    {4, 104, true},  {13, 104, false},
                       {26, 104, true}, {52, 40, false}, {104, 104, false}, {30, 15, false}, {3, 8, false}};
  for (const Mix& mix : mixes) {
    for (int32_t deal = 0; deal < 4; ++deal) {
      const boardgen::BoardLayout layout = boardgen::GenerateBoard(
          {.seed = 11, .kinds = mix.kinds, .pairs = mix.pairs, .clearable = mix.clearable}, deal);
      BoardCells grid = NewBoardCells();
      for (int32_t k = 1; k <= kBoardCells; ++k) grid.At(k).tileClass = layout.kinds[k - 1];
      ExpectSameClearOrder(std::move(grid), "kinds " + std::to_string(mix.kinds) + " pairs " +
                                                std::to_string(mix.pairs) + " deal " + std::to_string(deal));
    }
  }
}

TEST(FastPairSearch, ClearsInTheLiteralOrderOnUnevenBoards) {
  // Odd counts, classes of one tile, any non-zero class value, all densities.
  testing::TestRandom random(3);
  for (int32_t board = 0; board < 60; ++board) {
    BoardCells grid = NewBoardCells();
    // From 20 to 100; at 100 every cell gets a tile, since the draw it is compared with is at most
    // 99.
    const int32_t fill = 20 + random.Below(81);  // percent
    const int32_t classes = 1 + random.Below(board % 3 == 0 ? 3 : 40);
    // Every other board has covered cells: blocking, never paired, and now
    // and then of a class that uncovered tiles share.
    const int32_t covered = board % 2 == 0 ? random.Below(30) : 0;
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      // Every fifth board has negative classes, -7, -14 and so on, which the fast search must hash
      // and compare like any other.
      if (random.Below(100) < fill) grid.At(k).tileClass = (board % 5 == 0 ? -7 : 1) * (1 + random.Below(classes));
      // The test for a tile comes first, so an empty cell is never covered and uses up no draw;
      // changing the order would change the boards that follow.
      grid.At(k).neverPaired = grid.At(k).tileClass != 0 && random.Below(100) < covered;
    }
    std::string what = "uneven board ";  // not "..." + ...: GCC 12 -O3 reports a false -Wrestrict
    what += std::to_string(board);
    ExpectSameClearOrder(std::move(grid), what);
  }
}

}  // namespace
}  // namespace tavi
