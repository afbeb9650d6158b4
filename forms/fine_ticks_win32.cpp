// The fine ticker's timer. Posting from the system's timer thread, and not
// waiting on a timer in the program's message loop, keeps the pace inside
// modal loops too: the opening notice stays open while the board is cleared,
// and its loop only dispatches what is in the queue. The timer thread is the
// default timer queue's, one for the process, so starting and stopping the
// clear creates and ends no thread.
#include "forms/fine_ticks_win32.h"

#include <mmsystem.h>

namespace tavi::forms {
namespace {

// Every ticker gets its own serial, so that a message of a stopped ticker is
// never taken for one of its successor's on the same window.
WPARAM NextSerial() {
  static std::atomic<WPARAM> last{0};
  return ++last;
}

// The phases of FineTicker::state_.
constexpr uint32_t kNoneWaiting = 0, kWaiting = 1, kRunning = 2;
constexpr uint32_t PhaseOf(uint32_t state) { return state & 3; }
constexpr uint32_t NumberOf(uint32_t state) { return state >> 2; }
constexpr uint32_t State(uint32_t number, uint32_t phase) { return number << 2 | phase; }

}  // namespace

bool NeedsFineTicks(int32_t interval) { return interval > 0 && interval < static_cast<int32_t>(USER_TIMER_MINIMUM); }

std::unique_ptr<PeriodicTimer> PeriodicTimer::Start(int32_t interval, Callback callback, void* context) {
  std::unique_ptr<PeriodicTimer> timer(new PeriodicTimer(callback, context));
  const DWORD period = static_cast<DWORD>(interval);
  // The timer queue wakes at the system clock's resolution, 15.6 ms on a
  // default Windows, unless the process asks for 1 ms, as a multimedia timer
  // of 1 ms resolution does for itself.
  timeBeginPeriod(1);
  // In the timer thread itself: the calls are short (a post) and never
  // overlap, as each waits for the one before on that thread.
  if (!CreateTimerQueueTimer(&timer->timer_, nullptr, &PeriodicTimer::OnTimer, timer.get(), period, period,
                             WT_EXECUTEINTIMERTHREAD)) {
    timer->timer_ = nullptr;
    return nullptr;  // the destructor ends the period
  }
  return timer;
}

PeriodicTimer::~PeriodicTimer() {
  // INVALID_HANDLE_VALUE: DeleteTimerQueueTimer waits for a call that is
  // running to complete before it returns (its documented promise), and the
  // deleted timer starts none after; the callbacks never wait for this
  // thread, so the wait ends.
  if (timer_ != nullptr) DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE);
  timeEndPeriod(1);
}

void CALLBACK PeriodicTimer::OnTimer(void* self, BOOLEAN) noexcept {
  auto& timer = *static_cast<PeriodicTimer*>(self);
  timer.callback_(timer.context_);
}

FineTicker::FineTicker(HWND window) : window_(window), serial_(NextSerial()) {}

FineTicker::~FineTicker() { timer_.reset(); }

std::unique_ptr<FineTicker> FineTicker::Start(HWND window, int32_t interval) {
  std::unique_ptr<FineTicker> ticker(new FineTicker(window));
  ticker->timer_ = PeriodicTimer::Start(interval, &FineTicker::OnPeriod, ticker.get());
  if (!ticker->timer_) return nullptr;
  return ticker;
}

void FineTicker::PostNext(uint32_t from) {
  const uint32_t next = State(NumberOf(from) + 1, kWaiting);
  if (!state_.compare_exchange_strong(from, next)) return;
  quietPeriods_ = 0;
  if (!PostMessageW(window_, kFineTickMessage, serial_, static_cast<LPARAM>(NumberOf(next)))) {
    uint32_t posted = next;
    state_.compare_exchange_strong(posted, State(NumberOf(next), kNoneWaiting));
  }
}

// On the timer thread: posts when nothing waits or runs; otherwise owes the
// tick, and asks the window's thread to look for a message that has waited
// long. The check is sent, not posted: a loop that drops posted messages
// still delivers sent ones. One check at a time, each after a quiet spell.
void FineTicker::OnPeriod(void* context) noexcept {
  auto& ticker = *static_cast<FineTicker*>(context);
  const uint32_t state = ticker.state_.load();
  if (PhaseOf(state) == kNoneWaiting) {
    ticker.PostNext(state);
    return;
  }
  ticker.owed_ = true;
  if (PhaseOf(state) != kWaiting || ++ticker.quietPeriods_ < kLostTickPeriods || ticker.checking_.exchange(true)) {
    return;
  }
  if (!SendNotifyMessageW(ticker.window_, kFineTickCheckMessage, ticker.serial_, 0)) ticker.checking_ = false;
}

bool FineTicker::TakeTick(LPARAM number) {
  uint32_t waiting = State(static_cast<uint32_t>(number), kWaiting);
  return state_.compare_exchange_strong(waiting, State(static_cast<uint32_t>(number), kRunning));
}

// A tick that outlasted a period owes the next one at once. Posted from
// here it comes without waiting for the timer's next period and its
// thread's wake-up, which on a busy machine can be late by a whole time
// slice. Input and painting come after posted messages, though: while they
// wait, the timer posts at its next period and they take their turn between.
void FineTicker::TickEnded() {
  uint32_t state = state_.load();
  if (PhaseOf(state) != kRunning) return;
  if (owed_.exchange(false) && HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) == 0) {
    PostNext(state);
    return;
  }
  state_.compare_exchange_strong(state, State(NumberOf(state), kNoneWaiting));
}

void FineTicker::CheckLostTick() {
  quietPeriods_ = 0;
  checking_ = false;
  const uint32_t state = state_.load();
  if (PhaseOf(state) != kWaiting) return;
  // Posted messages only: a look that also delivered sent messages could
  // run this check inside itself.
  MSG message;
  if (PeekMessageW(&message, window_, kFineTickMessage, kFineTickMessage, PM_NOREMOVE | PM_QS_POSTMESSAGE)) return;
  PostNext(state);
}

}  // namespace tavi::forms
