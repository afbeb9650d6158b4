// The judgement of one paced read, case by case: a small start picture, what
// the game shows of it now, and what the clear knows at that moment.
#include "board/clear/paced_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "board/clear/clear_pace.h"
#include "board/reading/cell_samples.h"
#include "board/reading/reading_test_support.h"

namespace tavi {
namespace {

using testing::BandsOf;
using testing::NewWindowImage;
using testing::PaintFlat;
using testing::PaintTile;

// On the start picture: two pairs the clear has clicked, in rows 2 and 4; a
// pair taken and shown gone before, in row 6; and the next pair beside it.
constexpr TilePair kFirst{{2, 2}, {3, 2}};
constexpr TilePair kSecond{{5, 4}, {6, 4}};
constexpr TilePair kEarlier{{2, 6}, {3, 6}};
constexpr TilePair kNext{{5, 6}, {6, 6}};
constexpr double kNow = 10000;
constexpr int32_t kLineColour = 0xE03020;
constexpr int32_t kMarkColour = 0xFFD200;
constexpr int32_t kPatchColour = 0x808080;

DibImage StartPicture() {
  DibImage image = NewWindowImage();
  int32_t kind = 1;
  for (const TilePair& pair : {kFirst, kSecond, kEarlier, kNext}) {
    PaintTile(image, pair.first.x, pair.first.y, kind);
    PaintTile(image, pair.second.x, pair.second.y, kind++);
  }
  return image;
}

// What the game shows now and what the clear knows, as each case sets it.
struct Scene {
  Scene() : picture(StartPicture()) {
    for (const BoardPoint& cell : {kEarlier.first, kEarlier.second}) Empty(cell);
  }
  // A pair whose second tile went out at `clickedMs`.
  void Clicked(const TilePair& pair, double clickedMs, int32_t retries = 0) {
    unconfirmed.push_back({.pair = pair,
                           .firstGapMs = 120,
                           .secondGapMs = 90,
                           .clickedMs = clickedMs,
                           .shownMs = -1,
                           .drawnMs = -1,
                           .taken = false,
                           .retries = retries,
                           .pathCells = {}});
  }
  void Empty(const BoardPoint& cell) { PaintFlat(picture, cell.x, cell.y, testing::kFlatEmptyColour); }
  void Paint(const BoardPoint& cell, int32_t colour) { PaintFlat(picture, cell.x, cell.y, colour); }
  void Lit(const BoardPoint& cell) { PaintTile(picture, cell.x, cell.y, 50); }
  void Gone(const TilePair& pair) {
    Empty(pair.first);
    Empty(pair.second);
  }

