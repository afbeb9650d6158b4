// Timer intervals finer than the window timer can honour: SetTimer never
// fires more often than every 10 ms (15.6 ms on a default Windows), so a
// Timer asking for less also gets a periodic waitable timer that the
// program's message loop waits on together with its queue. Its ticks still
// arrive on the user-interface thread, through the Timer's window procedure,
// one at a time between other messages.
#include <windows.h>
#include <mmsystem.h>

#include <vector>

#include "forms/loaded_window_win32.h"

namespace tavi::forms {
namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803 and later), newer
// than the MinGW headers: 1 ms periods without raising the system's timer
// resolution. Older systems refuse the flag.
constexpr DWORD kHighResolutionTimer = 0x00000002;

// The Timers whose fine ticks run, in the order they were started.
std::vector<LoadedControl*>& FineTimers() {
  static std::vector<LoadedControl*> timers;
  return timers;
}

UniqueHandle CreateFineTimer(bool& highResolution) {
  UniqueHandle timer(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
  highResolution = static_cast<bool>(timer);
  if (!timer) timer.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
  return timer;
}

}  // namespace

bool NeedsFineTicks(int32_t interval) { return interval > 0 && interval < static_cast<int32_t>(USER_TIMER_MINIMUM); }

void StartFineTicks(LoadedControl& timer) {
  StopFineTicks(timer);
  bool highResolution = false;
  UniqueHandle fine = CreateFineTimer(highResolution);
  LARGE_INTEGER due{};
  due.QuadPart = -10000LL * timer.interval;  // relative, in 100 ns units
  if (!fine || !SetWaitableTimer(fine.get(), &due, timer.interval, nullptr, nullptr, FALSE)) return;
  // A plain waitable timer keeps to the system's timer resolution: ask for
  // 1 ms while the ticks run (the window timer alone still ticks without it).
  timer.fineResolutionRaised = !highResolution && timeBeginPeriod(1) == TIMERR_NOERROR;
  timer.fineTimer = std::move(fine);
  FineTimers().push_back(&timer);
}

void StopFineTicks(LoadedControl& timer) {
  std::erase(FineTimers(), &timer);
  if (!timer.fineTimer) return;
  CancelWaitableTimer(timer.fineTimer.get());
  timer.fineTimer.reset();
  if (timer.fineResolutionRaised) timeEndPeriod(1);
  timer.fineResolutionRaised = false;
}

void WaitForMessageOrFineTick(DWORD milliseconds) {
  std::vector<HANDLE> handles;
  std::vector<HWND> windows;
  for (LoadedControl* timer : FineTimers()) {
    if (handles.size() == MAXIMUM_WAIT_OBJECTS - 1) break;
    handles.push_back(timer->fineTimer.get());
    windows.push_back(timer->hwnd);
  }
  if (handles.empty() && milliseconds == 0) return;
  const auto count = static_cast<DWORD>(handles.size());
  // Waiting takes the signal of the auto-reset timer: the tick is owed now.
  const DWORD woke = MsgWaitForMultipleObjectsEx(count, handles.data(), milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woke < WAIT_OBJECT_0 + count) SendMessageW(windows[woke - WAIT_OBJECT_0], WM_TIMER, kTimerId, 0);
}

}  // namespace tavi::forms
