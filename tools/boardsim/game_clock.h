// The simulator's timed changes to the game (a round's end, a dialog, a hang,
// the close) and what a button press meets at a given time, apart from the
// window so that every build tests them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tools/boardsim/boardsim_options.h"

namespace tavi::boardgen {

// What comes due. The board's own changes come first at equal times (the
// next stroke of a deal in steps first of all), and a round's end before a
// dialog due at the same moment, which then never shows.
enum class ClockEvent { kDealStep, kRoundEnd, kDialogUp, kDialogDown, kHang, kClose };
inline constexpr size_t kClockEvents = 6;

// What the game does with a button press, before its rules for tiles.
enum class PressFate {
  kPlay,       // by the rules (and --min-click-gap)
  kLate,       // the round has ended: nothing changes until the next deal
  kSwallowed,  // on the dialog while it is up
  kIgnored,    // within --deaf-ms of the deal
};

// Times are microseconds of one monotonic clock, as the window reads it.
// The window tells the clock of each deal and emptied board, takes the
// events as they come due and acts on them, and asks it what a press meets
// once every board event due by then has been taken, so that what a press
// meets always agrees with what the window has shown and logged.
class GameClock {
 public:
  explicit GameClock(const BoardSimOptions& options);

  // A board was dealt: its round, dialog and deaf time start, and, at the
  // first deal, the hang and the close are set. A dialog still up goes with
  // the board it was over: returns whether one did.
  bool Dealt(int64_t nowUs);
  // The board was emptied: its round has no end to come.
  void Emptied();

  // The earliest event due by `nowUs`, taken off the schedule, or nothing.
  // With `boardOnly`, the hang and the close are left for later: they are
  // for the message loop, never for a handler in the middle of a message.
  // A round that ends while its dialog is up takes the dialog down first.
  std::optional<ClockEvent> TakeDue(int64_t nowUs, bool boardOnly = false);
  // When the next event is due, or nothing when none is set.
  std::optional<int64_t> NextDueUs() const;

  // What a press at the client point (x, y) at `nowUs` meets.
  PressFate Judge(int32_t x, int32_t y, int64_t nowUs) const;

  // The strokes of the last deal still to come: 2 from its deal to its
  // second stroke with --deal-steps, 0 without.
  int32_t DealStepsLeft() const { return dealStepsLeft_; }
  bool RoundOver() const { return roundOver_; }
  bool DialogShown() const { return dialogShown_; }

 private:
  std::optional<int64_t>& Due(ClockEvent event) { return due_[static_cast<size_t>(event)]; }

  std::optional<int32_t> roundMs_;
  std::optional<BoardSimOptions::TimedDialog> dialog_;
  std::optional<BoardSimOptions::Hang> hang_;
  std::optional<int32_t> closeMs_;
  int32_t deafMs_ = 0;
  std::optional<int32_t> dealStepsMs_;
  int32_t dealStepsLeft_ = 0;

  std::array<std::optional<int64_t>, kClockEvents> due_{};
  std::optional<int64_t> dealtUs_;  // the last deal
  bool roundOver_ = false;
  bool dialogShown_ = false;
};

}  // namespace tavi::boardgen
