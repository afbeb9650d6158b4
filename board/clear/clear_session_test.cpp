#include "board/clear/clear_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "board/clear/auto_clear.h"
#include "board/clear/session_test_support.h"
#include "board/reading/cell_samples.h"

namespace tavi {
namespace {

using testing::PassEnding;
using testing::PlayedGame;
using testing::SixPairs;
using Did = PlayedGame::Did;

bool Covers(const PlayedGame::Press& press, std::initializer_list<BoardPoint> cells) {
  return std::find(cells.begin(), cells.end(), press.cell) != cells.end();
}

TEST(ClearSession, APacedClearLooksBeforeEachPairAndLeavesTheExpectedPicture) {
  PlayedGame game = SixPairs();
  game.Session().ChoosePace(ClearPace::kFivePairs);
  game.StartClear();
  EXPECT_TRUE(game.Session().Running());
  EXPECT_TRUE(game.Session().Paced());
  game.RunClear();
  EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kDone);
  EXPECT_EQ(game.TilesLeft(), 0);
  ASSERT_EQ(game.presses.size(), 12u);
  EXPECT_EQ(game.Count(Did::kRemoved), 6u);
  EXPECT_GE(game.reads, 6) << "a look before every pair";
  for (size_t i = 1; i < game.presses.size(); ++i) EXPECT_GE(game.presses[i].atMs - game.presses[i - 1].atMs, 50);
  std::optional<ClearEnding> ending = game.Session().TakeEnding();
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->expected, CellSamples(game.Picture()));
  AutoClear autoClear;
  autoClear.ClearEnded(std::move(*ending));
  EXPECT_EQ(autoClear.Compare(CellSamples(game.Picture()), game.now), AfterClear::kExpected);
  EXPECT_EQ(game.Session().Retries(), 0);
}

TEST(ClearSession, FullSpeedStaysBlindAndClearsInOneTick) {
  PlayedGame game = SixPairs();
  game.StartClear(ClearStarter::kAutoClear);
  EXPECT_FALSE(game.Session().Paced());
  EXPECT_EQ(game.Session().Starter(), ClearStarter::kAutoClear);
  game.RunClear();
  EXPECT_EQ(game.reads, 0) << "nothing read between the clicks";
  EXPECT_EQ(game.TilesLeft(), 0);
  EXPECT_EQ(game.presses.back().atMs, game.presses.front().atMs);
  AutoClear autoClear;
  PassEnding(game, autoClear);
  EXPECT_EQ(autoClear.Compare(CellSamples(game.Picture()), game.now), AfterClear::kExpected);
}

