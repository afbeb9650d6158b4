// The fine ticker's multimedia timer. Posting from the system's timer
// thread, and not waiting on a timer in the program's message loop, keeps
// the pace inside modal loops too: the opening notice stays open while the
// board is cleared, and its loop only dispatches what is in the queue. The
// timer thread is the system's, one for the process, so starting and
// stopping the clear creates and ends no thread.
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

}  // namespace

bool NeedsFineTicks(int32_t interval) { return interval > 0 && interval < static_cast<int32_t>(USER_TIMER_MINIMUM); }

FineTicker::FineTicker(HWND window) : window_(window), serial_(NextSerial()) {}

std::unique_ptr<FineTicker> FineTicker::Start(HWND window, int32_t interval) {
  std::unique_ptr<FineTicker> ticker(new FineTicker(window));
  // TIME_KILL_SYNCHRONOUS: once timeKillEvent returns, no callback runs or
  // will run, so the ticker can go.
  ticker->timer_ =
      timeSetEvent(static_cast<UINT>(interval), 1, &FineTicker::OnPeriod, reinterpret_cast<DWORD_PTR>(ticker.get()),
                   TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
  if (ticker->timer_ == 0) return nullptr;
  return ticker;
}

FineTicker::~FineTicker() {
  if (timer_ != 0) timeKillEvent(timer_);
}

void CALLBACK FineTicker::OnPeriod(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) noexcept {
  auto& ticker = *reinterpret_cast<FineTicker*>(user);
  if (ticker.posted_.exchange(true)) {
    ticker.owed_ = true;
  } else if (!PostMessageW(ticker.window_, kFineTickMessage, ticker.serial_, 0)) {
    ticker.posted_ = false;
  }
}

// A tick that outlasted a period owes the next one at once. Posted from
// here it comes without waiting for the timer's next period and its
// thread's wake-up, which on a busy machine can be late by a whole time
// slice. Input and painting come after posted messages, though: while they
// wait, the timer posts at its next period and they take their turn between.
void FineTicker::TickEnded() {
  if (owed_.exchange(false) && HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) == 0 &&
      PostMessageW(window_, kFineTickMessage, serial_, 0)) {
    return;
  }
  posted_ = false;
}

}  // namespace tavi::forms
