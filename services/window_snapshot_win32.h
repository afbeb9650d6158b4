// WindowSnapshot: the current image of a window (or of the screen) as the
// bytes of a 24-bit BMP file; WindowBandsReader: the same pixels of a few
// bands of rows, read again and again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "host/values.h"

namespace tavi {

class DibSection;

// What WindowSnapshot reads for the window 0: the whole screen. No other
// reader of this file takes the screen.
inline constexpr int32_t kWholeScreen = 0;

// `window` kWholeScreen (or left out) is the whole screen; any other value is
// a window handle, and one that is not a window gives the empty byte set.
// The game window passes through the core as a GameWindowHandle, whose "not
// searched yet" the app never hands here. A window is read through
// its window DC over its whole outer rectangle, frame and caption included.
// `width`/`height`: 0 or left out keeps the source size, -p takes p percent
// of it (p at least 10, rounded by MulDiv), a positive value is used as it
// is; the image is stretched when the size changes. A target of 0 or less,
// or a failed read, gives the empty byte set. The result is a BMP file:
// 14-byte file header, 40-byte information header, rows bottom-up, each
// padded to a multiple of 4 bytes.
ByteSet WindowSnapshot(std::optional<int32_t> window = {}, std::optional<int32_t> width = {},
                       std::optional<int32_t> height = {});

// The top-left corner of a window's outer rectangle, at most maxWidth x
// maxHeight pixels of it (less where the window is smaller), unstretched, in
// the same BMP form. `window` as for WindowSnapshot (never the screen). For
// readers that need only that corner: the time and memory it takes do not
// grow with the window.
ByteSet WindowCornerSnapshot(int32_t window, int32_t maxWidth, int32_t maxHeight);

// The second way to read a window, for one whose picture its DC cannot see
// (a board drawn by the graphics card reads black there): the window asked
// to draw itself into a bitmap of Tavi's (PrintWindow with
// PW_RENDERFULLCONTENT, which Windows 8.1 and later draw from the
// compositor's copy of the window; older systems and Wine send it WM_PRINT
// and draw what the window paints for it). Whether the system has
// PrintWindow at all, looked up at run time.
bool CanPrintWindows();
// WindowCornerSnapshot's corner, read the second way: the same BMP form,
// empty where it cannot be had.
ByteSet PrintedCornerSnapshot(int32_t window, int32_t maxWidth, int32_t maxHeight);
// The window's top-left corner (at most maxWidth x maxHeight) read the second
// way into `into`, kept from one read to the next, for a reader to copy from
// its DC as it would from the window's; false when it cannot be had.
bool PrintWindowCorner(int32_t window, int32_t maxWidth, int32_t maxHeight, DibSection& into);

// Reads the same bands of a window's rows every few hundred milliseconds, for
// a watcher that must stay cheap. Under Wine the cost of a copy is mostly
// memory: a fresh bitmap's pages, and one X image of the whole area, cost
// about ten times the copy itself (16 ms against 1.5 ms for the board's
// bands). So the reader keeps its bitmap from one read to the next and copies
// band by band.
class WindowBandsReader {
 public:
  WindowBandsReader();
  ~WindowBandsReader();
  WindowBandsReader(WindowBandsReader&&) noexcept;
  WindowBandsReader& operator=(WindowBandsReader&&) noexcept;

  // For each of `tops`, `height` rows of the window's outer rectangle from
  // that row down, `width` pixels from its left edge: the pixels a 24-bit
  // snapshot's rows hold (3 bytes each: blue, green, red), rows top first,
  // band after band, no padding. Black beyond the outer rectangle. `window`
  // as for WindowSnapshot (never the screen). False, with `out` empty, for
  // no window, a size of
  // 0 or less, more than 2^28 bytes, or a failed copy. `out` keeps its
  // memory from one read to the next.
  bool Read(int32_t window, int32_t width, int32_t height, std::span<const int32_t> tops, ByteSet& out);
  // Reads from now on the second way (PrintWindowCorner), or through the
  // window's DC again.
  void ReadByPrinting(bool on) { printing_ = on; }

 private:
  bool Copy(int32_t window, int32_t width, int32_t height, std::span<const int32_t> tops, ByteSet& out);

  std::unique_ptr<DibSection> section_;  // made at the first read
  std::unique_ptr<DibSection> printed_;  // the window read the second way, made at its first read
  bool printing_ = false;
};

}  // namespace tavi