// The game changes under a paced clear: it stops at its next look, and no
// click reaches a cell that no longer shows what the clear expects. The
// second tile of a pair is read before its press too: a change while it
// waits gets no press, though the game keeps the first tile selected.
TEST(ClearSession, AChangedCellStopsAPacedClearWithNoFurtherPair) {
  struct Case {
    const char* what;
    size_t afterPresses;
    std::function<void(PlayedGame&)> change;
    std::initializer_list<BoardPoint> changed;
    size_t pressesAtMost;
    ClearEnd end = ClearEnd::kBoardChanged;
  };
  const auto everything = [](PlayedGame& g) {
    for (int32_t row = 1; row <= kBoardRows; ++row)
      for (int32_t column = 1; column <= kBoardColumns; ++column) g.Cover(column, row);
  };
  const Case cases[] = {
      {"the round ends between two pairs", 4, everything, {}, 4},
      {"the round ends while a tile waits", 5, everything, {}, 5},
      {"a dialog over the next pair's first tile", 4, [](PlayedGame& g) { g.Cover(2, 4); }, {{2, 4}}, 4},
      {"a dialog over a later pair: stopped when the clear gets there",
       2,
       [](PlayedGame& g) { g.Cover(9, 6); },
       {{9, 6}},
       6},
      {"the player clears the next pair",
       4,
       [](PlayedGame& g) {
         g.Remove(2, 4);
         g.Remove(3, 4);
       },
       {{2, 4}, {3, 4}},
       4},
      // Over a cell that should be empty it may be the game's drawing up to
      // a second after the last pair across it: the clear goes on elsewhere,
      // here to its end, and never clicks it.
      {"a reshuffle puts a tile where a pair went", 4, [](PlayedGame& g) { g.Put(5, 3, 9); }, {}, 12, ClearEnd::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game = SixPairs();
    game.Session().ChoosePace(ClearPace::kFivePairs);
    bool changed = false;
    game.beforeTick = [&](PlayedGame& g) {
      if (!changed && g.presses.size() == c.afterPresses) {
        c.change(g);
        changed = true;
      }
    };
    game.StartClear();
    game.RunClear();
    ASSERT_TRUE(changed);
    EXPECT_EQ(game.Session().LastEnd(), c.end);
    EXPECT_EQ(game.presses.size(), c.pressesAtMost);
    for (const PlayedGame::Press& press : game.presses) EXPECT_FALSE(Covers(press, c.changed));
  }
}

// A game that drops clicks: a pair still on the board after its gap (and a
// moment for the repaint) is clicked once more; a click dropped after a
// shorter gap than any the game took raises every later gap above it, the
// pace's mean kept; a pair that stays after two more tries ends the clear.
// No tile of another kind is ever clicked as a pair's second, whatever the
// game selected of a half-dropped pair.
TEST(ClearSession, ADroppedPairIsClickedAgainAndLaterGapsKeepAboveTheGapTheGameDropped) {
  struct Case {
    const char* what;
    std::function<bool(int press, double now, double lastTaken)> drops;
    ClearEnd end;
    bool learns;  // a floor for the gaps, which the others may learn too
  };
  const Case cases[] = {
      {"both clicks of one pair", [](int press, double, double) { return press == 3 || press == 4; }, ClearEnd::kDone,
       false},
      {"its first click only", [](int press, double, double) { return press == 3; }, ClearEnd::kDone, false},
      {"its second click only, the first tile left selected", [](int press, double, double) { return press == 4; },
       ClearEnd::kDone, false},
      {"every press sooner than 80 ms after the last one taken",
       [](int, double now, double lastTaken) { return now - lastTaken < 80; }, ClearEnd::kDone, true},
      {"every press", [](int, double, double) { return true; }, ClearEnd::kClicksUnseen, true},
  };
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(seed);
      PlayedGame game = SixPairs(seed);
      int press = 0;
      double floorAt = -1;  // when the floor was last raised
      double lastFloor = 0;
      game.drops = [&](double now, double lastTaken) { return c.drops(++press, now, lastTaken); };
      game.beforeTick = [&](PlayedGame& g) {
        if (g.Session().GapFloorMs() != lastFloor) {
          lastFloor = g.Session().GapFloorMs();
          floorAt = g.now;
        }
      };
      game.Session().ChoosePace(ClearPace::kFivePairs);
      game.StartClear();
      game.RunClear();
      EXPECT_EQ(game.Session().LastEnd(), c.end);
      EXPECT_EQ(game.Count(Did::kRefused), 0u);
      EXPECT_EQ(game.TilesLeft() == 0, c.end == ClearEnd::kDone);
      const double floor = game.Session().GapFloorMs();
      if (c.learns) {
        EXPECT_GT(floor, 0);
      }
      EXPECT_LE(floor, 100) << "the gap learned is the game's, within the pace's mean";
      EXPECT_DOUBLE_EQ(game.Session().MeanGapMs(), 100) << "the pace's mean kept";
      EXPECT_LE(game.presses.size(), 12u + 12u) << "a few pairs again, not a flood";
      for (size_t i = 1; i < game.presses.size(); ++i) {
        EXPECT_GE(game.presses[i].atMs - game.presses[i - 1].atMs, 50);
        if (floorAt >= 0 && game.presses[i - 1].atMs >= floorAt) {
          EXPECT_GE(game.presses[i].atMs - game.presses[i - 1].atMs, floor - 1e-9) << "above the floor";
        }
      }
      if (c.learns && c.end == ClearEnd::kDone) {
        // Once learned, the game drops few more clicks.
        size_t droppedAfter = 0;
        for (const PlayedGame::Press& p : game.presses) droppedAfter += p.atMs > floorAt && p.did == Did::kDropped;
        EXPECT_LE(droppedAfter, 4u);
      }
    }
  }
}

TEST(ClearSession, AGameThatStopsAnsweringEndsAPacedClearAtOnce) {
  PlayedGame game = SixPairs();
  game.Session().ChoosePace(ClearPace::kTwoPairs);
  game.beforeTick = [](PlayedGame& g) {
    if (g.presses.size() == 2) g.answers = false;
  };
  game.StartClear();
  game.RunClear();
  EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kNoAnswer);
  EXPECT_EQ(game.presses.size(), 2u);
  EXPECT_FALSE(game.Session().Running());
}

