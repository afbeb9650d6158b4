// The game's rules for a click.
#include "boardgen/board_game.h"

#include <utility>

namespace tavi::boardgen {

BoardGame::Outcome BoardGame::Click(int32_t cell) {
  Outcome outcome;
  if (cell < 1 || cell > kBoardCells) return outcome;
  const int32_t kind = layout_.kinds[static_cast<size_t>(cell - 1)];
  const int32_t before = selected_;
  // Tested first, so the pair test below never gets an empty cell or the selected tile as its own
  // partner, whose kind would match.
  if (kind == 0 || cell == selected_) {
    outcome.onEmpty = kind == 0;
    selected_ = 0;
  } else if (std::optional<std::vector<BoardPoint>> path;
             selected_ != 0 && layout_.kinds[static_cast<size_t>(selected_ - 1)] == kind &&
             (path = PathCorners(layout_, CellPoint(selected_), CellPoint(cell), true))) {
    outcome.removed = CellPair{CellPoint(selected_), CellPoint(cell)};
    outcome.removedKind = kind;
    outcome.path = std::move(*path);
    // Both cells must be empty before IsEmpty is asked, and selected_ is still needed as an index
    // here.
    layout_.kinds[static_cast<size_t>(selected_ - 1)] = 0;
    layout_.kinds[static_cast<size_t>(cell - 1)] = 0;
    selected_ = 0;
    outcome.emptied = layout_.IsEmpty();
  } else {
    if (selected_ != 0) {
      // Equal kinds here mean PathCorners found no path, or the branch above would have removed
      // the pair.
      outcome.refused =
          layout_.kinds[static_cast<size_t>(selected_ - 1)] == kind ? Refusal::kNoPath : Refusal::kOtherKind;
    }
    selected_ = cell;
  }
  // A removal resets selected_ to 0, while an empty cell clicked with nothing selected leaves it
  // at 0: no change.
  outcome.changed = outcome.removed.has_value() || selected_ != before;
  return outcome;
}

void BoardGame::Put(BoardPoint cell, int32_t kind) {
  if (cell.x < 1 || cell.x > kBoardColumns || cell.y < 1 || cell.y > kBoardRows || kind < 0 || kind > kMaxKinds) return;
  layout_.At(cell) = kind;
}

}  // namespace tavi::boardgen
