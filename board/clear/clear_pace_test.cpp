#include "board/clear/clear_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "board/clear/board_test_support.h"

namespace tavi {
namespace {

TEST(ClearPace, MeanGapsAreHalfAPairsTime) {
  EXPECT_EQ(MeanClickGapMs(ClearPace::kFullSpeed), 0);
  EXPECT_EQ(MeanClickGapMs(ClearPace::kFivePairs), 100);
  EXPECT_EQ(MeanClickGapMs(ClearPace::kTwoPairs), 250);
  EXPECT_EQ(MeanClickGapMs(ClearPace::kOnePair), 500);
}

TEST(ClearPace, GapsAreUniformWithinHalfAndOneAndAHalfMeansAndASeedRepeatsThem) {
  for (const ClearPace pace : {ClearPace::kFivePairs, ClearPace::kTwoPairs, ClearPace::kOnePair}) {
    const double mean = MeanClickGapMs(pace);
    PacedClicks a(7), b(7), c(8);
    for (PacedClicks* p : {&a, &b, &c}) {
      p->Choose(pace, false);
      p->Start(0);
    }
    constexpr int kDraws = 20000;
    int buckets[10] = {};
    double sum = 0;
    bool differs = false;
    for (int i = 0; i < kDraws; ++i) {
      const double gap = a.DrawGapMs();
      ASSERT_GE(gap, 0.5 * mean);
      ASSERT_LT(gap, 1.5 * mean);
      // Equal to the last bit but for the x87's wider registers in the 32-bit
      // build, which may hold one of the two unrounded.
      ASSERT_DOUBLE_EQ(gap, b.DrawGapMs()) << "the same seed, the same gaps";
      differs = differs || gap != c.DrawGapMs();
      sum += gap;
      ++buckets[static_cast<int>((gap / mean - 0.5) * 10)];
    }
    EXPECT_TRUE(differs);
    EXPECT_NEAR(sum / kDraws, mean, 0.01 * mean);
    // Each tenth of the range holds a tenth of the gaps (about 2,000 +- 45).
    for (int bucket : buckets) EXPECT_NEAR(bucket, kDraws / 10, 250);
  }
}

// A paced clear played against the timers behind the clear timer: the
// window timer late by up to 16 ms, the 1 ms timer by up to 1 ms, either
// now and then a little early. Every click waits its drawn gap and is at
// most 2 ms late, so no two come closer than half the mean; the pairs go
// out whole and in order.
TEST(ClearPace, ClicksKeepTheirGapsToAMillisecondHoweverTheTimersFallAndPairsGoOutWhole) {
  PacedClicks pace(42);
  pace.Choose(ClearPace::kFivePairs, false);
  EXPECT_FALSE(pace.Paced()) << "full speed until a clear starts at a pace";
  double now = 1000;
  pace.Start(now);
  EXPECT_TRUE(pace.Paced());
  EXPECT_TRUE(pace.Due(now)) << "the first click goes at once";

  testing::TestRandom random(3);
  const std::vector<TilePair> pairs = {{{1, 1}, {2, 1}}, {{5, 5}, {5, 6}}, {{19, 11}, {18, 11}}};
  size_t nextPair = 0;
  std::optional<BoardPoint> held;  // as the clear session holds a pair's second tile
  std::vector<BoardPoint> clicked;
  std::vector<double> times;
  std::vector<double> drawn;  // the gap each click was due after
  int ticks = 0;
  while (clicked.size() < 2 * pairs.size()) {
    if (pace.Due(now)) {
      if (held) {
        clicked.push_back(*std::exchange(held, std::nullopt));
      } else {
        clicked.push_back(pairs[nextPair].first);
        held = pairs[nextPair++].second;
      }
      drawn.push_back(pace.NextGapMs());
      times.push_back(now);
      pace.Clicked(now);
    }
    const int32_t wait = pace.WaitMs(now);
    ASSERT_GE(wait, 1);
    ASSERT_LE(wait, 150);
    const int32_t slack = wait >= kFineTickBelowMs ? kWindowTimerSlackMs : 1;
    now += wait + (random.Below(5) == 0 ? -std::min(random.Below(4), wait - 1) : random.Below(slack + 1));
    ++ticks;
  }
  EXPECT_LT(ticks, 6 * 6) << "a few ticks a click";
  const std::vector<BoardPoint> expected = {{1, 1}, {2, 1}, {5, 5}, {5, 6}, {19, 11}, {18, 11}};
  EXPECT_EQ(clicked, expected);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], drawn[i - 1]);
    EXPECT_GE(times[i] - times[i - 1], 50);
    EXPECT_LE(times[i] - times[i - 1], drawn[i - 1] + 2);
  }

  // A pace chosen between clears is the next clear's.
  pace.Choose(ClearPace::kOnePair, false);
  pace.Start(now);
  EXPECT_GE(pace.NextGapMs(), 250);
  EXPECT_LT(pace.NextGapMs(), 750);
}

