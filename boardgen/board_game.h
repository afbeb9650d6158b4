// The game's rules, the one set the simulator and the core's tests both play
// by: what a click on a cell does to the selection and the tiles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "boardgen/board_layout.h"

namespace tavi::boardgen {

// The game's rules for clicks. A click on a tile selects it, or removes it
// together with the selected tile when both are of one kind and joined by a
// path of at most two turns (the ring outside the board allowed); a click on
// another tile moves the selection, a second click on the selected tile drops
// it, a click on an empty cell clears it. Clicks outside every cell change
// nothing.
class BoardGame {
 public:
  explicit BoardGame(const BoardLayout& layout) : layout_(layout) {}

  // Why a second tile was not removed with the selected one; the selection
  // moved to it instead.
  enum class Refusal { kNone, kOtherKind, kNoPath };
  struct Outcome {
    std::optional<CellPair> removed;  // first = the tile selected before, second = the one clicked
    // The removed pair's kinds and the path that joined them (PathCorners,
    // from first to second), for what the game draws over the board.
    int32_t removedKind = 0;
    std::vector<BoardPoint> path;
    bool emptied = false;  // this click removed the last pair
    bool changed = false;  // the picture changed (selection or tiles)
    bool onEmpty = false;  // the cell held no tile
    Refusal refused = Refusal::kNone;
  };
  // `cell` is a CellIndex, or 0 for a point outside every cell.
  Outcome Click(int32_t cell);

  // A tile that comes or goes other than by a pair of clicks (a reshuffle,
  // the player's own move): `cell` holds `kind` from now on, 0 for none. The
  // selection stays where it was. A cell off the board, or a kind beyond
  // kMaxKinds, changes nothing.
  void Put(BoardPoint cell, int32_t kind);

  const BoardLayout& Layout() const { return layout_; }
  int32_t Selected() const { return selected_; }

 private:
  BoardLayout layout_;
  int32_t selected_ = 0;
};

}  // namespace tavi::boardgen
