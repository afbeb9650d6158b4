#include "board/clear/auto_clear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "board/clear/board_test_support.h"
#include "board/clear/session_test_support.h"
#include "boardgen/board_generator.h"

namespace tavi {
namespace {

using testing::BandsOf;
using testing::NewWindowImage;
using testing::PaintFlat;
using testing::PaintTile;
using testing::PaintTiles;
using testing::PassEnding;
using testing::PlayedGame;
using testing::SixPairs;

// A board of two joinable pairs, and the same board with one pair gone.
ByteSet TwoPairs() {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}});
  return image.GetData();
}
ByteSet OnePair() {
  DibImage image = NewWindowImage();
  PaintTiles(image, {{3, 5, 2}, {9, 5, 2}});
  return image.GetData();
}

// An engine that has learned nothing: what a look judges by before the
// run's first clear.
const BoardEngine& Unlearned() {
  static BoardEngine engine;
  engine.InitBoardState();
  return engine;
}

// A look as the app takes it at the game's time: the bands, then Home's
// capture if they ask for it; a clear that starts runs to its end at once,
// as a full-speed clear does. What the look did: 0 nothing, 1 captured, 2
// started a clear.
int LookAt(AutoClear& autoClear, PlayedGame& game) {
  const ByteSet picture = game.Picture();
  if (!autoClear.Look(BandsOf(picture), game.now)) return 0;
  if (!autoClear.Judge(BoardCapture::Take(picture), game.Engine(), game.now)) return 1;
  game.StartClear(ClearStarter::kAutoClear);
  game.RunClear();
  PassEnding(game, autoClear);
  return 2;
}

// A look at a picture, with no clear ever started, a settling time after
// the look before.
bool LookAt(AutoClear& autoClear, const ByteSet& picture) {
  static double now = 0;
  now += kSettleMs;
  return autoClear.Look(BandsOf(picture), now) && autoClear.Judge(BoardCapture::Take(picture), Unlearned(), now);
}

// Every look of a session as the app takes them, every kAutoClearLookMs,
// with what it must decide: whether Home's capture is taken (only for a
// settled board worth it, so that waiting costs only the bands), and
// whether a clear starts.
TEST(AutoClear, StartsOnEachSettledBoardWithAPairAndTriesAnUnseenClearOnceMore) {
  PlayedGame game({{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}});
  AutoClear autoClear;
  EXPECT_FALSE(autoClear.WantsLook(false)) << "unticked at start";
  autoClear.SetOn(true);
  EXPECT_TRUE(autoClear.WantsLook(false));
  EXPECT_FALSE(autoClear.WantsLook(true)) << "never while a clear runs";

  const auto deaf = [](double, double) { return true; };
  struct Step {
    const char* what;
    std::function<void(PlayedGame&)> change;  // before the look
    double afterMs;                           // since the look before
    int did;
  };
  const Step steps[] = {
      {"the first look has nothing to compare with", [&](PlayedGame& g) { g.drops = deaf; }, 0, 0},
      {"settled: a clear starts, and the game takes none of its clicks", nullptr, 250, 2},
      {"the very board it started on: wait", nullptr, 250, 0},
      {"still within a second and a half", nullptr, 1000, 0},
      {"then once more", nullptr, 500, 2},
      {"unseen again: left until it changes", nullptr, 2000, 0},
      {"and later", nullptr, 5000, 0},
      {"the game takes clicks now; a player's move: moving",
       [](PlayedGame& g) {
         g.drops = nullptr;
         g.Remove(3, 2);
         g.Remove(4, 2);
       },
       250, 0},
      {"settled, a board neither started on nor left by a clear: cleared", nullptr, 250, 2},
      {"the board that clear should leave: done", nullptr, 250, 0},
      {"and still", nullptr, 250, 0},
      {"a stuck board is dealt",
       [](PlayedGame& g) {
         g.Deal({{3, 5, 2}, {9, 5, 3}});
       },
       250, 0},
      {"it holds no pair", nullptr, 250, 1},
      {"nor later", nullptr, 250, 0},
      {"a new board is dealt",
       [](PlayedGame& g) {
         g.Deal({{3, 2, 1}, {4, 2, 1}});
       },
       250, 0},
      {"and settles", nullptr, 250, 2},
      {"cleared", nullptr, 250, 0},
  };
  for (const Step& step : steps) {
    if (step.change) step.change(game);
    game.now += step.afterMs;
    EXPECT_EQ(LookAt(autoClear, game), step.did) << step.what;
  }
  EXPECT_EQ(game.TilesLeft(), 0);
}

