// Ticks finer than the window timer: a multimedia timer posts them to the
// Timer's window, so that whichever loop runs on the user-interface thread
// (the program's, a message box's) dispatches them.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tavi::forms {

// Posted to the Timer's window for each fine tick; wParam is the serial of
// the FineTicker that posted it.
inline constexpr UINT kFineTickMessage = 0x8076;

// Whether an interval is below what the window timer honours: SetTimer
// never fires more often than every 10 ms (15.6 ms on a default Windows).
bool NeedsFineTicks(int32_t interval);

// A periodic multimedia timer whose callback, on the system's timer thread,
// posts kFineTickMessage to one window. At most one such message waits in the
// queue at a time: nothing is posted again until the tick of the last one
// has ended (TickEnded), so a busy thread never finds a pile of ticks.
// Destroying the ticker kills the timer and waits for a running callback to
// end, so none runs afterwards; a message it posted before is left in the
// queue, and Posted tells it apart from a later
// ticker's.
class FineTicker {
 public:
  FineTicker(const FineTicker&) = delete;
  FineTicker& operator=(const FineTicker&) = delete;
  ~FineTicker();

  // A ticker for `window` every `interval` ms; null when no timer could be
  // had, and the caller falls back on the window timer.
  static std::unique_ptr<FineTicker> Start(HWND window, int32_t interval);

  // Whether a kFineTickMessage's wParam comes from this ticker.
  bool Posted(WPARAM serial) const { return serial == serial_; }
  // The tick of the message taken from the queue has ended, or was
  // skipped: the next one may be posted. On the window's thread.
  void TickEnded();

 private:
  explicit FineTicker(HWND window);
  static void CALLBACK OnPeriod(UINT, UINT, DWORD_PTR ticker, DWORD_PTR, DWORD_PTR) noexcept;

  HWND window_;
  WPARAM serial_;
  UINT timer_ = 0;
  std::atomic<bool> posted_{false};  // a message waits, or its tick runs
  std::atomic<bool> owed_{false};    // a period ended meanwhile
};

}  // namespace tavi::forms
