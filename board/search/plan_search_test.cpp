// The plan search: its answers against an exhaustive search on boards small
// enough for one, blocking tiles, and every plan of the board set replayed
// with the engine's own path tests.
#include "board/search/plan_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>

#include "board/search/search_test_support.h"
#include "boardgen/board_generator.h"
#include "testing/raised_runtime_error.h"

namespace tavi {
namespace {

BoardCells CellsOf(const ClassGrid& classes) {
  BoardCells grid = NewBoardCells();
  for (const CellIndex k : kEveryCell) grid.At(k).tileClass = classes[k];
  return grid;
}

// Every order, with the positions already ruled out remembered: whether the
// pairable tiles can all leave. Blocking tiles are class kBlockingTile. Gives
// up past `maxPositions` positions, which keeps a test of many boards quick.
class Exhaustive {
 public:
  explicit Exhaustive(const ClassGrid& classes, size_t maxPositions = SIZE_MAX)
      : grid_(CellsOf(classes)), maxPositions_(maxPositions) {
    for (const CellIndex k : kEveryCell) {
      if (classes[k] > 0) tiles_.push_back(k);
    }
  }

  bool Clears() {
    uint64_t left = 0;
    for (size_t i = 0; i < tiles_.size(); ++i) {
      if (grid_.At(tiles_[i]).tileClass > 0) left |= uint64_t{1} << i;
    }
    if (left == 0) return true;
    if (const auto known = seen_.find(left); known != seen_.end()) return known->second;
    if (seen_.size() >= maxPositions_) {
      gaveUp_ = true;
      return false;
    }
    // Every move; but when the last two tiles of a class link, that move
    // alone: any order that clears takes them some time, and taking them
    // first only empties cells sooner, which never blocks a path.
    std::vector<std::pair<size_t, size_t>> moves;
    bool lastTwo = false;
    for (size_t i = 0; i < tiles_.size() && !lastTwo; ++i) {
      const int32_t c = grid_.At(tiles_[i]).tileClass;
      if (c <= 0) continue;
      int32_t classLeft = 0;
      for (const CellIndex k : tiles_) classLeft += grid_.At(k).tileClass == c ? 1 : 0;
      for (size_t j = i + 1; j < tiles_.size(); ++j) {
        if (grid_.At(tiles_[j]).tileClass != c || !CanLink(grid_, PointOfCell(tiles_[i]), PointOfCell(tiles_[j])))
          continue;
        lastTwo = classLeft == 2;
        if (lastTwo) moves.clear();
        moves.push_back({i, j});
        if (lastTwo) break;
      }
    }
    bool clears = false;
    for (size_t m = 0; m < moves.size() && !clears && !gaveUp_; ++m) {
      BoardCell& a = grid_.At(tiles_[moves[m].first]);
      BoardCell& b = grid_.At(tiles_[moves[m].second]);
      const int32_t c = a.tileClass;
      a.tileClass = b.tileClass = 0;
      clears = Clears();
      a.tileClass = b.tileClass = c;
    }
    seen_[left] = clears;
    return clears;
  }
  bool GaveUp() const { return gaveUp_; }

 private:
  BoardCells grid_;
  std::vector<CellIndex> tiles_;  // at most 64
  std::unordered_map<uint64_t, bool> seen_;
  size_t maxPositions_;
  bool gaveUp_ = false;
};

// Replays a plan with the engine's path tests: every pair one pairable class,
// linked when taken, and no pairable tile left at the end.
::testing::AssertionResult PlanClears(const ClassGrid& classes, const std::vector<TilePair>& pairs) {
  BoardCells grid = CellsOf(classes);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const TilePair& p = pairs[i];
    const int32_t c = CellAt(grid, p.first).tileClass;
    if (c <= 0 || CellAt(grid, p.second).tileClass != c || !CanLink(grid, p.first, p.second)) {
      return ::testing::AssertionFailure() << "pair " << i << " does not link";
    }
    CellAt(grid, p.first).tileClass = CellAt(grid, p.second).tileClass = 0;
  }
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    if (grid.At(k).tileClass > 0) return ::testing::AssertionFailure() << "cell " << k << " is left";
  }
  return ::testing::AssertionSuccess();
}

// Random boards packed into the top-left corner of the board, where tiles
// wall each other in and classes of four and more leave choices of partner:
// dead ends of every kind, and boards that only some orders clear.
struct CrowdedCorners {
  const char* what;
  uint64_t seed;
  int trials;
  int32_t width, widths;    // width + Below(widths) columns
  int32_t height, heights;  // height + Below(heights) rows
  int32_t maxPairs;
  int32_t minKinds, maxKinds;  // minKinds + Below(trial % (maxKinds - minKinds + 1) + 1) kinds
  int minCleared, minNone;
  int32_t pairsShort = 2;  // maxPairs, or fewer by Below(pairsShort) where the corner is too small
  bool packed = false;     // every cell left over a blocking tile
  // Boards whose exhaustive search passes this many positions are skipped.
  size_t maxPositions = SIZE_MAX;
};

