// The clear control driven as the app drives it: Home presses, the clear
// timer and auto clear's timer ticking when their intervals ask, against a
// played game; each case says what reached the game and when.
#include "board/clear/clear_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "board/clear/session_test_support.h"
#include "board/reading/cell_samples.h"
#include "boardgen/board_generator.h"
#include "services/bmp_format.h"

namespace tavi {
namespace {

using testing::PlacedTile;
using testing::PlayedGame;
using testing::SixPairs;
using Did = PlayedGame::Did;

constexpr int32_t kHomeId = 7;

}  // namespace

// A failed check shows the handle's value.
void PrintTo(GameWindowHandle window, std::ostream* out) { *out << window.value; }

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// The app around the control: its two window timers (a write of the same
// interval changes nothing, another restarts the period, 0 stops), the save
// item, and changes of the game at given times.
class Tool {
 public:
  // `tickMs` above 0: the system's timers fire only on its clock's ticks,
  // each timer at the first tick at or after it is due (Windows' 15.625 ms
  // when the process's raise of the resolution is not honoured).
  explicit Tool(PlayedGame& game, double tickMs = 0) : game_(game), control_(game, 3), tickMs_(tickMs) {
    control_.InitBoardState();
    control_.SetHotKeyId(kHomeId);
  }
  // The first tick at or after `atMs`.
  double OnTick(double atMs) const { return tickMs_ > 0 ? std::ceil(atMs / tickMs_ - 1e-9) * tickMs_ : atMs; }

  ClearControl& Control() { return control_; }
  int32_t ClearInterval() const { return clear_.interval; }
  int32_t LookInterval() const { return look_.interval; }
  bool SaveEnabled() const { return saveEnabled_; }
  // What the player was told, in order.
  const std::vector<PlayerNotice>& Notices() const { return notices_; }

  void Home(int32_t id = kHomeId) { Apply(control_.OnHotKeyFeedback(id)); }
  void AutoClear(bool on) { Apply(control_.SetAutoClear(on)); }
  // The probe's nudge: a look now.
  void Look() { Apply(control_.OnAutoClearLook()); }
  // `change` happens to the game at `atMs`.
  void At(double atMs, std::function<void(PlayedGame&)> change) { changes_.emplace(atMs, std::move(change)); }

  // Both timers tick as they are due until `untilMs`.
  void RunUntil(double untilMs) {
    for (;;) {
      const double next = std::min({clear_.due, look_.due, changes_.empty() ? kNever : changes_.begin()->first});
      if (next > untilMs) break;
      game_.now = std::max(game_.now, next);
      if (!changes_.empty() && changes_.begin()->first <= game_.now) {
        auto change = std::move(changes_.begin()->second);
        changes_.erase(changes_.begin());
        change(game_);
      } else if (clear_.due <= look_.due) {
        clear_.due = OnTick(game_.now + clear_.interval);
        Apply(control_.OnClearTimerTick());
      } else {
        look_.due = OnTick(game_.now + look_.interval);
        Apply(control_.OnAutoClearLook());
      }
    }
    game_.now = std::max(game_.now, untilMs);
  }

 private:
  struct Timer {
    int32_t interval = 0;
    double due = kNever;
  };
  void Write(Timer& timer, int32_t interval) {
    interval = std::max(interval, 0);
    if (interval == timer.interval) return;
    timer.interval = interval;
    timer.due = interval > 0 ? OnTick(game_.now + interval) : kNever;
  }
  void Apply(const ControlAnswer& answer) {
    if (answer.saveItem) saveEnabled_ = *answer.saveItem;
    if (answer.captured) {
      EXPECT_TRUE(saveEnabled_) << "a capture kept is one the save item offers";
    }
    if (answer.clearTimer) Write(clear_, *answer.clearTimer);
    if (answer.lookTimer) Write(look_, *answer.lookTimer);
    if (answer.notice) notices_.push_back(*answer.notice);
  }

  PlayedGame& game_;
  ClearControl control_;
  Timer clear_, look_;
  bool saveEnabled_ = false;
  std::vector<PlayerNotice> notices_;
  std::multimap<double, std::function<void(PlayedGame&)>> changes_;
  double tickMs_ = 0;
};

// Home at each pace: one snapshot (the one capture, parsed once, serves the
// classification, the clear's pictures and the save item), every pair
// removed in order, the clear timer stopped once the board is empty.
TEST(ClearControl, HomeClearsTheBoardAtEachPace) {
  const struct {
    ClearPace pace;
    double shortestGapMs;
    double longestClearMs;
  } cases[] = {
      {ClearPace::kFullSpeed, 0, 0},
      {ClearPace::kFivePairs, 50, 12 * 150},
      {ClearPace::kOnePair, 250, 12 * 750},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pace));
    PlayedGame game = SixPairs();
    Tool tool(game);
    tool.Control().ChoosePace(c.pace);
    const double home = game.now;
    tool.Home();
    EXPECT_EQ(game.snapshots, 1);
    EXPECT_TRUE(tool.SaveEnabled());
    EXPECT_EQ(tool.Control().GameWindow(), PlayedGame::kWindow);
    tool.RunUntil(home + 20000);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.Count(Did::kRemoved), 6u);
    EXPECT_EQ(game.presses.size(), 12u) << "no press refused, dropped or repeated";
    EXPECT_EQ(game.presses.front().atMs, home) << "the first click inside the press";
    EXPECT_LE(game.presses.back().atMs - home, c.longestClearMs);
    for (size_t i = 1; i < game.presses.size(); ++i)
      EXPECT_GE(game.presses[i].atMs - game.presses[i - 1].atMs, c.shortestGapMs);
    EXPECT_EQ(tool.ClearInterval(), 0) << "the clear timer stopped";
    EXPECT_EQ(tool.Control().Session().LastEnd(), ClearEnd::kDone);
    EXPECT_EQ(game.snapshots, 1) << "a clear reads only bands";
  }
}

