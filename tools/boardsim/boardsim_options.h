// The simulator's command line and its play rules, kept apart from the
// window so that both are tested in every build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/boardsim/board_generator.h"

namespace tavi::boardgen {

struct BoardSimOptions {
  DealRequest request;
  std::string boardFile;  // when set, the board comes from this file instead of the seed
  std::string saveBmpFile;
  std::string logFile;
  int32_t x = 360;  // clear of the tool's window at (20, 20) by default
  int32_t y = 20;
  bool help = false;  // --help: print the usage and end with status 0
};

extern const char* const kBoardSimUsage;

// Arguments after the program name. On failure returns nothing and sets
// `error` to a one-line reason; the caller adds the usage text.
std::optional<BoardSimOptions> ParseBoardSimArgs(const std::vector<std::string>& args, std::string& error);

// The game's rules for clicks. A click on a tile selects it, or removes it
// together with the selected tile when both are of one kind and joined by a
// path of at most two turns (the ring outside the board allowed); a click on
// another tile moves the selection, a second click on the selected tile drops
// it, a click on an empty cell clears it. Clicks outside every cell change
// nothing.
class BoardGame {
 public:
  explicit BoardGame(const BoardLayout& layout) : layout_(layout) {}

  struct Outcome {
    std::optional<CellPair> removed;  // first = the tile selected before, second = the one clicked
    bool emptied = false;             // this click removed the last pair
    bool changed = false;             // the picture changed (selection or tiles)
  };
  // `cell` is a CellIndex, or 0 for a point outside every cell.
  Outcome Click(int32_t cell);

  const BoardLayout& Layout() const { return layout_; }
  int32_t Selected() const { return selected_; }

 private:
  BoardLayout layout_;
  int32_t selected_ = 0;
};

}  // namespace tavi::boardgen