  DibImage picture;
  bool startKnown = true;
  std::vector<ClickedPair> unconfirmed;
  std::optional<TilePair> next = kNext;
  std::optional<double> showMs;
  double lastClickMs = kNow - 1000;
  double meanGapMs = 100;
  // What the reads before told the rest state: cells that have shown what
  // they show now since then, and cells that showed something else than
  // they should since then, but changed now.
  std::vector<std::pair<BoardPoint, double>> sameSince;
  std::vector<std::pair<BoardPoint, double>> otherSince;
  CellRest rest;
  bool joined = true;  // the next pair's path with the pending tiles back
  std::vector<BoardPoint> askedStillThere;
  bool steady = true;  // see Judge
  std::optional<double> shortestTakenGapMs;
  std::vector<double> crossedMs;
  double crossedDrawingMs = kCrossedDrawingMs;
  double pairDrawingMs = kPairDrawingMs;
};

PacedVerdict Judge(Scene& s, double nowMs = kNow) {
  std::vector<int32_t> rows;
  RowsToRead(s.unconfirmed, s.next, rows);
  const ByteSet bands = BandsOf(s.picture.GetData(), rows);
  const auto bandOf = [&](const BoardPoint& cell) {
    return static_cast<size_t>(std::find(rows.begin(), rows.end(), cell.y) - rows.begin());
  };
  // The read before this one, a repaint earlier, showed the clicked pairs'
  // cells as they are now, unless the case says otherwise.
  if (s.steady) {
    for (const ClickedPair& clicked : s.unconfirmed) {
      for (const BoardPoint& cell : {clicked.pair.first, clicked.pair.second})
        s.rest.SeeFine(cell, BandCellHash(bands, bandOf(cell), cell), nowMs - kRepaintMs);
    }
  }
  for (const auto& [cell, since] : s.sameSince) s.rest.SeeOther(cell, BandCellHash(bands, bandOf(cell), cell), since);
  for (const auto& [cell, since] : s.otherSince) s.rest.SeeOther(cell, ~BandCellHash(bands, bandOf(cell), cell), since);
  s.sameSince.clear();
  s.otherSince.clear();
  std::vector<bool> gone(static_cast<size_t>(kBoardCells) + 1, false);
  for (const BoardPoint& cell : {kEarlier.first, kEarlier.second})
    gone[static_cast<size_t>(CellIndex(cell.x, cell.y))] = true;
  for (const ClickedPair& clicked : s.unconfirmed) {
    for (const BoardPoint& cell : {clicked.pair.first, clicked.pair.second})
      gone[static_cast<size_t>(CellIndex(cell.x, cell.y))] = true;
  }
  const ByteSet start = s.startKnown ? CellSamples(StartPicture().GetData()) : ByteSet{};
  const ByteSet emptyCells = CellSamples(NewWindowImage().GetData());
  const ByteSet emptySample(emptyCells.begin(), emptyCells.begin() + kCellSampleBytes);
  RecentLength shown;
  if (s.showMs) shown.Add(*s.showMs);
  return JudgePacedRead({
      .rows = rows,
      .bands = bands,
      .start = start,
      .emptySample = emptySample,
      .gone = gone,
      .unconfirmed = s.unconfirmed,
      .next = s.next,
      .rest = s.rest,
      .nowMs = nowMs,
      .shown = shown,
      .lastClickMs = s.lastClickMs,
      .meanGapMs = s.meanGapMs,
      .shortestTakenGapMs = s.shortestTakenGapMs,
      .crossedMs = s.crossedMs,
      .crossedDrawingMs = s.crossedDrawingMs,
      .pairDrawingMs = s.pairDrawingMs,
      .nextJoinedWithout =
          [&](std::span<const BoardPoint> stillThere) {
            s.askedStillThere.assign(stillThere.begin(), stillThere.end());
            return s.joined;
          },
  });
}

// What a case expects the verdict to say.
struct Step {
  PacedStep step;
  double waitMs = 0;
  ClearEnd end = ClearEnd::kDone;
  size_t again = 0;
  std::optional<BoardPoint> dropped;
};
Step Go() { return {PacedStep::kClickNext, 0, ClearEnd::kDone, 0, std::nullopt}; }
Step WaitMs(double ms) { return {PacedStep::kWait, ms, ClearEnd::kDone, 0, std::nullopt}; }
Step Ends(ClearEnd why) { return {PacedStep::kEnd, 0, why, 0, std::nullopt}; }
Step Again(size_t pair, std::optional<BoardPoint> dropped = std::nullopt) {
  return {PacedStep::kClickAgain, 0, ClearEnd::kDone, pair, dropped};
}
const Step kReread = WaitMs(kDrawingRereadMs);

TEST(PacedRead, WhatAReadShowsDecidesTheNextStep) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> set;
    Step expected;
    std::vector<PairNews> pairs;
  };
  const Case cases[] = {
      // The game's drawing over cells emptied before: the clear goes on
      // while it may be drawing, and ends once it has rested.
      {"a line just drawn over an emptied cell", [](Scene& s) { s.Paint(kEarlier.first, kLineColour); }, Go(), {}},
      {"the line unchanged 499 ms",
       [](Scene& s) {
         s.Paint(kEarlier.first, kLineColour);
         s.sameSince = {{kEarlier.first, kNow - 499}};
       },
       Go(),
       {}},
      {"the line unchanged half a second: the board's",
       [](Scene& s) {
         s.Paint(kEarlier.first, kLineColour);
         s.sameSince = {{kEarlier.first, kNow - kPairDrawingMs}};
       },
       Ends(ClearEnd::kBoardChanged),
       {}},
      {"a drawing changing for a whole second",
       [](Scene& s) {
         s.Paint(kEarlier.first, kLineColour);
         s.otherSince = {{kEarlier.first, kNow - kLongestDrawingMs}};
       },
       Ends(ClearEnd::kBoardChanged),
       {}},

      // A pair still shown as captured.
      {"within the allowance: it may yet be taken, the next pair waits",
       [](Scene& s) { s.Clicked(kFirst, kNow - kPairDrawingMs + 1); },
       kReread,
       {PairNews::kShown}},
      {"past it: both tiles again",
       [](Scene& s) { s.Clicked(kFirst, kNow - kPairDrawingMs); },
       Again(0),
       {PairNews::kNone}},
      {"past the allowance a game seen to show pairs in 40 ms gets",
       [](Scene& s) {
         s.showMs = 40;
         s.Clicked(kFirst, kNow - 40 - kRepaintAllowanceMs);
       },
       Again(0),
       {PairNews::kNone}},
      {"past it, but sooner than the pace's mean after the last click: the rest of that waited",
       [](Scene& s) {
         s.Clicked(kFirst, kNow - kPairDrawingMs);
         s.lastClickMs = kNow - 30;
       },
       WaitMs(70),
       {PairNews::kNone}},
      {"past it after two tries again: given up",
       [](Scene& s) { s.Clicked(kFirst, kNow - kPairDrawingMs, kPairRetriesAtMost); },
       Ends(ClearEnd::kClicksUnseen),
       {PairNews::kNone}},
      {"within the allowance at the clear's end",
       [](Scene& s) {
         s.next.reset();
         s.Clicked(kFirst, kNow - 100);
       },
       kReread,
       {PairNews::kShown}},

      // One tile shows selected: the game took that press and dropped the
      // other, which alone goes again.
      {"the first selected: only the second again",
       [](Scene& s) {
         s.Paint(kFirst.first, kMarkColour);
         s.Clicked(kFirst, kNow - kPairDrawingMs);
       },
       Again(0, kFirst.second),
       {PairNews::kNone}},
      {"the second selected: only the first again",
       [](Scene& s) {
         s.Paint(kFirst.second, kMarkColour);
         s.Clicked(kFirst, kNow - kPairDrawingMs);
       },
       Again(0, kFirst.first),
       {PairNews::kNone}},
      {"one selected within the allowance",
       [](Scene& s) {
         s.Paint(kFirst.first, kMarkColour);
         s.Clicked(kFirst, kNow - 100);
       },
       kReread,
       {PairNews::kShown}},

      // Tiles that linger: the next pair goes on past a pair still shown
      // only for a game seen to linger, and when its path needs none of
      // that pair's cells.
      {"a game seen to linger, the next pair's path clear of the pending cells",
       [](Scene& s) {
         s.showMs = 250;
         s.Clicked(kFirst, kNow - 100);
       },
       Go(),
       {PairNews::kShown}},
      {"a game seen to linger, the next pair's path through a pending cell",
       [](Scene& s) {
         s.showMs = 250;
         s.joined = false;
         s.Clicked(kFirst, kNow - 100);
       },
       kReread,
       {PairNews::kShown}},
      {"a game that shows its pairs at once",
       [](Scene& s) {
         s.showMs = kRepaintAllowanceMs;
         s.Clicked(kFirst, kNow - 50);
       },
       kReread,
       {PairNews::kShown}},
      {"a game not yet seen to show a pair",
       [](Scene& s) { s.Clicked(kFirst, kNow - 100); },
       kReread,
       {PairNews::kShown}},
      {"a pending pair's tiles are the game's to keep, however long they show",
       [](Scene& s) {
         s.Clicked(kFirst, kNow - 100);
         s.sameSince = {{kFirst.first, kNow - kLongestDrawingMs}};
       },
       kReread,
       {PairNews::kShown}},

      // Pairs the game took.
      {"both cells empty: gone, the next goes on",
       [](Scene& s) {
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 100);
       },
       Go(),
       {PairNews::kGone}},
      {"both lit: taken, the next goes on",
       [](Scene& s) {
         s.Lit(kFirst.first);
         s.Lit(kFirst.second);
         s.Clicked(kFirst, kNow - 100);
       },
       Go(),
       {PairNews::kTaken}},
      {"lit tiles unchanged 400 ms: still the game's drawing",
       [](Scene& s) {
         s.Lit(kFirst.first);
         s.Lit(kFirst.second);
         s.Clicked(kFirst, kNow - 450);
         s.sameSince = {{kFirst.first, kNow - 400}, {kFirst.second, kNow - 400}};
       },
       Go(),
       {PairNews::kTaken}},
      {"a patch over a taken pair's cell, at rest: a change",
       [](Scene& s) {
         s.Paint(kFirst.first, kPatchColour);
         s.Empty(kFirst.second);
         s.Clicked(kFirst, kNow - 600);
         s.sameSince = {{kFirst.first, kNow - kPairDrawingMs}};
       },
       Ends(ClearEnd::kBoardChanged),
       {PairNews::kTaken}},
      {"a pair dropped after one shown gone: clicked again by its place among those left",
       [](Scene& s) {
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 600);
         s.Clicked(kSecond, kNow - kPairDrawingMs);
       },
       Again(0),
       {PairNews::kGone, PairNews::kNone}},
      {"a pair shown gone teaches the time that judges the pair after it",
       [](Scene& s) {
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 600);
         s.unconfirmed.back().shownMs = kNow - 600 + 40;
         s.Clicked(kSecond, kNow - 40 - kRepaintAllowanceMs);
       },
       Again(0),
       {PairNews::kGone, PairNews::kNone}},
      {"the last pair gone at the clear's end: done",
       [](Scene& s) {
         s.next.reset();
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 100);
       },
       Ends(ClearEnd::kDone),
       {PairNews::kGone}},

      // The next pair's tiles not as captured.
      {"the next pair's tile covered a moment ago", [](Scene& s) { s.Paint(kNext.second, kPatchColour); }, kReread, {}},
      {"the next pair's tile covered and at rest",
       [](Scene& s) {
         s.Paint(kNext.second, kPatchColour);
         s.sameSince = {{kNext.second, kNow - kSettleMs}};
       },
       Ends(ClearEnd::kBoardChanged),
       {}},
      {"no start picture", [](Scene& s) { s.startKnown = false; }, Ends(ClearEnd::kBoardChanged), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    c.set(scene);
    const PacedVerdict verdict = Judge(scene);
    EXPECT_EQ(verdict.step, c.expected.step);
    EXPECT_EQ(verdict.pairs, c.pairs);
    if (c.expected.step == PacedStep::kWait) {
      EXPECT_DOUBLE_EQ(verdict.waitMs, c.expected.waitMs);
    }
    if (c.expected.step == PacedStep::kEnd) {
      EXPECT_EQ(verdict.end, c.expected.end);
    }
    if (c.expected.step == PacedStep::kClickAgain) {
      EXPECT_EQ(verdict.again, c.expected.again);
      EXPECT_EQ(verdict.dropped, c.expected.dropped);
    }
    if (scene.showMs && *scene.showMs > kRepaintAllowanceMs && !scene.askedStillThere.empty()) {
      EXPECT_EQ(scene.askedStillThere, (std::vector<BoardPoint>{kFirst.first, kFirst.second}));
    }
  }
}

