// WindowRowsProbe: a few pixel rows of one window, read every few tens of
// milliseconds on a thread of its own, and a call each time they change.
// It lets a watcher see a new picture within a period at a small part of
// the cost of reading the picture that often.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace tavi {

class WindowRowsProbe {
 public:
  // Starts the thread: every `periodMs` it reads `width` pixels from the
  // left edge of each row of `tops` (rows of the window's outer rectangle)
  // and calls `changed`, on that thread, when they differ from its last
  // read, or when the window can no longer be read. Null when no thread
  // could be had. It reads nothing until Watch names a window.
  static std::unique_ptr<WindowRowsProbe> Start(int32_t periodMs, std::span<const int32_t> tops, int32_t width,
                                                std::function<void()> changed);
  WindowRowsProbe(const WindowRowsProbe&) = delete;
  WindowRowsProbe& operator=(const WindowRowsProbe&) = delete;
  // Stops the thread and waits for it: once it returns no call runs or will.
  ~WindowRowsProbe();

  // The window to read from the next period on, from any thread; 0 reads
  // nothing. The first read of a window is what later reads are compared
  // with: it calls nothing.
  void Watch(int32_t window);

 private:
  struct State;
  explicit WindowRowsProbe(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tavi
