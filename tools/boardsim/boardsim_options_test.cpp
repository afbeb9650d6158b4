#include "tools/boardsim/boardsim_options.h"

#include <gtest/gtest.h>

namespace tavi::boardgen {
namespace {

TEST(BoardSimArgs, ReadsEveryOption) {
  std::string error;
  std::optional<BoardSimOptions> o = ParseBoardSimArgs(
      {"--seed", "18446744073709551615", "--kinds", "104", "--fill", "0", "--clearable", "--pos", "-20", "1500",
       "--save-bmp", "a b.bmp", "--log", "run.log"},
      error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->request.seed, 18446744073709551615ull);
  EXPECT_EQ(o->request.kinds, 104);
  EXPECT_EQ(o->request.pairs, 0);
  EXPECT_TRUE(o->request.clearable);
  EXPECT_EQ(o->x, -20);
  EXPECT_EQ(o->y, 1500);
  EXPECT_EQ(o->saveBmpFile, "a b.bmp");
  EXPECT_EQ(o->logFile, "run.log");
  EXPECT_FALSE(o->help);

  o = ParseBoardSimArgs({}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->request.seed, 1u);
  EXPECT_EQ(o->request.kinds, 26);
  EXPECT_EQ(o->request.pairs, 104);
  EXPECT_FALSE(o->request.clearable);
  EXPECT_TRUE(o->boardFile.empty() && o->logFile.empty() && o->saveBmpFile.empty());

  o = ParseBoardSimArgs({"--board", "b.txt", "--help"}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->boardFile, "b.txt");
  EXPECT_TRUE(o->help);
}

TEST(BoardSimArgs, RejectsBadArgumentsWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--speed", "3"}, "unknown argument \"--speed\""},
      {{"seed"}, "unknown argument \"seed\""},
      {{"--seed"}, "--seed needs a value"},
      {{"--pos", "10"}, "--pos needs two values"},
      {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
      {{"--seed", "-1"}, "--seed: \"-1\" is not a number"},
      {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\""},
      {{"--seed", "0x10"}, "is not a number"},
      {{"--kinds", "0"}, "--kinds: \"0\" is not a number from 1 to 104"},
      {{"--kinds", "105"}, "--kinds: \"105\""},
      {{"--fill", "105"}, "--fill: \"105\" is not a number from 0 to 104"},
      {{"--fill", ""}, "--fill: \"\""},
      {{"--pos", "10", "y"}, "--pos: \"10 y\" is not a screen position"},
      {{"--pos", "99999", "0"}, "is not a screen position"},
      {{"--log", ""}, "--log: the file name is empty"},
      {{"--board", "b.txt", "--kinds", "3"}, "--board cannot be combined"},
      {{"--clearable", "--board", "b.txt"}, "--board cannot be combined"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseBoardSimArgs(c.args, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
  }
}

BoardLayout WithTiles(std::initializer_list<std::pair<BoardPoint, int32_t>> tiles) {
  BoardLayout layout;
  for (const auto& [at, kind] : tiles) layout.At(at) = kind;
  return layout;
}

TEST(BoardGame, SelectsMovesAndDropsTheSelection) {
  // (10,3) of kind 4 is walled in by kind 5, so its partner (10,9) cannot reach it.
  const BoardLayout layout = WithTiles({{{1, 1}, 1},
                                        {{2, 1}, 2},
                                        {{4, 1}, 2},
                                        {{10, 3}, 4},
                                        {{10, 9}, 4},
                                        {{9, 3}, 5},
                                        {{11, 3}, 5},
                                        {{10, 2}, 5},
                                        {{10, 4}, 5}});
  BoardGame game(layout);
  EXPECT_TRUE(game.Click(CellIndex(1, 1)).changed);
  EXPECT_EQ(game.Selected(), CellIndex(1, 1));
  EXPECT_TRUE(game.Click(CellIndex(2, 1)).changed);  // another kind
  EXPECT_EQ(game.Selected(), CellIndex(2, 1));
  game.Click(CellIndex(10, 9));
  BoardGame::Outcome blocked = game.Click(CellIndex(10, 3));  // same kind, no path
  EXPECT_FALSE(blocked.removed);
  EXPECT_EQ(game.Selected(), CellIndex(10, 3));
  EXPECT_TRUE(game.Click(CellIndex(10, 3)).changed);  // the selected tile again
  EXPECT_EQ(game.Selected(), 0);

  game.Click(CellIndex(1, 1));
  EXPECT_FALSE(game.Click(0).changed);  // outside every cell
  EXPECT_EQ(game.Selected(), CellIndex(1, 1));
  EXPECT_TRUE(game.Click(CellIndex(3, 1)).changed);  // an empty cell
  EXPECT_EQ(game.Selected(), 0);
  EXPECT_FALSE(game.Click(CellIndex(3, 1)).changed);
  EXPECT_EQ(game.Layout(), layout);
}

TEST(BoardGame, RemovesJoinedPairsAlsoAroundTheBoard) {
  // (1,1) and (3,1) of kind 1 are joined only over the top edge of the board.
  BoardGame game(WithTiles({{{1, 1}, 1},
                            {{3, 1}, 1},
                            {{2, 1}, 2},
                            {{1, 2}, 2},
                            {{3, 2}, 4},
                            {{5, 5}, 4},
                            {{6, 4}, 3},
                            {{8, 4}, 3}}));
  struct Step {
    BoardPoint selected, clicked;
    bool emptied;
  } steps[] = {{{6, 4}, {8, 4}, false}, {{3, 1}, {1, 1}, false}, {{2, 1}, {1, 2}, false}, {{5, 5}, {3, 2}, true}};
  for (const Step& step : steps) {
    game.Click(CellIndex(step.selected.x, step.selected.y));
    BoardGame::Outcome o = game.Click(CellIndex(step.clicked.x, step.clicked.y));
    EXPECT_EQ(o.removed, (CellPair{step.selected, step.clicked})) << step.clicked.x << "," << step.clicked.y;
    EXPECT_EQ(o.emptied, step.emptied);
    EXPECT_EQ(game.Layout().At(step.selected), 0);
    EXPECT_EQ(game.Layout().At(step.clicked), 0);
    EXPECT_EQ(game.Selected(), 0);
  }
  EXPECT_TRUE(game.Layout().IsEmpty());
}

}  // namespace
}  // namespace tavi::boardgen
