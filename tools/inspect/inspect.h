// tavi-inspect: runs the board engine on screenshots of the game window and
// prints what it sees, for a person checking a screenshot of their game and
// for tests. The printed form is an interface; keep it exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/clear/board_engine.h"
#include "board/search/plan_search.h"
#include "host/values.h"

namespace tavi::inspect {

struct Capture {
  std::string name;  // as given on the command line
  ByteSet bytes;     // used as the window snapshot: a BMP file, or whatever the file held
};

struct Options {
  bool ticks = false;  // mark each timer tick
  bool plan = false;   // search a clearing order where the clear loop stops early
  int64_t planNodes = kDefaultPlanNodes;
  // clear as the tool does with plan mode on, searching with planModeNodes
  bool planMode = false;
  int64_t planModeNodes = kHomePlanNodes;
  bool pictures = false;  // draw a picture of each capture
};

struct Inspection {
  std::string report;
  std::vector<bool> understood;       // per capture: the engine found an image in the bytes
  std::vector<PixelPoint> sizes;      // per capture: the image's width and height, 0 0 for no image
  std::vector<ByteSet> pictures;      // per capture as PNG, with Options::pictures
  std::vector<ByteSet> planPictures;  // per capture as PNG; empty unless a plan clears the board
  // A single capture that is an image and holds no board: why, in words
  // ("no two cells show the same tile", ...); else empty.
  std::string noBoard;
};

// All captures through one engine, in order, so that the learned empty cell
// carries over as it does across Home presses. The report, per capture:
//   capture K NAME
//   11 lines of 19 tile classes, one line per row from the top
//   classes N
//   order plan        (only with `planMode`: the pairs follow a searched plan,
//   or order scan      or the scan order, as the tool's would)
//   tick K            (only with `ticks`, before the first pair of a tick)
//   pair X1 Y1 X2 Y2  (per cleared pair, in clear order)
//   left N            (tiles left when a step found no pair)
// and, with `plan` when N is not 0, searched from the board as captured:
//   plan clears K pairs, then K pair lines in the planned order
//   or plan none                     (no order clears the whole board)
//   or plan undecided after N nodes  (the node budget ran out)
// With `planMode` the plan lines are those of the engine's own search,
// printed when it made one (the scan order would have left tiles).
// Lines end in LF. Pictures never change the report.
//
// When a single capture is a stuck board, which the engine takes without an
// empty cell since no pair links with the one it learned, the cells of the
// first near-uniform image standing in several cells print as 0, the class
// count and the tiles left leave them out, and the plan is searched without
// them, as long as that leaves no pair either (the pairs printed, none,
// stay the tool's). Among several captures each is printed as the engine
// took it.
Inspection Inspect(const std::vector<Capture>& captures, const Options& options);
inline std::string InspectCaptures(const std::vector<Capture>& captures, bool ticks) {
  return Inspect(captures, {.ticks = ticks}).report;
}

// The exit status for a single file that holds no board.
inline constexpr int kNoBoardStatus = 3;

// The whole command, given the arguments after the program name. Fills `out`
// (stdout) and `err` (stderr) and returns the exit status:
//   0  every file was understood as an image (or --help);
//   1  some file was read but is not an image the engine can load: stderr
//      says so once for each, and its board reads as empty; when no file
//      is an image there is no board to report on and `out` stays empty;
//   2  a usage error (--picture with a name not ending in .png included), a
//      file that cannot be read, a PNG that cannot be decoded or a JPEG
//      (then `out` stays empty and no picture is written), or a picture that
//      cannot be written (the report is still printed);
//   3  (kNoBoardStatus) the single file given is an image that holds no
//      board: stderr says "tavi-inspect: FILE holds no board: " and
//      Inspection::noBoard; `out` stays empty and no picture is written.
// An image smaller than the kBoardImageWidth x kBoardImageHeight corner the
// board lies in is reported as any other, with one line on stderr saying how
// many of the board's cells it holds whole.
// Pictures are written whole or not at all (a temporary name, then a rename).
int RunInspect(const std::vector<std::string>& args, std::string& out, std::string& err);

// Where the pictures of capture `index` (1-based) of `count` go, for
// --picture `out`: OUT itself for one capture, else OUT-K.png; the plan's
// picture is OUT-plan.png or OUT-K-plan.png. A trailing .png in OUT is kept
// off the stem.
std::string PictureName(const std::string& out, size_t index, size_t count, bool plan);

}  // namespace tavi::inspect