// Half the corners are walled off by blocking tiles, so that no path can run
// round through the empty rest of the board; where a cell is left over, one
// of them is sometimes a blocking tile.
ClassGrid CornerBoard(const CrowdedCorners& row, int trial, testing::TestRandom& random) {
  ClassGrid classes{};
  const int32_t width = row.width + random.Below(row.widths), height = row.height + random.Below(row.heights);
  if (trial % 2 == 0) {
    for (int32_t y = 1; y <= height + 1; ++y) classes[CellIndex(width + 1, y)] = kBlockingTile;
    for (int32_t x = 1; x <= width; ++x) classes[CellIndex(x, height + 1)] = kBlockingTile;
  }
  const int32_t pairs = std::min(row.maxPairs, width * height / 2 - random.Below(row.pairsShort));
  const int32_t kinds = row.minKinds + random.Below(trial % (row.maxKinds - row.minKinds + 1) + 1);
  int32_t pairClass = 0;
  const int32_t blocking = row.packed                                           ? width * height - 2 * pairs
                           : 2 * pairs < width * height && random.Below(3) == 0 ? 1
                                                                                : 0;
  for (int32_t i = 0; i < 2 * pairs + blocking; ++i) {
    if (i % 2 == 0) pairClass = 1 + random.Below(kinds);
    CellIndex k;
    do {
      k = CellIndex(1 + random.Below(width), 1 + random.Below(height));
    } while (classes[k] != 0);
    classes[k] = i >= 2 * pairs ? kBlockingTile : pairClass;
  }
  return classes;
}

TEST(PlanSearch, AgreesWithEveryOrderOnCrowdedCorners) {
  const CrowdedCorners rows[] = {
      // Up to 15 tiles of 2 to 4 classes in corners of 3 x 2 to 6 x 4.
      {"small corners", 23, 3000, 3, 4, 2, 3, 7, 2, 4, 1001, 10},
      // An 8 x 4 corner packed full: 11 to 16 pairs of 4 to 8 kinds, every
      // cell left a blocking tile. Classes of four to six tiles that only
      // some pairings clear, which the small-class check proves, and tiles
      // walled in so deep that after a failed branch only the sleeping pairs
      // could get them out, which ends the siblings' branches.
      {"packed 8 x 4 corners", 8, 300, 8, 1, 4, 1, 16, 4, 8, 150, 50, 6, true, 5000},
  };
  for (const CrowdedCorners& row : rows) {
    SCOPED_TRACE(row.what);
    testing::TestRandom random(row.seed);
    int cleared = 0, none = 0, skipped = 0;
    for (int trial = 0; trial < row.trials; ++trial) {
      const ClassGrid classes = CornerBoard(row, trial, random);
      Exhaustive exhaustive(classes, row.maxPositions);
      const bool clearable = exhaustive.Clears();
      if (exhaustive.GaveUp()) {
        ++skipped;
        continue;
      }
      cleared += clearable ? 1 : 0;
      none += clearable ? 0 : 1;
      // Without the first dive, every board goes through the relaxed checks.
      for (const bool dive : {true, false}) {
        const Plan plan = SearchPlan(classes, 1'000'000, {.dive = dive});
        ASSERT_NE(plan.outcome, Plan::Outcome::kUndecided) << "trial " << trial << " dive " << dive;
        ASSERT_EQ(plan.outcome == Plan::Outcome::kClears, clearable) << "trial " << trial << " dive " << dive;
        if (clearable) {
          EXPECT_TRUE(PlanClears(classes, plan.pairs)) << "trial " << trial << " dive " << dive;
        } else {
          EXPECT_TRUE(plan.pairs.empty());
        }
      }
    }
    // Enough boards of each answer to matter, and few too large to check.
    EXPECT_LE(skipped, row.trials / 10);
    EXPECT_GE(cleared, row.minCleared);
    EXPECT_GE(none, row.minNone);
  }
}