TEST(ClearSession, APaceChosenDuringAClearAppliesToItsRest) {
  PlayedGame game = SixPairs();
  game.Session().ChoosePace(ClearPace::kFivePairs);
  game.beforeTick = [](PlayedGame& g) {
    if (g.presses.size() == 4 && g.Session().ChosenPace() == ClearPace::kFivePairs)
      g.Session().ChoosePace(ClearPace::kOnePair);
    if (g.presses.size() == 7 && g.Session().ChosenPace() == ClearPace::kOnePair)
      g.Session().ChoosePace(ClearPace::kFullSpeed);
  };
  game.StartClear();
  game.RunClear();
  EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kDone);
  EXPECT_EQ(game.TilesLeft(), 0);
  ASSERT_EQ(game.presses.size(), 12u);
  for (size_t i = 4; i < 7; ++i) EXPECT_GE(game.presses[i].atMs - game.presses[i - 1].atMs, 250) << i;
  EXPECT_EQ(game.presses[7].atMs, game.presses[11].atMs) << "the rest at full speed, in one tick";
}

TEST(ClearSession, HomeWhileASecondTileWaitsStopsOnceAndTheNextClearKeepsItsDistance) {
  PlayedGame game = SixPairs();
  game.Session().ChoosePace(ClearPace::kFivePairs);
  game.StartClear();
  bool pressed = false;
  game.beforeTick = [&](PlayedGame& g) {
    if (g.presses.size() == 3 && !pressed) {
      pressed = true;
      EXPECT_TRUE(g.Session().StopAfterPair(g.now));
      EXPECT_FALSE(g.Session().StopAfterPair(g.now)) << "a second Home changes nothing";
      EXPECT_TRUE(g.Session().Running()) << "its second tile still waits";
      EXPECT_FALSE(g.Session().TakeEnding()) << "nothing ended";
    }
  };
  game.RunClear();
  EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kStopped);
  ASSERT_EQ(game.presses.size(), 4u) << "the pair under way, and nothing after it";
  EXPECT_FALSE(game.Session().StopAfterPair(game.now)) << "nothing runs";

  // Started again at once: its first click keeps half the mean gap from the
  // last one.
  game.beforeTick = nullptr;
  game.StartClear();
  game.RunClear();
  ASSERT_GT(game.presses.size(), 4u);
  EXPECT_GE(game.presses[4].atMs - game.presses[3].atMs, 50);
  EXPECT_EQ(game.TilesLeft(), 0);
}

// Ten pairs, two side by side in each of five rows: the second pair of a row
// is drawn with its line over the first pair's cells, emptied before it.
std::vector<testing::PlacedTile> TenPairTiles() {
  return {{2, 2, 1}, {3, 2, 1}, {5, 2, 2},  {6, 2, 2},  {2, 4, 3},   {3, 4, 3},  {5, 4, 4},
          {6, 4, 4}, {2, 6, 5}, {3, 6, 5},  {5, 6, 6},  {6, 6, 6},   {2, 8, 7},  {3, 8, 7},
          {5, 8, 8}, {6, 8, 8}, {2, 10, 9}, {3, 10, 9}, {5, 10, 10}, {6, 10, 10}};
}
PlayedGame TenPairs() { return PlayedGame(TenPairTiles()); }
void DrawsLinesOverEarlierPairs(PlayedGame& game) {
  game.lineOver = [](const BoardPoint& a, const BoardPoint& b) {
    std::vector<BoardPoint> line = {a, b};
    if (a.x == 5) line = {{2, a.y}, b};
    return line;
  };
}

// A paced clear against a game that draws after every pair it removes (its
// line over cells emptied before and the two tiles lit, or the two tiles
// left as they were) and marks the selected tile: every pair clicked once,
// no press on a cell the game had emptied, none refused or dropped, in at
// most 1.25 times the time the clear takes on a game that draws nothing.
// The first pair against tiles that linger waits until the game shows it
// gone: that teaches the clear how long this game takes.
TEST(ClearSession, APacedClearGoesOnThroughTheGamesDrawing) {
  struct Case {
    const char* what;
    double drawingMs;
    double lingerMs;
    bool marks;
  };
  const Case cases[] = {
      {"nothing drawn", 0, 0, false},
      {"line and lit tiles for 250 ms", 250, 0, false},
      {"line and lit tiles for 450 ms, the selection marked", 450, 0, true},
      {"the selection marked", 0, 0, true},
      {"tiles that linger 100 ms", 0, 100, false},
      {"tiles that linger 250 ms, the selection marked", 0, 250, true},
      {"tiles that linger 450 ms", 0, 450, false},
  };
  double plainMs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game = TenPairs();
    DrawsLinesOverEarlierPairs(game);
    game.drawingMs = c.drawingMs;
    game.lingerMs = c.lingerMs;
    game.marksSelection = c.marks;
    game.Session().ChoosePace(ClearPace::kFivePairs);
    const double start = game.now;
    game.StartClear();
    game.RunClear();
    EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kDone);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.presses.size(), 20u) << "every pair once";
    EXPECT_EQ(game.Count(Did::kRemoved), 10u);
    EXPECT_EQ(game.Count(Did::kOnEmpty), 0u);
    EXPECT_EQ(game.Session().Retries(), 0);
    const double tookMs = game.presses.back().atMs - start;
    if (plainMs == 0) plainMs = tookMs;
    EXPECT_LE(tookMs, 1.25 * plainMs + c.lingerMs) << tookMs << " ms against " << plainMs;
    for (size_t i = 1; i < game.presses.size(); ++i) EXPECT_GE(game.presses[i].atMs - game.presses[i - 1].atMs, 50);
    EXPECT_EQ(game.Session().ShowMs().has_value(), true);
    EXPECT_LE(*game.Session().ShowMs(), c.lingerMs + kDrawingRereadMs) << "learned how long the game takes";
  }
}

