// tavi-instant-game.exe: a game window that takes every click at once. It
// shows a board picture under the game's title, as the simulator does, but
// only notes the time of each mouse message, so that the benchmark's figures
// are the clearer's own and not the game's pace of playing the clicks.
//   tavi-instant-game BOARD.bmp LOG X Y MESSAGES
// LOG gets "board" once the picture is shown; the MESSAGES mouse lines
// (time, message, wParam, lParam, as the simulator writes them) and "empty"
// follow together once that many have come, so that no write slows the
// taking of the clicks.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boardgen/board_generator.h"
#include "host/qpc_clock_win32.h"
#include "services/bmp_format.h"

namespace {

using namespace tavi;

// "连连看角色 即时棋盘": the tool looks for the first five characters in titles.
constexpr wchar_t kTitle[] = L"\u8FDE\u8FDE\u770B\u89D2\u8272 \u5373\u65F6\u68CB\u76D8";

struct MouseMessage {
  int64_t time;
  UINT id;
  WPARAM wParam;
  LPARAM lParam;
};

struct Game {
  ByteSet picture;
  std::filesystem::path logPath;
  size_t expected = 0;
  std::vector<MouseMessage> received;
  bool shown = false;

  void Write(const std::string& text) const { std::ofstream(logPath, std::ios::binary | std::ios::app) << text; }

  void OnMouse(UINT id, WPARAM wParam, LPARAM lParam) {
    received.push_back({QpcMicroseconds(), id, wParam, lParam});
    if (received.size() != expected) return;
    std::string text;
    for (const MouseMessage& m : received) {
      text += std::to_string(m.time) + " mouse " + std::to_string(m.id) + " " +
              std::to_string(static_cast<unsigned long long>(m.wParam)) + " " +
              std::to_string(static_cast<long long>(m.lParam)) + "\n";
    }
    Write(text + std::to_string(QpcMicroseconds()) + " empty\n");
  }

  void OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The file's own information header describes its rows.
    if (const std::optional<bmp::Image> image = bmp::ReadImage(picture.data(), picture.size())) {
      const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.data() + bmp::kFileHeaderSize);
      SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(image->info.width), static_cast<DWORD>(image->info.height), 0, 0,
                        0, static_cast<UINT>(image->info.height), image->rows.bottomRow, info, DIB_RGB_COLORS);
    }
    EndPaint(window, &paint);
    if (!shown) Write(std::to_string(QpcMicroseconds()) + " board\n");
    shown = true;
  }
};

Game* game = nullptr;

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    game->OnMouse(message, wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_PAINT: game->OnPaint(window); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: tavi-instant-game BOARD.bmp LOG X Y MESSAGES\n");
    return 2;
  }
  Game state;
  std::ifstream file(argv[1], std::ios::binary);
  state.picture.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  state.logPath = argv[2];
  state.expected = static_cast<size_t>(_wtoi(argv[5]));
  state.received.reserve(state.expected);
  if (!bmp::ReadImage(state.picture.data(), state.picture.size()) || state.expected == 0) {
    std::fprintf(stderr, "tavi-instant-game: no board picture, or no message to wait for\n");
    return 2;
  }
  std::ofstream(state.logPath, std::ios::binary | std::ios::trunc);
  game = &state;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = GameWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = L"TaviInstantGame";
  RegisterClassW(&windowClass);
  // Frameless, as the simulator: the tool's sample rectangles (outer) and
  // click points (client) agree.
  if (!CreateWindowExW(0, windowClass.lpszClassName, kTitle, WS_POPUP | WS_VISIBLE, _wtoi(argv[3]), _wtoi(argv[4]),
                       boardgen::kWindowWidth, boardgen::kWindowHeight, nullptr, nullptr, windowClass.hInstance,
                       nullptr)) {
    std::fprintf(stderr, "tavi-instant-game: cannot create the window\n");
    return 1;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
