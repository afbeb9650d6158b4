// The tests' played game is the simulator's game: each click does what the
// shared rule (boardgen's BoardGame) does, and its picture and drawings are
// the ones the simulator would show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/clear/session_test_support.h"
#include "boardgen/board_game.h"
#include "boardgen/board_generator.h"
#include "boardgen/pair_drawings.h"

namespace tavi {
namespace {

using testing::PlayedGame;
using Did = PlayedGame::Did;

// A script of clicks played on the tests' game and on the shared game alone:
// the same outcome for every click (a pair of one kind that no path joins is
// refused, one joined only around the board removed), the same board and
// selection after it, and the simulator's picture of them.
TEST(PlayedGame, EachClickDoesWhatTheSharedGameDoes) {
  // (10,3) of kind 4 is walled in by kind 5, so its partner (10,9) cannot
  // reach it; (1,1) and (3,1) of kind 1 are joined only over the top edge.
  PlayedGame game({{10, 3, 4},
                   {10, 9, 4},
                   {9, 3, 5},
                   {11, 3, 5},
                   {10, 2, 5},
                   {10, 4, 5},
                   {1, 1, 1},
                   {3, 1, 1},
                   {2, 1, 2},
                   {1, 2, 2}});
  boardgen::BoardGame shared(game.Game().Layout());
  const struct {
    BoardPoint cell;
    Did did;
  } steps[] = {
      {{10, 9}, Did::kSelected},
      {{10, 3}, Did::kRefused} /* one kind, no path */,
      {{10, 3}, Did::kSelected} /* the selected tile again: let go */,
      {{2, 1}, Did::kSelected},
      {{1, 1}, Did::kRefused} /* another kind */,
      {{3, 1}, Did::kRemoved} /* around the board */,
      {{3, 1}, Did::kOnEmpty},
      {{2, 1}, Did::kSelected},
      {{1, 2}, Did::kRemoved} /* through the cell the pair before emptied */,
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.cell.x) + "," + std::to_string(step.cell.y));
    game.ClickTile(step.cell);
    const boardgen::BoardGame::Outcome outcome = shared.Click(CellIndex(step.cell.x, step.cell.y));
    ASSERT_FALSE(game.presses.empty());
    EXPECT_EQ(game.presses.back().did, PlayedGame::DidOf(outcome));
    EXPECT_EQ(game.presses.back().did, step.did);
    EXPECT_EQ(game.Game().Layout(), shared.Layout());
    EXPECT_EQ(game.Game().Selected(), shared.Selected());
    EXPECT_TRUE(game.Picture() == boardgen::RenderBoardBmp(shared.Layout(), shared.Selected()));
  }
  EXPECT_EQ(game.TilesLeft(), 6);
}

// After a pair the game draws what the simulator draws with --pair-drawing
// 200 --linger 450 --mark-selected: the line and the framed tiles, then the
// tiles as they were, then the board as it stands; a patch over a cell on
// the line stays on top throughout.
TEST(PlayedGame, DrawsAPairAsTheSimulatorDoes) {
  PlayedGame game({{2, 5, 3}, {6, 5, 3}, {9, 9, 7}});
  game.drawingMs = 200;
  game.lingerMs = 450;
  game.marksSelection = true;
  game.Cover(4, 5);
  game.ClickTile({2, 5});
  const ByteSet selected = game.Picture();
  game.ClickTile({6, 5});
  ASSERT_EQ(game.Count(Did::kRemoved), 1u);

  // The same pair as the simulator's pieces draw it, at the same moments.
  boardgen::PairDrawings drawings(200, 450);
  const boardgen::BoardLayout after = game.Game().Layout();
  drawings.Start({{2, 5}, {6, 5}}, 3, {{2, 5}, {6, 5}}, std::llround(game.now * 1000));
  const auto shown = [&](double atMs) {
    while (drawings.TakeDue(std::llround(atMs * 1000))) {}
    ByteSet bmp = boardgen::RenderBoardBmp(after, 0, true);
    boardgen::DrawOver(bmp, drawings.UnderWay(), {{0, 0, boardgen::kWindowWidth, boardgen::kWindowHeight}});
    boardgen::PaintCover(bmp, boardgen::CellBox({4, 5}), PlayedGame::kCoverColour);
    return bmp;
  };
  const double removedAt = game.now;
  const ByteSet line = game.Picture();
  EXPECT_TRUE(line == shown(removedAt));
  game.now = removedAt + 199;
  EXPECT_TRUE(game.Picture() == line);
  game.now = removedAt + 200;
  const ByteSet lingering = game.Picture();
  EXPECT_TRUE(lingering == shown(game.now));
  game.now = removedAt + 449;
  EXPECT_TRUE(game.Picture() == lingering);
  game.now = removedAt + 450;
  const ByteSet done = game.Picture();
  EXPECT_TRUE(done == shown(game.now));
  ByteSet plain = boardgen::RenderBoardBmp(after);
  boardgen::PaintCover(plain, boardgen::CellBox({4, 5}), PlayedGame::kCoverColour);
  EXPECT_TRUE(done == plain);
  // Each stage shows something of its own.
  EXPECT_FALSE(selected == line);
  EXPECT_FALSE(line == lingering);
  EXPECT_FALSE(lingering == done);
}

}  // namespace
}  // namespace tavi
