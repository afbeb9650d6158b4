// Clicking tiles without touching the real mouse: the messages of a left
// click are posted straight into the game window's queue, so the cursor stays
// where it is and the game needs neither focus nor foreground.
#pragma once

#include <cstdint>

#include "board/clear/game_window.h"
#include "board/reading/board_geometry.h"

namespace tavi {

// The window the clicks of one clear-timer tick go to. Whether it is a window
// is asked once, when the target is taken, not before every click: a post to
// a window that has gone since fails and reaches nobody else. -1, 0 and a
// handle that is no window take no clicks at all: -1 is HWND_TOPMOST, which
// posting treats as a broadcast to every top-level window, and 0 would make
// the clicks messages of our own thread.
class ClickTarget {
 public:
  explicit ClickTarget(int32_t window);

  // Posts WM_MOUSEMOVE (wParam 2), WM_LBUTTONDOWN (wParam 1) and
  // WM_LBUTTONUP (wParam 0) at client point (x, y), lParam
  // trunc(y * 65536.0 + x), without waiting for them. Lost when a message
  // was not queued (the rest are posted regardless); refused when the system
  // denied a post (ERROR_ACCESS_DENIED: the window's process runs with higher
  // rights), and then nothing more is posted.
  PostResult PostLeftClick(int32_t x, int32_t y) const;
  // Clicks the first tile, then the second, each at its CellClickPoint; the
  // second not when the first was refused.
  PostResult PostTilePair(const BoardPoint& first, const BoardPoint& second) const;

 private:
  int32_t window_ = -1;  // -1 when the window takes no clicks
};

// Whether the system reports the window as hung (IsHungAppWindow): its
// thread has taken no message for several seconds. Clicks posted to it would
// only pile up in its queue, which holds 10,000 messages and drops the rest.
// -1, 0 and a handle that is no window are not hung.
bool IsWindowHung(int32_t window);

// Whether the window exists and its thread takes a message within
// `timeoutMs`: a paced clear asks before each pair, so that a game that has
// just stopped answering gets no more clicks to pile up than it already has
// (the system calls a window hung only after seconds). The calling thread
// handles nothing else meanwhile. Refused as a post is, for a window of a
// process with higher rights.
GameReply WindowAnswers(int32_t window, int32_t timeoutMs);

}  // namespace tavi
