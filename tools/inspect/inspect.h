// tavi-inspect: runs the board engine on BMP files and prints what it sees,
// for a person checking a screenshot of their game and for tests. The
// printed form is an interface; keep it exactly.
#pragma once

#include <string>
#include <vector>

#include "host/values.h"

namespace tavi::inspect {

struct Capture {
  std::string name;  // as given on the command line
  ByteSet bytes;     // the file's bytes, used as the window snapshot
};

// All captures through one engine, in order, so that the learned empty cell
// carries over as it does across Home presses. Per capture:
//   capture K NAME
//   11 lines of 19 tile classes, one line per row from the top
//   classes N
//   tick K            (only with `ticks`, before the first pair of a tick)
//   pair X1 Y1 X2 Y2  (per cleared pair, in clear order)
//   left N            (tiles left when a step found no pair)
// Lines end in LF.
std::string InspectCaptures(const std::vector<Capture>& captures, bool ticks);

// The whole command, given the arguments after the program name. Fills `out`
// (stdout) and `err` (stderr) and returns the exit status: 0, or 2 for a
// usage error or a file that cannot be read (then `out` stays empty).
int RunInspect(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace tavi::inspect
