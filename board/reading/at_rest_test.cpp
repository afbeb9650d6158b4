#include "board/reading/at_rest.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavi {
namespace {

// The rule for a cell that shows something else than it should: over a cell
// that should be empty, a drawing after a pair (a line, lit tiles, tiles
// that linger) for up to half a second unchanged; over any other, a deal's
// stroke; and nothing at all once it has shown something else a second.
TEST(AtRest, WhatACellShowsIsJudgedOnceItCanBeNoDrawing) {
  struct Case {
    const char* what;
    bool shouldBeEmpty;
    double otherSinceMs;
    double sinceMs;
    double nowMs;
    bool mayBeDrawing;
  };
  const Case cases[] = {
      {"a line just drawn over an emptied cell", true, 1000, 1000, 1010, true},
      {"lit tiles 250 ms on", true, 1000, 1000, 1250, true},
      {"still there at 499 ms", true, 1000, 1000, 1499, true},
      {"unchanged for half a second: the board's", true, 1000, 1000, 1500, false},
      {"changed again 300 ms in, then unchanged 400 ms", true, 1000, 1300, 1700, true},
      {"changing for a whole second: judged as it stands", true, 1000, 1950, 2000, false},
      {"a tile covered a moment ago", false, 1000, 1000, 1050, true},
      {"a tile covered and at rest", false, 1000, 1000, 1000 + kSettleMs, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MayBeDrawing(c.shouldBeEmpty, c.otherSinceMs, c.sinceMs, c.nowMs), c.mayBeDrawing) << c.what;
  }
  EXPECT_EQ(RestNeededMs(true), kPairDrawingMs);
  EXPECT_EQ(RestNeededMs(false), kSettleMs);
}

// A cell's times: since it first showed something else, and since it last
// changed; showing what it should starts it afresh; a clear forgets all.
TEST(AtRest, CellRestKeepsWhenACellBeganToShowWhatItShows) {
  CellRest rest;
  const BoardPoint cell{4, 7};
  rest.SeeOther(cell, 11, 1000);
  rest.SeeOther(cell, 11, 1400);
  EXPECT_TRUE(rest.MayBeDrawing(cell, true, 1499));
  EXPECT_FALSE(rest.MayBeDrawing(cell, true, 1500)) << "unchanged since 1000";
  rest.SeeOther(cell, 12, 1600);
  EXPECT_TRUE(rest.MayBeDrawing(cell, true, 1700)) << "changed at 1600";
  EXPECT_FALSE(rest.MayBeDrawing(cell, true, 2000)) << "something else since 1000, a second";
  rest.SeeFine(cell);
  rest.SeeOther(cell, 12, 3000);
  EXPECT_TRUE(rest.MayBeDrawing(cell, true, 3100)) << "afresh after showing what it should";
  EXPECT_FALSE(rest.MayBeDrawing({5, 7}, true, 3100)) << "a cell never seen otherwise is no drawing";
  rest.Clear();
  EXPECT_FALSE(rest.MayBeDrawing(cell, true, 3100));
}

// A read is judged before its news is told: what a cell's rest would say of
// the pixels it shows now is what it says once they are told.
TEST(AtRest, ACellJudgedBeforeItsNewsIsTold) {
  struct Case {
    const char* what;
    std::function<void(CellRest&)> before;
    uint64_t hash;
    bool mayBeDrawing;
  };
  const BoardPoint cell{4, 7};
  const double now = 2000;
  const Case cases[] = {
      {"never seen otherwise: just begun", [](CellRest&) {}, 11, true},
      {"the same pixels for half a second", [&](CellRest& r) { r.SeeOther(cell, 11, now - kPairDrawingMs); }, 11,
       false},
      {"other pixels than the last read's", [&](CellRest& r) { r.SeeOther(cell, 12, now - kPairDrawingMs); }, 11, true},
      {"changing for a second", [&](CellRest& r) { r.SeeOther(cell, 12, now - kLongestDrawingMs); }, 11, false},
      {"as it should in between",
       [&](CellRest& r) {
         r.SeeOther(cell, 11, now - kLongestDrawingMs);
         r.SeeFine(cell);
       },
       11, true},
  };
  for (const Case& c : cases) {
    CellRest rest;
    c.before(rest);
    const bool predicted = rest.MayBeDrawingIfSeen(cell, c.hash, true, now);
    EXPECT_EQ(predicted, c.mayBeDrawing) << c.what;
    rest.SeeOther(cell, c.hash, now);
    EXPECT_EQ(rest.MayBeDrawing(cell, true, now), predicted) << c.what;
  }
}

}  // namespace
}  // namespace tavi
