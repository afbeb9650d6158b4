// tavi-floor.exe: the least any clearer must do for one board, the floor that
// tavi.exe is measured against. Before Home it works out every click from a
// picture of the board with the board engine; on its own Home hot key it
// finds the game window by the tool's title rule, takes one 24-bit snapshot
// of it and posts the same clicks back to back: no engine, no timer.
//   tavi-floor BOARD.bmp     (shows a small window once Home is registered)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_texts.h"
#include "board/clear/board_engine.h"
#include "board/clear/clear_loop.h"
#include "gamewin/click_messages.h"
#include "host/gbk_win32.h"
#include "host/unique_handle_win32.h"

namespace {

using namespace tavi;

constexpr int kHotKeyId = 1;

// The pairs the engine clears, in order, as the tool's clear loop takes them.
class PairRecorder final : public PairClicks {
 public:
  void ClickPair(const BoardPoint& first, const BoardPoint& second) override {
    for (const BoardPoint& cell : {first, second}) {
      const PixelPoint point = CellClickPoint(cell.x, cell.y);
      for (const ClickMessage& message : LeftClickMessages(point.x, point.y)) messages.push_back(message);
    }
  }

  std::vector<ClickMessage> messages;
};

std::vector<ClickMessage> PrecomputeClicks(const ByteSet& picture) {
  PairRecorder recorder;
  BoardEngine engine;
  engine.InitBoardState();
  engine.CaptureBoard(picture);
  while (ClearTick(engine.order, recorder) != 0) {}
  engine.ReleaseBoardState();
  return std::move(recorder.messages);
}

struct TitleSearch {
  const std::wstring* fragment;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TitleSearch*>(param);
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 512);
  if (std::wcsstr(title, search->fragment->c_str()) == nullptr) return TRUE;
  search->found = window;
  return FALSE;
}

// One 24-bit picture of the window's outer rectangle, blitted straight into
// the bytes of a DIB section: the fewest copies a snapshot can take.
bool Snapshot(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  WindowDc windowDc(window, GetWindowDC(window));
  UniqueHdc copyDc(CreateCompatibleDC(windowDc.get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  UniqueHbitmap pixels(CreateDIBSection(windowDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!windowDc || !copyDc || !pixels) return false;
  SelectedObject selected(copyDc.get(), pixels.get());
  const bool copied = BitBlt(copyDc.get(), 0, 0, width, height, windowDc.get(), 0, 0, SRCCOPY) != FALSE;
  GdiFlush();
  return copied;
}

struct Floor {
  std::wstring titleFragment = GbkToWide(texts::kGameTitleFragment);
  std::vector<ClickMessage> clicks;

  void OnHome() const {
    TitleSearch search{&titleFragment};
    EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr || !Snapshot(search.found)) return;
    for (const ClickMessage& message : clicks) {
      PostMessageA(search.found, message.id, static_cast<WPARAM>(message.wParam), static_cast<LPARAM>(message.lParam));
    }
  }
};

Floor* floorState = nullptr;

LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HOTKEY:
      if (wParam == kHotKeyId && floorState) floorState->OnHome();
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

ByteSet ReadFile(const wchar_t* path) {
  std::ifstream file(path, std::ios::binary);
  return ByteSet(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavi-floor BOARD.bmp\n");
    return 2;
  }
  Floor state;
  state.clicks = PrecomputeClicks(ReadFile(argv[1]));
  if (state.clicks.empty()) {
    std::fprintf(stderr, "tavi-floor: no pair to clear on that board\n");
    return 2;
  }
  floorState = &state;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = FloorWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  windowClass.lpszClassName = L"TaviFloor";
  RegisterClassW(&windowClass);
  // Where the tool sits, so neither ever lies over the game window.
  UniqueHwnd window(CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"tavi-floor", WS_POPUP, 20, 20, 160, 40,
                                    nullptr, nullptr, windowClass.hInstance, nullptr));
  if (!window || !RegisterHotKey(window.get(), kHotKeyId, 0, VK_HOME)) {
    std::fprintf(stderr, "tavi-floor: cannot register Home\n");
    return 1;
  }
  // Shown once Home is ours: a visible window says "ready".
  ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  window.release();
  return 0;
}
