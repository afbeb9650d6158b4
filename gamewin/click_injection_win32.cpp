// Posting the click messages into the game window's queue.
#include "gamewin/click_injection_win32.h"

#include <windows.h>

#include "gamewin/click_messages.h"
#include "host/dll_command_win32.h"
#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

DllCommand<decltype(&::IsWindow)> isWindow{"IsWindow"};
DllCommand<decltype(&::PostMessageA)> postMessage{"PostMessageA"};
DllCommand<decltype(&::IsHungAppWindow)> isHungAppWindow{"IsHungAppWindow"};
DllCommand<decltype(&::SendMessageTimeoutW)> sendMessageTimeout{"SendMessageTimeoutW"};

// -1 is HWND_TOPMOST and 0 no handle: neither names a window of its own.
bool NamesNoWindow(int32_t window) { return window == -1 || window == 0; }

// Whether `window` names a window that exists.
bool IsExistingWindow(int32_t window) { return !NamesNoWindow(window) && isWindow(IntToHandle(window)); }

// After a failed post or send to `window`: the system's message filter kept
// it from a window of a process with higher rights (an elevated game), which
// no later message gets past either. A window that went away meanwhile (a
// game closed mid-clear, whose messages Wine may refuse so as it goes) is
// no such window: its posts are lost, not refused.
bool RefusedByRights(int32_t window) {
  const DWORD error = GetLastError();
  return error == ERROR_ACCESS_DENIED && IsExistingWindow(window);
}

}  // namespace

// IsHungAppWindow itself answers false for a handle that names no window:
// no IsWindow first, so that auto clear's looks, four a second, make one
// call fewer each.
bool IsWindowHung(int32_t window) { return !NamesNoWindow(window) && isHungAppWindow(IntToHandle(window)) != FALSE; }

GameReply WindowAnswers(int32_t window, int32_t timeoutMs) {
  if (NamesNoWindow(window)) return GameReply::kSilent;
  DWORD_PTR result = 0;
  // WM_NULL does nothing in any window procedure. SMTO_BLOCK: no timer tick
  // of ours may run inside the wait; SMTO_ABORTIFHUNG: a hung window fails
  // at once.
  if (sendMessageTimeout(IntToHandle(window), WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                         static_cast<UINT>(timeoutMs > 0 ? timeoutMs : 1), &result) != 0)
    return GameReply::kAnswers;
  return RefusedByRights(window) ? GameReply::kRefused : GameReply::kSilent;
}

ClickTarget::ClickTarget(int32_t window) {
  if (IsExistingWindow(window)) window_ = window;
}

PostResult ClickTarget::PostLeftClick(int32_t x, int32_t y) const {
  if (window_ == -1) return PostResult::kLost;
  const HWND target = IntToHandle(window_);
  PostResult result = PostResult::kPosted;
  for (const ClickMessage& message : LeftClickMessages(x, y)) {
    // A full queue or a window that went away in between loses the click;
    // the board model goes on regardless, so the other messages still go.
    if (postMessage(target, message.id, static_cast<WPARAM>(message.wParam), static_cast<LPARAM>(message.lParam)))
      continue;
    if (RefusedByRights(window_)) return PostResult::kRefused;
    result = PostResult::kLost;
  }
  return result;
}

PostResult ClickTarget::PostTilePair(const BoardPoint& first, const BoardPoint& second) const {
  PostResult result = PostResult::kPosted;
  for (const BoardPoint& cell : {first, second}) {
    const PixelPoint point = CellClickPoint(cell.x, cell.y);
    const PostResult tile = PostLeftClick(point.x, point.y);
    if (tile == PostResult::kRefused) return tile;
    if (tile == PostResult::kLost) result = tile;
  }
  return result;
}

}  // namespace tavi