// What a read teaches of the game: the time it took to show a pair taken
// (from the last read that still showed it, at most kPairDrawingMs), the gap
// it took (a pair's second click, after a first it took too), and the gap of
// the press it dropped.
TEST(PacedRead, WhatAReadTeaches) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> set;
    std::optional<double> showMs;
    std::optional<double> tookGapMs;
    std::optional<double> droppedGapMs;
  };
  const Case cases[] = {
      {"gone, last shown 120 ms after its click",
       [](Scene& s) {
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 200);
         s.unconfirmed.back().shownMs = kNow - 80;
       },
       120, 90, std::nullopt},
      {"gone at the first read after its click",
       [](Scene& s) {
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 200);
       },
       0, 90, std::nullopt},
      {"shown longer than any drawing: no more than that is learned",
       [](Scene& s) {
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 900);
         s.unconfirmed.back().shownMs = kNow - 100;
       },
       kPairDrawingMs, 90, std::nullopt},
      {"the run's time kept when this pair showed sooner",
       [](Scene& s) {
         s.showMs = 200;
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 200);
       },
       200, 90, std::nullopt},
      {"taken after a click again: its gap may follow a press dropped",
       [](Scene& s) {
         s.Gone(kFirst);
         s.Clicked(kFirst, kNow - 200, 1);
       },
       0, std::nullopt, std::nullopt},
      {"already seen taken: nothing more",
       [](Scene& s) {
         s.Lit(kFirst.first);
         s.Lit(kFirst.second);
         s.Clicked(kFirst, kNow - 200);
         s.unconfirmed.back().taken = true;
       },
       std::nullopt, std::nullopt, std::nullopt},
      {"the shortest gap of two pairs taken",
       [](Scene& s) {
         s.Gone(kFirst);
         s.Gone(kSecond);
         s.Clicked(kFirst, kNow - 400);
         s.Clicked(kSecond, kNow - 200);
         s.unconfirmed.back().secondGapMs = 70;
       },
       0, 70, std::nullopt},
      {"both dropped: the shorter gap",
       [](Scene& s) {
         s.Clicked(kFirst, kNow - kPairDrawingMs);
         s.unconfirmed.back().firstGapMs = 60;
       },
       std::nullopt, std::nullopt, 60},
      {"the second dropped under a selected first: its own gap",
       [](Scene& s) {
         s.Paint(kFirst.first, kMarkColour);
         s.Clicked(kFirst, kNow - kPairDrawingMs);
       },
       std::nullopt, std::nullopt, 90},
      {"the first dropped under a selected second: its own gap",
       [](Scene& s) {
         s.Paint(kFirst.second, kMarkColour);
         s.Clicked(kFirst, kNow - kPairDrawingMs);
       },
       std::nullopt, std::nullopt, 120},
      {"dropped again after a click again: nothing to learn",
       [](Scene& s) { s.Clicked(kFirst, kNow - kPairDrawingMs, 1); }, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    c.set(scene);
    const PacedVerdict verdict = Judge(scene);
    EXPECT_EQ(verdict.showMs, c.showMs);
    EXPECT_EQ(verdict.tookGapMs, c.tookGapMs);
    EXPECT_EQ(verdict.droppedGapMs, c.droppedGapMs);
  }
}