// Home without the game, on a hung game, and the feedback of another hot
// key: nothing is clicked, and only the last captures.
TEST(ClearControl, HomeWithoutAGameOnAHungGameAndAnotherHotKey) {
  const struct {
    const char* what;
    bool closed, hung;
    int32_t id;
    GameWindowHandle window;
    int32_t snapshots;
    bool saveItem;
  } cases[] = {
      {"no game window", true, false, kHomeId, kNoGameWindow, 0, false},
      {"a hung game", false, true, kHomeId, PlayedGame::kWindow, 0, false},
      {"another hot key", false, false, kHomeId + 1, PlayedGame::kWindow, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game = SixPairs();
    game.closed = c.closed;
    game.hung = c.hung;
    Tool tool(game);
    EXPECT_EQ(tool.Control().GameWindow(), kNotSearchedYet);
    tool.Home(c.id);
    tool.RunUntil(game.now + 2000);
    EXPECT_EQ(tool.Control().GameWindow(), c.window);
    EXPECT_EQ(game.snapshots, c.snapshots);
    EXPECT_EQ(tool.SaveEnabled(), c.saveItem);
    EXPECT_TRUE(game.presses.empty());
    EXPECT_EQ(tool.ClearInterval(), 0);
    EXPECT_FALSE(tool.Control().Session().Running());
  }
}

// A hung game stops a clear running into it at the next Home.
TEST(ClearControl, HomeOnAGameThatHungStopsTheClearRunningIntoIt) {
  PlayedGame game = SixPairs();
  Tool tool(game);
  tool.Control().ChoosePace(ClearPace::kTwoPairs);
  tool.Home();
  tool.RunUntil(game.now + 300);
  ASSERT_TRUE(tool.Control().Session().Running());
  tool.Control().ChoosePace(ClearPace::kFullSpeed);  // Home stops a paced clear anyway: make it reach the hang
  game.hung = true;
  const size_t before = game.presses.size();
  const int32_t snapshots = game.snapshots;
  tool.Home();
  EXPECT_FALSE(tool.Control().Session().Running());
  EXPECT_EQ(tool.Control().Session().LastEnd(), ClearEnd::kStopped);
  tool.RunUntil(game.now + 3000);
  EXPECT_EQ(game.presses.size(), before);
  EXPECT_EQ(game.snapshots, snapshots);
}

// Home during a paced clear stops it once its pair is whole, and keeps auto
// clear off that half-cleared board until the next Home, which clears it.
TEST(ClearControl, HomeStopsAPacedClearAfterItsPairAndPausesAutoClear) {
  PlayedGame game = SixPairs();
  Tool tool(game);
  tool.AutoClear(true);
  EXPECT_TRUE(game.probeRunning);
  tool.Control().ChoosePace(ClearPace::kFivePairs);
  tool.Home();
  while (game.presses.size() < 3) tool.RunUntil(game.now + 1);
  tool.Home();
  EXPECT_TRUE(tool.Control().Session().Running()) << "its second tile still waits";
  tool.Home();  // a second press while it waits is the same stop
  tool.RunUntil(game.now + 5000);
  EXPECT_EQ(game.presses.size(), 4u) << "the pair under way, then nothing: auto clear waits for Home";
  EXPECT_EQ(game.Count(Did::kRemoved), 2u);
  EXPECT_TRUE(tool.Control().Auto().Paused());
  EXPECT_EQ(tool.ClearInterval(), 0);

  tool.Home();
  EXPECT_FALSE(tool.Control().Auto().Paused());
  tool.RunUntil(game.now + 5000);
  EXPECT_EQ(game.TilesLeft(), 0);
  EXPECT_EQ(game.Count(Did::kRefused), 0u);
}

// Auto clear through its timer: each new board is cleared once it has
// rested a settling time, a board without a pair is captured once and left,
// and the board a clear left is never clicked.
TEST(ClearControl, AutoClearTakesEachSettledNewBoardOnce) {
  PlayedGame game({});
  Tool tool(game);
  tool.AutoClear(true);
  EXPECT_EQ(tool.LookInterval(), kSeekGameMs);
  const double t0 = game.now;
  tool.At(t0 + 1000, [](PlayedGame& g) { g.Deal({{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}}); });
  tool.At(t0 + 4000, [](PlayedGame& g) { g.Deal({{3, 5, 2}, {9, 5, 3}}); });  // no pair
  tool.At(t0 + 7000, [](PlayedGame& g) { g.Deal({{6, 6, 4}, {7, 6, 4}}); });
  tool.RunUntil(t0 + 3900);
  EXPECT_EQ(game.TilesLeft(), 0);
  ASSERT_EQ(game.presses.size(), 4u);
  EXPECT_GE(game.presses.front().atMs, t0 + 1000 + kSettleMs) << "not before the board rested";
  EXPECT_LE(game.presses.front().atMs, t0 + 1000 + kBackstopLookMs + kSettleMs + 20);
  EXPECT_EQ(game.snapshots, 2) << "the blank screen before once, the board once; the cleared board by its bands alone";

  tool.RunUntil(t0 + 6900);
  EXPECT_EQ(game.presses.size(), 4u) << "no pair: nothing clicked";
  EXPECT_EQ(game.snapshots, 3) << "captured once, then known";

  tool.RunUntil(t0 + 10000);
  EXPECT_EQ(game.presses.size(), 6u);
  EXPECT_EQ(game.TilesLeft(), 0);
  EXPECT_EQ(game.Count(Did::kRefused), 0u);
  EXPECT_EQ(game.probed, PlayedGame::kWindow);
  // A hung game or none is no window for the probe to read.
  game.hung = true;
  tool.RunUntil(game.now + kBackstopLookMs + 1);
  EXPECT_EQ(game.probed, kNoGameWindow) << "hung";
  game.hung = false;
  game.closed = true;
  tool.RunUntil(game.now + kBackstopLookMs + 1);
  EXPECT_EQ(game.probed, kNoGameWindow) << "closed";
  game.closed = false;
  tool.RunUntil(game.now + kBackstopLookMs + 1);
  EXPECT_EQ(game.probed, PlayedGame::kWindow);

  tool.AutoClear(false);
  EXPECT_FALSE(game.probeRunning);
  EXPECT_EQ(tool.LookInterval(), 0);
}

// One snapshot, one classification: Home's capture is classified once, and
// so is the capture of the look that starts a clear, whose classification
// is the very one the clear takes.
TEST(ClearControl, ACaptureThatStartsAClearIsClassifiedOnce) {
  PlayedGame game = SixPairs();
  Tool tool(game);
  const BoardEngine& engine = tool.Control().Engine();
  tool.Home();
  EXPECT_EQ(game.TilesLeft(), 0);
  EXPECT_EQ(game.snapshots, 1);
  EXPECT_EQ(engine.Classifications(), 1) << "Home";

  tool.AutoClear(true);
  const double t0 = game.now;
  tool.At(t0 + 500, [](PlayedGame& g) { g.Deal({{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}}); });
  tool.RunUntil(t0 + 3000);
  EXPECT_EQ(game.TilesLeft(), 0);
  EXPECT_EQ(game.snapshots, 2) << "the emptied board known by its bands, the new one captured";
  EXPECT_EQ(engine.Classifications(), 2) << "the look's classification is the clear's";
  EXPECT_EQ(engine.TilesLeft(), 0);
}

// Eight tiles that Tavi's own order leaves stuck with the four at the bottom
// right, and that one other order empties: each "a" at the top left with one
// of the bottom right, round the board's edge.
const std::vector<PlacedTile> kStuckInScanOrder = {{1, 1, 1},   {2, 1, 1},   {5, 5, 3},   {9, 5, 3},
                                                   {18, 10, 1}, {19, 10, 2}, {18, 11, 2}, {19, 11, 1}};

// Plan mode orders auto clear's clears as it orders Home's. Ticked only after
// Tavi's own order has left a board stuck, it finds no order there (no pair
// is left to take) and clicks nothing.
TEST(ClearControl, PlanModeOrdersHomeAndAutoClearAlikeButCannotMendABoardLeftStuck) {
  for (const bool byAutoClear : {false, true}) {
    SCOPED_TRACE(byAutoClear ? "auto clear" : "Home");
    PlayedGame game({});
    Tool tool(game);
    tool.Control().SetPlanMode(true);
    const double t0 = game.now;
    if (byAutoClear) {
      tool.AutoClear(true);
      tool.At(t0 + 500, [](PlayedGame& g) { g.Deal(kStuckInScanOrder); });
    } else {
      game.Deal(kStuckInScanOrder);
      tool.Home();
    }
    tool.RunUntil(t0 + 3000);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.presses.size(), 8u);
    EXPECT_EQ(tool.Control().Session().Starter(), byAutoClear ? ClearStarter::kAutoClear : ClearStarter::kHome);
  }

  PlayedGame game(kStuckInScanOrder);
  Tool tool(game);
  tool.Home();
  tool.RunUntil(game.now + 2000);
  EXPECT_EQ(game.TilesLeft(), 4) << "Tavi's own order";
  const size_t presses = game.presses.size();
  tool.Control().SetPlanMode(true);
  tool.Home();
  tool.RunUntil(game.now + 2000);
  EXPECT_EQ(game.presses.size(), presses) << "no click on the board left stuck";
  EXPECT_EQ(game.TilesLeft(), 4);
}

