// tavi-inspect's work: read every file, then run capture, classification and
// clear ticks on each with a recording output.
#include "tools/inspect/inspect.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "board/board_engine.h"

namespace tavi::inspect {
namespace {

constexpr const char* kUsage = "usage: tavi-inspect [--ticks] FILE...\n";

// Keeps the pairs of the current tick and notes when the timer was stopped.
class TickRecorder final : public BoardOutput {
 public:
  void ClickTilePair(const BoardPoint& first, const BoardPoint& second) override { pairs.push_back({first, second}); }
  void WriteClearTimerInterval(int32_t interval) override { stopped = stopped || interval == 0; }

  std::vector<TilePair> pairs;
  bool stopped = false;
};

void AppendBoard(const BoardEngine& engine, std::string& out) {
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      if (column > 1) out += ' ';
      out += std::to_string(engine.Cell(CellIndex(column, row)).tileClass);
    }
    out += '\n';
  }
}

// Reads the whole file; false with a reason when it cannot.
bool ReadFile(const std::string& name, ByteSet& bytes, std::string& reason) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  errno = 0;
  std::unique_ptr<std::FILE, Closer> file(std::fopen(name.c_str(), "rb"));
  if (!file) {
    reason = errno != 0 ? std::strerror(errno) : "cannot open";
    return false;
  }
  try {
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  } catch (const std::bad_alloc&) {
    reason = "too large to hold in memory";
    return false;
  }
  if (std::ferror(file.get())) {
    reason = errno != 0 ? std::strerror(errno) : "read error";
    return false;
  }
  return true;
}

}  // namespace

std::string InspectCaptures(const std::vector<Capture>& captures, bool ticks) {
  TickRecorder recorder;
  BoardEngine engine(recorder);
  engine.InitBoardState();
  std::string out;
  for (size_t i = 0; i < captures.size(); ++i) {
    out += "capture " + std::to_string(i + 1) + " " + captures[i].name + "\n";
    engine.CaptureBoard(captures[i].bytes);
    AppendBoard(engine, out);
    out += "classes " + std::to_string(engine.TileClassCount()) + "\n";
    // Every step clears a pair or stops the timer, so this ends within 105 steps.
    recorder.stopped = false;
    for (int32_t tick = 1; !recorder.stopped; ++tick) {
      recorder.pairs.clear();
      engine.OnClearTimerTick();
      if (ticks && !recorder.pairs.empty()) out += "tick " + std::to_string(tick) + "\n";
      for (const TilePair& p : recorder.pairs) {
        out += "pair " + std::to_string(p.first.x) + " " + std::to_string(p.first.y) + " " +
               std::to_string(p.second.x) + " " + std::to_string(p.second.y) + "\n";
      }
    }
    out += "left " + std::to_string(engine.TilesLeft()) + "\n";
  }
  engine.ReleaseBoardState();
  return out;
}

int RunInspect(const std::vector<std::string>& args, std::string& out, std::string& err) {
  out.clear();
  err.clear();
  bool ticks = false;
  bool optionsEnded = false;
  std::vector<Capture> captures;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--ticks") {
      ticks = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      err = "tavi-inspect: unknown option " + arg + "\n" + kUsage;
      return 2;
    } else {
      captures.push_back({arg, {}});
    }
  }
  if (captures.empty()) {
    err = kUsage;
    return 2;
  }
  for (Capture& capture : captures) {
    std::string reason;
    if (!ReadFile(capture.name, capture.bytes, reason)) {
      err = "tavi-inspect: cannot read " + capture.name + ": " + reason + "\n";
      return 2;
    }
  }
  out = InspectCaptures(captures, ticks);
  return 0;
}

}  // namespace tavi::inspect
