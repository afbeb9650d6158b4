// Ticks finer than the window timer: a thread of the Timer's own posts them
// to the Timer's window, so that whichever loop runs on the user-interface
// thread (the program's, a message box's) dispatches them.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "host/unique_handle_win32.h"

namespace tavi::forms {

// Posted to the Timer's window for each fine tick; wParam is the serial of
// the FineTicker that posted it.
inline constexpr UINT kFineTickMessage = 0x8076;

// Whether an interval is below what the window timer honours: SetTimer
// never fires more often than every 10 ms (15.6 ms on a default Windows).
bool NeedsFineTicks(int32_t interval);

// A periodic waitable timer and the thread that waits on it and posts
// kFineTickMessage to one window. At most one such message waits in the
// queue at a time: nothing is posted again until the tick of the last one
// has ended (TickEnded), so a busy thread never finds a pile of ticks.
// Destroying the ticker stops and joins its thread; a message it posted
// before is left in the queue, and Posted tells it apart from a later
// ticker's.
class FineTicker {
 public:
  FineTicker(const FineTicker&) = delete;
  FineTicker& operator=(const FineTicker&) = delete;
  ~FineTicker();

  // A ticker for `window` every `interval` ms; null when no timer or no
  // thread could be had, and the caller falls back on the window timer.
  static std::unique_ptr<FineTicker> Start(HWND window, int32_t interval);

  // Whether a kFineTickMessage's wParam comes from this ticker.
  bool Posted(WPARAM serial) const { return serial == serial_; }
  // The tick of the message taken from the queue has ended, or was
  // skipped: the next one may be posted. On the window's thread.
  void TickEnded();

 private:
  FineTicker(HWND window, UniqueHandle timer, UniqueHandle stop, bool resolutionRaised);
  void Run() noexcept;

  HWND window_;
  WPARAM serial_;
  UniqueHandle timer_;
  UniqueHandle stop_;
  bool resolutionRaised_;  // timeBeginPeriod(1) holds for this ticker
  std::atomic<bool> posted_{false};  // a message waits, or its tick runs
  std::atomic<bool> owed_{false};    // a period ended meanwhile
  std::thread thread_;
};

}  // namespace tavi::forms
