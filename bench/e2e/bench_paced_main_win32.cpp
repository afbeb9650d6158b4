// tavi-bench-paced.exe: what a paced clear costs the tool. The tool clears
// one board of P pairs at five pairs a second after a Home press; the bench
// reads the tool's process time (user and kernel) when the simulator has the
// first press and again when the board is empty, and gives it per pair, with
// the mean gap between presses as the simulator saw them. A baseline build
// of the tool, when given, clears the same board in turns with it, so that
// the machine's slow spells hit both.
//   tavi-bench-paced [--pairs P] [--rounds R] [--seed S] [--tavi EXE] [--baseline EXE]
// P pairs (default 40), R rounds (default 1), each a turn of both tools.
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

struct Turn {
  double cpuMsPerPair = 0;
  bool fine = false;      // from the threads' run times, not the ticks of the total
  double gapMs = 0;       // mean gap between presses, as the simulator received them
  double clearMs = 0;     // first press to the empty board
  bool lingered = false;  // its process still there 5 s after it was ended
  std::string fault;
};

std::vector<int64_t> PressTimes(const std::vector<LogLine>& log) {
  std::vector<int64_t> times;
  for (const LogLine& line : log)
    if (line.word == "mouse" && line.numbers.size() == 3 && line.numbers[0] == WM_LBUTTONDOWN)
      times.push_back(line.time);
  return times;
}

Turn RunTurn(const std::wstring& exe, int pairs, uint32_t seed) {
  TempDir dir;
  const std::filesystem::path log = dir.File("sim.log");
  Process sim;
  if (!sim.Start(BoardSimExe(), {L"--seed", std::to_wstring(seed), L"--kinds", std::to_wstring(std::min(pairs, 12)),
                                 L"--fill", std::to_wstring(pairs), L"--clearable", L"--pos", std::to_wstring(kSimX),
                                 std::to_wstring(kSimY), L"--log", log.wstring()}) ||
      !WaitUntil([&] { return CountWord(ReadLog(log), "board") == 1; }, kWait)) {
    return {.fault = "the simulator did not start"};
  }
  Process tool;
  const HWND window = StartToolPastNotice(tool, exe, kWait);
  if (window == nullptr) return {.fault = "the tool did not start"};
  ChooseMenuItem(window, kPaceFivePairsCommand);
  Sleep(1000);  // both idle before Home
  PressKey(VK_HOME);
  // The first press is caught within a few milliseconds, well inside the
  // gap of 50 ms or more before the next click.
  if (!WaitUntil([&] { return !PressTimes(ReadLog(log)).empty(); }, kWait)) return {.fault = "no click came"};
  const ProcessTimeReading cpu0 = ReadToolProcessTime(tool.Handle(), exe);
  // Then polled gently: the tool is idle between its clicks, and every read
  // here is work taken from it.
  const DWORD clear = static_cast<DWORD>(pairs) * 2 * 300 + kWait;
  std::vector<LogLine> lines;
  bool emptied = false;
  for (DWORD waited = 0; waited < clear && !emptied; waited += 20) {
    Sleep(20);
    lines = ReadLog(log);
    emptied = CountWord(lines, "empty") == 1;
  }
  const ProcessTimeReading cpu1 = ReadToolProcessTime(tool.Handle(), exe);
  PostMessageW(window, WM_CLOSE, 0, 0);
  tool.Wait(5000);
  tool.End();
  Turn turn;
  // A tool living on would sit beside the next turn's, idle or holding Home.
  turn.lingered = !WaitUntil([&] { return !ToolProcessRemains(exe); }, 5000);

  const double cpuMs = ProcessTimeBetweenMs(cpu0, cpu1, turn.fine);
  const std::vector<int64_t> presses = PressTimes(lines);
  if (!emptied)
    turn.fault = "the board was not emptied";
  else if (cpuMs < 0)
    turn.fault = "no process times";
  else if (presses.size() != static_cast<size_t>(2 * pairs) || LoggedPairs(lines).size() != static_cast<size_t>(pairs))
    turn.fault = std::to_string(presses.size()) + " presses for " + std::to_string(pairs) + " pairs";
  if (!turn.fault.empty()) return turn;
  turn.cpuMsPerPair = cpuMs / pairs;
  turn.gapMs = static_cast<double>(presses.back() - presses.front()) / 1000.0 / static_cast<double>(presses.size() - 1);
  turn.clearMs = static_cast<double>(*TimeOf(lines, "empty") - presses.front()) / 1000.0;
  return turn;
}

}  // namespace
}  // namespace tavi::e2e