// Home's clear is the session's too: a look that saw a board just before
// Home, and sees it again while the game still works through Home's
// clicks, takes it for the board Home started on, not for a new one.
TEST(AutoClear, ABoardHomeJustClearedIsNoNewBoard) {
  PlayedGame game({{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}});
  AutoClear autoClear;
  autoClear.SetOn(true);
  EXPECT_EQ(LookAt(autoClear, game), 0);
  // Home: the clicks are posted; the game has not taken them yet.
  const ByteSet before = game.Picture();
  game.drops = [](double, double) { return true; };
  game.StartClear(ClearStarter::kHome);
  game.RunClear();
  PassEnding(game, autoClear);
  game.drops = nullptr;
  ASSERT_FALSE(game.Session().Running());
  game.now += 250;
  EXPECT_EQ(LookAt(autoClear, game), 0) << "the board Home started on";
  // The game catches up.
  game.Deal({});
  for (int look = 0; look < 8; ++look) {
    game.now += 250;
    EXPECT_EQ(LookAt(autoClear, game), 0) << "the board Home left";
  }
  EXPECT_TRUE(CellSamples(before) != CellSamples(game.Picture()));
}

// What a picture of the game means once a clear has ended: the picture it
// should leave, the very picture it started on (tried once more a second
// and a half later, then left), or another one.
TEST(AutoClear, APictureNextToTheLastClear) {
  PlayedGame game = SixPairs();
  AutoClear autoClear;
  const ByteSet start = CellSamples(game.Picture());
  EXPECT_EQ(autoClear.Compare(start, game.now), AfterClear::kUnrelated) << "no clear yet";
  game.drops = [](double, double) { return true; };
  game.StartClear();
  game.RunClear();
  PassEnding(game, autoClear);
  EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kDone) << "at full speed the engine knows nothing better";
  const double ended = game.now;
  struct Case {
    double afterMs;
    AfterClear after;
  };
  for (const Case c :
       {Case{0, AfterClear::kUnseen}, Case{1499, AfterClear::kUnseen}, Case{1500, AfterClear::kRetryDue}})
    EXPECT_EQ(autoClear.Compare(start, ended + c.afterMs), c.after) << c.afterMs;

  game.now = ended + 1500;
  game.StartClear();
  game.RunClear();
  PassEnding(game, autoClear);
  EXPECT_EQ(autoClear.Compare(start, game.now + 60000), AfterClear::kUnseen) << "tried once more: left";

  // Some clicks dropped: neither picture.
  game.now += 60000;
  int press = 0;
  game.drops = [&](double, double) { return ++press <= 2; };
  game.StartClear();
  game.RunClear();
  PassEnding(game, autoClear);
  const ByteSet left = CellSamples(game.Picture());
  EXPECT_EQ(game.TilesLeft(), 2);
  // Tiles as captured where cells should be empty: they may linger as the
  // game draws the pair's removal, until they have stayed longer than that.
  EXPECT_EQ(autoClear.Compare(left, game.now), AfterClear::kDrawingOverEmpty);
  EXPECT_EQ(autoClear.Compare(left, game.now + kPairDrawingMs, game.now), AfterClear::kDrawingOverEmpty);
  EXPECT_EQ(autoClear.Compare(left, game.now + kPairDrawingMs, game.now + kPairDrawingMs), AfterClear::kUnrelated)
      << "first seen once any drawing of the clear would have begun";
  EXPECT_EQ(autoClear.Compare({}, game.now), AfterClear::kUnrelated);
}

// A paced clear that stops early leaves no board done: one that clicked
// nothing (the game did not answer) tried nothing, and where one stopped
// part-way its pairs are still there.
TEST(AutoClear, APictureAfterAClearThatStopped) {
  PlayedGame game = SixPairs();
  AutoClear autoClear;
  game.Session().ChoosePace(ClearPace::kFivePairs);
  const ByteSet start = CellSamples(game.Picture());
  game.answers = false;
  game.StartClear();
  game.RunClear();
  PassEnding(game, autoClear);
  EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kNoAnswer);
  EXPECT_TRUE(game.presses.empty());
  EXPECT_EQ(autoClear.Compare(start, game.now), AfterClear::kUnrelated);

  game.answers = true;
  game.StartClear();
  EXPECT_TRUE(game.Session().StopAfterPair(game.now)) << "Home before the first click";
  game.RunClear();
  PassEnding(game, autoClear);
  game.StartClear();
  game.beforeTick = [](PlayedGame& g) {
    if (g.presses.size() == 4) g.answers = false;
  };
  game.RunClear();
  EXPECT_EQ(game.Session().LastEnd(), ClearEnd::kNoAnswer);
  ASSERT_EQ(game.presses.size(), 4u);
  std::optional<ClearEnding> ending = game.Session().TakeEnding();
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->expected, CellSamples(game.Picture()));
  autoClear.ClearEnded(std::move(*ending));
  EXPECT_EQ(autoClear.Compare(CellSamples(game.Picture()), game.now), AfterClear::kUnrelated)
      << "where it stopped is no board done";
}

