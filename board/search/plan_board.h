// The board the plan search plays on: the tiles still on it, their classes,
// what each tile links to, and taking and untaking pairs (moves) with the
// undo that backtracking needs. Also the forbidden partners, which every
// check of a position reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "board/search/class_grid.h"
#include "board/search/pair_search.h"
#include "board/search/path_floods.h"

namespace tavi {

using Move = std::pair<CellIndex, CellIndex>;  // two cells of one class, the earlier first

inline bool Shares(const Move& a, const Move& b) {
  return a.first == b.first || a.first == b.second || a.second == b.first || a.second == b.second;
}

// One mask for each cell.
using CellMasks = ByCell<RowMasks>;

class PlanBoard {
 public:
  explicit PlanBoard(const ClassGrid& classes);

  // Every tile on the board, blocking ones included.
  const RowMasks& Occupied() const { return occupied_; }
  bool Holds(CellIndex cell) const { return HasCell(occupied_, cell); }
  // The cells of every pairable tile the board started with, in scan order.
  const std::vector<CellIndex>& Tiles() const { return tiles_; }
  // Classes are dense here, 0 to ClassCount() - 1.
  size_t ClassCount() const { return classTiles_.size(); }
  // The cells of class c as the board started, in scan order, and as a mask.
  const std::vector<CellIndex>& ClassTiles(size_t c) const { return classTiles_[c]; }
  const RowMasks& ClassCells(size_t c) const { return classCells_[c]; }
  // The cells that pairable tile t's class started with, t among them.
  const std::vector<CellIndex>& ClassmatesOf(CellIndex t) const {
    return classTiles_[static_cast<size_t>(classOf_[t])];
  }
  // Of a tile on the board: the tiles its paths stop on, which are exactly
  // those it links to.
  const RowMasks& Stops(CellIndex t) const { return stops_[t]; }
  bool LinksTo(CellIndex t, CellIndex u) const { return HasCell(stops_[t], u); }
  int32_t PairableLeft() const { return pairableLeft_; }

  // The moves taken, in order; Taken() marks a point to undo to.
  const std::vector<Move>& Path() const { return path_; }
  size_t Taken() const { return path_.size(); }
  void Take(const Move& m);
  void Untake();
  void UndoTo(size_t mark) {
    while (path_.size() > mark) Untake();
  }

 private:
  RowMasks occupied_{};
  std::vector<CellIndex> tiles_;
  ByCell<int32_t> classOf_{};  // dense class of a pairable tile's cell, else -1
  std::vector<std::vector<CellIndex>> classTiles_;
  std::vector<RowMasks> classCells_;
  CellMasks stops_{};
  std::vector<std::pair<CellIndex, RowMasks>> saved_;  // stop masks before each Take, to restore
  std::vector<size_t> savedMarks_;
  std::vector<Move> path_;
  int32_t pairableLeft_ = 0;
};

// Of each tile, the partners it may not leave with in the position being
// checked: the other tiles of its sleeping pairs (see plan_search.h).
class Forbidden {
 public:
  bool Between(CellIndex t, CellIndex u) const { return HasCell(partners_[t], u); }
  const RowMasks& Of(CellIndex t) const { return partners_[t]; }
  RowMasks& Of(CellIndex t) { return partners_[t]; }
  void Add(const std::vector<Move>& pairs) {
    for (const auto& [a, b] : pairs) {
      PutCell(partners_[a], b);
      PutCell(partners_[b], a);
    }
  }
  void Remove(const std::vector<Move>& pairs) {
    for (const auto& [a, b] : pairs) {
      DropCell(partners_[a], b);
      DropCell(partners_[b], a);
    }
  }

 private:
  CellMasks partners_{};
};

}  // namespace tavi
