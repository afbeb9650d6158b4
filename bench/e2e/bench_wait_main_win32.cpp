// tavi-bench-wait.exe: how long a new board waits for auto clear. With auto
// clear ticked at full speed the tool watches the simulator deal a session
// of small clearable boards, a screen without tiles between them, and clears
// each by itself. A board's wait runs from the simulator painting it (its
// `board` line) to the first button press it receives, both on the
// simulator's clock.
//   tavi-bench-wait [--boards B] [--rounds R] [--deal-every MS | --deal-after MS] [--seed S] [--tavi EXE] [--verbose]
// B boards timed a round (default 20), R rounds (default 1). A board comes
// every MS milliseconds (default 1654), or MS after the last was emptied.
// --verbose lists each board's wait too.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/e2e/bench_tool_win32.h"
#include "tests/e2e/e2e_harness_win32.h"

namespace tavi::e2e {
namespace {

constexpr DWORD kWait = 30000;

struct Options {
  int boards = 20;
  int rounds = 1;
  // On a schedule by default: a board dealt a fixed time after the last was
  // emptied comes at nearly the same moment of the tool's 250 ms looks every
  // time (the emptying follows a look), and the waits would show that one
  // moment. 1654 ms is 154 ms past a whole number of look cycles, so each
  // deal meets the cycle at another moment and 20 boards meet it all over;
  // it leaves a board about a second to be cleared before the next.
  bool dealAfter = false;
  int dealMs = 1654;
  uint32_t seed = 1;
  std::wstring tavi = TaviExe();
  bool verbose = false;
};

struct BoardWait {
  int64_t deal = 0;
  int64_t tiles = 0;
  double waitMs = -1;   // board painted to the first press; negative: no press
  double clearMs = -1;  // first press to the empty board; negative: not emptied
};

struct Round {
  std::vector<BoardWait> boards = {};  // the timed ones, in deal order
  std::string fault;
};

// Each board of the log with its wait and clear, from its `board` line to
// the next one.
std::vector<BoardWait> BoardWaits(const std::vector<LogLine>& log) {
  std::vector<BoardWait> boards;
  int64_t shown = 0, firstPress = 0;
  for (const LogLine& line : log) {
    if (line.word == "board" && line.numbers.size() == 2) {
      boards.push_back({.deal = line.numbers[0], .tiles = line.numbers[1]});
      shown = line.time;
      firstPress = 0;
    } else if (boards.empty()) {
      continue;
    } else if (line.word == "mouse" && firstPress == 0 && line.numbers.size() == 3 &&
               line.numbers[0] == WM_LBUTTONDOWN) {
      firstPress = line.time;
      boards.back().waitMs = static_cast<double>(firstPress - shown) / 1000.0;
    } else if (line.word == "empty" && firstPress != 0) {
      boards.back().clearMs = static_cast<double>(line.time - firstPress) / 1000.0;
    }
  }
  return boards;
}

Round RunRound(const Options& options) {
  TempDir dir;
  const std::filesystem::path log = dir.File("sim.log");
  // The tool first, watching before the game is up: a board dealt on the
  // simulator's schedule never comes before auto clear is ticked.
  Process tool;
  const HWND window = StartToolPastNotice(tool, options.tavi, kWait);
  if (window == nullptr) return {.fault = "the tool did not start"};
  ChooseMenuItem(window, kPaceFullSpeedCommand);
  ChooseMenuItem(window, kAutoClearCommand);
  // The first board comes with the simulator's window, which a look must
  // find first: it is dealt but not timed.
  const int dealt = options.boards + 1;
  Process sim;
  if (!sim.Start(BoardSimExe(), {L"--seed", std::to_wstring(options.seed), L"--kinds", L"12", L"--fill", L"24",
                                 L"--clearable", options.dealAfter ? L"--deal-after" : L"--deal-every",
                                 std::to_wstring(options.dealMs), L"--boards", std::to_wstring(dealt), L"--pos",
                                 std::to_wstring(kSimX), std::to_wstring(kSimY), L"--log", log.wstring()})) {
    return {.fault = "the simulator did not start"};
  }
  // Polled gently: every read of the log is work taken from the two
  // programs being timed, and the times come from the log itself.
  const DWORD session = static_cast<DWORD>(dealt) * static_cast<DWORD>(options.dealMs + 3000) + kWait;
  std::vector<LogLine> lines;
  for (DWORD waited = 0; waited < session; waited += 200) {
    Sleep(200);
    lines = ReadLog(log);
    if (CountWord(lines, "empty") == static_cast<size_t>(dealt)) break;
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  tool.Wait(5000);

  Round round;
  std::vector<BoardWait> boards = BoardWaits(lines);
  if (!boards.empty()) boards.erase(boards.begin());
  round.boards = boards;
  if (boards.size() != static_cast<size_t>(options.boards)) {
    round.fault = std::to_string(boards.size()) + " of " + std::to_string(options.boards) + " timed boards dealt";
  }
  for (const BoardWait& board : boards) {
    if (!round.fault.empty()) break;
    if (board.waitMs < 0)
      round.fault = "board " + std::to_string(board.deal) + " got no click";
    else if (board.clearMs < 0)
      round.fault = "board " + std::to_string(board.deal) + " was not emptied";
  }
  if (round.fault.empty() && RefusedPresses(lines) != 0) round.fault = "the game refused presses";
  return round;
}

}  // namespace
}  // namespace tavi::e2e

int wmain(int argc, wchar_t** argv) {
  using namespace tavi::e2e;
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (name == L"--verbose") {
      options.verbose = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const std::wstring value = argv[++i];
    if (name == L"--boards") {
      options.boards = std::max(1, _wtoi(value.c_str()));
    } else if (name == L"--rounds") {
      options.rounds = std::max(1, _wtoi(value.c_str()));
    } else if (name == L"--deal-every" || name == L"--deal-after") {
      options.dealAfter = name == L"--deal-after";
      options.dealMs = std::max(1, _wtoi(value.c_str()));
    } else if (name == L"--seed") {
      options.seed = static_cast<uint32_t>(_wtoi(value.c_str()));
    } else if (name == L"--tavi") {
      options.tavi = ProgramPath(value);
    }
  }
  if (options.tavi.empty()) {
    std::fprintf(stderr, "tavi-bench-wait: tavi.exe is not part of this build\n");
    return 2;
  }
  int failed = 0;
  for (int number = 1; number <= options.rounds; ++number) {
    const Round round = RunRound(options);
    std::vector<double> waits;
    for (const BoardWait& board : round.boards)
      if (board.waitMs >= 0) waits.push_back(board.waitMs);
    if (!round.fault.empty()) {
      std::printf("round %d: FAULT: %s\n", number, round.fault.c_str());
      ++failed;
    } else {
      std::printf("round %d, %zu boards: wait median %.1f ms, 95th percentile %.1f ms, min %.1f ms, max %.1f ms\n",
                  number, waits.size(), Median(waits), Percentile(waits, 0.95),
                  *std::min_element(waits.begin(), waits.end()), *std::max_element(waits.begin(), waits.end()));
    }
    if (options.verbose) {
      for (const BoardWait& board : round.boards) {
        std::printf("  board %lld (%lld tiles): wait %.1f ms, cleared %.1f ms after its first click\n",
                    static_cast<long long>(board.deal), static_cast<long long>(board.tiles), board.waitMs,
                    board.clearMs);
      }
    }
    std::fflush(stdout);
  }
  return failed == 0 ? 0 : 1;
}
