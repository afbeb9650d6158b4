// tavi-inspect's work: read every file (a PNG becomes snapshot-shaped BMP
// bytes), run capture, classification and clear ticks on each with a
// recording output, search a plan where asked, and draw the pictures.
#include "tools/inspect/inspect.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include "board/clear/board_engine.h"
#include "board/clear/clear_loop.h"
#include "tools/inspect/inspect_picture.h"
#include "tools/inspect/png_codec.h"

namespace tavi::inspect {
namespace {

// Turns a command line of screenshot names into a text report, optional pictures and an exit
// status. RunInspect parses the arguments, then reads and converts all the files before it calls
// Inspect, so one unusable file ends the run before any board is examined. Inspect drives a single
// BoardEngine through the captures by calling its timer tick in a loop, while a TickRecorder
// collects the pairs and the stop signal. Its results are vectors in capture order, which
// RunInspect walks by index to report images not understood and to write the pictures.
constexpr const char* kUsage =
    "usage: tavi-inspect [--ticks] [--plan] [--plan-nodes N] [--plan-mode] [--picture OUT.png] FILE...\n";

// The rest of --help; %NODES% and %HOME_NODES% stand for the default node
// budgets, %SIDE% for the most of a snapshot a picture shows, %CORNER% for
// the corner of the window image that holds every sample rectangle.
constexpr const char* kHelp =
    "Runs Tavi's board engine on screenshots of the game window (24-bit BMP or\n"
    "8-bit PNG of the window's outer rectangle) and prints what it sees: the\n"
    "tile classes, the pairs it would clear in order and the tiles left.\n"
    "\n"
    "options:\n"
    "  --ticks            mark each timer tick of 88 clear steps\n"
    "  --plan             where tiles that could be paired are left, search the\n"
    "                     captured board for an order that clears them all\n"
    "                     (cells that are never paired only block): prints\n"
    "                     \"plan clears K pairs\" and its pairs, \"plan none\", or\n"
    "                     \"plan undecided after N nodes\"\n"
    "  --plan-nodes N     the plan search's node budget (default %NODES%, with\n"
    "                     --plan-mode %HOME_NODES%); implies --plan\n"
    "  --plan-mode        clear as Tavi does with the item for plan mode ticked\n"
    "                     in its system menu: where the scan order would leave\n"
    "                     tiles and a plan clears the board, the pairs are the\n"
    "                     plan's; prints \"order plan\" or \"order scan\" after\n"
    "                     the classes\n"
    "  --picture OUT.png  also draw each capture: sample rectangles, classes, the\n"
    "                     pairs numbered in order, the tiles left in red; several\n"
    "                     files give OUT-1.png, OUT-2.png ...; a plan that clears\n"
    "                     gives OUT-plan.png (OUT-K-plan.png); a snapshot is\n"
    "                     drawn up to %SIDE% pixels across and down from its top\n"
    "                     left, where the board lies\n"
    "  --help             print this and exit\n"
    "  --                 what follows is a file name\n"
    "\n"
    "An image smaller than the %CORNER% corner the board lies in is named on\n"
    "stderr with the number of cells it holds whole.\n"
    "\n"
    "When the single file given holds no board (every cell shows one picture,\n"
    "no two cells show the same tile, or none that may be paired, whichever\n"
    "empty cell is taken), stderr says so in one line and neither report nor\n"
    "picture is made. A stuck board given alone shows its empty cells empty.\n"
    "\n"
    "Exit status: 0 when every file was understood as an image; 1 when some\n"
    "file was not (it is named on stderr; the engine sees no picture in it;\n"
    "when no file is an image, no report is printed); 2 for a usage error\n"
    "(--picture with a name not ending in .png is one), a file that cannot be\n"
    "read, a PNG that cannot be decoded, a JPEG, or a picture that cannot be\n"
    "written; 3 when the single file given holds no board.\n";

// Keeps the pairs of the current tick.
class TickRecorder final : public PairClicks {
 public:
  void ClickPair(const BoardPoint& first, const BoardPoint& second) override { pairs.push_back({first, second}); }

