// tavi-bench-pace.exe: the pace a paced clear achieves, as the game sees it.
// At five pairs a second the tool clears one board after a Home press, and
// a session of boards the simulator deals one after another with auto clear
// ticked, in several variants of the game. A board's pace is its removed
// pairs over the time from its first press to its `empty` line, both on the
// simulator's clock; a session's is the sum of its pairs over the sum of its
// boards' times. With each come the presses the game dropped or refused and
// the tool's process time a pair over the whole clear, its waits included.
// A baseline build of the tool, when given, plays the same boards in turns;
// each tool is played from a copy taken at the start.
//   tavi-bench-pace [--rounds R] [--variants LIST] [--parts LIST] [--pairs P] [--boards B]
//                   [--deal-after MS] [--seed S] [--tavi EXE] [--baseline EXE] [--verbose]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/e2e/bench_tool_win32.h"
#include "tests/e2e/e2e_harness_win32.h"

namespace tavi::e2e {
namespace {

constexpr DWORD kWait = 30000;
// A clear that has moved nothing in the log for this long has stopped: the
// longest quiet moment of a working session is a deal's wait and one gap.
constexpr DWORD kStalledMs = 8000;

constexpr char kUsage[] =
    "usage: tavi-bench-pace [--rounds R] [--variants LIST] [--parts LIST] [--pairs P] [--boards B]\n"
    "                       [--deal-after MS] [--seed S] [--tavi EXE] [--baseline EXE] [--verbose]\n"
    "  --rounds R       rounds, each a turn of every tool in every variant and part (default 1)\n"
    "  --variants LIST  of plain, drawing, linger, drops, drawing+drops, drawing-100, drawing-500,\n"
    "                   drawing-800, drawing-varied, linger-after-plain, evening, joined by commas\n"
    "                   (default all)\n"
    "  --parts LIST     board (one board after Home), session (boards by auto clear), or both (default)\n"
    "  --pairs P        pairs a board, 2 to 104 (default 30)\n"
    "  --boards B       boards a session, 1 to 100 (default 5)\n"
    "  --deal-after MS  a session's next board MS after the last was emptied (default 500)\n"
    "  --seed S         the simulator's seed (default 1)\n"
    "  --tavi EXE       another build's tavi.exe instead of this tree's\n"
    "  --baseline EXE   a tavi.exe that plays every turn after (or before) the tool, for ratios\n"
    "  --verbose        each board of a session on a line of its own\n";

// The games the pace is taken in: the simulator's options of each.
struct Variant {
  const char* name;
  std::vector<std::wstring> simOptions;
};
const Variant kVariants[] = {
    {"plain", {}},
    // The line and the lit tiles drawn after each pair, and a mark on the
    // selected tile: the board is at rest only between them.
    {"drawing", {L"--pair-drawing", L"250", L"--mark-selected"}},
    // Removed tiles stay on screen a while before their cells show empty.
    {"linger", {L"--linger", L"250"}},
    // Presses within 80 ms of the last one taken are dropped: at five pairs
    // a second the tool's random gaps around 100 ms sometimes come that close.
    {"drops", {L"--min-click-gap", L"80"}},
    {"drawing+drops", {L"--pair-drawing", L"250", L"--mark-selected", L"--min-click-gap", L"80"}},
    // Drawings of other lengths: with pairs five a second, lines of 500 and
    // 800 ms overlap, and keep cells drawn over longer than any one of them.
    {"drawing-100", {L"--pair-drawing", L"100", L"--mark-selected"}},
    {"drawing-500", {L"--pair-drawing", L"500", L"--mark-selected"}},
    {"drawing-800", {L"--pair-drawing", L"800", L"--mark-selected"}},
    // Each pair's line drawn for a length of its own, 100 to 800 ms.
    {"drawing-varied", {L"--pair-drawing", L"100-800", L"--mark-selected"}},
    // Two boards shown at once, then boards whose tiles linger: what the run
    // learned of the first must not hold for the others (a session's part;
    // its board part is the first board, shown at once).
    {"linger-after-plain", {L"--linger", L"0,0,250"}},
    // An evening's game: a 300 ms line and lit tiles, the selection marked,
    // presses within 80 ms of the last one taken dropped.
    {"evening", {L"--pair-drawing", L"300", L"--mark-selected", L"--min-click-gap", L"80"}},
};

enum class Part { kBoard, kSession };

struct Options {
  int rounds = 1;
  std::vector<const Variant*> variants;
  bool board = true;
  bool session = true;
  int pairs = 30;
  int boards = 5;
  int dealAfterMs = 500;
  uint32_t seed = 1;
  std::wstring tavi = TaviExe();
  std::wstring baseline;
  bool verbose = false;
};

// One board as the simulator logged it, from its `board` line to the next.
struct BoardTally {
  int64_t firstPress = 0;  // 0: no press came
  int64_t emptied = 0;     // 0: not emptied
  size_t presses = 0;
  size_t pairs = 0;
  size_t dropped = 0;
  size_t refused = 0;  // mismatch or blocked
  size_t missed = 0;   // late, swallowed or ignored
  size_t onEmpty = 0;  // on a cell the game had emptied (or never held a tile)
  double Seconds() const { return static_cast<double>(emptied - firstPress) / 1e6; }
};

std::vector<BoardTally> TallyBoards(const std::vector<LogLine>& log) {
  std::vector<BoardTally> boards;
  for (const LogLine& line : log) {
    if (line.word == "board") boards.emplace_back();
    if (boards.empty()) continue;
    BoardTally& board = boards.back();
    if (line.word == "mouse" && line.numbers.size() == 3 && line.numbers[0] == WM_LBUTTONDOWN) {
      ++board.presses;
      if (board.firstPress == 0) board.firstPress = line.time;
    } else if (line.word == "pair") {
      ++board.pairs;
    } else if (line.word == "empty") {
      board.emptied = line.time;
    } else if (line.word == "dropped") {
      ++board.dropped;
    } else if (line.word == "mismatch" || line.word == "blocked") {
      ++board.refused;
    } else if (line.word == "late" || line.word == "swallowed" || line.word == "ignored") {
      ++board.missed;
    } else if (line.word == "on-empty") {
      ++board.onEmpty;
    }
  }
  return boards;
}

// A turn of one tool in one variant and part.
struct Turn {
  std::vector<BoardTally> boards = {};
  double cpuMs = -1;
  bool fine = false;      // from the threads' run times, not the ticks of the total
  bool lingered = false;  // its process still there 5 s after it was ended
  std::string unsupported = {};
  std::string fault = {};

