// The pace of a clear: full speed (every pair of a timer tick at once), or a
// few pairs a second with every click after a random gap, for games that
// drop clicks that come too fast. The app's clear timer asks when the next
// click is due; this decides, with a random source a test may seed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>

namespace tavi {

enum class ClearPace { kFullSpeed, kFivePairs, kTwoPairs, kOnePair };

// How the clear timer ticks: intervals from kFineTickBelowMs up come from the
// window timer, which the system fires up to one tick of its clock late
// (15.6 ms by default); shorter ones from the forms layer's 1 ms timer. The
// threshold is the system's smallest window-timer interval
// (USER_TIMER_MINIMUM), which the core cannot name; the app asserts the two
// equal.
inline constexpr int32_t kFineTickBelowMs = 10;
inline constexpr int32_t kWindowTimerSlackMs = 16;

// A dropped click's gap, and this much more, is the least every later gap
// keeps: a game measures its gap from the last click it took, a few ms off
// ours when its messages queue.
inline constexpr double kDropMarginMs = 10;
// No floor is learned above this: a game that drops clicks a second apart
// drops them for another reason than their pace.
inline constexpr double kLongestFloorMs = 1000;

// The mean time between two clicks in milliseconds, half a pair's time;
// 0 at full speed.
double MeanClickGapMs(ClearPace pace);

// The gaps between the clicks of a paced clear: each click after a gap
// drawn uniformly from [0.5, 1.5] times the pace's mean gap, measured from
// the click before, so no two come closer than half the mean gap however
// late a tick of the timer arrives. Which tile a click goes to is the clear
// session's.
//
//   pace.Choose(ClearPace::kFivePairs, running);  // the menu
//   pace.Start(now);                       // a clear starts: the first click is due at once
//   each tick at `now`: if pace.Due(now): one click, then pace.Clicked(now);
//   then wait pace.WaitMs(now).
class PacedClicks {
 public:
  explicit PacedClicks(uint64_t seed) : random_(seed) {}

  // The pace of the next clear, and, when `clearRunning`, of the running one
  // from its next click: that click is due one gap of the new pace after the
  // last click.
  void Choose(ClearPace pace, bool clearRunning);
  ClearPace Chosen() const { return chosen_; }
  // A clear starts at `nowMs` at the chosen pace. Its first click is due now,
  // but no sooner than half the pace's mean gap after the last click of an
  // earlier clear, so that a clear stopped and started again never sends two
  // clicks closer than any two of one clear.
  void Start(double nowMs);
  // Whether the running (or last) clear goes at a pace rather than at full speed.
  bool Paced() const { return running_ != ClearPace::kFullSpeed; }

  bool Due(double nowMs) const { return nowMs >= dueMs_; }
  // The clear timer's next interval, so that a tick comes when the next
  // click is due: at least 1 ms, never past the due time as the timer is
  // asked. An interval of kFineTickBelowMs or more ticks from the system's
  // window timer, late by up to kWindowTimerSlackMs; a shorter one from a
  // 1 ms timer, on time. So a long wait is cut short by the slack and its
  // rest waited in short intervals, and every gap ends within about a
  // millisecond of its due time.
  int32_t WaitMs(double nowMs) const;
  // A click went out at `nowMs`: the next is due one new gap later.
  void Clicked(double nowMs);
  // The gap the next click waits after the last one.
  double NextGapMs() const { return gapMs_; }
  // When the last click of this or an earlier clear went out.
  double LastClickMs() const { return lastClickMs_; }

  // A gap for the running pace: uniform in [0.5, 1.5] x its mean, but never
  // below the gap the game is known to need (LearnDropped). That floor
  // raises the shortest gaps and lowers the longest alike, so the mean stays
  // the pace's as long as the floor is within it; only a game that needs
  // more than the mean gets a slower one, just above its floor.
  double DrawGapMs();
  // The mean of the gaps drawn now.
  double MeanGapMs() const;
  // What the game did with a click that came `gapMs` after the click
  // before it. A game that drops clicks coming too soon drops every gap
  // below some threshold and takes every gap above it: a click dropped
  // after a shorter gap than one the game took raises the floor of every
  // later gap above it (but no higher than the gap taken, nor than the
  // pace's mean but for a game that drops clicks at the mean), one dropped after
  // a longer gap was dropped for another reason and teaches nothing. What
  // is learned lasts for the run, every later clear included, as the game
  // stays the same. Took is told only of a gap measured from a click the
  // game took too.
  void Took(double gapMs) { takenMinMs_ = std::min(takenMinMs_, gapMs); }
  void LearnDropped(double gapMs);
  // The gap every click keeps after the one before; 0 while nothing was
  // dropped.
  double FloorMs() const { return floorMs_; }
  // The shortest gap the game was seen to take; none before it took one.
  std::optional<double> ShortestTakenGapMs() const {
    return takenMinMs_ < 1e300 ? std::optional<double>(takenMinMs_) : std::nullopt;
  }
  // The next click waits at least until `nowMs` + `ms` (a second look at the
  // game before it).
  void Defer(double nowMs, double ms);

 private:
  std::mt19937_64 random_;  // specified bit for bit by the standard: a seed repeats its gaps everywhere
  ClearPace chosen_ = ClearPace::kFullSpeed;
  ClearPace running_ = ClearPace::kFullSpeed;
  double dueMs_ = 0;
  double gapMs_ = 0;
  double lastClickMs_ = -1e300;  // none yet
  double floorMs_ = 0;
  double takenMinMs_ = 1e300;  // the shortest gap the game was seen to take
};

}  // namespace tavi