TEST(AutoClear, NeitherADialogOverTheBoardNorAScreenWithoutBoard) {
  PlayedGame game({{3, 2, 1}, {4, 2, 1}, {3, 5, 2}, {9, 5, 2}});
  AutoClear autoClear;
  autoClear.SetOn(true);
  game.Deal({});
  // A dialog over cells of an empty board: plain cells are never paired.
  for (const BoardPoint cell : {BoardPoint{3, 2}, BoardPoint{4, 2}, BoardPoint{3, 5}, BoardPoint{9, 5}}) {
    game.Cover(cell.x, cell.y);
  }
  const int expected[] = {0, 1, 0, 0};
  for (const int did : expected) {
    EXPECT_EQ(LookAt(autoClear, game), did);
    game.now += 250;
  }

  // A screen of the game without a board, a plain one, and unreadable bytes.
  boardgen::BoardLayout none;
  ByteSet lobby = boardgen::RenderBoardBmp(none);
  boardgen::PaintCover(lobby, {0, 0, boardgen::kWindowWidth, boardgen::kWindowHeight});
  for (const ByteSet& screen : {lobby, ByteSet{1, 2, 3}}) {
    for (int look = 0; look < 3; ++look) EXPECT_FALSE(LookAt(autoClear, screen));
  }
}

// The board may change between the look that found it settled and Home's
// capture: the capture is then one more look, and no clear starts on it.
TEST(AutoClear, ACaptureThatNoLongerShowsTheSettledBoardStartsNothing) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  double now = 0;
  const auto look = [&](const ByteSet& picture) { return autoClear.Look(BandsOf(picture), now += kSettleMs); };
  EXPECT_FALSE(look(TwoPairs()));
  ASSERT_TRUE(look(TwoPairs()));
  EXPECT_FALSE(autoClear.Judge(BoardCapture::Take(OnePair()), Unlearned(), now)) << "the capture shows another board";
  ASSERT_TRUE(look(OnePair())) << "the look after it finds that board settled";
  EXPECT_TRUE(autoClear.Judge(BoardCapture::Take(OnePair()), Unlearned(), now));

  EXPECT_FALSE(look(TwoPairs()));
  ASSERT_TRUE(look(TwoPairs()));
  EXPECT_FALSE(autoClear.Judge(BoardCapture::Take(ByteSet{1, 2, 3}), Unlearned(), now)) << "a capture that is no image";
  EXPECT_FALSE(look(TwoPairs())) << "settles afresh";
  EXPECT_TRUE(look(TwoPairs()));
}

// The pixels the app's probe reads of a picture.
std::vector<int32_t> ProbeOf(const ByteSet& picture) {
  DibImage image;
  if (!image.LoadData(picture)) return {};
  std::vector<int32_t> pixels;
  for (const PixelRect& area : ProbeAreas()) {
    for (int32_t y = area.top; y < area.top + area.height; ++y) {
      for (int32_t x = area.left; x < area.left + area.width; ++x) pixels.push_back(image.GetPixel(x, y));
    }
  }
  return pixels;
}

// The app's looks over time, millisecond by millisecond: one at each
// window-timer tick (its interval what NextLookMs said after the last look,
// the period restarting only when that changes, as a timer's does) and one
// as soon as the probe, every kProbePeriodMs, reads other rows than it read
// before. `pictures` are what the game shows from their time on. Returns
// when the first clear would start, or -1.
double FirstClearAt(const std::vector<std::pair<double, ByteSet>>& pictures, double untilMs) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  size_t shown = 0;
  std::vector<int32_t> probed;
  int32_t interval = kSeekGameMs;
  double timerFrom = 0;
  for (double now = 0; now <= untilMs; now += 1) {
    while (shown + 1 < pictures.size() && pictures[shown + 1].first <= now) ++shown;
    const ByteSet& picture = pictures[shown].second;
    bool look = now == 0 || now >= timerFrom + interval;
    if (look) timerFrom = now;
    // The probe's phase is its own: it started with the tick of the menu item.
    if (static_cast<int64_t>(now) % kProbePeriodMs == 17) {
      std::vector<int32_t> pixels = ProbeOf(picture);
      look = look || pixels != probed;
      probed = std::move(pixels);
    }
    if (!look) continue;
    if (autoClear.Look(BandsOf(picture), now) && autoClear.Judge(BoardCapture::Take(picture), Unlearned(), now))
      return now;
    const int32_t next = autoClear.NextLookMs(now);
    if (next != interval) {
      interval = next;
      timerFrom = now;
    }
  }
  return -1;
}