// A second press dropped with the first tile shown selected: the second is
// clicked again, alone. Without the selection shown, both go again, as the
// game may have dropped either, as before the game showed its selection.
TEST(ClearSession, ADroppedSecondPressUnderASelectedFirstTileIsClickedAlone) {
  for (const bool marks : {true, false}) {
    SCOPED_TRACE(marks);
    PlayedGame game = TenPairs();
    DrawsLinesOverEarlierPairs(game);
    game.drawingMs = 250;
    game.marksSelection = marks;
    int press = 0;
    game.drops = [&](double, double) { return ++press == 4; };
    game.Session().ChoosePace(ClearPace::kFivePairs);
    game.StartClear();
    game.RunClear();
    EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kDone);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.Count(Did::kRefused), 0u);
    const auto on = [&](const BoardPoint& cell) {
      return std::count_if(game.presses.begin(), game.presses.end(),
                           [&](const PlayedGame::Press& p) { return p.cell == cell; });
    };
    // The second pair: (5, 2) then (6, 2), the press on (6, 2) dropped.
    EXPECT_EQ(game.presses[3].did, Did::kDropped);
    // Unmarked, the first click again takes off the selection the game
    // kept, the second selects; the next try makes the pair whole with its
    // first press, and its second, read first, is not pressed on the
    // emptied cell.
    EXPECT_EQ(on({6, 2}), 2);
    EXPECT_EQ(on({5, 2}), marks ? 1 : 3);
    EXPECT_EQ(game.Count(Did::kOnEmpty), 0u);
    EXPECT_EQ(game.presses.size(), marks ? 21u : 23u);
  }
}

// The game changes while it draws a pair's removal: over the next pair's
// tiles the change ends the clear once it has rested a deal's stroke; over
// a cell the game is drawing on, once a drawing can last no longer after
// the last pair across it, the clear going on elsewhere meanwhile. No click
// ever reaches a changed cell.
TEST(ClearSession, AChangeDuringTheGamesDrawingEndsTheClear) {
  struct Case {
    const char* what;
    std::function<void(PlayedGame&)> change;
    std::initializer_list<BoardPoint> changed;
    size_t pressesAtMost;
    double endsWithinMs;  // of the change
  };
  const auto everything = [](PlayedGame& g) {
    for (int32_t row = 1; row <= kBoardRows; ++row)
      for (int32_t column = 1; column <= kBoardColumns; ++column) g.Cover(column, row);
  };
  const Case cases[] = {
      {"the round ends while the second pair is drawn", everything, {}, 4, kSettleMs + 2 * kDrawingRereadMs},
      {"a dialog over the next pair's tiles",
       [](PlayedGame& g) {
         g.Cover(2, 4);
         g.Cover(3, 4);
       },
       {{2, 4}, {3, 4}},
       4,
       kSettleMs + 2 * kDrawingRereadMs},
      // A second after the pair across it, at five pairs a second: the
      // pairs of that second, and a read's time.
      {"a dialog over the lit tiles of the pair just removed",
       [](PlayedGame& g) { g.Cover(6, 2); },
       {{6, 2}},
       4 + 2 * 6,
       kCrossedDrawingMs + 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game = TenPairs();
    DrawsLinesOverEarlierPairs(game);
    game.drawingMs = 250;
    game.marksSelection = true;
    game.Session().ChoosePace(ClearPace::kFivePairs);
    double changedAt = -1;
    game.beforeTick = [&](PlayedGame& g) {
      if (changedAt < 0 && g.presses.size() == 4) {
        c.change(g);
        changedAt = g.now;
      }
    };
    game.StartClear();
    game.RunClear();
    ASSERT_GE(changedAt, 0);
    EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kBoardChanged);
    EXPECT_LE(game.presses.size(), c.pressesAtMost);
    EXPECT_LE(game.now - changedAt, c.endsWithinMs);
    for (size_t i = 4; i < game.presses.size(); ++i) EXPECT_FALSE(Covers(game.presses[i], c.changed));
    EXPECT_EQ(game.Count(Did::kRefused), 0u);
  }
}

