// WindowSnapshot: the current image of a window (or of the screen) as the
// bytes of a 24-bit BMP file.
#pragma once

#include <cstdint>
#include <optional>

#include "host/values.h"

namespace tavi {

// `window` 0 (or left out) is the whole screen; any other value is a window
// handle, and one that is not a window gives the empty byte set. A window is
// read through its window DC over its whole outer rectangle, frame and
// caption included. `width`/`height`: 0 or left out keeps the source size,
// -p takes p percent of it (p at least 10, rounded by MulDiv), a positive
// value is used as it is; the image is stretched when the size changes. A
// target of 0 or less, or a failed read, gives the empty byte set. The result
// is a BMP file: 14-byte file header, 40-byte information header, rows
// bottom-up, each padded to a multiple of 4 bytes.
ByteSet WindowSnapshot(std::optional<int32_t> window = {}, std::optional<int32_t> width = {},
                       std::optional<int32_t> height = {});

// The top-left corner of a window's outer rectangle, at most maxWidth x
// maxHeight pixels of it (less where the window is smaller), unstretched, in
// the same BMP form. `window` as for WindowSnapshot. For readers that need
// only that corner: the time and memory it takes do not grow with the window.
ByteSet WindowCornerSnapshot(int32_t window, int32_t maxWidth, int32_t maxHeight);

}  // namespace tavi