// The cells a read saw, told to the rest state as the session tells them,
// are what the next read is judged on: a line first seen now may be the
// game's drawing, and the same line half a second later has come to rest.
TEST(PacedRead, TheCellsSeenCarryTheDrawingFromOneReadToTheNext) {
  Scene scene;
  scene.Paint(kEarlier.first, kLineColour);
  std::vector<int32_t> rows;
  RowsToRead(scene.unconfirmed, scene.next, rows);
  const ByteSet bands = BandsOf(scene.picture.GetData(), rows);

  double now = kNow;
  const auto read = [&] {
    const PacedVerdict verdict = Judge(scene, now);
    for (const CellSeen& seen : verdict.cells) {
      if (seen.other) {
        scene.rest.SeeOther(seen.cell, seen.hash, now);
      } else {
        scene.rest.SeeFine(seen.cell, seen.hash, now);
      }
    }
    return verdict;
  };
  const PacedVerdict first = read();
  EXPECT_EQ(first.step, PacedStep::kClickNext);
  const auto seen = [&](const BoardPoint& cell, bool other) {
    return std::count_if(first.cells.begin(), first.cells.end(),
                         [&](const CellSeen& c) { return c.cell == cell && c.other == other; });
  };
  EXPECT_EQ(seen(kEarlier.first, true), 1);
  for (const BoardPoint& cell : {kEarlier.second, kNext.first, kNext.second}) EXPECT_EQ(seen(cell, false), 1);
  for (const CellSeen& c : first.cells) {
    if (c.other) {
      EXPECT_EQ(c.hash, BandCellHash(bands, 0, c.cell));
    }
  }

  now = kNow + kPairDrawingMs - 1;
  EXPECT_EQ(read().step, PacedStep::kClickNext);
  now = kNow + kPairDrawingMs;
  const PacedVerdict later = read();
  EXPECT_EQ(later.step, PacedStep::kEnd);
  EXPECT_EQ(later.end, ClearEnd::kBoardChanged);

  // Shown as it should, the cell starts afresh.
  scene.Empty(kEarlier.first);
  EXPECT_EQ(read().step, PacedStep::kClickNext);
  scene.Paint(kEarlier.first, kLineColour);
  now += kPairDrawingMs;
  EXPECT_EQ(read().step, PacedStep::kClickNext);
}

