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

}  // namespace

void PostLeftClick(int32_t window, int32_t x, int32_t y) {
  // The post itself would accept -1 and hand the clicks to every top-level
  // window on the desktop; 0 would make them messages of our own thread.
  const HWND target = IntToHandle(window);
  if (window == -1 || !isWindow(target)) return;
  for (const ClickMessage& message : LeftClickMessages(x, y)) {
    // A full queue or a window that went away in between loses the click;
    // the board model goes on regardless, so the result is not looked at.
    postMessage(target, message.id, static_cast<WPARAM>(message.wParam), static_cast<LPARAM>(message.lParam));
  }
}

void ClickTilePair(int32_t gameWindow, const BoardPoint& first, const BoardPoint& second) {
  for (const BoardPoint& cell : {first, second}) {
    const PixelPoint point = CellClickPoint(cell.x, cell.y);
    PostLeftClick(gameWindow, point.x, point.y);
  }
}

}  // namespace tavi
