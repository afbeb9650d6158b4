// The end-to-end harness: processes, keys, windows, the simulator's log and
// the judge of the clicks it received.
#include "tests/e2e/e2e_harness_win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "host/gbk_win32.h"
#include "host/qpc_clock_win32.h"
#include "host/unique_handle_win32.h"
#include "host/window_procedure_win32.h"
#include "testing/child_roles_win32.h"
#include "testing/keyboard_win32.h"
#include "tools/inspect/inspect.h"

namespace tavi::e2e {

namespace {

// CMake hands over build paths; under Wine a Unix path is reached via Z:.
std::wstring WindowsPath(const char* configured) {
  // Slashes are turned before the drive is added, so the test for a Unix path looks at the
  // configured text, not at the changed copy: "/b/sim.exe" becomes "Z:\b\sim.exe", "C:/b/sim.exe"
  // only "C:\b\sim.exe", and an empty text stays empty.
  std::wstring wide = Utf8ToWide(configured);
  for (wchar_t& c : wide) c = c == L'/' ? L'\\' : c;
  if (configured[0] == '/') wide = L"Z:" + wide;
  return wide;
}

}  // namespace

std::wstring BoardSimExe() { return WindowsPath(TAVI_E2E_BOARDSIM); }
std::wstring InspectExe() { return WindowsPath(TAVI_E2E_INSPECT); }

std::wstring TaviExe() {
  // A variable set to an empty text counts as not set.
  const char* other = std::getenv("TAVI_E2E_TAVI_OVERRIDE");
  return WindowsPath(other != nullptr && *other != '\0' ? other : TAVI_E2E_TAVI);
}

DWORD Patience(DWORD milliseconds) {
  const char* factor = std::getenv("TAVI_E2E_SLOWDOWN");
  // Text without a number reads as 0 and, like anything above 100, leaves the time-out as it was.
  // A factor of 3 turns 20000 ms into 60000; the upper bound keeps such products well inside a
  // DWORD.
  const unsigned long times = factor != nullptr ? std::strtoul(factor, nullptr, 10) : 0;
  return times >= 1 && times <= 100 ? milliseconds * static_cast<DWORD>(times) : milliseconds;
}

TempDir::TempDir() {
  // Shared by all objects of this process, so two directories alive in one test get different
  // names.
  static int counter = 0;
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  // Process ids come round again, and kept folders stay: take a free name.
  do {
    path_ = std::filesystem::path(base) /
            ("tavi-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
  } while (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

// With a zero-sized buffer the call returns the length needed, terminator included, so any value
// of the variable keeps the folder, even "0".
TempDir::~TempDir() {
  // TAVI_E2E_KEEP=1 keeps the logs and pictures of every test for a look afterwards.
  if (GetEnvironmentVariableW(L"TAVI_E2E_KEEP", nullptr, 0) != 0) {
    std::printf("kept %s\n", path_.string().c_str());
    return;
  }
  // The overload with an error code reports a file that is still open elsewhere instead of
  // throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

constexpr wchar_t kBystanderClass[] = L"TaviE2eBystander";

struct Bystander {
  HWND hwnd = nullptr;
  UniqueFileHandle log;

  // Text and newline go out in one unbuffered write, so a test polling the file sees the line as
  // soon as the call is done.
  void Line(const std::string& text) {
    std::string line = text + "\n";
    DWORD written = 0;
    WriteFile(log.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }

  static LRESULT Handle(Bystander& self, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return self.OnMouse(message, wParam, lParam);
    switch (message) {
      case WM_DESTROY: PostQuitMessage(0); return 0;
      default: return DefWindowProcW(self.hwnd, message, wParam, lParam);
    }
  }

  LRESULT OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    // A left press at client point (100, 100) gives "mouse 513 1 6553700", as 100 * 65536 + 100 =
    // 6553700. No time stands in front, so this log is for ReadText: ReadLog wants a number first
    // and would leave the word empty.
    Line("mouse " + std::to_string(message) + " " + std::to_string(static_cast<unsigned long long>(wParam)) + " " +
         std::to_string(static_cast<long long>(lParam)));
    return 0;
  }
};

}  // namespace

// A child role of this test program: argv[0] is the log file.
TAVI_CHILD_ROLE(bystander) {
  // Each failure has its own exit code, which StartUntilReady prints when the child ends before it
  // is ready.
  if (argc < 1) return 2;
  Bystander state;
  // Sharing lets the parent read the log while this process holds it open. CREATE_ALWAYS empties a
  // log left by a first start, so an old "ready" cannot pass for that of the second.
  state.log.reset(CreateFileA(argv[0], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!state.log) return 3;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &ObjectWindowProcedure<Bystander, &Bystander::Handle>;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = kBystanderClass;
  // A failed registration needs no check of its own: the window cannot be created without its
  // class, and the role ends with code 4.
  RegisterClassExW(&wc);
  // The window gets a pointer to `state`, a local that must outlive it; the message loop below
  // keeps this function, and so the object, alive.
  HWND window = CreateWindowExW(0, kBystanderClass, L"bystander", WS_POPUP | WS_VISIBLE, kBystanderX, kBystanderY, 300,
                                200, nullptr, nullptr, wc.hInstance, &state);
  if (window == nullptr) return 4;
  // Written only once the window exists, since StartBystander takes this word as the sign that it
  // can go on.
  state.Line("ready");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

bool StartUntilReady(Process& process, const std::function<Process()>& start, const std::function<bool()>& ready,
                     DWORD milliseconds, const char* what) {
  // The wait ends on readiness, on the program's end or on the time-out, so `ready` is asked again
  // afterwards to tell these apart. Two starts at most: a failure can take twice `milliseconds`.
  for (int attempt = 1;; ++attempt) {
    process = start();
    // A program that ended is not waited for.
    if (process.Started() && WaitUntil([&] { return ready() || !process.Running(); }, milliseconds) && ready()) {
      return true;
    }
    // Read before End() below, so that the message tells how the program stood at the time-out and
    // not that it was ended here.
    const DWORD code = process.Wait(0);
    std::string state = "it did not start";
    if (process.Started() && code == STILL_ACTIVE) {
      state = "still running after ";
      state.append(std::to_string(milliseconds)).append(" ms");
    } else if (process.Started()) {
      state = "it ended with code ";
      state.append(std::to_string(code));
    }
    std::printf("%s did not come up (%s; start %d of 2)\n", what, state.c_str(), attempt);
    std::fflush(stdout);
    // The failed start is ended before the next one, so two copies never compete for the same log;
    // after the second failure the caller is left with an ended process.
    process.End();
    if (attempt == 2) return false;
  }
}

Process StartBystander(const std::filesystem::path& log) {
  Process process;
  // The result is dropped: a caller learns of a failure from the returned process not running.
  // Polling may begin before the log exists, as ReadText gives an empty text for a missing file.
  StartUntilReady(
      process, [&] { return testing::StartChildRole("bystander", {log.wstring()}); },
      [&] { return ReadText(log).find("ready") != std::string::npos; }, Patience(20000), "the bystander window");
  return process;
}

int64_t NowMicroseconds() { return QpcMicroseconds(); }

bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds) {
  // The condition is tested before the clock, so it is tried at least once even with 0 ms, and
  // once more after the last sleep. A slow condition can overrun the limit, as it is not
  // interrupted.
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(5);
  }
}

int64_t PressKey(WORD virtualKey) {
  // Taken before the key is sent, so a reaction time counted from it includes the sending.
  const int64_t time = NowMicroseconds();
  testing::PressKeys({virtualKey});
  return time;
}

std::wstring WindowTitle(HWND window) {
  // Holds 255 characters and the terminator: a longer title comes back cut, and FindProcessWindow
  // would not match it against the full text. A failed call leaves the text empty.
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return title;
}

namespace {

// Carries the question into the EnumWindows callback and the answer out. The title is only pointed
// to, which is enough because the enumeration ends before FindProcessWindow returns.
struct WindowSearch {
  DWORD processId;
  const std::wstring* title;
  HWND found = nullptr;
};

// A named CALLBACK function: a lambda has the wrong calling convention in
// the 32-bit build.
BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // TRUE means go on to the next window; FALSE, at the end, stops at the first match.
  if (owner != s->processId || !IsWindowVisible(window)) return TRUE;
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  // The system's window class for dialogs, message boxes included. They are passed over only when
  // no title is asked for; with a title, a message box can be found too.
  const bool dialog = std::wstring(className) == L"#32770";
  if (s->title->empty() ? dialog : WindowTitle(window) != *s->title) return TRUE;
  s->found = window;
  return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD processId, const std::wstring& title) {
  WindowSearch search{processId, &title};
  // EnumWindows also returns FALSE when the callback stops it on a match, so `found` is the
  // answer, null when nothing matched.
  EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string ReadText(const std::filesystem::path& file) {
  // All sharing modes are granted because the writer may still have the file open. Bytes come back
  // unchanged, which Predict relies on when it reads pictures through here.
  UniqueFileHandle handle(CreateFileW(file.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string text;
  if (!handle) return text;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(handle.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
  return text;
}

std::vector<LogLine> ReadLog(const std::filesystem::path& file) {
  std::vector<LogLine> lines;
  std::istringstream text(ReadText(file));
  std::string line;
  while (std::getline(text, line)) {
    // A line still being written has no newline yet; getline hands it over
    // anyway, and a half line would be misread: keep whole lines only.
    if (text.eof()) break;
    // "1200 mouse 513 1 6553700" becomes time 1200, word "mouse" and the numbers 513, 1 and
    // 6553700; the numbers end at the first field that is not one.
    std::istringstream fields(line);
    LogLine entry;
    fields >> entry.time >> entry.word;
    for (int64_t n; fields >> n;) entry.numbers.push_back(n);
    lines.push_back(entry);
  }
  return lines;
}

size_t CountWord(const std::vector<LogLine>& log, const std::string& word) {
  size_t count = 0;
  for (const LogLine& line : log) count += line.word == word;
  return count;
}

std::vector<boardgen::CellPair> ClickedPairs(const std::vector<LogLine>& log) {
  std::vector<BoardPoint> cells;
  for (const LogLine& line : log) {
    if (line.word != "mouse" || line.numbers.size() != 3 || line.numbers[0] != WM_LBUTTONDOWN) continue;
    // The low half is x and the high half y, both signed: 6553700 gives (100, 100), and a half of
    // 0xFFFF gives -1 instead of 65535.
    const auto lParam = static_cast<uint32_t>(line.numbers[2]);
    const int32_t cell =
        boardgen::CellAtClientPoint(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16));
    // A press that met no cell still takes its place in the list, so the presses after it keep
    // their partners.
    cells.push_back(cell == 0 ? BoardPoint{} : boardgen::CellPoint(cell));
  }
  // Pairing goes by position alone: presses 1 and 2, then 3 and 4. With an odd count the last
  // press gets a default point as its partner, so it is not lost.
  std::vector<boardgen::CellPair> pairs;
  for (size_t i = 0; i < cells.size(); i += 2)
    pairs.push_back({cells[i], i + 1 < cells.size() ? cells[i + 1] : BoardPoint{}});
  return pairs;
}

std::vector<boardgen::CellPair> LoggedPairs(const std::vector<LogLine>& log) {
  std::vector<boardgen::CellPair> pairs;
  for (const LogLine& line : log) {
    // The four numbers are x and y of the first cell, then of the second: "pair 3 2 7 2" gives
    // (3,2)-(7,2).
    if (line.word != "pair" || line.numbers.size() != 4) continue;
    auto n = [&](size_t i) { return static_cast<int32_t>(line.numbers[i]); };
    pairs.push_back({{n(0), n(1)}, {n(2), n(3)}});
  }
  return pairs;
}

int64_t LastClickTime(const std::vector<LogLine>& log) {
  int64_t last = 0;
  for (const LogLine& line : log)
    if (line.word == "mouse" && !line.numbers.empty() && line.numbers[0] == WM_LBUTTONUP) last = line.time;
  return last;
}

std::vector<PressOutcome> PressOutcomes(const std::vector<LogLine>& log) {
  static const char* const kOutcomes[] = {"pair", "mismatch",  "blocked", "dropped",
                                          "late", "swallowed", "ignored", "on-empty"};
  std::vector<PressOutcome> presses;
  // Starting as true also keeps an outcome word that precedes every press from reaching
  // presses.back() on an empty list.
  bool told = true;  // the last press has its outcome, or another message came after it
  for (const LogLine& line : log) {
    if (line.word == "mouse") {
      // Any mouse message, a move or a button-up included, closes the press before it. So down,
      // "pair", up yields "pair", while down, up, "pair" leaves the word empty.
      told = true;
      if (line.numbers.size() != 3 || line.numbers[0] != WM_LBUTTONDOWN) continue;
      const auto lParam = static_cast<uint32_t>(line.numbers[2]);
      presses.push_back({line.time, static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16), ""});
      told = false;
    } else if (!told && std::find(std::begin(kOutcomes), std::end(kOutcomes), line.word) != std::end(kOutcomes)) {
      presses.back().word = line.word;
      told = true;
    }
  }
  return presses;
}

size_t CountOutcome(const std::vector<PressOutcome>& presses, const std::string& word) {
  return static_cast<size_t>(
      std::count_if(presses.begin(), presses.end(), [&](const PressOutcome& p) { return p.word == word; }));
}

size_t PressesOnEmpty(const std::vector<LogLine>& log) { return CountOutcome(PressOutcomes(log), "on-empty"); }

size_t RefusedPresses(const std::vector<LogLine>& log) {
  // Counts the log's lines directly, whether or not they follow a press, unlike PressesOnEmpty,
  // which goes through PressOutcomes.
  return CountWord(log, "mismatch") + CountWord(log, "blocked");
}

std::optional<Woke> WokeCounts(const std::vector<LogLine>& log) {
  for (const LogLine& line : log)
    if (line.word == "woke" && line.numbers.size() == 2) return Woke{line.time, line.numbers[0], line.numbers[1]};
  return std::nullopt;
}

// `nth` is counted down only on lines that hold the word, as && skips the rest otherwise: with nth
// = 1 the first match lowers it to 0 and the second is returned.
std::optional<int64_t> TimeOf(const std::vector<LogLine>& log, const std::string& word, size_t nth) {
  for (const LogLine& line : log)
    if (line.word == word && nth-- == 0) return line.time;
  return std::nullopt;
}

std::string Describe(const std::vector<boardgen::CellPair>& pairs) {
  std::ostringstream text;
  for (const boardgen::CellPair& p : pairs)
    text << '(' << p.first.x << ',' << p.first.y << ")-(" << p.second.x << ',' << p.second.y << ") ";
  return text.str();
}

std::string ReplayLegally(boardgen::BoardLayout& layout, const std::vector<boardgen::CellPair>& pairs) {
  auto onBoard = [](BoardPoint p) { return p.x >= 1 && p.x <= kBoardColumns && p.y >= 1 && p.y <= kBoardRows; };
  for (size_t i = 0; i < pairs.size(); ++i) {
    const boardgen::CellPair& pair = pairs[i];
    // Describe ends in a blank, so the fault follows directly: "pair 1 (3,2)-(7,2) joins two
    // kinds".
    const std::string which = "pair " + std::to_string(i + 1) + " " + Describe({pair});
    // The order of the checks matters: the board's bounds come before any At(), and empty cells
    // before the comparison of kinds, as two empty cells would compare equal.
    if (!onBoard(pair.first) || !onBoard(pair.second)) return which + "is not on the board";
    if (layout.At(pair.first) == 0 || layout.At(pair.second) == 0) return which + "clicks an empty cell";
    if (layout.At(pair.first) != layout.At(pair.second)) return which + "joins two kinds";
    if (!boardgen::PathJoins(layout, pair.first, pair.second, true)) return which + "has no path of two turns";
    // Emptied at once, so later pairs are judged on the board as it then stands and a second click
    // on these cells is a fault. After a fault the layout keeps the removals of the pairs before
    // it.
    layout.At(pair.first) = 0;
    layout.At(pair.second) = 0;
  }
  return {};
}

std::vector<Prediction> Predict(const std::vector<std::filesystem::path>& bmpFiles, bool planMode) {
  std::vector<inspect::Capture> captures;
  for (const std::filesystem::path& file : bmpFiles) {
    std::string bytes = ReadText(file);
    captures.push_back({WideToUtf8(file.filename().wstring()), ByteSet(bytes.begin(), bytes.end())});
  }
  // Goes through the report's text, so predictions made here and those from the printed output
  // share one parser.
  return ReadInspectReport(inspect::Inspect(captures, {.planMode = planMode}).report);
}

std::vector<Prediction> ReadInspectReport(const std::string& text) {
  std::istringstream report(text);
  std::vector<Prediction> predictions;
  std::string line;
  while (std::getline(report, line)) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "capture") predictions.emplace_back();
    // Lines ahead of the first "capture" have no prediction to belong to, and back() needs one. A
    // capture without a "left" line keeps -1.
    if (predictions.empty()) continue;
    if (word == "pair") {
      boardgen::CellPair pair;
      fields >> pair.first.x >> pair.first.y >> pair.second.x >> pair.second.y;
      predictions.back().pairs.push_back(pair);
    } else if (word == "left") {
      fields >> predictions.back().left;
    }
  }
  return predictions;
}

}  // namespace tavi::e2e
