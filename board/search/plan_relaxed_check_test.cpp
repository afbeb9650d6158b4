// The relaxed check on hand-made positions: tiles walled in by each other
// proved stuck, a new basis and a basis that still holds after a move, and
// forbidden partners.
#include "board/search/plan_relaxed_check.h"

#include <gtest/gtest.h>

#include "board/search/search_test_support.h"

namespace tavi {
namespace {

using testing::ClassesFromRows;

TEST(RelaxedCheck, ProvesTilesWalledInByEachOtherStuck) {
  // Along the walled row, each of the pairs A and B has one path only, and
  // it crosses a tile of the other: neither can ever leave first. The C pair
  // leaves, which frees nothing for them.
  const PlanBoard board(ClassesFromRows({"ABAB.C.C", "XXXXXXXX"}));
  RelaxedCheck check(board);
  Basis basis;
  EXPECT_EQ(check.Check(Forbidden{}, basis), RelaxedCheck::Verdict::kStuck);
  EXPECT_EQ(basis.grants, -1);
  EXPECT_EQ(check.Depth(), 0u);
  EXPECT_FALSE(check.Passes(Forbidden{}, basis));
}

TEST(RelaxedCheck, KeepsANewBasisThatHoldsAfterAMove) {
  // The B pair can leave once the A pair has: the check passes and keeps
  // how it granted each tile, the B's path crossing the A's cells.
  PlanBoard board(ClassesFromRows({"BA.AB", "XXXXX"}));
  RelaxedCheck check(board);
  Basis basis;
  ASSERT_EQ(check.Check(Forbidden{}, basis), RelaxedCheck::Verdict::kNewBasis);
  EXPECT_EQ(basis.grants, 0);
  EXPECT_EQ(check.Depth(), 1u);
  ASSERT_EQ(check.LatestGrants().size(), 4u);
  EXPECT_EQ(check.LatestGrants().back().Partner(), CellIndex(1, 1));  // the last B, granted by the first
  // With the A pair taken, the B's grant holds: the check need not run.
  board.Take({CellIndex(2, 1), CellIndex(4, 1)});
  Basis below = basis;
  EXPECT_EQ(check.Check(Forbidden{}, below), RelaxedCheck::Verdict::kBasisHolds);
  EXPECT_EQ(below.grants, basis.grants);
  check.PopTo(0);
  EXPECT_TRUE(check.LatestGrants().empty());
}

TEST(RelaxedCheck, NeverPairsForbiddenPartners) {
  // The only partner of each A is the other: with that pair forbidden (it
  // sleeps), neither can leave.
  const PlanBoard board(ClassesFromRows({"A.A", "XXX"}));
  RelaxedCheck check(board);
  Forbidden forbidden;
  const std::vector<Move> sleeping = {{CellIndex(1, 1), CellIndex(3, 1)}};
  forbidden.Add(sleeping);
  Basis basis;
  EXPECT_EQ(check.Check(forbidden, basis), RelaxedCheck::Verdict::kStuck);
  forbidden.Remove(sleeping);
  EXPECT_EQ(check.Check(forbidden, basis), RelaxedCheck::Verdict::kNewBasis);
}

}  // namespace
}  // namespace tavi
