// The probe's thread: it waits on its stop event for a period, then copies
// its rows from a window DC it keeps into a DIB section it keeps and compares
// them with the last copy. Under Wine, opening the window DC and making the
// bitmap would cost more than the copy itself, every period; both are made
// again only for another window. The DC is released on this thread, as
// ReleaseDC requires.
#include "services/window_probe_win32.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include "host/unique_handle_win32.h"
#include "host/values.h"
#include "services/bmp_format.h"

namespace tavi {

struct WindowRowsProbe::State {
  // Set before the thread starts, never changed.
  DWORD periodMs = 0;
  std::vector<int32_t> tops;
  int32_t width = 0;
  std::function<void()> changed;
  UniqueHandle stop;
  UniqueHandle thread;
  std::atomic<int32_t> window{0};

  // The thread's own.
  int32_t readWindow = 0;  // what dc, bits and last belong to
  WindowDc dc;
  UniqueHdc copyDc;
  UniqueHbitmap section;
  std::optional<SelectedObject> selected;
  const uint8_t* bits = nullptr;
  size_t bytes = 0;
  ByteSet last;  // empty: no reference yet
  bool unreadable = false;

  void Run() {
    while (WaitForSingleObject(stop.get(), periodMs) == WAIT_TIMEOUT) Probe();
    selected.reset();  // the section leaves its DC before either goes
  }

  void Probe() {
    const int32_t target = window.load(std::memory_order_relaxed);
    if (target != readWindow) {
      readWindow = target;
      dc = WindowDc();
      last.clear();
      unreadable = false;
    }
    if (readWindow == 0) return;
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
      last.assign(bits, bits + bytes);
      return;
    }
    if (std::memcmp(last.data(), bits, bytes) == 0) return;
    std::memcpy(last.data(), bits, bytes);
    changed();
  }

  bool Read() {
    const HWND handle = IntToHandle(readWindow);
    if (!dc) dc = WindowDc(handle, GetWindowDC(handle));
    if (!dc || !MakeSection()) return false;
    for (size_t i = 0; i < tops.size(); ++i) {
      if (!BitBlt(copyDc.get(), 0, static_cast<int>(i), width, 1, dc.get(), 0, tops[i], SRCCOPY)) return false;
    }
    GdiFlush();
    return true;
  }

  bool MakeSection() {
    if (section) return true;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -static_cast<LONG>(tops.size());  // top-down: row i is tops[i]
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    section.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    copyDc.reset(CreateCompatibleDC(nullptr));
    if (!section || !copyDc || pixels == nullptr) {
      section.reset();
      return false;
    }
    selected.emplace(copyDc.get(), section.get());
    bits = static_cast<const uint8_t*>(pixels);
    bytes = static_cast<size_t>(bmp::RowStride(24, static_cast<uint64_t>(width))) * tops.size();
    return true;
  }

  static DWORD WINAPI ThreadMain(void* self) {
    static_cast<State*>(self)->Run();
    return 0;
  }
};

std::unique_ptr<WindowRowsProbe> WindowRowsProbe::Start(int32_t periodMs, std::span<const int32_t> tops,
                                                        int32_t width, std::function<void()> changed) {
  if (periodMs <= 0 || tops.empty() || width <= 0 || !changed) return nullptr;
  auto state = std::make_unique<State>();
  state->periodMs = static_cast<DWORD>(periodMs);
  state->tops.assign(tops.begin(), tops.end());
  state->width = width;
  state->changed = std::move(changed);
  state->stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!state->stop) return nullptr;
  state->thread.reset(CreateThread(nullptr, 0, &State::ThreadMain, state.get(), 0, nullptr));
  if (!state->thread) return nullptr;
  return std::unique_ptr<WindowRowsProbe>(new WindowRowsProbe(std::move(state)));
}

WindowRowsProbe::WindowRowsProbe(std::unique_ptr<State> state) : state_(std::move(state)) {}

WindowRowsProbe::~WindowRowsProbe() {
  SetEvent(state_->stop.get());
  WaitForSingleObject(state_->thread.get(), INFINITE);
}

void WindowRowsProbe::Watch(int32_t window) { state_->window.store(window, std::memory_order_relaxed); }

}  // namespace tavi