  std::vector<TilePair> pairs;
};

ClassGrid Classes(const BoardCells& grid) {
  ClassGrid classes{};
  for (const CellIndex k : kEveryCell) classes[k] = grid.At(k).tileClass;
  return classes;
}

int32_t TilesLeft(const BoardCells& grid) {
  int32_t count = 0;
  for (const CellIndex k : kEveryCell) count += grid.At(k).tileClass != 0 ? 1 : 0;
  return count;
}

// Tiles left that the clear loop could still pair; the others only block.
int32_t PairableTilesLeft(const BoardCells& grid) {
  int32_t count = 0;
  for (const CellIndex k : kEveryCell) count += grid.At(k).tileClass != 0 && !grid.At(k).neverPaired ? 1 : 0;
  return count;
}

// Why a capture holds no board, from its classification with no empty cell
// (what the engine falls back to when nothing it learns leaves a pair);
// empty when it holds one. Taking any image as the empty cell only turns
// tiles into empty cells, so when no two cells that may be paired show one
// tile here, no empty cell the engine could learn gives it a pair either;
// and the tool, seeing no pair, clicks nothing on it.
std::string NoBoardReason(const Classification& withoutEmptyCell) {
  const Classification& c = withoutEmptyCell;
  if (c.images.size() == 1) return "every cell shows the same picture";
  std::vector<int32_t> cellsOf(c.images.size(), 0);
  for (const uint16_t n : c.imageOf) ++cellsOf[n];
  for (const CellIndex k : kEveryCell) {
    if (cellsOf[c.imageOf[static_cast<size_t>(k - 1)]] > 1 && !c.grid.At(k).neverPaired) return "";
  }
  std::vector<size_t> repeated;
  for (size_t n = 0; n < c.images.size(); ++n) {
    if (cellsOf[n] > 1) repeated.push_back(n);
  }
  // One plain picture in several cells is what the empty cells of a board
  // show: the other cells are then tiles of one cell each.
  if (repeated.empty() || (repeated.size() == 1 && IsNearUniform(c.images[repeated[0]])))
    return "no two cells show the same tile";
  return "no pair to clear: each picture seen in more than one cell is plain or one-axis, and such cells are "
         "never paired";
}

// A stuck board given alone: no pair links with its empty cell, so the
// engine took it as if it had learned none, and its empty cells read as one
// class of tiles. The report shows them empty instead when the first
// near-uniform image standing in several cells (the empty cell wary
// learning would take) leaves no pair either, so that the report still
// clicks nothing, as the tool does; nothing otherwise, and the engine keeps
// what it took.
std::optional<Classification> StuckBoardAsSeen(const BoardEngine& engine, bool clickedAny) {
  if (clickedAny || !engine.classifier.EmptyCellImage().empty()) return std::nullopt;
  Classification seen = ClassifyCapture(engine.classifier.Capture(), {}, EmptyCellLearning::kWary);
  if (!seen.learned || kBoardCells - TilesLeft(seen.grid) < 2 || engine.LeavesPair(seen)) return std::nullopt;
  return seen;
}

void AppendBoard(const ClassGrid& classes, std::string& out) {
  for (const CellIndex k : kEveryCell) {
    out += std::to_string(classes[k]);
    out += PointOfCell(k).x == kBoardColumns ? '\n' : ' ';
  }
}

void AppendPair(const TilePair& p, std::string& out) {
  out += "pair " + std::to_string(p.first.x) + " " + std::to_string(p.first.y) + " " + std::to_string(p.second.x) +
         " " + std::to_string(p.second.y) + "\n";
}

void AppendPlan(const Plan& plan, std::string& out) {
  switch (plan.outcome) {
    case Plan::Outcome::kClears:
      out += "plan clears " + std::to_string(plan.pairs.size()) + " pairs\n";
      for (const TilePair& p : plan.pairs) AppendPair(p, out);
      break;
    case Plan::Outcome::kNone: out += "plan none\n"; break;
    case Plan::Outcome::kUndecided: out += "plan undecided after " + std::to_string(plan.nodes) + " nodes\n"; break;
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
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
      bytes.insert(bytes.end(), buffer, buffer + got);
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

// Writes under a temporary name and renames it into place, so that a
// failure never leaves a partial picture under the real name.
bool WriteFileWhole(const std::string& name, const ByteSet& bytes, std::string& reason) {
  // The suffix keeps the temporary file in the target's own directory, so the rename does not have
  // to cross file systems.
  const std::string temporary = name + ".part";
  errno = 0;
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    reason = errno != 0 ? std::strerror(errno) : "cannot create";
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Saved before fclose, which may change errno and hide why the write failed.
  const int savedErrno = errno;
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // own result matters too, since buffered bytes may reach the disk only now.
  if (std::fclose(f) != 0 || !written) {
    reason = written ? "cannot finish writing" : (savedErrno != 0 ? std::strerror(savedErrno) : "write error");
    std::remove(temporary.c_str());
    return false;
  }
  std::error_code error;
  // The overload with an error_code reports a failure instead of throwing, so the temporary file
  // can be removed below.
  std::filesystem::rename(temporary, name, error);
  if (error) {
    reason = error.message();
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Turns a PNG into BMP bytes; refuses a JPEG and a PNG it cannot decode.
bool PrepareCapture(Capture& capture, std::string& reason) {
  if (IsJpeg(capture.bytes)) {
    reason =
        "a JPEG is lossy: its pixels are not the ones the game drew, and tiles are matched pixel for pixel. "
        "Save the screenshot as PNG or BMP";
    return false;
  }
  // Anything that is neither JPEG nor PNG passes unchanged, even if it is no image. The engine
  // decides about it later, which gives exit status 1 and not 2.
  if (!IsPng(capture.bytes)) return true;
  ByteSet bmp;
  if (!PngToBmp(capture.bytes, bmp, reason)) return false;
  capture.bytes = std::move(bmp);
  return true;
}

// The cells whose sample rectangle lies whole inside a width x height image.
int32_t WholeCells(int32_t width, int32_t height) {
  int32_t count = 0;
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      const PixelPoint origin = CellSampleOrigin(column, row);
      count += origin.x + kCellSampleWidth <= width && origin.y + kCellSampleHeight <= height ? 1 : 0;
    }
  }
  return count;
}

bool EndsInPng(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

std::string PictureLegend(int32_t classes, const char* pairsWord, size_t pairs, int32_t left) {
  // For 3 classes, 2 pairs and 4 tiles this gives "CLASSES 3   PAIRS CLEARED 2   TILES LEFT 4"
  // when pairsWord is "PAIRS CLEARED".
  return "CLASSES " + std::to_string(classes) + "   " + pairsWord + " " + std::to_string(pairs) + "   TILES LEFT " +
         std::to_string(left);
}

// The value of an option given as "--name VALUE" or "--name=VALUE".
std::optional<std::string> OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
                                       bool& missing) {
  // An empty result with missing false means the argument is some other option; with missing true,
  // the option was the last argument and has no value.
  missing = false;
  if (args[i] == name) {
    if (i + 1 == args.size()) {
      missing = true;
      return std::nullopt;
    }
    // Advances the caller's index too, so its loop does not take the value for a file name.
    return args[++i];
  }
  // "--plan-nodes=500" gives "500", and "--plan-nodes=" gives an empty string, which the callers
  // reject themselves.
  if (args[i].rfind(name + "=", 0) == 0) return args[i].substr(name.size() + 1);
  return std::nullopt;
}

}  // namespace

Inspection Inspect(const std::vector<Capture>& captures, const Options& options) {
  TickRecorder recorder;
  BoardEngine engine;
  engine.InitBoardState();
  engine.order.SetPlanMode(options.planMode, options.planModeNodes);
  Inspection result;
  std::string& out = result.report;
  const bool alone = captures.size() == 1;
  for (size_t i = 0; i < captures.size(); ++i) {
    out += "capture " + std::to_string(i + 1) + " " + captures[i].name + "\n";
    engine.CaptureBoard(captures[i].bytes);
    const bool image = engine.classifier.BoardBitmap().HasImage();
    result.understood.push_back(image);
    result.sizes.push_back({engine.classifier.BoardBitmap().Width(), engine.classifier.BoardBitmap().Height()});
    if (alone && image) {
      result.noBoard = NoBoardReason(ClassifyCapture(engine.classifier.Capture(), {}, EmptyCellLearning::kNone));
    }
    const BoardCells takenGrid = engine.BoardGrid();
    const bool followingPlan = engine.order.FollowingPlan();
    // Every step clears a pair or stops the timer, so this ends within 105 steps.
    std::vector<TilePair> cleared;
    std::string clearLines;
    for (int32_t tick = 1, interval = 1; interval != 0; ++tick) {
      recorder.pairs.clear();
      interval = ClearTick(engine.order, recorder);
      if (options.ticks && !recorder.pairs.empty()) clearLines += "tick " + std::to_string(tick) + "\n";
      for (const TilePair& p : recorder.pairs) AppendPair(p, clearLines);
      cleared.insert(cleared.end(), recorder.pairs.begin(), recorder.pairs.end());
    }
    // The board as taken and as the clear left it: the engine's, or a stuck
    // board's with its empty cells shown empty (nothing was cleared then).
    const std::optional<Classification> stuck = alone ? StuckBoardAsSeen(engine, !cleared.empty()) : std::nullopt;
    const BoardCells& before = stuck ? stuck->grid : takenGrid;
    const BoardCells& after = stuck ? stuck->grid : engine.BoardGrid();
    const int32_t classCount = stuck ? stuck->tileClassCount : engine.classifier.TileClassCount();
    const ClassGrid captured = Classes(before);
    AppendBoard(captured, out);
    out += "classes " + std::to_string(classCount) + "\n";
    if (options.planMode) out += followingPlan ? "order plan\n" : "order scan\n";
    out += clearLines;
    out += "left " + std::to_string(TilesLeft(after)) + "\n";
    std::optional<Plan> plan;
    if (options.plan && options.planMode) {
      plan = engine.order.LastPlanSearch();
    } else if (options.plan && PairableTilesLeft(after) != 0) {
      // The plan pairs what the clear loop may pair: covered cells only block.
      plan = SearchPlan(PlanClasses(before), options.planNodes);
    }
    if (plan) AppendPlan(*plan, out);
    if (!options.pictures) continue;
    const PictureMarks marks{captured, cleared, Classes(after),
                             PictureLegend(classCount, "PAIRS CLEARED", cleared.size(), TilesLeft(after))};
    result.pictures.push_back(DrawPicture(engine.classifier.BoardBitmap(), marks));
    result.planPictures.emplace_back();
    if (plan && plan->outcome == Plan::Outcome::kClears) {
      const PictureMarks planned{
          captured, plan->pairs, {}, PictureLegend(classCount, "PLAN: PAIRS", plan->pairs.size(), 0)};
      result.planPictures.back() = DrawPicture(engine.classifier.BoardBitmap(), planned);
    }
  }
  engine.ReleaseBoardState();
  return result;
}

std::string PictureName(const std::string& out, size_t index, size_t count, bool plan) {
  std::string stem = out;
  if (EndsInPng(stem)) stem.resize(stem.size() - 4);
  if (count == 1 && !plan) return out;
  if (count > 1) {
    stem += '-';  // not "-" + ...: GCC 12 -O3 reports a false -Wrestrict there
    stem += std::to_string(index);
  }
  return stem + (plan ? "-plan.png" : ".png");
}

int RunInspect(const std::vector<std::string>& args, std::string& out, std::string& err) {
  out.clear();
  err.clear();
  Options options;
  std::optional<std::string> pictureOut;
  bool optionsEnded = false;
  std::vector<Capture> captures;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool missing = false;
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      captures.push_back({arg, {}});
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      out = std::string(kUsage) + kHelp;
      out.replace(out.find("%NODES%"), 7, std::to_string(kDefaultPlanNodes));
      out.replace(out.find("%HOME_NODES%"), 12, std::to_string(kHomePlanNodes));
      out.replace(out.find("%SIDE%"), 6, std::to_string(kPictureMaxSide));
      out.replace(out.find("%CORNER%"), 8,
                  std::to_string(kBoardImageWidth) + " x " + std::to_string(kBoardImageHeight));
      return 0;
    } else if (arg == "--ticks") {
      options.ticks = true;
    } else if (arg == "--plan") {
      options.plan = true;
    } else if (arg == "--plan-mode") {
      options.planMode = true;
    } else if (auto nodes = OptionValue(args, i, "--plan-nodes", missing); nodes || missing) {
      int64_t n = 0;
      const char* end = nodes ? nodes->data() + nodes->size() : nullptr;
      if (!nodes || std::from_chars(nodes->data(), end, n).ptr != end || nodes->empty() || n < 1) {
        err = "tavi-inspect: --plan-nodes needs a positive whole number\n" + std::string(kUsage);
        return 2;
      }
      options.plan = true;
      options.planNodes = options.planModeNodes = n;
    } else if (auto picture = OptionValue(args, i, "--picture", missing); picture || missing) {
      if (!picture || picture->empty()) {
        err = "tavi-inspect: --picture needs a file name\n" + std::string(kUsage);
        return 2;
      }
      // It writes PNG only: a picture under another name would be opened as
      // what its name says and fail there.
      if (!EndsInPng(*picture)) {
        err = "tavi-inspect: --picture " + *picture + ": the pictures are PNG files, give a name ending in .png\n" +
              std::string(kUsage);
        return 2;
      }
      pictureOut = *picture;
      options.pictures = true;
    } else {
      err = "tavi-inspect: unknown option " + arg + "\n" + kUsage;
      return 2;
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
    if (!PrepareCapture(capture, reason)) {
      err = "tavi-inspect: cannot use " + capture.name + ": " + reason + "\n";
      return 2;
    }
  }
  const Inspection inspection = Inspect(captures, options);
  int status = 0;
  bool anyImage = false;
  for (size_t i = 0; i < captures.size(); ++i) {
    if (!inspection.understood[i]) {
      err += "tavi-inspect: " + captures[i].name +
             " is not understood as an image (neither an uncompressed BMP nor a PNG): the engine sees no "
             "picture in it, as when the game window is not found\n";
      status = 1;
      continue;
    }
    anyImage = true;
    const PixelPoint size = inspection.sizes[i];
    if (size.x >= kBoardImageWidth && size.y >= kBoardImageHeight) continue;
    err += "tavi-inspect: " + captures[i].name + " is " + std::to_string(size.x) + " x " + std::to_string(size.y) +
           " pixels, less than the " + std::to_string(kBoardImageWidth) + " x " + std::to_string(kBoardImageHeight) +
           " corner the board lies in: it holds " + std::to_string(WholeCells(size.x, size.y)) + " of the board's " +
           std::to_string(kBoardCells) + " cells whole; every pixel beyond it reads black\n";
  }
  // A single picture that holds no board (a photo, Tavi's own window, a
  // black read) would print 209 tiles and "left 209", which reads like a
  // stuck board: it is said instead, and neither report nor picture is
  // made. Several captures are each printed as the engine sees them, since
  // each one changes what it knows for the next.
  if (!inspection.noBoard.empty()) {
    err += "tavi-inspect: " + captures[0].name + " holds no board: " + inspection.noBoard + "\n";
    return kNoBoardStatus;
  }
  // With no image at all the report would only show an empty board, which
  // reads like a cleared one. Among images, a file that is none keeps its
  // place: its capture changes what the engine knows for the next ones.
  if (anyImage) out = inspection.report;
  for (size_t i = 0; options.pictures && i < captures.size(); ++i) {
    for (const bool plan : {false, true}) {
      const ByteSet& png = plan ? inspection.planPictures[i] : inspection.pictures[i];
      if (plan && png.empty()) continue;
      const std::string name = PictureName(*pictureOut, i + 1, captures.size(), plan);
      std::string reason = "the PNG encoder failed";
      if (png.empty() || !WriteFileWhole(name, png, reason)) {
        err += "tavi-inspect: cannot write " + name + ": " + reason + "\n";
        return 2;
      }
    }
  }
  return status;
}

}  // namespace tavi::inspect
