// demo-driver.exe: plays the user in the demo. It closes the tool's opening
// notice, presses Home and waits until the simulator's log says the board is
// empty (or goes quiet), then prints when Home was pressed, on the same
// QueryPerformanceCounter clock in microseconds that the simulator's log uses.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/qpc_clock_win32.h"
#include "testing/keyboard_win32.h"

namespace {

// "远舟提示", the caption of the tool's opening notice.
constexpr wchar_t kNoticeCaption[] = L"\u8fdc\u821f\u63d0\u793a";

HWND WaitForNotice(DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += 100) {
    if (HWND box = FindWindowW(L"#32770", kNoticeCaption)) return box;
    Sleep(100);
  }
  return nullptr;
}

// Waits for the log to say "empty", or to stop growing for `quietMs`.
bool WaitForEmptyBoard(const wchar_t* logPath, DWORD limitMs, DWORD quietMs) {
  std::streamoff lastSize = -1;
  DWORD quietFor = 0;
  for (DWORD waited = 0; waited < limitMs; waited += 100) {
    std::ifstream log(logPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (text.find(" empty") != std::string::npos) return true;
    const auto size = static_cast<std::streamoff>(text.size());
    quietFor = size == lastSize ? quietFor + 100 : 0;
    lastSize = size;
    if (quietFor >= quietMs && waited > quietMs) return false;
    Sleep(100);
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || std::wstring(argv[1]) != L"--log") {
    std::fprintf(stderr, "usage: demo-driver --log SIMULATOR_LOG\n");
    return 2;
  }
  HWND notice = WaitForNotice(30000);
  if (!notice) {
    std::fprintf(stderr, "demo-driver: the tool's opening notice did not appear\n");
    return 1;
  }
  PostMessageW(notice, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 100 && FindWindowW(L"#32770", kNoticeCaption); ++i) Sleep(100);
  Sleep(500);
  std::printf("ready\n");
  std::fflush(stdout);
  // The caller takes the "before" picture now.
  Sleep(1500);
  const long long homeAt = tavi::QpcMicroseconds();
  tavi::testing::PressKeys({VK_HOME});
  const bool emptied = WaitForEmptyBoard(argv[2], 60000, 3000);
  std::printf("home %lld\n%s\n", homeAt, emptied ? "emptied" : "stopped");
  return 0;
}
