// The pace of a clear: full speed (every pair of a timer tick at once), or a
// few pairs a second with every click after a random gap, for games that
// drop clicks that come too fast. The app's clear timer asks when the next
// click is due; this decides, with a random source a test may seed.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <utility>

#include "board/board_geometry.h"

namespace tavi {

enum class ClearPace { kFullSpeed, kFivePairs, kTwoPairs, kOnePair };

// The timers behind the clear timer (forms/forms_win32.h): intervals from
// kFineTickBelowMs up tick from the window timer, which the system fires up
// to one tick of its clock late (15.6 ms by default).
inline constexpr int32_t kFineTickBelowMs = 10;
inline constexpr int32_t kWindowTimerSlackMs = 16;

// The mean time between two clicks in milliseconds, half a pair's time;
// 0 at full speed.
double MeanClickGapMs(ClearPace pace);

// The clicks of one paced clear, one at a time: each after a gap drawn
// uniformly from [0.5, 1.5] times the pace's mean gap, measured from the
// click before, so no two come closer than half the mean gap however late a
// tick of the timer arrives. A pair's second tile waits here for its turn.
//
//   pace.Choose(ClearPace::kFivePairs);    // the menu
//   pace.Start(now);                       // a clear starts: the first click is due at once
//   each tick at `now`: if pace.Due(now): click pace.TakeHeld() when there is
//   one, else take a pair, click its first tile and pace.Hold(second); after
//   each click pace.Clicked(now); then wait pace.WaitMs(now).
class PacedClicks {
 public:
  explicit PacedClicks(uint64_t seed) : random_(seed) {}

  // The pace the next clear runs at; a running clear keeps its own.
  void Choose(ClearPace pace) { chosen_ = pace; }
  ClearPace Chosen() const { return chosen_; }
  // A clear starts at `nowMs` at the chosen pace, its first click due now.
  void Start(double nowMs);
  // The clear ends: a held tile is dropped.
  void Stop() {
    held_.reset();
    finishing_ = false;
  }
  // The clear is to end once the pair under way is whole, so that the game
  // is not left with a tile selected: its held tile still waits its gap.
  void FinishPair() { finishing_ = true; }
  // Whether the clear is to end now: asked to, and no tile held.
  bool Finished() const { return finishing_ && !held_; }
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

  void Hold(const BoardPoint& second) { held_ = second; }
  std::optional<BoardPoint> TakeHeld() { return std::exchange(held_, std::nullopt); }

  // A gap for the running pace, uniform in [0.5, 1.5] x its mean.
  double DrawGapMs();

 private:
  std::mt19937_64 random_;  // specified bit for bit by the standard: a seed repeats its gaps everywhere
  ClearPace chosen_ = ClearPace::kFullSpeed;
  ClearPace running_ = ClearPace::kFullSpeed;
  double dueMs_ = 0;
  double gapMs_ = 0;
  std::optional<BoardPoint> held_;
  bool finishing_ = false;
};

}  // namespace tavi