// A read that caught the game mid-paint, one of a pair's cells repainted and
// the other not yet, looks like a selected tile beside one dropped: nothing
// is clicked on it until a read a repaint later shows the same.
TEST(PacedRead, APairIsClickedAgainOnlyOnTwoReadsAlikeARepaintApart) {
  const struct {
    const char* what;
    bool drawnAtTheSecondRead;  // else the first read's picture stays
    Step second;
  } cases[] = {
      {"the repaint goes on: the pair was taken", true, Go()},
      {"the same a repaint later: the second press was dropped", false, Again(0, kFirst.second)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    scene.Clicked(kFirst, kNow - kPairDrawingMs);
    scene.steady = false;
    scene.Paint(kFirst.first, kLineColour);
    const PacedVerdict first = Judge(scene);
    EXPECT_EQ(first.step, PacedStep::kWait);
    EXPECT_EQ(first.waitMs, kDrawingRereadMs);
    for (const CellSeen& seen : first.cells) {
      if (seen.other) {
        scene.rest.SeeOther(seen.cell, seen.hash, kNow);
      } else {
        scene.rest.SeeFine(seen.cell, seen.hash, kNow);
      }
    }
    if (c.drawnAtTheSecondRead) scene.Paint(kFirst.second, kLineColour);
    const PacedVerdict second = Judge(scene, kNow + kRepaintMs);
    EXPECT_EQ(second.step, c.second.step);
    EXPECT_EQ(second.again, c.second.again);
    EXPECT_EQ(second.dropped, c.second.dropped);
  }
}

// Drawings that overlap keep a cell drawn over for longer than any one of
// them: a cell that should be empty is waited out as drawing until the
// drawing length after the last pair whose path may cross it, then judged.
// How long a pair clicked at gaps the game takes may stay shown: as long as
// tiles may linger, where one clicked sooner than any gap the game took is
// clicked again after the game's time to show a pair.
TEST(PacedRead, DrawingsAndLingeringAreJudgedOnWhatTheRunSaw) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> set;
    Step expected;
  };
  const BoardPoint line = kEarlier.first;
  const auto crossed = [](Scene& s, const BoardPoint& cell, double atMs) {
    s.crossedMs.assign(static_cast<size_t>(kBoardCells) + 1, -1e300);
    s.crossedMs[static_cast<size_t>(CellIndex(cell.x, cell.y))] = atMs;
  };
  const auto lineFor = [line](Scene& s, double ms) {
    s.Paint(line, kLineColour);
    s.sameSince = {{line, kNow - ms}};
  };
  const Case cases[] = {
      {"a line 1.2 s over an emptied cell, no pair across it", [&](Scene& s) { lineFor(s, 1200); },
       Ends(ClearEnd::kBoardChanged)},
      {"the same, a pair across it 300 ms ago",
       [&](Scene& s) {
         lineFor(s, 1200);
         crossed(s, line, kNow - 300);
       },
       Go()},
      {"the same, the pair across it as long ago as a drawing may last",
       [&](Scene& s) {
         lineFor(s, 1200);
         crossed(s, line, kNow - kCrossedDrawingMs);
       },
       Ends(ClearEnd::kBoardChanged)},
      {"a line unchanged 650 ms, no pair across it", [&](Scene& s) { lineFor(s, 650); }, Ends(ClearEnd::kBoardChanged)},
      {"... of a game seen to draw 500 ms over a pair's cells",
       [&](Scene& s) {
         lineFor(s, 650);
         s.pairDrawingMs = PairDrawingMs(500);
       },
       Go()},
      {"... unchanged as long as that and the slack",
       [&](Scene& s) {
         lineFor(s, 500 + kDrawingSlackMs);
         s.pairDrawingMs = PairDrawingMs(500);
       },
       Ends(ClearEnd::kBoardChanged)},
      {"a pair shown 700 ms, clicked at gaps the game takes: its tiles linger",
       [](Scene& s) {
         s.Clicked(kFirst, kNow - 700);
         s.shortestTakenGapMs = 90;
       },
       kReread},
      {"... of a game known to linger: the next goes on, whatever its path",
       [](Scene& s) {
         s.showMs = 250;
         s.joined = false;
         s.Clicked(kFirst, kNow - 700);
         s.shortestTakenGapMs = 90;
       },
       Go()},
      {"... but for a pair clicked sooner than the game took a click",
       [](Scene& s) {
         s.showMs = 250;
         s.joined = false;
         s.Clicked(kFirst, kNow - 200);
         s.shortestTakenGapMs = 91 + kDropMarginMs;
       },
       kReread},
      {"... until tiles may linger no more",
       [](Scene& s) {
         s.Clicked(kFirst, kNow - kLongestDrawingMs);
         s.shortestTakenGapMs = 90;
       },
       Again(0)},
      {"a pair shown 700 ms, a gap the drop margin shorter than any the game took: dropped",
       [](Scene& s) {
         s.Clicked(kFirst, kNow - 700);
         s.shortestTakenGapMs = 90 + kDropMarginMs + 1;
       },
       Again(0)},
      {"... within the margin: a game measures its gaps a few ms off ours, lingering",
       [](Scene& s) {
         s.Clicked(kFirst, kNow - 700);
         s.shortestTakenGapMs = 90 + kDropMarginMs;
       },
       kReread},
      {"... at the end of the clear: it waits for them to go",
       [](Scene& s) {
         s.Clicked(kFirst, kNow - 700);
         s.shortestTakenGapMs = 90;
         s.next.reset();
       },
       kReread},
      {"a game whose tiles linger, seen to take 200 ms, a pair clicked soon shown 300 ms: its reads came a gap "
       "apart",
       [](Scene& s) {
         s.showMs = 200;
         s.Clicked(kFirst, kNow - 200 - kRepaintAllowanceMs - 99);
       },
       Go()},
      {"... and shown a gap longer: dropped",
       [](Scene& s) {
         s.showMs = 200;
         s.Clicked(kFirst, kNow - 200 - kRepaintAllowanceMs - 100);
       },
       Again(0)},
      {"a game that showed its pairs at once, a pair shown 100 ms, a gap the game takes: lingering, and the "
       "next waits, as for a game that shows its pairs at once",
       [](Scene& s) {
         s.showMs = 0;
         s.Clicked(kFirst, kNow - 100);
         s.shortestTakenGapMs = 50;
       },
       kReread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    c.set(scene);
    const PacedVerdict verdict = Judge(scene);
    EXPECT_EQ(verdict.step, c.expected.step);
    EXPECT_EQ(verdict.end, c.expected.end);
    EXPECT_EQ(verdict.again, c.expected.again);
    EXPECT_EQ(verdict.waitMs, c.expected.waitMs);
  }
}

