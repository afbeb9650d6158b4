// The simulator's timed changes and what a press meets.
#include "tools/boardsim/game_clock.h"

namespace tavi::boardgen {

namespace {

// Keeps at most one due time for each kind of event in due_ and turns them into state as they are
// taken. Dealt fills the schedule, and TakeDue hands out the earliest entry and updates roundOver_
// and dialogShown_ as it does so. Judge reads those flags, not the due times, so its answer is
// only as fresh as the last TakeDue.
constexpr int64_t kUsPerMs = 1000;

}  // namespace

GameClock::GameClock(const BoardSimOptions& options)
    : roundMs_(options.roundMs),
      dialog_(options.dialog),
      hang_(options.hang),
      closeMs_(options.closeMs),
      deafMs_(options.deafMs),
      dealStepsMs_(options.dealStepsMs) {}

bool GameClock::Dealt(int64_t nowUs) {
  const bool dialogWent = dialogShown_;
  // dealtUs_ is empty only before the first deal, so this test has to come before the assignment
  // below.
  if (!dealtUs_) {
    if (hang_) Due(ClockEvent::kHang) = nowUs + hang_->atMs * kUsPerMs;
    if (closeMs_) Due(ClockEvent::kClose) = nowUs + *closeMs_ * kUsPerMs;
  }
  dealtUs_ = nowUs;
  roundOver_ = false;
  dialogShown_ = false;
  Due(ClockEvent::kRoundEnd).reset();
  Due(ClockEvent::kDialogUp).reset();
  Due(ClockEvent::kDialogDown).reset();
  if (roundMs_) Due(ClockEvent::kRoundEnd) = nowUs + *roundMs_ * kUsPerMs;
  dealStepsLeft_ = dealStepsMs_ ? 2 : 0;
  Due(ClockEvent::kDealStep).reset();
  if (dealStepsMs_) Due(ClockEvent::kDealStep) = nowUs + *dealStepsMs_ * kUsPerMs;
  if (dialog_) {
    Due(ClockEvent::kDialogUp) = nowUs + dialog_->atMs * kUsPerMs;
    Due(ClockEvent::kDialogDown) = nowUs + (int64_t{dialog_->atMs} + dialog_->forMs) * kUsPerMs;
  }
  return dialogWent;
}

// Only the round's end is dropped: a dialog that is up or still to come stays.
void GameClock::Emptied() { Due(ClockEvent::kRoundEnd).reset(); }

std::optional<ClockEvent> GameClock::TakeDue(int64_t nowUs, bool boardOnly) {
  std::optional<ClockEvent> next;
  for (size_t i = 0; i < kClockEvents; ++i) {
    const auto event = static_cast<ClockEvent>(i);
    if (boardOnly && (event == ClockEvent::kHang || event == ClockEvent::kClose)) continue;
    const std::optional<int64_t>& due = due_[i];
    // The strict comparison keeps the earlier enumerator on a tie: a stroke and a round's end both
    // due at 160 ms come out in that order.
    if (due && *due <= nowUs && (!next || *due < *Due(*next))) next = event;
  }
  if (!next) return std::nullopt;
  switch (*next) {
    case ClockEvent::kRoundEnd:
      // The round's end stays scheduled here, so the next call returns it. With a dialog up until
      // 90 ms and a round ending at 60, a late caller gets kDialogDown, then kRoundEnd.
      if (dialogShown_) {  // the result screen replaces the dialog with the board
        dialogShown_ = false;
        Due(ClockEvent::kDialogDown).reset();
        return ClockEvent::kDialogDown;
      }
      roundOver_ = true;
      Due(ClockEvent::kDialogUp).reset();
      Due(ClockEvent::kDialogDown).reset();
      break;
    case ClockEvent::kDealStep:
      // The strokes keep their pace from the deal, however late one was taken.
      if (--dealStepsLeft_ > 0) {
        Due(*next) = *Due(*next) + *dealStepsMs_ * kUsPerMs;
        return next;
      }
      break;
    case ClockEvent::kDialogUp: dialogShown_ = true; break;
    case ClockEvent::kDialogDown: dialogShown_ = false; break;
    case ClockEvent::kHang:
    case ClockEvent::kClose: break;
  }
  Due(*next).reset();
  return next;
}

std::optional<int64_t> GameClock::NextDueUs() const {
  std::optional<int64_t> next;
  for (const std::optional<int64_t>& due : due_)
    if (due && (!next || *due < *next)) next = due;
  return next;
}

PressFate GameClock::Judge(int32_t x, int32_t y, int64_t nowUs) const {
  if (roundOver_) return PressFate::kLate;
  if (dialogShown_) {
    const PixelRect& r = dialog_->rect;
    // The right and bottom edges are exclusive: left 100 and width 200 cover x from 100 to 299.
    if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height) return PressFate::kSwallowed;
  }
  if (dealtUs_ && nowUs < *dealtUs_ + deafMs_ * kUsPerMs) return PressFate::kIgnored;
  return PressFate::kPlay;
}

}  // namespace tavi::boardgen