// Home's clear is the one auto clear knows too: a look saw the board before
// Home, and while the game has not taken Home's clicks the board it shows is
// Home's, not a new one; auto clear tries it once more a second and a half
// after, and then it is gone.
TEST(ClearControl, AutoClearKnowsTheBoardHomeJustCleared) {
  PlayedGame game = SixPairs();
  Tool tool(game);
  tool.AutoClear(true);
  tool.RunUntil(game.now + 50);  // a look sees the board, still unsettled
  game.drops = [](double, double) { return true; };
  const double home = game.now;
  tool.Home();
  ASSERT_EQ(game.Count(Did::kDropped), 12u);
  game.drops = nullptr;
  tool.RunUntil(home + kUnseenRetryMs - 100);
  EXPECT_EQ(game.presses.size(), 12u) << "the board Home started on is no new board";
  tool.RunUntil(home + kUnseenRetryMs + 2 * kBackstopLookMs);
  EXPECT_EQ(game.TilesLeft(), 0) << "tried once more, and taken";
  EXPECT_EQ(tool.Control().Session().Starter(), ClearStarter::kAutoClear);
  const size_t presses = game.presses.size();
  tool.RunUntil(game.now + 5000);
  EXPECT_EQ(game.presses.size(), presses) << "nothing clicked on the emptied board";
}

