// The board the plan search plays on: the tiles still on it, their classes,
// what each tile links to, and taking and untaking pairs (moves) with the
// undo that backtracking needs. Also the forbidden partners, which every
// check of a position reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "board/search/class_grid.h"
#include "board/search/pair_search.h"
#include "board/search/path_floods.h"

namespace tavi {

// Cells are 0-based in the plan search: cell i is CellIndex i + 1.
using Move = std::pair<int32_t, int32_t>;  // two cells of one class, the earlier first

inline bool Shares(const Move& a, const Move& b) {
  return a.first == b.first || a.first == b.second || a.second == b.first || a.second == b.second;
}

// One mask for each cell.
using CellMasks = std::array<RowMasks, kBoardCells>;

class PlanBoard {
 public:
  explicit PlanBoard(const ClassGrid& classes);

  // Every tile on the board, blocking ones included.
  const RowMasks& Occupied() const { return occupied_; }
  bool Holds(int32_t cell) const { return HasCell(occupied_, cell); }
  // The cells of every pairable tile the board started with, in scan order.
  const std::vector<int32_t>& Tiles() const { return tiles_; }
  // Classes are dense here, 0 to ClassCount() - 1.
  size_t ClassCount() const { return classTiles_.size(); }
  // The cells of class c as the board started, in scan order, and as a mask.
  const std::vector<int32_t>& ClassTiles(size_t c) const { return classTiles_[c]; }
  const RowMasks& ClassCells(size_t c) const { return classCells_[c]; }
  // The cells that pairable tile t's class started with, t among them.
  const std::vector<int32_t>& ClassmatesOf(int32_t t) const {
    return classTiles_[static_cast<size_t>(classOf_[static_cast<size_t>(t)])];
  }
  // Of a tile on the board: the tiles its paths stop on, which are exactly
  // those it links to.
  const RowMasks& Stops(int32_t t) const { return stops_[static_cast<size_t>(t)]; }
  bool LinksTo(int32_t t, int32_t u) const { return HasCell(stops_[static_cast<size_t>(t)], u); }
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
  std::vector<int32_t> tiles_;
  std::array<int32_t, kBoardCells> classOf_{};  // dense class of a pairable tile's cell, else -1
  std::vector<std::vector<int32_t>> classTiles_;
  std::vector<RowMasks> classCells_;
  CellMasks stops_{};
  std::vector<std::pair<int32_t, RowMasks>> saved_;  // stop masks before each Take, to restore
  std::vector<size_t> savedMarks_;
  std::vector<Move> path_;
  int32_t pairableLeft_ = 0;
};

// Of each tile, the partners it may not leave with in the position being
// checked: the other tiles of its sleeping pairs (see plan_search.h).
class Forbidden {
 public:
  bool Between(int32_t t, int32_t u) const { return HasCell(partners_[static_cast<size_t>(t)], u); }
  const RowMasks& Of(int32_t t) const { return partners_[static_cast<size_t>(t)]; }
  RowMasks& Of(int32_t t) { return partners_[static_cast<size_t>(t)]; }
  void Add(const std::vector<Move>& pairs) {
    for (const auto& [a, b] : pairs) {
      PutCell(partners_[static_cast<size_t>(a)], b);
      PutCell(partners_[static_cast<size_t>(b)], a);
    }
  }
  void Remove(const std::vector<Move>& pairs) {
    for (const auto& [a, b] : pairs) {
      DropCell(partners_[static_cast<size_t>(a)], b);
      DropCell(partners_[static_cast<size_t>(b)], a);
    }
  }

 private:
  CellMasks partners_{};
};

}  // namespace tavi
