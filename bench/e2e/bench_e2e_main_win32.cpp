// tavi-bench-e2e.exe: Home to the last click received on one full board,
// tavi.exe against tavi-floor.exe, alternating in one run so that all meet
// the same machine. The tool is timed twice: with its opening notice
// dismissed, and with the notice left open, as many users leave it (the
// clear then runs inside the box's message loop). Each trial starts a fresh
// game with the same board, presses Home with SendInput and reads the clicks
// from the game's log on the shared QueryPerformanceCounter clock. Two games
// take the clicks: boardsim.exe, which plays each one (its own pace counts
// in both figures), and tavi-instant-game.exe, which only notes its time (so
// the figures are the clearers' own).
//   tavi-bench-e2e [--trials N] [--seed S] [--tavi EXE] [--game boardsim|instant|both]
// N trials of each (default 7: the machines it runs on are noisy); EXE, another build of the tool to time;
// the games, both by default.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boardgen/board_generator.h"
#include "tests/e2e/e2e_harness_win32.h"

namespace tavi::e2e {
namespace {

constexpr wchar_t kNoticeCaption[] = L"\u8FDC\u821F\u63D0\u793A";  // 远舟提示
constexpr DWORD kWait = 30000;

std::wstring taviExe = TaviExe();

// A program built beside this one.
std::wstring SiblingExe(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / name).wstring();
}

// What takes the clicks.
enum class Game { kBoardSim, kInstant };

const char* Name(Game game) { return game == Game::kBoardSim ? "boardsim" : "instant"; }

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
  double ms = 0;       // Home to the last click received
  double firstMs = 0;  // Home to the first message received
  std::string fault;   // empty when the clicks were the predicted ones
};

// Starts the game with the board of `seed` and waits until it shows;
// `board` gets the board's picture.
bool StartGame(Process& game, Game kind, uint32_t seed, const std::filesystem::path& log,
               const std::filesystem::path& board) {
  const auto shown = [&] { return CountWord(ReadLog(log), "board") == 1; };
  if (kind == Game::kBoardSim) {
    return game.Start(BoardSimExe(), {L"--seed", std::to_wstring(seed), L"--kinds", L"26", L"--fill", L"104",
                                      L"--clearable", L"--pos", std::to_wstring(kSimX), std::to_wstring(kSimY),
                                      L"--log", log.wstring(), L"--save-bmp", board.wstring()}) &&
           WaitUntil(shown, kWait);
  }
  // The simulator's board for the same seed, drawn by the generator itself.
  const ByteSet picture =
      boardgen::RenderBoardBmp(boardgen::GenerateBoard({.seed = seed, .kinds = 26, .pairs = 104, .clearable = true}));
  std::ofstream(board, std::ios::binary)
      .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
  const std::vector<Prediction> predicted = Predict({board});
  if (predicted.size() != 1 || predicted[0].pairs.empty()) return false;
  const size_t messages = predicted[0].pairs.size() * 6;  // two clicks of three messages a pair
  return game.Start(SiblingExe(L"tavi-instant-game.exe"), {board.wstring(), log.wstring(), std::to_wstring(kSimX),
                                                           std::to_wstring(kSimY), std::to_wstring(messages)}) &&
         WaitUntil(shown, kWait);
}

// Starts the clearer and waits until Home is its: the tool once its opening
// notice shows (and, unless it is to stay open, is closed again), the floor
// once its window shows.
bool StartClearer(Process& process, Clearer clearer, const std::filesystem::path& board, HWND& window, HWND& notice) {
  const bool tavi = clearer != Clearer::kFloor;
  if (!process.Start(tavi ? taviExe : SiblingExe(L"tavi-floor.exe"),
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

Trial RunTrial(Game game, Clearer kind, uint32_t seed) {
  TempDir dir;
  const std::filesystem::path log = dir.File("game.log");
  const std::filesystem::path board = dir.File("board.bmp");
  Process sim;
  if (!StartGame(sim, game, seed, log, board)) return {.fault = "the game did not start"};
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
  std::vector<Game> games = {Game::kBoardSim, Game::kInstant};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring name = argv[i];
    const std::wstring value = argv[i + 1];
    if (name == L"--trials")
      trials = std::max(1, _wtoi(value.c_str()));
    else if (name == L"--seed")
      seed = static_cast<uint32_t>(_wtoi(value.c_str()));
    else if (name == L"--tavi")
      taviExe = value;
    else if (name == L"--game" && value == L"boardsim")
      games = {Game::kBoardSim};
    else if (name == L"--game" && value == L"instant")
      games = {Game::kInstant};
  }
  if (taviExe.empty()) {
    std::fprintf(stderr, "tavi-bench-e2e: tavi.exe is not part of this build\n");
    return 2;
  }
  constexpr Clearer kOrder[] = {Clearer::kToolNoticeDismissed, Clearer::kToolNoticeOpen, Clearer::kFloor};
  // Per game and clearer: Home to the first click, first to last, Home to the last.
  struct Times {
    std::vector<double> first, between, last;
  };
  Times times[2][std::size(kOrder)];
  int faults = 0;
  for (int trial = 1; trial <= trials; ++trial) {
    for (Game game : games) {
      for (Clearer kind : kOrder) {
        const Trial result = RunTrial(game, kind, seed);
        std::printf("trial %d %-8s %-22s: %.1f ms from Home to the last click received (first at %.1f ms)%s%s\n", trial,
                    Name(game), Name(kind), result.ms, result.firstMs,
                    result.fault.empty() ? "" : ", FAULT: ", result.fault.c_str());
        std::fflush(stdout);
        if (!result.fault.empty()) {
          ++faults;
          continue;
        }
        Times& t = times[static_cast<int>(game)][static_cast<int>(kind)];
        t.first.push_back(result.firstMs);
        t.between.push_back(result.ms - result.firstMs);
        t.last.push_back(result.ms);
      }
    }
  }
  // Medians of each phase; the ratio is of Home to the last click.
  for (Game game : games) {
    const Times& floor = times[static_cast<int>(game)][static_cast<int>(Clearer::kFloor)];
    const double floorMedian = Median(floor.last);
    for (Clearer kind : {Clearer::kToolNoticeDismissed, Clearer::kToolNoticeOpen}) {
      const Times& tool = times[static_cast<int>(game)][static_cast<int>(kind)];
      const double toolMedian = Median(tool.last);
      std::printf(
          "%-8s %-16s: tavi median %.1f ms (first click %.1f + %.1f), floor median %.1f ms (%.1f + %.1f), "
          "ratio %.2f\n",
          Name(game), kind == Clearer::kToolNoticeOpen ? "notice open" : "notice dismissed", toolMedian,
          Median(tool.first), Median(tool.between), floorMedian, Median(floor.first), Median(floor.between),
          floorMedian > 0 ? toolMedian / floorMedian : 0.0);
    }
  }
  return faults == 0 ? 0 : 1;
}