int wmain(int argc, wchar_t** argv) {
  using namespace tavi::e2e;
  int pairs = 40;
  int rounds = 1;
  uint32_t seed = 1;
  std::wstring tavi = TaviExe();
  std::wstring baseline;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring name = argv[i];
    const std::wstring value = argv[i + 1];
    if (name == L"--pairs")
      pairs = std::clamp(_wtoi(value.c_str()), 1, 104);
    else if (name == L"--rounds")
      rounds = std::max(1, _wtoi(value.c_str()));
    else if (name == L"--seed")
      seed = static_cast<uint32_t>(_wtoi(value.c_str()));
    else if (name == L"--tavi")
      tavi = ProgramPath(value);
    else if (name == L"--baseline")
      baseline = ProgramPath(value);
  }
  if (tavi.empty()) {
    std::fprintf(stderr, "tavi-bench-paced: tavi.exe is not part of this build\n");
    return 2;
  }
  if (!baseline.empty() && GetFileAttributesW(baseline.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "tavi-bench-paced: the baseline %ls does not exist\n", baseline.c_str());
    return 2;
  }
  std::vector<double> tools, baselines, ratios;
  int failed = 0;
  for (int round = 1; round <= rounds; ++round) {
    // Each round the other goes first, so that neither always meets what
    // the one before left behind.
    Turn tool, base;
    const bool baselineFirst = !baseline.empty() && round % 2 == 0;
    if (baselineFirst) base = RunTurn(baseline, pairs, seed);
    tool = RunTurn(tavi, pairs, seed);
    if (!baseline.empty() && !baselineFirst) base = RunTurn(baseline, pairs, seed);
    for (const Turn* turn : {&tool, &base}) {
      if (turn->lingered) {
        std::printf("round %d: %s: its process was still there 5 s after it was ended\n", round,
                    turn == &tool ? "tavi" : "baseline");
      }
      if (!turn->fault.empty()) {
        std::printf("round %d: %s: FAULT: %s\n", round, turn == &tool ? "tavi" : "baseline", turn->fault.c_str());
        ++failed;
      }
    }
    if (!tool.fault.empty() || !base.fault.empty()) continue;
    tools.push_back(tool.cpuMsPerPair);
    // A figure from the ticks of the total, where a thread ended during the
    // clear or the kernel shows no thread's run time, is marked.
    std::printf("round %d, %d pairs at five a second: tavi %.2f ms of CPU a pair%s (clear %.1f s, gaps %.1f ms)", round,
                pairs, tool.cpuMsPerPair, tool.fine ? "" : " in ticks", tool.clearMs / 1000.0, tool.gapMs);
    if (!baseline.empty()) {
      baselines.push_back(base.cpuMsPerPair);
      const double ratio = base.cpuMsPerPair > 0 ? tool.cpuMsPerPair / base.cpuMsPerPair : 0;
      ratios.push_back(ratio);
      std::printf(", baseline %.2f ms%s (clear %.1f s, gaps %.1f ms), ratio %.2f", base.cpuMsPerPair,
                  base.fine ? "" : " in ticks", base.clearMs / 1000.0, base.gapMs, ratio);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  if (rounds > 1 && !tools.empty()) {
    std::printf("median of %zu rounds: tavi %.2f ms of CPU a pair", tools.size(), Median(tools));
    if (!baseline.empty()) std::printf(", baseline %.2f ms, ratio %.2f", Median(baselines), Median(ratios));
    std::printf("\n");
  }
  return failed == 0 ? 0 : 1;
}
