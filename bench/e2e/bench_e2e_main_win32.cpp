// tavi-bench-e2e.exe: Home to the last click received on one full board,
// tavi.exe against tavi-floor.exe, alternating in one run so that all meet
// the same machine. The tool is timed twice: with its opening notice
// dismissed, and with the notice left open, as many users leave it (the
// clear then runs inside the box's message loop). Each trial starts a fresh
// simulator with the same board, presses Home with SendInput and reads the
// last button-up from the simulator's log on the shared
// QueryPerformanceCounter clock.
//   tavi-bench-e2e [--trials N] [--seed S] [--tavi EXE]
// N trials of each (default 7: the machines it runs on are noisy); EXE, another build of the tool to time.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/e2e_harness_win32.h"

namespace tavi::e2e {
namespace {

constexpr wchar_t kNoticeCaption[] = L"\u8FDC\u821F\u63D0\u793A";  // 远舟提示
constexpr DWORD kWait = 30000;

std::wstring taviExe = TaviExe();

std::wstring FloorExe() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / L"tavi-floor.exe").wstring();
}

// What a trial starts against the simulator.
enum class Clearer { kToolNoticeDismissed, kToolNoticeOpen, kFloor };

const char* Name(Clearer clearer) {
  switch (clearer) {
    case Clearer::kToolNoticeDismissed: return "tavi, notice dismissed";
    case Clearer::kToolNoticeOpen: return "tavi, notice open";
    case Clearer::kFloor: return "floor";
  }
  return "";
}

struct Trial {
  double ms = 0;          // Home to the last click received
  double firstMs = 0;     // Home to the first message received
  std::string fault;      // empty when the clicks were the predicted ones
};

// Starts the clearer and waits until Home is its: the tool once its opening
// notice shows (and, unless it is to stay open, is closed again), the floor
// once its window shows.
bool StartClearer(Process& process, Clearer clearer, const std::filesystem::path& board, HWND& window, HWND& notice) {
  const bool tavi = clearer != Clearer::kFloor;
  if (!process.Start(tavi ? taviExe : FloorExe(),
                     tavi ? std::vector<std::wstring>{} : std::vector<std::wstring>{board.wstring()})) {
    return false;
  }
  if (tavi) {
    const auto noticeShown = [&] { return (notice = FindProcessWindow(process.Id(), kNoticeCaption)) != nullptr; };
    if (!WaitUntil(noticeShown, kWait)) return false;
    if (clearer == Clearer::kToolNoticeDismissed) {
      PostMessageW(notice, WM_COMMAND, IDOK, 0);
      if (!WaitUntil([&] { return !IsWindow(notice); }, kWait)) return false;
    }
  }
  return WaitUntil([&] { return (window = FindProcessWindow(process.Id())) != nullptr; }, kWait);
}

Trial RunTrial(Clearer kind, uint32_t seed) {
  TempDir dir;
  const std::filesystem::path log = dir.File("sim.log");
  const std::filesystem::path board = dir.File("board.bmp");
  Process sim;
  if (!sim.Start(BoardSimExe(), {L"--seed", std::to_wstring(seed), L"--kinds", L"26", L"--fill", L"104", L"--clearable",
                                 L"--pos", std::to_wstring(kSimX), std::to_wstring(kSimY), L"--log", log.wstring(),
                                 L"--save-bmp", board.wstring()}) ||
      !WaitUntil([&] { return CountWord(ReadLog(log), "board") == 1; }, kWait)) {
    return {.fault = "the simulator did not start"};
  }
  const std::vector<Prediction> predicted = Predict({board});
  Process clearer;
  HWND window = nullptr;
  HWND notice = nullptr;
  if (!StartClearer(clearer, kind, board, window, notice)) return {.fault = "the clearer did not start"};
  Sleep(500);  // let both go idle
  const int64_t home = PressKey(VK_HOME);
  // Polled gently: the times come from the log, and every read here is
  // work taken from the two programs being timed.
  bool emptied = false;
  for (DWORD waited = 0; waited < kWait && !emptied; waited += 100) {
    Sleep(100);
    emptied = CountWord(ReadLog(log), "empty") == 1;
  }
  const std::vector<LogLine> lines = ReadLog(log);
  Trial trial;
  trial.ms = static_cast<double>(LastClickTime(lines) - home) / 1000.0;
  for (const LogLine& line : lines) {
    if (line.word == "mouse") {
      trial.firstMs = static_cast<double>(line.time - home) / 1000.0;
      break;
    }
  }
  if (!emptied) {
    trial.fault = "the board was not emptied";
  } else if (predicted.size() != 1 || Describe(ClickedPairs(lines)) != Describe(predicted[0].pairs)) {
    trial.fault = "other clicks than predicted";
  } else if (kind == Clearer::kToolNoticeOpen && !IsWindow(notice)) {
    trial.fault = "the notice was closed";
  }
  if (notice && IsWindow(notice)) PostMessageW(notice, WM_COMMAND, IDOK, 0);
  PostMessageW(window, WM_CLOSE, 0, 0);
  clearer.Wait(5000);
  return trial;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace
}  // namespace tavi::e2e

int wmain(int argc, wchar_t** argv) {
  using namespace tavi::e2e;
  int trials = 7;
  uint32_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring name = argv[i];
    if (name == L"--trials") trials = std::max(1, _wtoi(argv[i + 1]));
    else if (name == L"--seed") seed = static_cast<uint32_t>(_wtoi(argv[i + 1]));
    else if (name == L"--tavi") taviExe = argv[i + 1];
  }
  if (taviExe.empty()) {
    std::fprintf(stderr, "tavi-bench-e2e: tavi.exe is not part of this build\n");
    return 2;
  }
  constexpr Clearer kOrder[] = {Clearer::kToolNoticeDismissed, Clearer::kToolNoticeOpen, Clearer::kFloor};
  std::vector<double> times[std::size(kOrder)];
  int faults = 0;
  for (int trial = 1; trial <= trials; ++trial) {
    for (Clearer kind : kOrder) {
      const Trial result = RunTrial(kind, seed);
      std::printf("trial %d %-22s: %.1f ms from Home to the last click received (first at %.1f ms)%s%s\n", trial,
                  Name(kind), result.ms, result.firstMs, result.fault.empty() ? "" : ", FAULT: ", result.fault.c_str());
      std::fflush(stdout);
      if (!result.fault.empty()) {
        ++faults;
        continue;
      }
      times[static_cast<int>(kind)].push_back(result.ms);
    }
  }
  const double floorMedian = Median(times[static_cast<int>(Clearer::kFloor)]);
  for (Clearer kind : {Clearer::kToolNoticeDismissed, Clearer::kToolNoticeOpen}) {
    const double taviMedian = Median(times[static_cast<int>(kind)]);
    std::printf("%-16s: tavi median %.1f ms, floor median %.1f ms, ratio %.2f\n",
                kind == Clearer::kToolNoticeOpen ? "notice open" : "notice dismissed", taviMedian, floorMedian,
                floorMedian > 0 ? taviMedian / floorMedian : 0.0);
  }
  return faults == 0 ? 0 : 1;
}
