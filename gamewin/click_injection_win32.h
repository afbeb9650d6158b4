// Clicking tiles without touching the real mouse: the messages of a left
// click are posted straight into the game window's queue, so the cursor stays
// where it is and the game needs neither focus nor foreground.
#pragma once

#include <cstdint>

#include "board/board_geometry.h"

namespace tavi {

// Posts WM_MOUSEMOVE (wParam 2), WM_LBUTTONDOWN (wParam 1) and WM_LBUTTONUP
// (wParam 0) at client point (x, y) of `window`, lParam trunc(y * 65536.0 + x),
// without waiting for them. Posts nothing when `window` is -1 or is not a
// window: -1 is HWND_TOPMOST, which posting treats as a broadcast to every
// top-level window.
void PostLeftClick(int32_t window, int32_t x, int32_t y);

// Clicks the first tile, then the second, each at its CellClickPoint of
// `gameWindow` (the handle discovery found, -1 when it found none).
void ClickTilePair(int32_t gameWindow, const BoardPoint& first, const BoardPoint& second);

}  // namespace tavi
