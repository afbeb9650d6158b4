// Ticks finer than the window timer: a timer on the system's timer thread
// posts them to the Timer's window, so that whichever loop runs on the
// user-interface thread (the program's, a message box's) dispatches them.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tavi::forms {

// Posted to the Timer's window for each fine tick; wParam is the serial of
// the FineTicker that posted it, lParam the message's own number.
inline constexpr UINT kFineTickMessage = 0x8076;
// Sent (never posted) to the Timer's window when a fine tick has waited for
// several periods: the window's thread looks whether it is still queued.
// wParam is the ticker's serial.
inline constexpr UINT kFineTickCheckMessage = 0x8077;

// Whether an interval is below what the window timer honours: SetTimer
// never fires more often than every 10 ms (15.6 ms on a default Windows).
bool NeedsFineTicks(int32_t interval);

// A function called on the system's timer thread every `interval` ms. The
// destructor deletes the timer with DeleteTimerQueueTimer and
// INVALID_HANDLE_VALUE as its completion event, which is documented to wait
// for a call already running before it returns; so once it returns, no call
// runs or will run. Never destroy one inside its own call: that wait would
// wait for itself.
class PeriodicTimer {
 public:
  using Callback = void (*)(void* context) noexcept;
  // Null when the system gives no timer.
  static std::unique_ptr<PeriodicTimer> Start(int32_t interval, Callback callback, void* context);
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;
  ~PeriodicTimer();

 private:
  PeriodicTimer(Callback callback, void* context) : callback_(callback), context_(context) {}
  static void CALLBACK OnTimer(void* self, BOOLEAN) noexcept;

  Callback callback_;
  void* context_;
  HANDLE timer_ = nullptr;
};

// A PeriodicTimer that posts kFineTickMessage to one window. At most one
// such message waits in the queue at a time: nothing is posted again until
// the tick of the last one has ended (TickEnded), so a busy thread never
// finds a pile of ticks. A message taken from the queue and never dispatched
// (a loop that drops what it removes) is posted again: once one has waited
// for kLostTickPeriods periods, the window's thread is asked (a sent message,
// which every loop delivers) to look in its queue, and when the message is
// no longer there it posts the next. Each message carries its own number and
// only the last one posted ticks, so one removed late and dispatched after
// its successor ticks nothing. Destroying the ticker stops its timer as
// PeriodicTimer does; a message posted before is left in the queue, and
// Posted tells it apart from a later ticker's.
class FineTicker {
 public:
  static constexpr uint32_t kLostTickPeriods = 20;

  FineTicker(const FineTicker&) = delete;
  FineTicker& operator=(const FineTicker&) = delete;
  ~FineTicker();

  // A ticker for `window` every `interval` ms; null when no timer could be
  // had, and the caller falls back on the window timer.
  static std::unique_ptr<FineTicker> Start(HWND window, int32_t interval);

  // Whether a kFineTickMessage's or kFineTickCheckMessage's wParam comes from
  // this ticker.
  bool Posted(WPARAM serial) const { return serial == serial_; }
  // On the window's thread, for a kFineTickMessage of this ticker: whether
  // its tick is to run (it is the last one posted). If so, TickEnded must
  // follow once the tick has ended or was skipped.
  bool TakeTick(LPARAM number);
  // The tick taken has ended, or was skipped: the next one may be posted.
  void TickEnded();
  // On the window's thread, for a kFineTickCheckMessage of this ticker:
  // posts the waiting tick's message again when it is no longer queued.
  void CheckLostTick();

 private:
  explicit FineTicker(HWND window);
  static void OnPeriod(void* ticker) noexcept;
  // Moves from `from` to a waiting message numbered one more, and posts it.
  void PostNext(uint32_t from);

  HWND window_;
  WPARAM serial_;
  // The number of the last message posted (upper bits) and its phase (two
  // low bits: none waiting, waiting in the queue, its tick running).
  std::atomic<uint32_t> state_{0};
  std::atomic<bool> owed_{false};          // a period ended meanwhile
  std::atomic<uint32_t> quietPeriods_{0};  // periods the message has waited since it was posted or checked
  std::atomic<bool> checking_{false};      // a check was sent and not yet handled
  std::unique_ptr<PeriodicTimer> timer_;   // last: stopped before the rest goes
};

}  // namespace tavi::forms