// Auto clear against a game that lights each removed pair and its line for
// 250 ms, or leaves the tiles as they were: the end of a clear, drawn over
// the cells it emptied, is never taken for a new board, at full speed or at
// a pace, and a board dealt at once after is cleared as any other.
TEST(ClearControl, AutoClearNeverTakesTheGamesDrawingOfAClearsEndForANewBoard) {
  struct Case {
    const char* what;
    ClearPace pace;
    double drawingMs;
    double lingerMs;
  };
  const Case cases[] = {
      {"full speed, line and lit tiles", ClearPace::kFullSpeed, 250, 0},
      {"full speed, tiles that linger", ClearPace::kFullSpeed, 0, 250},
      {"five pairs a second, line and lit tiles", ClearPace::kFivePairs, 250, 0},
      {"five pairs a second, tiles that linger", ClearPace::kFivePairs, 0, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game({});
    game.drawingMs = c.drawingMs;
    game.lingerMs = c.lingerMs;
    game.marksSelection = true;
    Tool tool(game);
    tool.Control().ChoosePace(c.pace);
    tool.AutoClear(true);
    const double t0 = game.now;
    tool.At(t0 + 500, [](PlayedGame& g) {
      g.Deal({{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}, {6, 8, 3}, {7, 8, 3}});
    });
    // The probe sees the game change every kProbePeriodMs and asks for a look.
    for (double at = t0; at < t0 + 10000; at += kProbePeriodMs) tool.At(at, [&](PlayedGame&) { tool.Look(); });
    tool.RunUntil(t0 + 6000);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.presses.size(), 6u) << "nothing clicked on the drawing of the clear's end";
    EXPECT_EQ(game.Count(Did::kOnEmpty), 0u);
    // The next board, dealt as soon as the last one is emptied.
    const double dealt = game.now;
    tool.At(dealt, [](PlayedGame& g) { g.Deal({{6, 6, 4}, {7, 6, 4}}); });
    tool.RunUntil(dealt + 3000);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.presses.size(), 8u);
    EXPECT_EQ(game.Count(Did::kRefused), 0u);
  }
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

using testing::PlacedTile;

// A full board of 104 pairs of neighbours, each of a kind of its own, the
// only empty cell the last; and a plain box over columns 5 to 9 of rows 3
// to 5, the first plain cells in reading order.
std::vector<PlacedTile> FullBoardOfNeighbours() {
  std::vector<PlacedTile> tiles;
  int32_t kind = 0;
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column < kBoardColumns; column += 2) {
      ++kind;
      tiles.push_back({column, row, kind});
      tiles.push_back({column + 1, row, kind});
    }
  }
  for (int32_t row = 1; row < kBoardRows; row += 2) {
    ++kind;
    tiles.push_back({kBoardColumns, row, kind});
    tiles.push_back({kBoardColumns, row + 1, kind});
  }
  return tiles;
}
void BoxOverTheMiddle(PlayedGame& game) {
  for (int32_t row = 3; row <= 5; ++row)
    for (int32_t column = 5; column <= 9; ++column) game.Box(column, row);
}

// A box over a full board at the run's first look: its plain colour is
// taken for the empty cell, and the look clears only the pairs beside the
// box. What those pairs then leave is the empty cell: the next Home, once
// the box is gone, or auto clear's next look with no key, empties the board.
// A box that stays is a block of tiles that are never paired.
TEST(ClearControl, ABoxOverTheFirstBoardCostsThePairsOfOneLook) {
  struct Case {
    const char* what;
    ClearPace pace;
    bool autoClear;
  };
  const Case cases[] = {
      {"Home at full speed", ClearPace::kFullSpeed, false},
      {"Home at five pairs a second", ClearPace::kFivePairs, false},
      {"auto clear at full speed", ClearPace::kFullSpeed, true},
      {"auto clear at five pairs a second", ClearPace::kFivePairs, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game(FullBoardOfNeighbours());
    BoxOverTheMiddle(game);
    Tool tool(game);
    tool.Control().ChoosePace(c.pace);
    const double t0 = game.now;
    if (c.autoClear) {
      tool.AutoClear(true);
      for (double at = t0; at < t0 + 60000; at += kProbePeriodMs) tool.At(at, [&](PlayedGame&) { tool.Look(); });
    } else {
      tool.Home();
      const ByteSet& learned = tool.Control().Engine().classifier.EmptyCellSample();
      ASSERT_FALSE(learned.empty());
      EXPECT_EQ(learned[0], PlayedGame::kCoverColour & 0xFF) << "the box taken for the empty cell";
    }
    tool.RunUntil(t0 + 30000);
    const int32_t left = game.TilesLeft();
    EXPECT_LT(left, 208) << "the pairs beside the box";
    EXPECT_GT(left, 0) << "the pairs under the box";
    EXPECT_EQ(game.Count(Did::kRefused), 0u);

    game.Unbox();
    if (!c.autoClear) tool.Home();
    tool.RunUntil(t0 + 60000);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.Count(Did::kRefused), 0u);
    EXPECT_EQ(game.Count(Did::kOnEmpty), 0u);
    EXPECT_EQ(game.presses.size(), 208u);
    const ByteSet emptied = CellSamples(game.Picture());
    EXPECT_EQ(tool.Control().Engine().classifier.EmptyCellSample(),
              ByteSet(emptied.begin(), emptied.begin() + kCellSampleBytes))
        << "learned again";
  }
}

