// The pace of a clear: full speed (every pair of a timer tick at once), or a
// few pairs a second with every click after a random gap, for games that
// drop clicks that come too fast. The app's clear timer asks when the next
// click is due; this decides, with a random source a test may seed.
#pragma once

#include <cstdint>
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

  // A gap for the running pace, uniform in [0.5, 1.5] x its mean.
  double DrawGapMs();
  // The mean gap of the running clear: its pace's, unless lengthened.
  double MeanGapMs() const;
  // The game drops clicks at this pace: the mean gap of the rest of the clear
  // doubles, up to the slowest pace's. False when it was that already.
  bool Lengthen();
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
  double meanScale_ = 1;         // 2^n once lengthened n times
};

}  // namespace tavi