// One session, board after board of one game whose drawing changes: what
// the run learned of the boards before follows the game. Against tiles that
// linger after boards shown at once (and the other way round) every pair is
// clicked once, no press goes to a cell the game emptied, and a board takes
// at most 1.15 times as long as in the same session shown at once; against
// lines and lit tiles of any length up to 800 ms, drawn over cells other
// pairs emptied, every pair is removed as when nothing is drawn.
TEST(ClearSession, WhatTheRunKnowsFollowsTheGameFromBoardToBoard) {
  struct Board {
    double drawingMs;
    double lingerMs;
  };
  struct Case {
    const char* what;
    std::vector<Board> boards;
  };
  const Case cases[] = {
      {"tiles that linger 250 ms after boards shown at once", {{0, 0}, {0, 0}, {0, 250}, {0, 250}}},
      {"shown at once after boards whose tiles linger", {{0, 250}, {0, 250}, {0, 0}, {0, 0}}},
      {"lingering that grows and shrinks", {{0, 0}, {0, 100}, {0, 400}, {0, 150}, {0, 0}}},
      {"lines of 100, 250, 500 and 800 ms", {{100, 0}, {250, 0}, {500, 0}, {800, 0}, {100, 0}}},
      {"lines of 800 ms from the start", {{800, 0}, {800, 0}}},
  };
  // Each board's time, first press to last.
  const auto play = [](const std::vector<Board>& boards) {
    std::vector<double> tookMs;
    PlayedGame game = TenPairs();
    DrawsLinesOverEarlierPairs(game);
    game.marksSelection = true;
    game.Session().ChoosePace(ClearPace::kFivePairs);
    for (size_t b = 0; b < boards.size(); ++b) {
      SCOPED_TRACE(b);
      game.now += 2000;
      game.Deal(TenPairTiles());
      game.drawingMs = boards[b].drawingMs;
      game.lingerMs = boards[b].lingerMs;
      const size_t before = game.presses.size();
      game.StartClear();
      game.RunClear();
      EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kDone);
      EXPECT_EQ(game.TilesLeft(), 0);
      EXPECT_EQ(game.presses.size() - before, 20u) << "every pair once";
      EXPECT_EQ(game.Count(Did::kOnEmpty), 0u);
      EXPECT_EQ(game.Count(Did::kRefused), 0u);
      tookMs.push_back(game.presses.back().atMs - game.presses[before].atMs);
    }
    return tookMs;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> tookMs = play(c.boards);
    const std::vector<double> atOnceMs = play(std::vector<Board>(c.boards.size(), Board{0, 0}));
    for (size_t b = 0; b < c.boards.size(); ++b) {
      if (c.boards[b].lingerMs > 0) {
        EXPECT_LE(tookMs[b], 1.15 * atOnceMs[b]) << "board " << b;
      }
    }
  }
}

// A game that drops a press sooner than 80 ms after the last one it took,
// draws its line and lit tiles for 300 ms and marks the selection: board
// after board, at most two presses a board go to cells it emptied.
TEST(ClearSession, AGameThatDropsPressesGetsFewPressesOnEmptiedCells) {
  PlayedGame game = TenPairs();
  DrawsLinesOverEarlierPairs(game);
  game.drawingMs = 300;
  game.marksSelection = true;
  game.drops = [](double nowMs, double lastTakenMs) { return nowMs - lastTakenMs < 80; };
  game.Session().ChoosePace(ClearPace::kFivePairs);
  for (int board = 0; board < 6; ++board) {
    SCOPED_TRACE(board);
    game.now += 2000;
    game.Deal(TenPairTiles());
    const size_t onEmptyBefore = game.Count(Did::kOnEmpty);
    game.StartClear();
    game.RunClear();
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_LE(game.Count(Did::kOnEmpty) - onEmptyBefore, 2u);
    EXPECT_EQ(game.Count(Did::kRefused), 0u);
  }
}

}  // namespace
}  // namespace tavi
