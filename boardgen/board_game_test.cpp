// The game's rules: selection, removal of joined pairs, the end.
#include "boardgen/board_game.h"

#include <gtest/gtest.h>

namespace tavi::boardgen {
namespace {

TEST(BoardGame, SelectsMovesAndDropsTheSelection) {
  // (10,3) of kind 4 is walled in by kind 5, so its partner (10,9) cannot reach it.
  const BoardLayout layout = LayoutWithTiles({{{1, 1}, 1},
                                              {{2, 1}, 2},
                                              {{4, 1}, 2},
                                              {{10, 3}, 4},
                                              {{10, 9}, 4},
                                              {{9, 3}, 5},
                                              {{11, 3}, 5},
                                              {{10, 2}, 5},
                                              {{10, 4}, 5}});
  BoardGame game(layout);
  using Refusal = BoardGame::Refusal;
  BoardGame::Outcome first = game.Click(CellIndex(1, 1));
  EXPECT_TRUE(first.changed);
  EXPECT_EQ(first.refused, Refusal::kNone) << "a first tile is no refused second";
  EXPECT_EQ(game.Selected(), CellIndex(1, 1));
  BoardGame::Outcome other = game.Click(CellIndex(2, 1));  // another kind
  EXPECT_TRUE(other.changed);
  EXPECT_EQ(other.refused, Refusal::kOtherKind);
  EXPECT_EQ(game.Selected(), CellIndex(2, 1));
  EXPECT_EQ(game.Click(CellIndex(10, 9)).refused, Refusal::kOtherKind);
  BoardGame::Outcome blocked = game.Click(CellIndex(10, 3));  // same kind, no path
  EXPECT_FALSE(blocked.removed);
  EXPECT_EQ(blocked.refused, Refusal::kNoPath);
  EXPECT_EQ(game.Selected(), CellIndex(10, 3));
  BoardGame::Outcome again = game.Click(CellIndex(10, 3));  // the selected tile again
  EXPECT_TRUE(again.changed);
  EXPECT_EQ(again.refused, Refusal::kNone) << "dropping the selection refuses nothing";
  EXPECT_EQ(game.Selected(), 0);

  game.Click(CellIndex(1, 1));
  EXPECT_FALSE(game.Click(0).changed);  // outside every cell
  EXPECT_EQ(game.Selected(), CellIndex(1, 1));
  BoardGame::Outcome empty = game.Click(CellIndex(3, 1));  // an empty cell
  EXPECT_TRUE(empty.changed);
  EXPECT_TRUE(empty.onEmpty);
  EXPECT_FALSE(first.onEmpty || other.onEmpty || blocked.onEmpty || again.onEmpty);
  EXPECT_EQ(empty.refused, Refusal::kNone);
  EXPECT_EQ(game.Selected(), 0);
  EXPECT_FALSE(game.Click(CellIndex(3, 1)).changed);
  EXPECT_EQ(game.Layout(), layout);
}

TEST(BoardGame, RemovesJoinedPairsAlsoAroundTheBoard) {
  // (1,1) and (3,1) of kind 1 are joined only over the top edge of the board.
  BoardGame game(LayoutWithTiles(
      {{{1, 1}, 1}, {{3, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 2}, {{3, 2}, 4}, {{5, 5}, 4}, {{6, 4}, 3}, {{8, 4}, 3}}));
  // Each removal tells the path it was joined by, from the selected tile on,
  // for the line the game draws: over the ring, and through the cells the
  // pairs before it emptied.
  struct Step {
    BoardPoint selected, clicked;
    bool emptied;
    int32_t kind;
    std::vector<BoardPoint> path;
  } steps[] = {{{6, 4}, {8, 4}, false, 3, {{6, 4}, {8, 4}}},
               {{3, 1}, {1, 1}, false, 1, {{3, 1}, {3, 0}, {1, 0}, {1, 1}}},
               {{2, 1}, {1, 2}, false, 2, {{2, 1}, {1, 1}, {1, 2}}},
               {{5, 5}, {3, 2}, true, 4, {{5, 5}, {3, 5}, {3, 2}}}};
  for (const Step& step : steps) {
    game.Click(CellIndex(step.selected.x, step.selected.y));
    BoardGame::Outcome o = game.Click(CellIndex(step.clicked.x, step.clicked.y));
    EXPECT_EQ(o.removed, (CellPair{step.selected, step.clicked})) << step.clicked.x << "," << step.clicked.y;
    EXPECT_EQ(o.removedKind, step.kind);
    EXPECT_EQ(o.path, step.path) << step.clicked.x << "," << step.clicked.y;
    EXPECT_EQ(o.emptied, step.emptied);
    EXPECT_EQ(game.Layout().At(step.selected), 0);
    EXPECT_EQ(game.Layout().At(step.clicked), 0);
    EXPECT_EQ(game.Selected(), 0);
  }
  EXPECT_TRUE(game.Layout().IsEmpty());
}

// A tile put or taken away outside the clicks (a reshuffle, the player's own
// move) is played by the same rule at once: it blocks a path or opens one,
// and the selection stays.
TEST(BoardGame, TilesPutBetweenClicksBlockAndOpenPaths) {
  // (2, 2) is walled in on three sides; its partner is straight to its right.
  BoardGame game(LayoutWithTiles({{{2, 2}, 1}, {{6, 2}, 1}, {{1, 2}, 3}, {{2, 1}, 3}, {{2, 3}, 3}}));
  game.Click(CellIndex(2, 2));
  game.Put({3, 2}, 4);  // the fourth side
  EXPECT_EQ(game.Selected(), CellIndex(2, 2)) << "the selection stays";
  EXPECT_EQ(game.Click(CellIndex(6, 2)).refused, BoardGame::Refusal::kNoPath);
  game.Put({3, 2}, 0);  // the player took it away
  ASSERT_EQ(game.Selected(), CellIndex(6, 2)) << "the refused tile selected";
  const BoardGame::Outcome opened = game.Click(CellIndex(2, 2));
  EXPECT_EQ(opened.removed, (CellPair{{6, 2}, {2, 2}}));
  EXPECT_EQ(opened.path, (std::vector<BoardPoint>{{6, 2}, {2, 2}}));

  const BoardLayout before = game.Layout();
  for (const BoardPoint off : {BoardPoint{0, 1}, BoardPoint{20, 1}, BoardPoint{1, 0}, BoardPoint{1, 12}})
    game.Put(off, 1);
  game.Put({1, 1}, -1);
  game.Put({1, 1}, kMaxKinds + 1);
  EXPECT_EQ(game.Layout(), before) << "off the board, or no kind: nothing changes";
}

}  // namespace
}  // namespace tavi::boardgen