// The same with the box still there at the next Home: the empty cell is
// learned again all the same, the box is a block of tiles never clicked,
// and once it goes a Home clears the rest. A later board is classified with
// the empty cell learned, with no more classification than one a capture.
TEST(ClearControl, TheEmptyCellLearnedAgainLastsAndCostsOneClassification) {
  PlayedGame game(FullBoardOfNeighbours());
  BoxOverTheMiddle(game);
  Tool tool(game);
  tool.Home();
  tool.RunUntil(game.now + 5000);
  const int32_t afterFirst = game.TilesLeft();
  const int64_t before = tool.Control().Engine().Classifications();
  tool.Home();
  tool.RunUntil(game.now + 5000);
  EXPECT_EQ(tool.Control().Engine().Classifications(), before + 2) << "classified again with the empty cell once";
  EXPECT_EQ(game.TilesLeft(), afterFirst) << "nothing under the box clicked";
  game.Unbox();
  tool.Home();
  tool.RunUntil(game.now + 5000);
  EXPECT_EQ(game.TilesLeft(), 0);
  EXPECT_EQ(tool.Control().Engine().Classifications(), before + 3);

  game.Deal({{3, 2, 1}, {9, 2, 1}, {3, 5, 2}, {9, 5, 2}});
  tool.Home();
  tool.RunUntil(game.now + 5000);
  EXPECT_EQ(game.TilesLeft(), 0);
  EXPECT_EQ(tool.Control().Engine().Classifications(), before + 4);
  EXPECT_EQ(game.Count(Did::kRefused), 0u);
}

// A game that lights the tile under the mouse, the player's pointer resting
// on a tile at Home: that tile and its twin look unlike, and the clear
// leaves the twin alone. Tavi's clicks have moved the game's mouse off it
// since, so one more look, once the game's drawing is over, clears it:
// one Home empties the board, at full speed and at a pace, every pair
// clicked once.
TEST(ClearControl, OneHomeEmptiesABoardWhoseTileUnderThePointerIsLit) {
  for (const ClearPace pace : {ClearPace::kFullSpeed, ClearPace::kFivePairs}) {
    SCOPED_TRACE(static_cast<int>(pace));
    PlayedGame game = SixPairs();
    game.drawingMs = 250;
    game.LightUnderMouse({5, 3});
    Tool tool(game);
    tool.Control().ChoosePace(pace);
    tool.Home();
    tool.RunUntil(game.now + 10000);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.presses.size(), 12u);
    EXPECT_EQ(game.snapshots, 2) << "one more look";
    EXPECT_EQ(tool.ClearInterval(), 0);

    // No tile lit: no more look.
    PlayedGame plain = SixPairs();
    Tool other(plain);
    other.Control().ChoosePace(pace);
    other.Home();
    other.RunUntil(plain.now + 10000);
    EXPECT_EQ(plain.TilesLeft(), 0);
    EXPECT_EQ(plain.snapshots, 1);
  }
}