// What the game did with clicks sets a floor under every later gap: a drop
// after a shorter gap than any the game took raises it (to the gap and a
// margin, no higher than a gap taken, nor than the mean unless the game
// drops at the mean); a drop after a longer gap than one taken teaches
// nothing. The gaps keep the pace's mean while the floor is within it, and
// the floor lasts into the next clear.
TEST(ClearPace, AGapTheGameDroppedRaisesEveryLaterGapAndKeepsTheMean) {
  struct Case {
    const char* what;
    std::vector<double> taken;    // gaps the game took, in order
    std::vector<double> dropped;  // then gaps it dropped
    double floor;
    double mean;
  };
  const Case cases[] = {
      {"nothing dropped", {60, 120}, {}, 0, 100},
      {"a drop at 62 ms, nothing taken yet", {}, {62}, 72, 100},
      {"drops at 62 then 75, 95 ms taken", {95}, {62, 75}, 85, 100},
      {"the floor no higher than a gap taken", {78}, {75}, 78, 100},
      {"a drop after a longer gap than one taken", {60}, {90}, 0, 100},
      {"a drop above the mean: the floor stops at the mean", {}, {140}, 100, 100},
      {"and another at the mean: the game needs more", {}, {140, 100}, 110, 1.125 * 110},
      {"never above a second", {}, {140, 2000}, kLongestFloorMs, 1.125 * kLongestFloorMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PacedClicks pace(3);
    pace.Choose(ClearPace::kFivePairs, false);
    pace.Start(0);
    for (const double gap : c.taken) pace.Took(gap);
    for (const double gap : c.dropped) pace.LearnDropped(gap);
    EXPECT_DOUBLE_EQ(pace.FloorMs(), c.floor);
    EXPECT_DOUBLE_EQ(pace.MeanGapMs(), c.mean);
    // The next clear starts with what was learned.
    pace.Start(10000);
    EXPECT_DOUBLE_EQ(pace.FloorMs(), c.floor);
    double sum = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
      const double gap = pace.DrawGapMs();
      EXPECT_GE(gap, std::max(c.floor, 50.0));
      sum += gap;
    }
    EXPECT_NEAR(sum / kDraws, c.mean, 0.03 * c.mean);
  }
}

// The gap already drawn for the next click keeps a floor learned after it.
TEST(ClearPace, AFloorLearnedBeforeTheNextClickHoldsForIt) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    PacedClicks pace(seed);
    pace.Choose(ClearPace::kFivePairs, false);
    pace.Start(0);
    pace.Clicked(0);
    pace.LearnDropped(80);
    EXPECT_FALSE(pace.Due(89.9)) << seed;
    pace.Clicked(200);
    EXPECT_FALSE(pace.Due(289.9)) << seed;
  }
}

}  // namespace
}  // namespace tavi
