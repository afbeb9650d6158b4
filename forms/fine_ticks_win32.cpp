// The fine ticker's timer and thread. Posting from a thread of its own, and
// not waiting on the timer in the program's message loop, keeps the pace
// inside modal loops too: the opening notice stays open while the board is
// cleared, and its loop only dispatches what is in the queue.
#include "forms/fine_ticks_win32.h"

#include <mmsystem.h>

#include <system_error>

namespace tavi::forms {
namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803 and later), newer
// than the MinGW headers: 1 ms periods without raising the system's timer
// resolution. Older systems refuse the flag.
constexpr DWORD kHighResolutionTimer = 0x00000002;

UniqueHandle CreateFineTimer(bool& highResolution) {
  UniqueHandle timer(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
  highResolution = static_cast<bool>(timer);
  if (!timer) timer.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
  return timer;
}

// Every ticker gets its own serial, so that a message of a stopped ticker is
// never taken for one of its successor's on the same window.
WPARAM NextSerial() {
  static std::atomic<WPARAM> last{0};
  return ++last;
}

}  // namespace

bool NeedsFineTicks(int32_t interval) { return interval > 0 && interval < static_cast<int32_t>(USER_TIMER_MINIMUM); }

FineTicker::FineTicker(HWND window, UniqueHandle timer, UniqueHandle stop, bool resolutionRaised)
    : window_(window),
      serial_(NextSerial()),
      timer_(std::move(timer)),
      stop_(std::move(stop)),
      resolutionRaised_(resolutionRaised) {}

std::unique_ptr<FineTicker> FineTicker::Start(HWND window, int32_t interval) {
  bool highResolution = false;
  UniqueHandle timer = CreateFineTimer(highResolution);
  UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  LARGE_INTEGER due{};
  due.QuadPart = -10000LL * interval;  // relative, in 100 ns units
  if (!timer || !stop || !SetWaitableTimer(timer.get(), &due, interval, nullptr, nullptr, FALSE)) return nullptr;
  // A plain waitable timer keeps to the system's timer resolution: ask for
  // 1 ms while the ticks run.
  const bool raised = !highResolution && timeBeginPeriod(1) == TIMERR_NOERROR;
  std::unique_ptr<FineTicker> ticker(new FineTicker(window, std::move(timer), std::move(stop), raised));
  try {
    ticker->thread_ = std::thread(&FineTicker::Run, ticker.get());
  } catch (const std::system_error&) {
    return nullptr;
  }
  return ticker;
}

FineTicker::~FineTicker() {
  SetEvent(stop_.get());
  if (thread_.joinable()) thread_.join();
  CancelWaitableTimer(timer_.get());
  if (resolutionRaised_) timeEndPeriod(1);
}

void FineTicker::Run() noexcept {
  // The thread only wakes and posts; woken late, every tick of the clear
  // is late, so it goes before the program's other threads.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  const HANDLE handles[] = {stop_.get(), timer_.get()};
  // The stop event comes first: of two signalled handles the wait names the
  // lower, so a stopping ticker posts nothing more even with a tick due.
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    if (posted_.exchange(true)) {
      owed_ = true;
    } else if (!PostMessageW(window_, kFineTickMessage, serial_, 0)) {
      posted_ = false;
    }
  }
}

// A tick that outlasted a period owes the next one at once. Posted from
// here it comes without waiting for the thread's next period and its wake-up,
// which on a busy machine can be late by a whole time slice. Input and
// painting come after posted messages, though: while they wait, the thread
// posts at its next period and they take their turn in between.
void FineTicker::TickEnded() {
  if (owed_.exchange(false) && HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) == 0 &&
      PostMessageW(window_, kFineTickMessage, serial_, 0)) {
    return;
  }
  posted_ = false;
}

}  // namespace tavi::forms