// A new board is clicked soon after it comes to rest, and never while it is
// still being drawn: the probe's change brings a look at once, the look a
// settling time later decides. A change the probe's rows miss waits for the
// backstop.
TEST(AutoClear, ABoardIsTakenOnceItHasRestedASettlingTimeAndNoSooner) {
  // A board with a pair in every row, one tile of it in the probe's column,
  // and the same drawn down to row 6 and to row 9 over the empty board
  // before it.
  const auto drawnTo = [](int32_t lastRow) {
    DibImage image = NewWindowImage();
    for (int32_t row = 1; row <= std::min(lastRow, kBoardRows); ++row) {
      PaintTile(image, 3, row, row);
      PaintTile(image, kProbeColumn, row, row);
    }
    return image.GetData();
  };
  const ByteSet empty = NewWindowImage().GetData();
  DibImage offProbe = NewWindowImage();
  PaintTiles(offProbe, {{3, 4, 1}, {9, 4, 1}});  // away from the probe's column and rows
  ASSERT_TRUE(ProbeOf(offProbe.GetData()) == ProbeOf(empty));
  ASSERT_FALSE(ProbeOf(drawnTo(1)) == ProbeOf(empty));

  struct Case {
    const char* what;
    std::vector<std::pair<double, ByteSet>> pictures;
    double restsAt;   // the last change
    double latestMs;  // the latest a clear may start, from restsAt
  };
  const double soon = kProbePeriodMs + kSettleMs + kShortestLookGapMs;
  const Case cases[] = {
      {"dealt whole", {{0, empty}, {1000, drawnTo(11)}}, 1000, soon},
      {"dealt whole, as a look is due", {{0, empty}, {900, drawnTo(11)}}, 900, soon},
      {"drawn in steps 80 ms apart",
       {{0, empty}, {1000, drawnTo(6)}, {1080, drawnTo(9)}, {1160, drawnTo(11)}},
       1160,
       soon},
      {"steps 99 ms apart", {{0, empty}, {1000, drawnTo(6)}, {1099, drawnTo(9)}, {1198, drawnTo(11)}}, 1198, soon},
      {"a change the probe does not see",
       {{0, empty}, {1000, offProbe.GetData()}},
       1000,
       kBackstopLookMs + kSettleMs + kShortestLookGapMs},
  };
  for (const Case& c : cases) {
    const double at = FirstClearAt(c.pictures, 5000);
    EXPECT_GE(at, c.restsAt + kSettleMs) << c.what << ": a board still being drawn, or not yet at rest";
    EXPECT_LE(at, c.restsAt + c.latestMs) << c.what;
  }
  EXPECT_LE(kBackstopLookMs + kSettleMs, 1000) << "any change judged within a second";
}

TEST(AutoClear, TheNextLookComesWhenThePictureWillHaveSettledThenAtTheBackstop) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  EXPECT_EQ(autoClear.NextLookMs(0), kSeekGameMs) << "nothing seen yet";
  EXPECT_FALSE(autoClear.Look(BandsOf(TwoPairs()), 1000));
  EXPECT_EQ(autoClear.NextLookMs(1000), kSettleMs + 1);
  EXPECT_FALSE(autoClear.Look(BandsOf(TwoPairs()), 1030)) << "unchanged, but only for 30 ms";
  EXPECT_EQ(autoClear.NextLookMs(1030), kSettleMs - 30 + 1);
  EXPECT_EQ(autoClear.NextLookMs(1098), kShortestLookGapMs) << "never sooner than the timer ticks";
  EXPECT_TRUE(autoClear.Look(BandsOf(TwoPairs()), 1100));
  EXPECT_EQ(autoClear.NextLookMs(1100), kBackstopLookMs);
  autoClear.SawNothing();
  EXPECT_EQ(autoClear.NextLookMs(1200), kSeekGameMs) << "the window is gone";
}

TEST(AutoClear, ALostWindowSettlesAfreshUntickingForgetsAndHomePauses) {
  AutoClear autoClear;
  autoClear.SetOn(true);
  EXPECT_FALSE(LookAt(autoClear, TwoPairs()));
  autoClear.SawNothing();
  EXPECT_FALSE(LookAt(autoClear, TwoPairs())) << "the look before found no window";
  EXPECT_TRUE(LookAt(autoClear, TwoPairs()));

  autoClear.SetOn(false);
  EXPECT_FALSE(autoClear.WantsLook(false));
  autoClear.SetOn(true);
  EXPECT_FALSE(LookAt(autoClear, TwoPairs()));
  EXPECT_TRUE(LookAt(autoClear, TwoPairs())) << "ticked again, it starts afresh";

  autoClear.Pause();
  EXPECT_TRUE(autoClear.Paused());
  EXPECT_FALSE(autoClear.WantsLook(false));
  autoClear.Resume();
  EXPECT_TRUE(autoClear.WantsLook(false));
  autoClear.SetOn(false);
  autoClear.Pause();
  EXPECT_FALSE(autoClear.Paused()) << "nothing to pause while unticked";
}

}  // namespace
}  // namespace tavi