// A game run with higher rights than Tavi refuses its posts, and perhaps
// its answer checks: whichever meets the refusal first (the post at full
// speed, the paced clear's or auto clear's check, or the post after it) ends
// the clear then, with no further post, and the player is told once a run,
// not at each press or look.
TEST(ClearControl, AGameWithHigherRightsEndsTheClearAndIsToldOnceARun) {
  const struct {
    const char* what;
    ClearPace pace;
    bool autoClear;
    bool refusesChecks;
    int32_t postsTried;  // by the first clear (or look), each refused
    bool clearStarted;
  } cases[] = {
      {"full-speed Home", ClearPace::kFullSpeed, false, false, 1, true},
      {"paced Home, the post refused", ClearPace::kFivePairs, false, false, 1, true},
      {"paced Home, its check refused", ClearPace::kFivePairs, false, true, 0, true},
      {"auto clear, the post refused", ClearPace::kFullSpeed, true, false, 1, true},
      {"auto clear, its check refused", ClearPace::kFullSpeed, true, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game = SixPairs();
    game.refusesPosts = true;
    game.refusesChecks = c.refusesChecks;
    Tool tool(game);
    tool.Control().ChoosePace(c.pace);
    if (c.autoClear) {
      tool.AutoClear(true);
      // Looks until auto clear's first clear (or the first check) is over,
      // before a clear whose clicks showed nothing is due its one retry.
      tool.RunUntil(game.now + kSeekGameMs + 1000);
    } else {
      tool.Home();
      EXPECT_FALSE(tool.Control().Session().Running()) << "ended by the refusal at once";
      tool.RunUntil(game.now + 5000);
    }
    EXPECT_EQ(game.refusedPosts, c.postsTried) << "nothing posted after the refusal";
    EXPECT_TRUE(game.presses.empty());
    EXPECT_EQ(tool.ClearInterval(), 0);
    if (c.clearStarted) {
      EXPECT_EQ(tool.Control().Session().LastEnd(), ClearEnd::kRefused);
    } else {
      EXPECT_FALSE(tool.Control().Session().LastEnd().has_value());
    }
    EXPECT_EQ(tool.Notices(), std::vector<PlayerNotice>{PlayerNotice::kRefused});

    // More presses and looks are refused as well, and told no more.
    if (!c.autoClear) tool.Home();
    tool.RunUntil(game.now + 10000);
    if (!c.autoClear) {
      EXPECT_EQ(game.refusedPosts, 2 * c.postsTried);
    }
    EXPECT_TRUE(game.presses.empty());
    EXPECT_EQ(tool.Notices().size(), 1u);
  }
}

// A game whose rights rise during a paced clear: the click refused is the
// clear's last post.
TEST(ClearControl, APacedClearEndsAtTheFirstRefusedClick) {
  PlayedGame game = SixPairs();
  Tool tool(game);
  tool.Control().ChoosePace(ClearPace::kTwoPairs);
  tool.Home();
  while (game.presses.size() < 3) tool.RunUntil(game.now + 1);
  game.refusesPosts = true;
  tool.RunUntil(game.now + 10000);
  EXPECT_EQ(game.presses.size(), 3u);
  EXPECT_EQ(game.refusedPosts, 1);
  EXPECT_EQ(tool.Control().Session().LastEnd(), ClearEnd::kRefused);
  EXPECT_EQ(tool.Notices(), std::vector<PlayerNotice>{PlayerNotice::kRefused});
  EXPECT_EQ(tool.ClearInterval(), 0);
}

// Each try to register Home, in order (0: another program holds it): what the
// player is told and what becomes of the retry timer after each; Home's id is
// the one a try got. The start's try is told by the first retry.
TEST(ClearControl, HomeHeldElsewhereIsToldAndTriedAgainUntilTavisOwn) {
  constexpr std::optional<PlayerNotice> kSilent;
  constexpr std::optional<int32_t> kTimerAsItWas;
  struct Try {
    int32_t id;
    std::optional<PlayerNotice> notice;
    std::optional<int32_t> homeTimer;
  };
  const Try kTakenAtStart{0, kSilent, kHomeFirstRetryMs};
  const Try kToldTaken{0, PlayerNotice::kHomeTaken, kHomeRetryMs};
  const Try kStillTaken{0, kSilent, kTimerAsItWas};
  const struct {
    const char* what;
    std::vector<Try> tries;
    int32_t homeId;
  } cases[] = {
      {"got at start", {{5, kSilent, kTimerAsItWas}}, 5},
      {"got at the first retry, before a word", {kTakenAtStart, {6, kSilent, 0}}, 6},
      {"taken, tried on", {kTakenAtStart, kToldTaken, kStillTaken, kStillTaken}, 0},
      {"taken, then got", {kTakenAtStart, kToldTaken, kStillTaken, {9, PlayerNotice::kHomeGot, 0}}, 9},
      {"a late tick once got",
       {kTakenAtStart, kToldTaken, {9, PlayerNotice::kHomeGot, 0}, {0, kSilent, kTimerAsItWas}},
       9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game = SixPairs();
    ClearControl control(game, 3);
    control.InitBoardState();
    for (size_t k = 0; k < c.tries.size(); ++k) {
      SCOPED_TRACE(k);
      const ControlAnswer answer = control.OnHomeRegistered(c.tries[k].id);
      EXPECT_EQ(answer.notice, c.tries[k].notice);
      EXPECT_EQ(answer.homeTimer, c.tries[k].homeTimer);
      EXPECT_FALSE(answer.clearTimer || answer.lookTimer || answer.saveItem);
    }
    EXPECT_EQ(control.HotKeyId(), c.homeId);
  }
}

// Home got by a retry clears the board as Home got at start does.
TEST(ClearControl, HomeGotByARetryClears) {
  PlayedGame game = SixPairs();
  ClearControl control(game, 3);
  control.InitBoardState();
  control.OnHomeRegistered(0);
  control.OnHomeRegistered(0);
  control.OnHomeRegistered(33005);
  const ControlAnswer answer = control.OnHotKeyFeedback(33005);
  EXPECT_EQ(answer.clearTimer, 0) << "done at full speed";
  EXPECT_EQ(game.TilesLeft(), 0);
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// A board drawn by the graphics card reads black through the window's DC.
// Home reads it once more the second way and clears from that read, and so
// does auto clear; the window keeps that way for every later read, the
// paced clear's rows included, and nobody is told anything.
TEST(ClearControl, ABoardBlackThroughItsDcIsClearedFromTheSecondWay) {
  const struct {
    const char* what;
    ClearPace pace;
    bool autoClear;
  } cases[] = {
      {"Home at full speed", ClearPace::kFullSpeed, false},
      {"Home at five pairs a second", ClearPace::kFivePairs, false},
      {"auto clear at five pairs a second", ClearPace::kFivePairs, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game = SixPairs();
    game.blackByDc = true;
    Tool tool(game);
    tool.Control().ChoosePace(c.pace);
    if (c.autoClear) {
      tool.AutoClear(true);
    } else {
      tool.Home();
      EXPECT_EQ(game.snapshots, 2) << "the DC's black capture, then the second way's";
    }
    tool.RunUntil(game.now + 10000);
    EXPECT_EQ(game.printing, PlayedGame::kWindow);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.Count(Did::kRefused), 0u);
    EXPECT_EQ(game.presses.size(), 12u);
    EXPECT_TRUE(game.told.empty());
    EXPECT_EQ(tool.Control().Reads().PrintedWindow(), PlayedGame::kWindow);
  }
}

// Black both ways, or black where the system has no second way: the player
// is told once a run, Home's message for Home and auto clear's own for
// auto clear, and nothing is clicked. A window minimised or hidden reads
// black for any program: no second read and no word; nor for a game that
// read as a picture before and now shows black of its own.
TEST(ClearControl, ABoardBlackBothWaysIsToldOnceARun) {
  const struct {
    const char* what;
    bool canPrint, shown, pictureFirst, autoClear;
    std::vector<UnreadableGame> told;
  } cases[] = {
      {"Home, black both ways", true, true, false, false, {UnreadableGame::kBoard}},
      {"Home, no second way", false, true, false, false, {UnreadableGame::kBoard}},
      {"auto clear, black both ways", true, true, false, true, {UnreadableGame::kAutoClear}},
      {"Home, minimised", true, false, false, false, {}},
      {"Home, read before", true, true, true, false, {}},
      {"auto clear, read before", true, true, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedGame game = SixPairs();
    game.canPrint = c.canPrint;
    game.shown = c.shown;
    game.blackPrinted = true;
    Tool tool(game);
    if (c.pictureFirst) {
      game.Deal({});
      tool.Home();  // an empty board, read as it is
      game.Deal({{2, 2, 1}, {3, 2, 1}});
    }
    game.blackByDc = true;
    const int32_t before = game.snapshots;
    if (c.autoClear) {
      tool.AutoClear(true);
      tool.RunUntil(game.now + 5000);
    } else {
      for (int press = 0; press < 3; ++press) {
        tool.Home();
        tool.RunUntil(game.now + 1000);
      }
    }
    EXPECT_EQ(game.told, c.told);
    EXPECT_TRUE(game.presses.empty());
    EXPECT_EQ(game.printing, kNoGameWindow) << "back to the DC";
    if (!c.autoClear) {
      const int32_t perPress = c.canPrint && c.shown ? 2 : 1;
      EXPECT_EQ(game.snapshots - before, 3 * perPress);
    }
  }
}

// A game window just opened reads black until its first paint: auto clear
// reads it again at its next look rather than the second way, and tells
// nobody. A second way that shows only a plain background (a window that
// does not draw itself when asked) is not kept: every later read goes
// through the DC again, and the board is cleared once it paints.
TEST(ClearControl, AutoClearKeepsNoSecondWayForAWindowNotYetPaintedOrThatDoesNotPrint) {
  for (const bool printedPlain : {false, true}) {
    SCOPED_TRACE(printedPlain ? "the second way shows a plain background" : "black for one look");
    PlayedGame game = SixPairs();
    game.blackByDc = true;
    game.printedPlain = printedPlain;
    Tool tool(game);
    tool.AutoClear(true);
    const double start = game.now;
    // Black for one look, or for as long as the second way is tried.
    tool.RunUntil(start + (printedPlain ? 2000 : kSeekGameMs + 1));
    game.blackByDc = false;
    tool.RunUntil(game.now + 10000);
    EXPECT_EQ(game.printing, kNoGameWindow);
    EXPECT_EQ(tool.Control().Reads().PrintedWindow(), kNoGameWindow);
    EXPECT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.presses.size(), 12u);
    if (!printedPlain) {
      EXPECT_TRUE(game.told.empty());
    }
  }
}

// The fine timers are held from a clear's start to its end, once for each
// clear, and never while auto clear only watches.
TEST(ClearControl, FineTimersAreHeldExactlyWhileAClearRuns) {
  PlayedGame game({});
  Tool tool(game);
  tool.AutoClear(true);
  tool.RunUntil(game.now + 3000);
  EXPECT_EQ(game.fineTimerRaises, 0) << "watching an empty board";
  tool.Control().ChoosePace(ClearPace::kFivePairs);
  game.Deal({{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}});
  bool heldAtEachClick = true;
  game.beforeTick = [&](PlayedGame& g) { heldAtEachClick = heldAtEachClick && g.fineTimers; };
  tool.RunUntil(game.now + 3000);
  EXPECT_EQ(game.TilesLeft(), 0);
  EXPECT_EQ(game.fineTimerRaises, 1);
  EXPECT_FALSE(game.fineTimers) << "dropped at the end";
  tool.RunUntil(game.now + 3000);
  EXPECT_EQ(game.fineTimerRaises, 1) << "watching the board it left";

  game.Deal({{3, 2, 1}, {4, 2, 1}});
  tool.AutoClear(false);
  tool.Home();
  EXPECT_TRUE(game.fineTimers);
  tool.Home();  // stops the paced clear after its pair
  tool.RunUntil(game.now + 3000);
  EXPECT_FALSE(game.fineTimers);
  EXPECT_EQ(game.fineTimerRaises, 2);
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// Windows' default clock tick, which a hidden or minimised window's timers
// may keep to even with the resolution raised.
constexpr double kCoarseTickMs = 15.625;

std::vector<PlacedTile> TilesOf(const boardgen::BoardLayout& layout) {
  std::vector<PlacedTile> tiles;
  for (int32_t row = 1; row <= kBoardRows; ++row)
    for (int32_t column = 1; column <= kBoardColumns; ++column)
      if (const int32_t kind = layout.At({column, row}); kind != 0) tiles.push_back({column, row, kind});
  return tiles;
}

double Percentile(std::vector<double> values, double part) {
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(std::ceil(part * static_cast<double>(values.size()))) - 1;
  return values[std::min(at, values.size() - 1)];
}

// Five pairs a second on coarse ticks: every full board, each of its own
// seed, goes at 4.5 pairs a second or more from Home to its last click.
TEST(ClearControlOnCoarseTicks, FivePairsASecondKeepsAtLeastFourAndAHalf) {
  std::vector<double> paces;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    PlayedGame game(TilesOf(boardgen::GenerateBoard({.seed = seed, .clearable = true})), seed);
    game.now = 1000 + static_cast<double>(seed) * 3.7;  // Home at another phase of the ticks
    Tool tool(game, kCoarseTickMs);
    tool.Control().ChoosePace(ClearPace::kFivePairs);
    const double home = game.now;
    tool.Home();
    tool.RunUntil(home + 60000);
    ASSERT_EQ(game.TilesLeft(), 0);
    EXPECT_EQ(game.Count(Did::kRefused), 0u);
    const double pace = 1000.0 * static_cast<double>(game.Count(Did::kRemoved)) / (game.presses.back().atMs - home);
    EXPECT_GE(pace, 4.5);
    paces.push_back(pace);
  }
  ::testing::Test::RecordProperty("slowest_pairs_per_second", std::to_string(Percentile(paces, 0)));
  ::testing::Test::RecordProperty("median_pairs_per_second", std::to_string(Percentile(paces, 0.5)));
}

// A new board under auto clear, on coarse ticks, the probe reading its
// areas every kProbePeriodMs on the same ticks and nudging a look when they
// change: its first click at most 250 ms after the board came to rest, for
// 95 in 100 boards dealt at every phase of the ticks and of the probe.
TEST(ClearControlOnCoarseTicks, ANewBoardsFirstClickComesWithin250MsAtThe95thPercentile) {
  const std::array<PixelRect, 1 + kProbeRows.size()> areas = ProbeAreas();
  const auto probed = [&](const ByteSet& bmp) {
    ByteSet pixels;
    const int32_t width = static_cast<int32_t>(bmp[18] | bmp[19] << 8 | bmp[20] << 16);
    const int32_t height = static_cast<int32_t>(bmp[22] | bmp[23] << 8 | bmp[24] << 16);
    const size_t stride = static_cast<size_t>((24 * width + 31) / 32 * 4);
    for (const PixelRect& area : areas)
      for (int32_t y = area.top; y < area.top + area.height && y < height; ++y) {
        const size_t row = bmp::kFileHeaderSize + bmp::kInfoHeaderSize + static_cast<size_t>(height - 1 - y) * stride;
        pixels.insert(pixels.end(), bmp.begin() + static_cast<std::ptrdiff_t>(row + 3 * static_cast<size_t>(area.left)),
                      bmp.begin() + static_cast<std::ptrdiff_t>(row + 3 * static_cast<size_t>(area.left + area.width)));
      }
    return pixels;
  };
  std::vector<double> waits;
  for (uint64_t trial = 1; trial <= 200; ++trial) {
    SCOPED_TRACE(trial);
    PlayedGame game({});
    Tool tool(game, kCoarseTickMs);
    tool.AutoClear(true);
    const double t0 = game.now;
    // The probe's thread sleeps a period, then reads, at the ticks.
    ByteSet seen = probed(game.Picture());
    std::function<void(double)> probeAt = [&](double atMs) {
      tool.At(atMs, [&, atMs](PlayedGame& g) {
        ByteSet now = probed(g.Picture());
        if (now != seen) {
          seen = std::move(now);
          tool.Look();
        }
        probeAt(tool.OnTick(atMs + kProbePeriodMs));
      });
    };
    probeAt(tool.OnTick(t0 + kProbePeriodMs));
    // Dealt at a phase of its own, long after the tool found the game.
    const double dealt = t0 + 2000 + static_cast<double>((trial * 7919) % 1000) + static_cast<double>(trial % 16) / 16;
    const boardgen::BoardLayout board = boardgen::GenerateBoard({.seed = trial, .clearable = true});
    tool.At(dealt, [&](PlayedGame& g) { g.Deal(TilesOf(board)); });
    tool.RunUntil(dealt + 2000);
    ASSERT_FALSE(game.presses.empty());
    waits.push_back(game.presses.front().atMs - dealt);
  }
  const double p95 = Percentile(waits, 0.95);
  EXPECT_LE(p95, 250);
  ::testing::Test::RecordProperty("median_first_click_ms", std::to_string(Percentile(waits, 0.5)));
  ::testing::Test::RecordProperty("p95_first_click_ms", std::to_string(p95));
}

}  // namespace
}  // namespace tavi