  size_t Pairs() const {
    size_t n = 0;
    for (const BoardTally& b : boards) n += b.pairs;
    return n;
  }
  double Seconds() const {
    double s = 0;
    for (const BoardTally& b : boards) s += b.Seconds();
    return s;
  }
  double PairsPerSecond() const { return Seconds() > 0 ? static_cast<double>(Pairs()) / Seconds() : 0; }
  double CpuMsPerPair() const { return Pairs() > 0 ? cpuMs / static_cast<double>(Pairs()) : 0; }
};

// The simulator started with `args`, up once its first board is on screen.
// A simulator that rejects an option ends at once with status 2 and says
// why: that variant is then not supported rather than a fault.
bool StartSimulator(Process& sim, const std::vector<std::wstring>& args, const std::filesystem::path& log,
                    const TempDir& dir, Turn& turn) {
  const std::filesystem::path said = dir.File("sim.txt");
  if (!sim.Start(BoardSimExe(), args, said.wstring())) {
    turn.fault = "the simulator did not start";
    return false;
  }
  if (WaitUntil([&] { return CountWord(ReadLog(log), "board") >= 1 || !sim.Running(); }, Patience(kWait)) &&
      !sim.Running()) {
    std::string reason = ReadText(said);
    reason = reason.substr(0, reason.find_first_of("\r\n"));
    if (sim.Wait(0) == 2)
      turn.unsupported = reason;
    else
      turn.fault = "the simulator ended at once: " + reason;
    return false;
  }
  if (CountWord(ReadLog(log), "board") == 0) {
    turn.fault = "the simulator showed no board";
    return false;
  }
  return true;
}

// Why the simulator rejects a variant's options, or an empty text when it
// takes them: asked for its usage after them, it parses them all first and
// opens no window.
std::string RejectedOptions(const Variant& variant) {
  TempDir dir;
  const std::filesystem::path said = dir.File("help.txt");
  std::vector<std::wstring> args = variant.simOptions;
  args.push_back(L"--help");
  Process sim;
  if (!sim.Start(BoardSimExe(), args, said.wstring())) return "the simulator did not start";
  if (sim.Wait(Patience(kWait)) != 2) return {};
  const std::string reason = ReadText(said);
  return reason.substr(0, reason.find_first_of("\r\n"));
}

Turn RunTurn(const Options& options, const std::wstring& exe, const Variant& variant, Part part) {
  TempDir dir;
  const std::filesystem::path log = dir.File("sim.log");
  std::vector<std::wstring> args = {
      L"--seed", std::to_wstring(options.seed),  L"--kinds",    std::to_wstring(std::min(options.pairs, 12)),
      L"--fill", std::to_wstring(options.pairs), L"--clearable"};
  args.insert(args.end(), {L"--pos", std::to_wstring(kSimX), std::to_wstring(kSimY), L"--log", log.wstring()});
  const size_t boards = part == Part::kSession ? static_cast<size_t>(options.boards) : 1;
  if (part == Part::kSession) {
    args.insert(args.end(),
                {L"--deal-after", std::to_wstring(options.dealAfterMs), L"--boards", std::to_wstring(options.boards)});
  }
  args.insert(args.end(), variant.simOptions.begin(), variant.simOptions.end());

  Turn turn;
  Process sim, tool;
  HWND window = nullptr;
  if (part == Part::kBoard) {
    if (!StartSimulator(sim, args, log, dir, turn)) return turn;
    window = StartToolPastNotice(tool, exe, Patience(kWait));
    if (window == nullptr) return {.fault = "the tool did not start"};
    ChooseMenuItem(window, kPaceFivePairsCommand);
    Sleep(1000);  // both idle before Home
    PressKey(VK_HOME);
  } else {
    // The tool watching before the game is up, as a player would have it:
    // the first board is then a new board to auto clear.
    window = StartToolPastNotice(tool, exe, Patience(kWait));
    if (window == nullptr) return {.fault = "the tool did not start"};
    ChooseMenuItem(window, kPaceFivePairsCommand);
    ChooseMenuItem(window, kAutoClearCommand);
    if (!StartSimulator(sim, args, log, dir, turn)) return turn;
  }

  // The first press is caught within a few milliseconds, well inside the
  // gap of 50 ms or more before the next.
  std::vector<LogLine> lines;
  const bool pressed = WaitUntil(
      [&] {
        lines = ReadLog(log);
        return !TallyBoards(lines).empty() && TallyBoards(lines).front().presses > 0;
      },
      Patience(kWait));
  const ProcessTimeReading cpu0 = ReadToolProcessTime(tool.Handle(), exe);
  // Then polled gently: the tool is idle between its clicks, and every read
  // here is work taken from it. The end is the last board emptied, or a log
  // gone quiet.
  size_t seen = lines.size();
  DWORD quiet = 0;
  while (pressed && CountWord(lines, "empty") < boards && quiet < Patience(kStalledMs)) {
    Sleep(50);
    lines = ReadLog(log);
    quiet = lines.size() == seen ? quiet + 50 : 0;
    seen = lines.size();
  }
  const ProcessTimeReading cpu1 = ReadToolProcessTime(tool.Handle(), exe);
  PostMessageW(window, WM_CLOSE, 0, 0);
  tool.Wait(5000);
  tool.End();
  // A tool living on would sit beside the next turn's, idle or holding Home.
  turn.lingered = !WaitUntil([&] { return !ToolProcessRemains(exe); }, 5000);

  turn.boards = TallyBoards(lines);
  turn.cpuMs = ProcessTimeBetweenMs(cpu0, cpu1, turn.fine);
  for (size_t i = 0; i < turn.boards.size() && pressed; ++i) {
    if (turn.boards[i].emptied == 0) {
      turn.fault = "board " + std::to_string(i + 1) + " stopped with " + std::to_string(turn.boards[i].pairs) + " of " +
                   std::to_string(options.pairs) + " pairs removed";
      break;
    }
  }
  if (!pressed)
    turn.fault = "no press came";
  else if (turn.fault.empty() && turn.boards.size() != boards)
    turn.fault = std::to_string(turn.boards.size()) + " of " + std::to_string(boards) + " boards dealt";
  else if (turn.fault.empty() && turn.cpuMs < 0)
    turn.fault = "no process times";
  return turn;
}

size_t Total(const Turn& turn, size_t BoardTally::*field) {
  size_t n = 0;
  for (const BoardTally& b : turn.boards) n += b.*field;
  return n;
}

size_t Most(const Turn& turn, size_t BoardTally::*field) {
  size_t n = 0;
  for (const BoardTally& b : turn.boards) n = std::max(n, b.*field);
  return n;
}

// What a turn achieved, for its row.
std::string Describe(const Turn& turn) {
  char text[400];
  int used = std::snprintf(text, sizeof text, "%zu pairs in %.2f s, %.2f pairs/s", turn.Pairs(), turn.Seconds(),
                           turn.PairsPerSecond());
  if (turn.boards.size() > 1) {
    double slowest = 1e9, fastest = 0;
    for (const BoardTally& b : turn.boards) {
      const double pace = static_cast<double>(b.pairs) / b.Seconds();
      slowest = std::min(slowest, pace);
      fastest = std::max(fastest, pace);
    }
    used += std::snprintf(text + used, sizeof text - used, " (boards %.2f to %.2f)", slowest, fastest);
  }
  used += std::snprintf(text + used, sizeof text - used, ", %zu presses, %zu dropped, %zu refused",
                        Total(turn, &BoardTally::presses), Total(turn, &BoardTally::dropped),
                        Total(turn, &BoardTally::refused));
  if (turn.boards.size() > 1) {
    used += std::snprintf(text + used, sizeof text - used, " (at most %zu and %zu a board)",
                          Most(turn, &BoardTally::dropped), Most(turn, &BoardTally::refused));
  }
  if (const size_t missed = Total(turn, &BoardTally::missed); missed != 0)
    used += std::snprintf(text + used, sizeof text - used, ", %zu late, swallowed or ignored", missed);
  if (const size_t onEmpty = Total(turn, &BoardTally::onEmpty); onEmpty != 0)
    used += std::snprintf(text + used, sizeof text - used, ", %zu on emptied cells", onEmpty);
  // A figure from the ticks of the total, where a thread ended during the
  // clear or the kernel shows no thread's run time, is marked.
  std::snprintf(text + used, sizeof text - used, ", %.2f ms of CPU a pair%s", turn.CpuMsPerPair(),
                turn.fine ? "" : " in ticks");
  return text;
}

void PrintBoards(const std::string& row, const char* who, const Turn& turn) {
  for (size_t i = 0; i < turn.boards.size(); ++i) {
    const BoardTally& b = turn.boards[i];
    std::printf(
        "  %s, %s, board %zu: %zu pairs in %.2f s, %.2f pairs/s, %zu presses, %zu dropped, %zu refused, %zu on "
        "emptied cells\n",
        row.c_str(), who, i + 1, b.pairs, b.emptied ? b.Seconds() : 0.0,
        b.emptied ? static_cast<double>(b.pairs) / b.Seconds() : 0.0, b.presses, b.dropped, b.refused, b.onEmpty);
  }
}

// The figures of one row over the rounds, for the medians.
struct Row {
  const Variant* variant = nullptr;
  Part part = Part::kBoard;
  std::string unsupported = {};
  std::vector<double> pace = {}, basePace = {}, paceRatio = {}, cpu = {}, baseCpu = {}, cpuRatio = {};
  std::string Name(const Options& options) const {
    return std::string(variant->name) + ", " +
           (part == Part::kBoard ? "board" : "session of " + std::to_string(options.boards) + " boards");
  }
};

bool ParseCount(const std::wstring& text, long low, long high, int& value) {
  wchar_t* end = nullptr;
  const long n = std::wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end != L'\0' || n < low || n > high) return false;
  value = static_cast<int>(n);
  return true;
}

std::vector<std::wstring> SplitList(const std::wstring& text) {
  std::vector<std::wstring> items;
  size_t from = 0;
  for (size_t comma; (comma = text.find(L',', from)) != std::wstring::npos; from = comma + 1)
    items.push_back(text.substr(from, comma - from));
  items.push_back(text.substr(from));
  return items;
}

// The options, or nothing after a line to standard error saying what is
// wrong with them.
std::optional<Options> ParseOptions(int argc, wchar_t** argv) {
  Options options;
  auto fail = [](const std::wstring& what) {
    std::fprintf(stderr, "tavi-bench-pace: %ls (--help lists the options)\n", what.c_str());
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (name == L"--verbose") {
      options.verbose = true;
      continue;
    }
    if (name == L"--help") {
      std::printf("%s", kUsage);
      std::exit(0);
    }
    if (i + 1 >= argc) return fail(name.rfind(L"--", 0) == 0 ? name + L" needs a value" : L"unknown argument " + name);
    const std::wstring value = argv[++i];
    int n = 0;
    if (name == L"--rounds") {
      if (!ParseCount(value, 1, 100, options.rounds)) return fail(L"--rounds: not a number from 1 to 100: " + value);
    } else if (name == L"--pairs") {
      if (!ParseCount(value, 2, 104, options.pairs)) return fail(L"--pairs: not a number from 2 to 104: " + value);
    } else if (name == L"--boards") {
      if (!ParseCount(value, 1, 100, options.boards)) return fail(L"--boards: not a number from 1 to 100: " + value);
    } else if (name == L"--deal-after") {
      if (!ParseCount(value, 1, 60000, options.dealAfterMs))
        return fail(L"--deal-after: not a number of milliseconds from 1 to 60000: " + value);
    } else if (name == L"--seed") {
      if (!ParseCount(value, 0, 1000000000, n)) return fail(L"--seed: not a number from 0 to 1000000000: " + value);
      options.seed = static_cast<uint32_t>(n);
    } else if (name == L"--tavi") {
      options.tavi = ProgramPath(value);
    } else if (name == L"--baseline") {
      options.baseline = ProgramPath(value);
    } else if (name == L"--variants") {
      for (const std::wstring& item : SplitList(value)) {
        const auto found = std::find_if(std::begin(kVariants), std::end(kVariants), [&](const Variant& v) {
          return std::wstring(v.name, v.name + std::strlen(v.name)) == item;
        });
        if (found == std::end(kVariants)) return fail(L"--variants: no variant named \"" + item + L"\"");
        if (std::find(options.variants.begin(), options.variants.end(), &*found) == options.variants.end())
          options.variants.push_back(&*found);
      }
    } else if (name == L"--parts") {
      options.board = options.session = false;
      for (const std::wstring& item : SplitList(value)) {
        if (item == L"board")
          options.board = true;
        else if (item == L"session")
          options.session = true;
        else
          return fail(L"--parts: no part named \"" + item + L"\" (board, session)");
      }
    } else {
      return fail(L"unknown argument " + name);
    }
  }
  if (options.variants.empty())
    for (const Variant& v : kVariants) options.variants.push_back(&v);
  for (const std::wstring* exe : {&options.tavi, &options.baseline}) {
    if (exe->empty() && exe == &options.tavi) return fail(L"tavi.exe is not part of this build");
    if (!exe->empty() && GetFileAttributesW(exe->c_str()) == INVALID_FILE_ATTRIBUTES)
      return fail(L"no program at " + *exe);
  }
  return options;
}

// The program copied into `folder` for the whole run, or an empty path: on
// this shared machine another tree's build may write its tavi.exe while the
// run plays it, and every turn of a run must play one program.
std::wstring KeptCopy(const std::wstring& exe, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path copy = folder / L"tavi.exe";
  if (error || !std::filesystem::copy_file(exe, copy, error) || error) return {};
  return copy.wstring();
}

}  // namespace
}  // namespace tavi::e2e

