// WindowProbe: a few pixels of one window, read every few tens of
// milliseconds on a thread of its own, and a call each time they change.
// It lets a watcher see a new picture within a period at a small part of
// the cost of reading the picture that often.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "services/pixel_rect.h"

namespace tavi {

class WindowProbe {
 public:
  // Starts the thread: every `periodMs` it copies the `outerAreas` of the
  // window, rectangles of its outer rectangle counted from its top left (a
  // copy each; under Wine the thread's wake-up costs more than the copies)
  // and calls `changed`, on that thread, when they differ from its last
  // read, or when the window can no longer be read. Null without an area,
  // for an area empty or over 1024 pixels a side, or when no thread could be
  // had. It reads nothing until Watch names a window.
  static std::unique_ptr<WindowProbe> Start(int32_t periodMs, std::span<const PixelRect> outerAreas,
                                            std::function<void()> changed);
  WindowProbe(const WindowProbe&) = delete;
  WindowProbe& operator=(const WindowProbe&) = delete;
  // Stops the thread and waits for it, up to a period and a read: once it
  // returns no call runs or will.
  ~WindowProbe();

  // The window to read from the next period on, from any thread; kNoWindow
  // reads nothing. The first read of a window is what later reads are
  // compared with: it calls nothing. `printed`: read the second way
  // (PrintWindowCorner), for a window whose DC reads black.
  void Watch(int32_t window, bool printed = false);
  static constexpr int32_t kNoWindow = 0;

 private:
  struct State;
  explicit WindowProbe(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tavi