TEST(PlanSearch, BlockingTilesStayAndBlock) {
  // A blocking tile between a pair that has no other path: no plan. With a
  // way round it, the plan clears the pair and leaves the blocking tile.
  const BoardCells walled = testing::GridFromRows({"AXA", "XXX"});
  ClassGrid classes = PlanClasses(walled);
  EXPECT_EQ(SearchPlan(classes).outcome, Plan::Outcome::kClears) << "X is a class of its own here";
  BoardCells covered = walled;
  for (int32_t k = 1; k <= kBoardCells; ++k) covered.At(k).neverPaired = covered.At(k).tileClass == 'X';
  classes = PlanClasses(covered);
  EXPECT_EQ(classes[CellIndex(2, 1)], kBlockingTile);
  EXPECT_EQ(classes[CellIndex(1, 1)], 'A');
  EXPECT_EQ(SearchPlan(classes).outcome, Plan::Outcome::kNone);

  BoardCells roundabout = testing::GridFromRows({"AXA", ".X."});  // round by row 3
  for (int32_t k = 1; k <= kBoardCells; ++k) roundabout.At(k).neverPaired = roundabout.At(k).tileClass == 'X';
  classes = PlanClasses(roundabout);
  const Plan plan = SearchPlan(classes);
  ASSERT_EQ(plan.outcome, Plan::Outcome::kClears);
  EXPECT_EQ(plan.pairs, (std::vector<TilePair>{{{1, 1}, {3, 1}}}));
  EXPECT_TRUE(PlanClears(classes, plan.pairs));

  // Only blocking tiles: nothing to clear, which a plan of no pairs does.
  ClassGrid blockers{};
  blockers[CellIndex(1, 1)] = blockers[CellIndex(6, 1)] = blockers[CellIndex(8, 1)] = kBlockingTile;
  const Plan nothing = SearchPlan(blockers);
  EXPECT_EQ(nothing.outcome, Plan::Outcome::kClears);
  EXPECT_TRUE(nothing.pairs.empty());
}

TEST(PlanSearch, EveryPlanOfTheBoardSetReplays) {
  // Every fourth board of the benchmark's set, as dealt: each plan clears
  // the board under the engine's own path rule.
  int searched = 0, cleared = 0;
  for (int32_t i = 0; i < boardgen::kPlanSetBoards; i += 4) {
    const boardgen::BoardLayout layout = boardgen::PlanSetBoard(i);
    ClassGrid classes{};
    for (const CellIndex k : kEveryCell) classes[k] = layout.kinds[k - 1];
    const Plan plan = SearchPlan(classes, 20'000);
    if (plan.outcome == Plan::Outcome::kClears) {
      EXPECT_TRUE(PlanClears(classes, plan.pairs)) << "board " << i;
      ++cleared;
    }
    ++searched;
  }
  EXPECT_GT(cleared, searched / 2);
}

TEST(PlanSearch, PlanLinksJoinsTwoTilesInsideTheGrid) {
  // Two tiles: CanLink's answers. An empty end is no tile to pair: false,
  // where CanLink, looking at neither end, answers by its walks: yes from
  // A to the empty (3, 1) round by row 2, no once B blocks that way, and
  // yes from the empty (3, 1) along the row to A.
  const BoardCells open = testing::GridFromRows({"A.A"}), walled = testing::GridFromRows({"AXA", "XXX"});
  EXPECT_TRUE(PlanLinks(PlanClasses(open), {1, 1}, {3, 1}));
  EXPECT_FALSE(PlanLinks(PlanClasses(walled), {1, 1}, {3, 1}));
  EXPECT_FALSE(CanLink(walled, {1, 1}, {3, 1}));
  const BoardCells roundabout = testing::GridFromRows({"A.."}), blocked = testing::GridFromRows({"A..", "..B"});
  EXPECT_TRUE(CanLink(roundabout, {1, 1}, {3, 1}));
  EXPECT_FALSE(CanLink(blocked, {1, 1}, {3, 1}));
  EXPECT_TRUE(CanLink(roundabout, {3, 1}, {1, 1}));
  for (const BoardCells* grid : {&roundabout, &blocked}) {
    const ClassGrid classes = PlanClasses(*grid);
    EXPECT_FALSE(PlanLinks(classes, {1, 1}, {3, 1}));
    EXPECT_FALSE(PlanLinks(classes, {3, 1}, {1, 1}));
    EXPECT_FALSE(PlanLinks(classes, {1, 1}, {1, 1}));
  }

  // A point whose cell index lies outside the grid raises what a grid access
  // at that point raises, at either end, before any cell is read.
  const ClassGrid classes = PlanClasses(open);
  const BoardCells grid = NewBoardCells();
  for (const BoardPoint outside : {BoardPoint{0, 1}, BoardPoint{1, 0}, BoardPoint{1, 12}, BoardPoint{20, 11}}) {
    const std::string raised = testing::RuntimeErrorReportOf([&] { (void)CellAt(grid, outside); });
    ASSERT_FALSE(raised.empty()) << outside.x << " " << outside.y;
    EXPECT_EQ(testing::RuntimeErrorReportOf([&] { (void)PlanLinks(classes, outside, {1, 1}); }), raised);
    EXPECT_EQ(testing::RuntimeErrorReportOf([&] { (void)PlanLinks(classes, {1, 1}, outside); }), raised);
  }
}

}  // namespace
}  // namespace tavi
