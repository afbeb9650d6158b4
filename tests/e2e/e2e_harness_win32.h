// What the end-to-end tests share: starting and ending the simulator, the
// tool and a bystander window, pressing keys, reading the simulator's log,
// and judging the clicks it received against the board it was given.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boardgen/board_layout.h"
#include "host/process_win32.h"

namespace tavi::e2e {

// Where the three programs sit on the 2600 x 1300 test screen. The tool puts
// itself at (20, 20); a message box without owner is centred on the screen.
// Nothing may overlap the simulator: a snapshot would capture it.
inline constexpr int32_t kSimX = 1700;
inline constexpr int32_t kSimY = 100;
inline constexpr int32_t kBystanderX = 40;
inline constexpr int32_t kBystanderY = 900;

std::wstring BoardSimExe();
// tavi-inspect.exe of this build.
std::wstring InspectExe();
// The tool of this build, or the file named by TAVI_E2E_TAVI_OVERRIDE (a Unix
// or Windows path), so that another build's tool, or the packaged one, can
// be played; empty when there is neither.
std::wstring TaviExe();

// A time-out measured with native code, times TAVI_E2E_SLOWDOWN when that is
// set: a 32-bit tool run through qemu takes about a minute just to start.
DWORD Patience(DWORD milliseconds);

// A fresh directory under the temporary folder, removed with its files.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path File(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A started program, ended (if it still runs) when the object goes.
using Process = StartedProcess;

// Starts a program with `start` into `process` and waits until `ready`.
// Under Wine a program started at the beginning of a test has, once in a few
// full test runs, never come up, while the programs started after it came up
// as usual: so a helper program that is not up in time is reported, ended
// and started once more. Not for the tool itself, whose failures to start
// are faults to see. False when the second start is not up in time either.
bool StartUntilReady(Process& process, const std::function<Process()>& start, const std::function<bool()>& ready,
                     DWORD milliseconds, const char* what);

// A top-level window in another process that records every mouse message it
// gets into its log. The tool must never reach it. Not running when it never
// came up.
Process StartBystander(const std::filesystem::path& log);

int64_t NowMicroseconds();
bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds);

// Presses and releases a key with SendInput; returns the time just before.
int64_t PressKey(WORD virtualKey);

// A visible top-level window of the process, with the given title when one
// is given (else any such window whose class is not a dialog's).
HWND FindProcessWindow(DWORD processId, const std::wstring& title = {});
std::wstring WindowTitle(HWND window);

// One line of the simulator's log: time, word, numbers.
struct LogLine {
  int64_t time = 0;
  std::string word;
  std::vector<int64_t> numbers;
};
std::vector<LogLine> ReadLog(const std::filesystem::path& file);
std::string ReadText(const std::filesystem::path& file);
size_t CountWord(const std::vector<LogLine>& log, const std::string& word);

// The cells clicked, two button-down messages per pair, from the log's
// mouse lines; a click outside every cell counts as cell 0.
std::vector<boardgen::CellPair> ClickedPairs(const std::vector<LogLine>& log);
std::vector<boardgen::CellPair> LoggedPairs(const std::vector<LogLine>& log);
// The time of the last button-up message received, or 0.
int64_t LastClickTime(const std::vector<LogLine>& log);

// What the simulator did with each left-button press, in order: the word of
// the line its handler wrote after the press's mouse line ("pair",
// "mismatch", "blocked", "dropped", "late", "swallowed", "ignored" or
// "on-empty", a cell holding no tile), or an empty word when the press only
// selected a tile, dropped the selection or met no cell.
struct PressOutcome {
  int64_t time = 0;  // of the mouse line
  int32_t x = 0;     // client point
  int32_t y = 0;
  std::string word;
};
std::vector<PressOutcome> PressOutcomes(const std::vector<LogLine>& log);
size_t CountOutcome(const std::vector<PressOutcome>& presses, const std::string& word);
// Presses the rules took on a cell holding no tile: a cell emptied before,
// or one whose tiles still linger on screen ("on-empty").
size_t PressesOnEmpty(const std::vector<LogLine>& log);
// Presses the rules refused: a second tile of another kind ("mismatch") or
// of the selected one's kind with no path ("blocked").
size_t RefusedPresses(const std::vector<LogLine>& log);
// The "woke" line after --hang: the button presses and mouse messages of
// every kind that had waited; nothing while the window has not woken.
struct Woke {
  int64_t time = 0;
  int64_t presses = 0;
  int64_t mouseMessages = 0;
};
std::optional<Woke> WokeCounts(const std::vector<LogLine>& log);
// The time of the n-th line (from 0) with `word`, or nothing.
std::optional<int64_t> TimeOf(const std::vector<LogLine>& log, const std::string& word, size_t nth = 0);

// Our own judge: each pair must hold two tiles of one kind joined by a path
// of at most two turns, the ring around the board allowed, as the game plays.
// Removes the pairs from `layout`; returns an empty text or the first fault.
std::string ReplayLegally(boardgen::BoardLayout& layout, const std::vector<boardgen::CellPair>& pairs);

// What the tool's engine does with the window pictures, in order, one engine
// for all (so the learned empty cell carries over); with `planMode`, what it
// does with its plan mode ticked.
struct Prediction {
  std::vector<boardgen::CellPair> pairs;
  int32_t left = -1;
};
std::vector<Prediction> Predict(const std::vector<std::filesystem::path>& bmpFiles, bool planMode = false);
// The same from the text tavi-inspect prints: one prediction per capture.
std::vector<Prediction> ReadInspectReport(const std::string& report);

std::string Describe(const std::vector<boardgen::CellPair>& pairs);

}  // namespace tavi::e2e