int wmain(int argc, wchar_t** argv) {
  using namespace tavi::e2e;
  const std::optional<Options> parsed = ParseOptions(argc, argv);
  if (!parsed) return 2;
  Options options = *parsed;
  const bool withBaseline = !options.baseline.empty();
  const TempDir kept;
  for (auto [exe, who] : {std::pair{&options.tavi, "tavi"}, std::pair{&options.baseline, "baseline"}}) {
    if (exe->empty()) continue;
    std::error_code error;
    const std::wstring copy = KeptCopy(*exe, kept.File(who));
    if (copy.empty()) {
      std::fprintf(stderr, "tavi-bench-pace: cannot copy %ls for the run\n", exe->c_str());
      return 2;
    }
    std::printf("%s: %ls, %llu bytes, played from a copy\n", who, exe->c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size(copy, error)));
    *exe = copy;
  }

  std::vector<Row> rows;
  for (const Variant* variant : options.variants) {
    if (options.board) rows.push_back({.variant = variant, .part = Part::kBoard});
    if (options.session) rows.push_back({.variant = variant, .part = Part::kSession});
  }
  for (const Variant* variant : options.variants) {
    const std::string rejected = RejectedOptions(*variant);
    for (Row& row : rows)
      if (row.variant == variant) row.unsupported = rejected;
    std::string line;
    for (const std::wstring& option : variant->simOptions) line += " " + std::string(option.begin(), option.end());
    std::printf("variant %s: boardsim%s%s%s\n", variant->name, line.empty() ? " (no options of its own)" : line.c_str(),
                rejected.empty() ? "" : ": not supported by this simulator: ", rejected.c_str());
  }
  std::fflush(stdout);
  int failed = 0;
  for (int round = 1; round <= options.rounds; ++round) {
    for (Row& row : rows) {
      const std::string name = "round " + std::to_string(round) + ", " + row.Name(options);
      if (!row.unsupported.empty()) {
        std::printf("%s: not supported by this simulator (%s)\n", name.c_str(), row.unsupported.c_str());
        continue;
      }
      // Each round the other goes first, so that neither always meets what
      // the one before left behind.
      Turn tool, base;
      const bool baselineFirst = withBaseline && round % 2 == 0;
      if (baselineFirst) base = RunTurn(options, options.baseline, *row.variant, row.part);
      if (base.unsupported.empty()) tool = RunTurn(options, options.tavi, *row.variant, row.part);
      if (withBaseline && !baselineFirst && tool.unsupported.empty())
        base = RunTurn(options, options.baseline, *row.variant, row.part);
      row.unsupported = !tool.unsupported.empty() ? tool.unsupported : base.unsupported;
      if (!row.unsupported.empty()) {
        std::printf("%s: not supported by this simulator (%s)\n", name.c_str(), row.unsupported.c_str());
        continue;
      }
      bool faulty = false, baseFaulty = false;
      for (const Turn* turn : {&tool, &base}) {
        if (turn == &base && !withBaseline) continue;
        const char* who = turn == &tool ? "tavi" : "baseline";
        if (turn->lingered)
          std::printf("%s: %s: its process was still there 5 s after it was ended\n", name.c_str(), who);
        if (!turn->fault.empty()) {
          std::printf("%s: %s: FAULT: %s\n", name.c_str(), who, turn->fault.c_str());
          (turn == &tool ? faulty : baseFaulty) = true;
          ++failed;
        }
        if (options.verbose && row.part == Part::kSession) PrintBoards(name, who, *turn);
      }
      // This tree's figures stand even where the baseline's clear stopped:
      // that is what the comparison is about.
      if (faulty) {
        std::fflush(stdout);
        continue;
      }
      row.pace.push_back(tool.PairsPerSecond());
      row.cpu.push_back(tool.CpuMsPerPair());
      std::printf("%s: tavi %s", name.c_str(), Describe(tool).c_str());
      if (withBaseline && baseFaulty) {
        std::printf("; baseline FAULT");
      } else if (withBaseline) {
        row.basePace.push_back(base.PairsPerSecond());
        row.baseCpu.push_back(base.CpuMsPerPair());
        row.paceRatio.push_back(base.PairsPerSecond() > 0 ? tool.PairsPerSecond() / base.PairsPerSecond() : 0);
        row.cpuRatio.push_back(base.CpuMsPerPair() > 0 ? tool.CpuMsPerPair() / base.CpuMsPerPair() : 0);
        std::printf("; baseline %s; ratio pairs/s %.2f, CPU %.2f", Describe(base).c_str(), row.paceRatio.back(),
                    row.cpuRatio.back());
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  for (const Row& row : options.rounds > 1 ? rows : std::vector<Row>{}) {
    const std::string name = "median of " + std::to_string(row.pace.size()) + " rounds, " + row.Name(options);
    if (!row.unsupported.empty()) {
      std::printf("median, %s: not supported by this simulator\n", row.Name(options).c_str());
    } else if (!row.pace.empty()) {
      std::printf("%s: tavi %.2f pairs/s, %.2f ms of CPU a pair", name.c_str(), Median(row.pace), Median(row.cpu));
      if (withBaseline && row.basePace.empty()) {
        std::printf("; baseline FAULT in every round");
      } else if (withBaseline) {
        std::printf("; baseline %.2f pairs/s, %.2f ms of CPU a pair; ratio pairs/s %.2f, CPU %.2f",
                    Median(row.basePace), Median(row.baseCpu), Median(row.paceRatio), Median(row.cpuRatio));
      }
      std::printf("\n");
    }
  }
  return failed == 0 ? 0 : 1;
}
