// The plan search's board: built from the classes, and kept up to date by
// taking and untaking pairs.
#include "board/search/plan_board.h"

namespace tavi {

PlanBoard::PlanBoard(const ClassGrid& classes) {
  std::vector<int32_t> slot;  // class -> dense class + 1
  classOf_.Fill(-1);
  for (const CellIndex cell : kEveryCell) {
    const int32_t c = classes[cell];
    if (c == 0) continue;
    PutCell(occupied_, cell);
    if (c < 0) continue;  // blocks, never pairs
    if (slot.size() <= static_cast<size_t>(c)) slot.resize(static_cast<size_t>(c) + 1, 0);
    if (slot[static_cast<size_t>(c)] == 0) {
      classTiles_.emplace_back();
      classCells_.emplace_back();
      slot[static_cast<size_t>(c)] = static_cast<int32_t>(classTiles_.size());
    }
    const int32_t dense = slot[static_cast<size_t>(c)] - 1;
    classOf_[cell] = dense;
    classTiles_[static_cast<size_t>(dense)].push_back(cell);
    PutCell(classCells_[static_cast<size_t>(dense)], cell);
    tiles_.push_back(cell);
    ++pairableLeft_;
  }
  const RowMasks empty = EmptyOf(occupied_);
  for (const CellIndex t : tiles_) FloodFrom(PointOfCell(t), empty, stops_[t]);
}

// Empties the cells of `m` and floods again from every tile whose paths
// stopped on one of them: no other tile's paths can change, since a path
// only ever reaches a cell that it stops on or passes empty.
void PlanBoard::Take(const Move& m) {
  DropCell(occupied_, m.first);
  DropCell(occupied_, m.second);
  path_.push_back(m);
  pairableLeft_ -= 2;
  const RowMasks empty = EmptyOf(occupied_);
  for (const CellIndex t : tiles_) {
    RowMasks& s = stops_[t];
    if (!HasCell(occupied_, t) || !(HasCell(s, m.first) || HasCell(s, m.second))) continue;
    saved_.push_back({t, s});
    FloodFrom(PointOfCell(t), empty, s);
  }
  savedMarks_.push_back(saved_.size());
}

void PlanBoard::Untake() {
  savedMarks_.pop_back();
  const size_t from = savedMarks_.empty() ? 0 : savedMarks_.back();
  while (saved_.size() > from) {
    stops_[saved_.back().first] = saved_.back().second;
    saved_.pop_back();
  }
  PutCell(occupied_, path_.back().first);
  PutCell(occupied_, path_.back().second);
  path_.pop_back();
  pairableLeft_ += 2;
}

}  // namespace tavi