// The second tile of a pair, read just before its press: pressed only when
// it shows as captured.
TEST(PacedRead, TheSecondTileIsPressedOnlyAsCaptured) {
  const BoardPoint tile = kNext.second;
  const struct {
    const char* what;
    std::function<void(Scene&)> set;
    SecondTileStep step;
  } cases[] = {
      {"as captured", [](Scene&) {}, SecondTileStep::kClick},
      {"lit under the mouse would be the first tile's: the second as captured", [](Scene& s) { s.Lit(kNext.first); },
       SecondTileStep::kClick},
      {"the empty cell: the game made the pair whole without it", [&](Scene& s) { s.Empty(tile); },
       SecondTileStep::kTaken},
      {"a box just come over it", [&](Scene& s) { s.Paint(tile, kPatchColour); }, SecondTileStep::kWait},
      {"the box at rest",
       [&](Scene& s) {
         s.Paint(tile, kPatchColour);
         s.sameSince = {{tile, kNow - kLongestDrawingMs}};
       },
       SecondTileStep::kEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    c.set(scene);
    const std::vector<int32_t> row = {tile.y};
    const ByteSet band = BandsOf(scene.picture.GetData(), row);
    for (const auto& [cell, since] : scene.sameSince) scene.rest.SeeOther(cell, BandCellHash(band, 0, cell), since);
    const ByteSet start = CellSamples(StartPicture().GetData());
    const ByteSet emptyCells = CellSamples(NewWindowImage().GetData());
    const ByteSet emptySample(emptyCells.begin(), emptyCells.begin() + kCellSampleBytes);
    const SecondTileVerdict verdict = JudgeSecondTile(
        {.tile = tile, .band = band, .start = start, .emptySample = emptySample, .rest = scene.rest, .nowMs = kNow});
    EXPECT_EQ(verdict.step, c.step);
    EXPECT_EQ(verdict.seen.cell, tile);
    EXPECT_EQ(verdict.seen.other, c.step == SecondTileStep::kWait || c.step == SecondTileStep::kEnd);
  }
}

}  // namespace
}  // namespace tavi
