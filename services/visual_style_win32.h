// The program's own flat look for its standard controls: push buttons and
// edit boxes get a flat drawing of their own; check boxes, radio buttons,
// group boxes, list and combo boxes are taken over but keep their drawing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace tavi {

// 1, 2 or 3: switch the styling off, then on (accent blue, green or
// graphite); returns 1. Any other number: switch off; returns the result of
// removing the hook (0 when it was off).
int32_t SetVisualStyle(int32_t style);

// Whether the styling has taken the window over, and how many it holds.
bool IsStyledWindow(HWND window);
size_t StyledWindowCount();

}  // namespace tavi
