// tavi-bench-idle.exe: what auto clear costs while it waits. The tool looks
// at an unchanged board (tiles left, no pair) for SECONDS with its auto-clear
// item ticked, and again with it unticked as the baseline, in turns; each
// turn reports the tool's process time (user and kernel) as a percentage of
// one core over the same stretch of wall-clock time.
//   tavi-bench-idle [--seconds S] [--rounds R] [--tavi EXE]
// S at least 1 (default 30), R rounds of both turns (default 1).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "boardgen/board_layout.h"
#include "tests/e2e/e2e_harness_win32.h"

namespace tavi::e2e {
namespace {

constexpr wchar_t kNoticeCaption[] = L"\u8FDC\u821F\u63D0\u793A";  // 远舟提示
constexpr WPARAM kAutoClearCommand = 0x0110;                       // as the README gives it
constexpr DWORD kWait = 30000;

std::wstring taviExe = TaviExe();

// Under Wine a process is a Linux process too, and GetProcessTimes of
// another process reads 0 there: its user and system time come from the
// Linux process whose command line names `exe` (the first one: the bench
// runs one at a time), in clock ticks of 10 ms.
int64_t LinuxProcessTime100ns(const std::wstring& exe) {
  const std::filesystem::path proc = L"Z:\\proc";
  // The path as Wine writes it into the command line, without its drive:
  // other trees' tools may run beside this one.
  std::string name = std::filesystem::path(exe).string();
  std::replace(name.begin(), name.end(), '/', '\\');
  if (name.size() > 2 && name[1] == ':') name.erase(0, 2);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(proc, error)) {
    const std::wstring pid = entry.path().filename().wstring();
    if (pid.empty() || pid.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    std::ifstream cmdline(entry.path() / L"cmdline", std::ios::binary);
    const std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    if (args.find(name) == std::string::npos || args.find("tavi-bench-idle") != std::string::npos) continue;
    std::ifstream stat(entry.path() / L"stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis: state is field 3,
    // utime 14 and stime 15.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    int64_t utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stoll(field);
      if (i == 15) stime = std::stoll(field);
    }
    return (utime + stime) * 100000;  // 100 ticks a second
  }
  return -1;
}

int64_t ProcessTime100ns(HANDLE process, const std::wstring& exe) {
  if (std::filesystem::exists(L"Z:\\proc\\self\\stat")) return LinuxProcessTime100ns(exe);
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  auto value = [](const FILETIME& t) { return static_cast<int64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
  return value(kernel) + value(user);
}

struct Turn {
  double percent = -1;  // of one core; negative when the turn failed
  std::string fault;
};

Turn RunTurn(bool ticked, DWORD seconds) {
  TempDir dir;
  // Four tiles of four kinds: a board where the clear is stuck, which a
  // look compares and never clicks.
  const boardgen::BoardLayout board = boardgen::LayoutWithTiles({{{3, 3}, 1}, {{7, 4}, 2}, {{12, 8}, 3}, {{17, 2}, 4}});
  const std::filesystem::path boardFile = dir.File("board.txt");
  std::ofstream(boardFile, std::ios::binary) << boardgen::FormatBoardText(board);
  const std::filesystem::path log = dir.File("sim.log");
  Process sim;
  if (!sim.Start(BoardSimExe(), {L"--board", boardFile.wstring(), L"--pos", std::to_wstring(kSimX),
                                 std::to_wstring(kSimY), L"--log", log.wstring()}) ||
      !WaitUntil([&] { return CountWord(ReadLog(log), "board") == 1; }, kWait)) {
    return {.fault = "the simulator did not start"};
  }
  Process tool;
  HWND notice = nullptr, window = nullptr;
  if (!tool.Start(taviExe, {}) ||
      !WaitUntil([&] { return (notice = FindProcessWindow(tool.Id(), kNoticeCaption)) != nullptr; }, kWait)) {
    return {.fault = "the tool did not start"};
  }
  PostMessageW(notice, WM_COMMAND, IDOK, 0);
  if (!WaitUntil([&] { return (window = FindProcessWindow(tool.Id())) != nullptr; }, kWait)) {
    return {.fault = "the tool's window did not show"};
  }
  if (ticked) PostMessageW(window, WM_SYSCOMMAND, kAutoClearCommand, 0);
  Sleep(2000);  // past the first looks, which judge the board once
  const int64_t cpu0 = ProcessTime100ns(tool.Handle(), taviExe);
  const int64_t wall0 = NowMicroseconds();
  Sleep(seconds * 1000);
  const int64_t cpu1 = ProcessTime100ns(tool.Handle(), taviExe);
  const int64_t wall1 = NowMicroseconds();
  Turn turn;
  if (cpu0 < 0 || cpu1 < 0)
    turn.fault = "no process times";
  else if (CountWord(ReadLog(log), "mouse") != 0)
    turn.fault = "the tool clicked the stuck board";
  else
    turn.percent = static_cast<double>(cpu1 - cpu0) / 10.0 / static_cast<double>(wall1 - wall0) * 100.0;
  PostMessageW(window, WM_CLOSE, 0, 0);
  tool.Wait(5000);
  return turn;
}

}  // namespace
}  // namespace tavi::e2e

int wmain(int argc, wchar_t** argv) {
  using namespace tavi::e2e;
  DWORD seconds = 30;
  int rounds = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring name = argv[i];
    if (name == L"--seconds")
      seconds = static_cast<DWORD>(std::max(1, _wtoi(argv[i + 1])));
    else if (name == L"--rounds")
      rounds = std::max(1, _wtoi(argv[i + 1]));
    else if (name == L"--tavi")
      taviExe = argv[i + 1];
  }
  if (taviExe.empty()) {
    std::fprintf(stderr, "tavi-bench-idle: tavi.exe is not part of this build\n");
    return 2;
  }
  int failed = 0;
  for (int round = 1; round <= rounds; ++round) {
    const Turn unticked = RunTurn(false, seconds);
    const Turn ticked = RunTurn(true, seconds);
    for (const Turn* turn : {&unticked, &ticked}) {
      if (!turn->fault.empty()) {
        std::printf("round %d: %s\n", round, turn->fault.c_str());
        ++failed;
      }
    }
    if (unticked.fault.empty() && ticked.fault.empty()) {
      std::printf("round %d, %lu s each: auto clear ticked %.2f %% of one core, unticked %.2f %%\n", round,
                  static_cast<unsigned long>(seconds), ticked.percent, unticked.percent);
    }
    std::fflush(stdout);
  }
  return failed == 0 ? 0 : 1;
}
