// The probe's thread: it sleeps for a period, then copies
// its areas from a window DC it keeps into DIB sections it keeps and
// compares them with the last copy. Under Wine, opening the window DC and
// making the bitmaps would cost more than the copies themselves, every
// period: the bitmaps are made once, the DC again only for another window.
// The DC is released on this thread, as ReleaseDC requires.
#include "services/window_probe_win32.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "host/unique_handle_win32.h"
#include "host/values.h"
#include "services/dib_section_win32.h"
#include "services/window_snapshot_win32.h"

namespace tavi {
struct WindowProbe::State {
  // Set before the thread starts, never changed.
  DWORD periodMs = 0;
  std::vector<PixelRect> outerAreas;  // of the window's outer rectangle
  std::function<void()> changed;
  std::atomic<bool> stop{false};
  UniqueHandle thread;
  std::atomic<int32_t> window{kNoWindow};
  std::atomic<bool> printed{false};

  // The thread's own. Each area has a bitmap of its own size: under Wine a
  // copy into a large section costs with the section's size, not the copy's.
  int32_t readWindow = kNoWindow;  // what dc and last belong to
  bool readPrinted = false;        // and the way they were read
  DibSection printedCopy;          // the window's corner, read the second way
  WindowDc dc;
  std::vector<DibSection> copies;  // one an area, of its size, once all are made
  ByteSet read;                    // the areas' pixels, one after the other
  ByteSet last;                    // empty: no reference yet
  bool unreadable = false;

  // A plain Sleep, and a flag to stop: under Wine a wait on an event with a
  // time-out costs the thread about twice as much a period.
  void Run() {
    for (Sleep(periodMs); !stop.load(std::memory_order_acquire); Sleep(periodMs)) Probe();
    copies.clear();
    dc = WindowDc();
  }

  void Probe() {
    const int32_t target = window.load(std::memory_order_relaxed);
    const bool targetPrinted = printed.load(std::memory_order_relaxed);
    if (target != readWindow || targetPrinted != readPrinted) {
      readWindow = target;
      readPrinted = targetPrinted;
      dc = WindowDc();
      last.clear();
      unreadable = false;
    }
    if (readWindow == kNoWindow) return;
    if (!Read()) {
      // Gone, or no longer readable: said once, then tried each period.
      dc = WindowDc();
      if (!unreadable && !last.empty()) changed();
      unreadable = true;
      last.clear();
      return;
    }
    unreadable = false;
    if (last.empty()) {
      last = read;
      return;
    }
    if (last == read) return;
    last.swap(read);
    changed();
  }

  bool Read() {
    const HWND handle = IntToHandle(readWindow);
    if (!dc) dc = WindowDc(handle, GetWindowDC(handle));
    if (!dc || !MakeCopies()) return false;
    HDC from = dc.get();
    if (readPrinted) {
      int32_t right = 0, bottom = 0;
      for (const PixelRect& area : outerAreas) {
        right = std::max(right, area.left + area.width);
        bottom = std::max(bottom, area.top + area.height);
      }
      if (!PrintWindowCorner(readWindow, right, bottom, printedCopy)) return false;
      from = printedCopy.Dc();
    }
    for (size_t i = 0; i < outerAreas.size(); ++i) {
      const PixelRect& area = outerAreas[i];
      if (!BitBlt(copies[i].Dc(), 0, 0, area.width, area.height, from, area.left, area.top, SRCCOPY)) {
        return false;
      }
    }
    GdiFlush();
    read.clear();
    for (size_t i = 0; i < outerAreas.size(); ++i) {
      const std::span<const uint8_t> rows = copies[i].Rows(0, static_cast<size_t>(outerAreas[i].height));
      read.insert(read.end(), rows.begin(), rows.end());
    }
    return true;
  }

  bool MakeCopies() {
    if (!copies.empty()) return true;
    std::vector<DibSection> made(outerAreas.size());
    for (size_t i = 0; i < outerAreas.size(); ++i) {
      if (!made[i].Fit(outerAreas[i].width, outerAreas[i].height)) return false;
    }
    copies = std::move(made);
    return true;
  }

  static DWORD WINAPI ThreadMain(void* self) {
    static_cast<State*>(self)->Run();
    return 0;
  }
};

std::unique_ptr<WindowProbe> WindowProbe::Start(int32_t periodMs, std::span<const PixelRect> outerAreas,
                                                std::function<void()> changed) {
  if (periodMs <= 0 || outerAreas.empty() || !changed) return nullptr;
  auto state = std::make_unique<State>();
  for (const PixelRect& area : outerAreas) {
    // A probe reads little, often: each area at most 1024 pixels a side.
    if (area.width <= 0 || area.height <= 0 || area.width > 1024 || area.height > 1024) return nullptr;
  }
  state->periodMs = static_cast<DWORD>(periodMs);
  state->outerAreas.assign(outerAreas.begin(), outerAreas.end());
  state->changed = std::move(changed);
  state->thread.reset(CreateThread(nullptr, 0, &State::ThreadMain, state.get(), 0, nullptr));
  if (!state->thread) return nullptr;
  return std::unique_ptr<WindowProbe>(new WindowProbe(std::move(state)));
}

WindowProbe::WindowProbe(std::unique_ptr<State> state) : state_(std::move(state)) {}

WindowProbe::~WindowProbe() {
  state_->stop.store(true, std::memory_order_release);
  WaitForSingleObject(state_->thread.get(), INFINITE);
}

void WindowProbe::Watch(int32_t window, bool printed) {
  state_->printed.store(printed, std::memory_order_relaxed);
  state_->window.store(window, std::memory_order_relaxed);
}

}  // namespace tavi
