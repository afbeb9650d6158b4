// Forced pairs on hand-made positions: taken when a class's linkable pairs
// pair off all of its tiles, left when they do not or a pair is forbidden.
#include "board/search/plan_forced_pairs.h"

#include <gtest/gtest.h>

#include "board/search/search_test_support.h"

namespace tavi {
namespace {

TEST(ForcedPairs, TakesAClassWhoseLinksPairItOff) {
  const Move pairA{CellIndex(1, 1), CellIndex(3, 1)};
  struct Case {
    const char* what;
    ClassGrid classes;
    std::vector<Move> forbidden;
    std::vector<Move> taken;
  };
  const Case cases[] = {
      {"a lone pair that links", testing::ClassesFromRows({"A.A", "XXX"}), {}, {pairA}},
      {"a lone pair walled apart", testing::ClassesFromRows({"AXA", "XXX"}), {}, {}},
      {"a lone pair that sleeps", testing::ClassesFromRows({"A.A", "XXX"}), {pairA}, {}},
      // Four A: (1, 1) links only to (2, 1), so the pairing is forced, and
      // once it is taken the B pair links and is taken too.
      {"a class of four in a chain, then what it frees",
       testing::ClassesFromRows({"AABAAB", "XXXXXX"}),
       {},
       {{CellIndex(1, 1), CellIndex(2, 1)}, {CellIndex(4, 1), CellIndex(5, 1)}, {CellIndex(3, 1), CellIndex(6, 1)}}},
      // Three of four A link in a row, the fourth to none: no pairing of
      // all four.
      {"a class of four with a tile walled in", testing::ClassesFromRows({"AAAXA", "XXXXX"}), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlanBoard board(c.classes);
    Forbidden forbidden;
    forbidden.Add(c.forbidden);
    TakeForcedPairs(board, forbidden);
    EXPECT_EQ(board.Path(), c.taken);
  }
}

}  // namespace
}  // namespace tavi
