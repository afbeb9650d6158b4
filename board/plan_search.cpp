// The plan search: depth-first over the positions (the set of tiles still on
// the board), each pair that links being one move.
//
// Why it is exact and why it is quick:
// - Removing a pair only empties cells, and an empty cell never blocks a
//   path, so a pair that links keeps linking while both its tiles stay.
//   Hence, when the linkable pairs of one class can pair off all of that
//   class's remaining tiles, taking them all at once loses nothing: in any
//   order that clears the board, moving those pairs to the front (and
//   dropping that class's later moves) leaves every other move linkable.
//   Such forced pairs are taken without branching.
// - For the same reason two moves without a common tile can be made in
//   either order. After the branch of move m has failed, its siblings'
//   branches never take m while m's tiles stay (m "sleeps"): any order that
//   took m there could have taken m first, in the branch already searched.
// - A position is hopeless when some tile could not leave even if every tile
//   that can ever leave were gone already (see SomeTileStuck): tiles walled
//   in by each other, as two pairs crossing each other's only paths are,
//   end the branch without trying the orders of everything else.
// - A position is the set of tiles left, whatever order led there; a
//   position proved hopeless is remembered and never searched again.
//   Positions cut short by the node budget are not remembered, so "none" is
//   only ever said after every order was ruled out.
// - A class with an odd number of tiles can never be cleared: "none" at once.
// Paths are floods on row bit masks (board/path_floods.h): one flood from a
// tile finds every tile it links to.
#include "board/plan_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_set>

#include "board/path_floods.h"

namespace tavi {
namespace {

// Classes up to this size are checked for a complete pairing of their
// linkable pairs at every position; the pairing search gives up (and the
// search branches instead) after kMatchSteps steps.
constexpr size_t kMaxForcedClassSize = 24;
constexpr int32_t kMatchSteps = 4096;

// Cells are 0-based here: cell i is CellIndex i + 1.
BoardPoint PointOf(int32_t cell) { return {cell % kBoardColumns + 1, cell / kBoardColumns + 1}; }
bool Has(const RowMasks& m, int32_t cell) { return (m[cell / kBoardColumns] >> (cell % kBoardColumns)) & 1u; }
void Put(RowMasks& m, int32_t cell) { m[cell / kBoardColumns] |= 1u << (cell % kBoardColumns); }
void Drop(RowMasks& m, int32_t cell) { m[cell / kBoardColumns] &= ~(1u << (cell % kBoardColumns)); }
RowMasks EmptyOf(const RowMasks& occupied) {
  RowMasks empty;
  for (size_t r = 0; r < empty.size(); ++r) empty[r] = ~occupied[r] & kRowBits;
  return empty;
}

// The bit of `cell` in row `r` of a mask, 0 when the cell lies in another row.
uint32_t Row(int32_t cell, size_t r) {
  return static_cast<size_t>(cell / kBoardColumns) == r ? 1u << (cell % kBoardColumns) : 0u;
}
bool Any(const RowMasks& m) {
  uint32_t any = 0;
  for (uint32_t row : m) any |= row;
  return any != 0;
}

struct RowsHash {
  size_t operator()(const RowMasks& m) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t w : m) h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 31));
  }
};

using Move = std::pair<int32_t, int32_t>;  // two cells of one class, the earlier first

bool Shares(const Move& a, const Move& b) {
  return a.first == b.first || a.first == b.second || a.second == b.first || a.second == b.second;
}

class Searcher {
 public:
  Searcher(const ClassGrid& classes, int64_t budget) : budget_(budget) {
    std::vector<int32_t> slot;  // class -> dense class + 1
    classOf_.fill(-1);
    for (int32_t cell = 0; cell < kBoardCells; ++cell) {
      const int32_t c = classes[static_cast<size_t>(cell)];
      if (c == 0) continue;
      Put(occupied_, cell);
      if (c < 0) continue;  // blocks, never pairs
      if (slot.size() <= static_cast<size_t>(c)) slot.resize(static_cast<size_t>(c) + 1, 0);
      if (slot[static_cast<size_t>(c)] == 0) {
        classTiles_.emplace_back();
        classCells_.emplace_back();
        slot[static_cast<size_t>(c)] = static_cast<int32_t>(classTiles_.size());
      }
      const int32_t dense = slot[static_cast<size_t>(c)] - 1;
      classOf_[static_cast<size_t>(cell)] = dense;
      classTiles_[static_cast<size_t>(dense)].push_back(cell);
      Put(classCells_[static_cast<size_t>(dense)], cell);
      Put(pairable_, cell);
      tiles_.push_back(cell);
      ++pairableLeft_;
    }
    const RowMasks empty = EmptyOf(occupied_);
    for (int32_t t : tiles_) FloodFrom(PointOf(t), empty, stops_[static_cast<size_t>(t)]);
  }

  enum class Result { kSolved, kDead, kOutOfNodes };

  Result Search() {
    Nogood unused;
    return Search({}, kNotChecked, unused);
  }

  std::vector<TilePair> PathPairs() const {
    std::vector<TilePair> pairs;
    for (const auto& [a, b] : path_) pairs.push_back({PointOf(a), PointOf(b)});
    return pairs;
  }
  int64_t Nodes() const { return std::min(nodes_, budget_); }

 private:
  // A hopeless set of tiles: the tiles left of a few classes (`classes`, the
  // cells those classes ever held) that no order clears even with every
  // other tile gone. Then no position holding exactly those tiles of those
  // classes can be cleared, whatever else it holds: an order that cleared it
  // would clear the set alone too, since the other tiles only block.
  struct Nogood {
    RowMasks classes{};
    RowMasks tiles{};
    bool Holds(const RowMasks& occupied) const {
      for (size_t r = 0; r < occupied.size(); ++r) {
        if ((occupied[r] & classes[r]) != tiles[r]) return false;
      }
      return true;
    }
  };
  static constexpr size_t kMaxNogoods = 4096;

  // `reason`, when the position is hopeless: a nogood it holds, or one with
  // empty `classes` when the whole position is the reason.
  // `settledFrom`: when the position before path_[settledFrom] was found not
  // hopeless by SomeTileStuck, else kNotChecked.
  static constexpr size_t kNotChecked = SIZE_MAX;
  Result Search(std::vector<Move> sleeping, size_t settledFrom, Nogood& reason) {
    reason = Nogood{};
    if (dead_.count(occupied_) != 0) return Result::kDead;
    for (const Nogood& n : nogoods_) {
      if (n.Holds(occupied_)) {
        reason = n;
        return Result::kDead;
      }
    }
    if (++nodes_ > budget_) return Result::kOutOfNodes;
    const size_t mark = path_.size();
    TakeForcedPairs();
    if (pairableLeft_ == 0) return Result::kSolved;
    const RowMasks after = occupied_;
    RowMasks stuck{};
    if (mark != path_.size() && dead_.count(after) != 0) {
      // Known hopeless.
    } else if (!StillSettled(settledFrom) && SomeTileStuck(stuck)) {
      // The classes of the stuck tiles are hopeless on their own: the same
      // relaxed check on them alone leaves the same tiles stuck.
      for (const RowMasks& cells : classCells_) {
        bool involved = false;
        for (size_t r = 0; r < cells.size() && !involved; ++r) involved = (cells[r] & stuck[r]) != 0;
        if (!involved) continue;
        for (size_t r = 0; r < cells.size(); ++r) reason.classes[r] |= cells[r];
      }
      ShrinkReason(reason.classes);
      for (size_t r = 0; r < after.size(); ++r) reason.tiles[r] = after[r] & reason.classes[r];
      if (nogoods_.size() < kMaxNogoods) nogoods_.push_back(reason);
    } else {
      std::erase_if(sleeping, [&](const Move& m) { return !Has(occupied_, m.first) || !Has(occupied_, m.second); });
      for (const Move& move : LinkablePairs()) {
        if (std::find(sleeping.begin(), sleeping.end(), move) != sleeping.end()) continue;
        std::vector<Move> childSleeping;
        for (const Move& m : sleeping) {
          if (!Shares(m, move)) childSleeping.push_back(m);
        }
        Take(move);
        Nogood childReason;
        const Result r = Search(std::move(childSleeping), path_.size() - 1, childReason);
        if (r == Result::kSolved) return r;
        Untake();
        if (r == Result::kOutOfNodes) {
          UndoTo(mark);
          return r;
        }
        // The move left the hopeless tiles as they were: so is this position,
        // and its other moves need no try.
        if (Any(childReason.classes) && childReason.Holds(occupied_)) {
          reason = childReason;
          break;
        }
        sleeping.push_back(move);
      }
    }
    UndoTo(mark);
    if (!Any(reason.classes)) {
      dead_.insert(after);
      dead_.insert(occupied_);
    }
    return Result::kDead;
  }

  using StopMasks = std::array<RowMasks, kBoardCells>;

  // Empties the cells of `m` and floods again from every tile whose paths
  // stopped on one of them: no other tile's paths can change, since a path
  // only ever reaches a cell that it stops on or passes empty.
  void Take(const Move& m) {
    Drop(occupied_, m.first);
    Drop(occupied_, m.second);
    path_.push_back(m);
    pairableLeft_ -= 2;
    const RowMasks empty = EmptyOf(occupied_);
    for (int32_t t : tiles_) {
      RowMasks& s = stops_[static_cast<size_t>(t)];
      if (!Has(occupied_, t) || !(Has(s, m.first) || Has(s, m.second))) continue;
      saved_.push_back({t, s});
      FloodFrom(PointOf(t), empty, s);
    }
    savedMarks_.push_back(saved_.size());
  }
  void Untake() {
    savedMarks_.pop_back();
    const size_t from = savedMarks_.empty() ? 0 : savedMarks_.back();
    while (saved_.size() > from) {
      stops_[static_cast<size_t>(saved_.back().first)] = saved_.back().second;
      saved_.pop_back();
    }
    Put(occupied_, path_.back().first);
    Put(occupied_, path_.back().second);
    path_.pop_back();
    pairableLeft_ += 2;
  }
  void UndoTo(size_t mark) {
    while (path_.size() > mark) Untake();
  }

  // The tiles of t's class still on the board that t links to.
  bool LinksTo(int32_t t, int32_t u) const { return Has(stops_[static_cast<size_t>(t)], u); }

  // Leaves out of a hopeless set of classes those of the latest moves that
  // the set stays hopeless without: a reason that does not name a move's
  // class lets the search skip that move's siblings (see Nogood).
  void ShrinkReason(RowMasks& classes) {
    constexpr size_t kTries = 12;
    for (size_t i = path_.size(), tries = 0; i > 0 && tries < kTries; --i) {
      const RowMasks& cells = classCells_[static_cast<size_t>(classOf_[static_cast<size_t>(path_[i - 1].first)])];
      bool named = false;
      for (size_t r = 0; r < cells.size() && !named; ++r) named = (cells[r] & classes[r] & occupied_[r]) != 0;
      if (!named) continue;
      ++tries;
      RowMasks without = classes, board, stuck{};
      for (size_t r = 0; r < board.size(); ++r) {
        without[r] &= ~cells[r];
        board[r] = occupied_[r] & (without[r] | ~pairable_[r]);
      }
      if (SomeTileStuck(board, true, stuck)) classes = without;
    }
  }

  // A cheap stand-in for SomeTileStuck after a few moves from a position it
  // passed: the relaxed grants of that position still hold for every class
  // the moves did not touch (their partners are the same, and more cells
  // are empty), and a touched class whose tiles left all link right now is
  // granted at once. So when that holds for every touched class, no tile
  // is stuck.
  bool StillSettled(size_t settledFrom) const {
    if (settledFrom == kNotChecked) return false;
    for (size_t i = settledFrom; i < path_.size(); ++i) {
      const int32_t c = classOf_[static_cast<size_t>(path_[i].first)];
      for (int32_t t : classTiles_[static_cast<size_t>(c)]) {
        if (!Has(occupied_, t)) continue;
        bool linked = false;
        for (int32_t u : classTiles_[static_cast<size_t>(c)]) linked |= u != t && Has(occupied_, u) && LinksTo(t, u);
        if (!linked) return false;
      }
    }
    return true;
  }

  // Whether some tile can never leave, whatever the order: grant every tile
  // that links to one of its class, on a board where all tiles granted so
  // far are already gone, until nothing more is granted. A tile the real
  // play removes is granted too (its path crosses only cells emptied before,
  // whose tiles were granted), so a tile left ungranted proves the position
  // hopeless. Granting goes in rounds; after each, only the tiles whose
  // paths stopped on a granted tile are flooded again.
  bool SomeTileStuck(RowMasks& stuck) { return SomeTileStuck(occupied_, false, stuck); }

  // The same on `board`, a part of the position (every tile outside it taken
  // as gone), with the paths flooded afresh when `fresh`.
  bool SomeTileStuck(const RowMasks& board, bool fresh, RowMasks& stuck) {
    RowMasks relaxed = board;  // tiles not granted yet, blocking ones included
    RowMasks granted{};
    std::vector<int32_t>& checking = checking_;  // tiles whose paths may link them now
    std::vector<int32_t>& grants = grants_;
    checking.clear();
    grants.clear();
    if (fresh) {
      const RowMasks empty = EmptyOf(board);
      for (int32_t t : tiles_) {
        if (Has(board, t)) FloodFrom(PointOf(t), empty, relaxedStops_[static_cast<size_t>(t)]);
      }
    } else {
      relaxedStops_ = stops_;
    }
    for (int32_t t : tiles_) {
      if (Has(board, t)) checking.push_back(t);
    }
    while (true) {
      for (int32_t t : checking) {
        const RowMasks& s = relaxedStops_[static_cast<size_t>(t)];
        const RowMasks& same = classCells_[static_cast<size_t>(classOf_[static_cast<size_t>(t)])];
        // A tile's paths can come back to stop on its own cell: not a partner.
        uint32_t hit = 0;
        for (size_t r = 0; r < s.size(); ++r) hit |= s[r] & same[r] & relaxed[r] & ~Row(t, r);
        if (hit != 0) grants.push_back(t);
      }
      if (grants.empty()) break;
      for (int32_t t : grants) {
        Drop(relaxed, t);
        Put(granted, t);
      }
      grants.clear();
      // Flood again from every tile whose paths stopped on a granted one; a
      // path that now ends on the empty cell of a granted partner links it.
      const RowMasks empty = EmptyOf(relaxed);
      checking.clear();
      for (int32_t t : tiles_) {
        if (!Has(relaxed, t)) continue;
        RowMasks& s = relaxedStops_[static_cast<size_t>(t)];
        bool stale = false;
        for (size_t r = 0; r < s.size() && !stale; ++r) stale = (s[r] & granted[r]) != 0;
        if (!stale) continue;
        RowMasks cells;
        FloodFrom(PointOf(t), empty, s, &cells);
        const RowMasks& same = classCells_[static_cast<size_t>(classOf_[static_cast<size_t>(t)])];
        uint32_t reached = 0;
        for (size_t r = 0; r < s.size(); ++r) reached |= cells[r] & same[r] & granted[r];
        if (reached != 0) {
          grants.push_back(t);
        } else {
          checking.push_back(t);
        }
      }
    }
    bool any = false;
    for (int32_t t : tiles_) {
      if (Has(board, t) && Has(relaxed, t)) {
        Put(stuck, t);
        any = true;
      }
    }
    return any;
  }

  std::vector<Move> LinkablePairs() const {
    std::vector<Move> pairs;
    for (int32_t a : tiles_) {
      if (!Has(occupied_, a)) continue;
      for (int32_t b : classTiles_[static_cast<size_t>(classOf_[static_cast<size_t>(a)])]) {
        if (b > a && Has(occupied_, b) && LinksTo(a, b)) pairs.push_back({a, b});
      }
    }
    // Scan order of the first tile, then of its partner: the clear loop's
    // own preference, so a plan reads like the loop's order where it can.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }

  // Pairs off the tiles in `left` (bits over `tiles`) along `links` (bit j
  // of links[i]: tiles i and j link), within `steps` tries.
  static bool Match(const std::vector<int32_t>& tiles, const std::vector<uint32_t>& links, uint32_t left,
                    std::vector<Move>& chosen, int32_t& steps) {
    if (left == 0) return true;
    const int first = std::countr_zero(left);
    for (uint32_t others = links[static_cast<size_t>(first)] & left; others != 0; others &= others - 1) {
      if (--steps < 0) return false;
      const int other = std::countr_zero(others);
      chosen.push_back({tiles[static_cast<size_t>(first)], tiles[static_cast<size_t>(other)]});
      if (Match(tiles, links, left & ~(1u << first) & ~(1u << other), chosen, steps)) return true;
      chosen.pop_back();
    }
    return false;
  }

  void TakeForcedPairs() {
    std::vector<int32_t> left;
    std::vector<uint32_t> links;
    std::vector<Move> chosen;
    for (bool took = true; took;) {
      took = false;
      for (size_t c = 0; c < classTiles_.size(); ++c) {
        left.clear();
        for (int32_t t : classTiles_[c]) {
          if (Has(occupied_, t)) left.push_back(t);
        }
        if (left.empty() || left.size() % 2 != 0 || left.size() > kMaxForcedClassSize) continue;
        links.assign(left.size(), 0);
        bool lonely = false;  // a tile without any linkable partner: no complete pairing
        for (size_t i = 0; i < left.size() && !lonely; ++i) {
          for (size_t j = 0; j < left.size(); ++j) {
            if (j != i && LinksTo(left[i], left[j])) links[i] |= 1u << j;
          }
          lonely = links[i] == 0;
        }
        if (lonely) continue;
        chosen.clear();
        int32_t steps = kMatchSteps;
        if (!Match(left, links, (1u << left.size()) - 1, chosen, steps)) continue;
        for (const auto& [a, b] : chosen) Take({std::min(a, b), std::max(a, b)});
        took = true;
      }
    }
  }

  RowMasks occupied_{};                              // every tile on the board, blocking ones included
  RowMasks pairable_{};                              // every cell that held a pairable tile at the start
  std::vector<int32_t> tiles_;                       // the cells of every pairable tile, in scan order
  std::array<int32_t, kBoardCells> classOf_{};       // dense class of a pairable tile's cell, else -1
  std::vector<std::vector<int32_t>> classTiles_;     // the cells of each class, in scan order
  std::vector<RowMasks> classCells_;                 // the same as masks
  StopMasks stops_{};                                // of each tile on the board: the tiles its paths stop on
  std::vector<std::pair<int32_t, RowMasks>> saved_;  // stop masks before each Take, to restore
  std::vector<size_t> savedMarks_;
  StopMasks relaxedStops_{};
  std::vector<int32_t> checking_, grants_;
  int32_t pairableLeft_ = 0;
  int64_t budget_;
  int64_t nodes_ = 0;
  std::vector<Move> path_;
  std::unordered_set<RowMasks, RowsHash> dead_;
  std::vector<Nogood> nogoods_;
};

}  // namespace

Plan SearchPlan(const ClassGrid& classes, int64_t nodeBudget) {
  Plan plan;
  std::vector<int32_t> counts;
  for (int32_t c : classes) {
    if (c <= 0) continue;
    if (counts.size() <= static_cast<size_t>(c)) counts.resize(static_cast<size_t>(c) + 1, 0);
    ++counts[static_cast<size_t>(c)];
  }
  if (std::any_of(counts.begin(), counts.end(), [](int32_t n) { return n % 2 != 0; })) return plan;
  Searcher searcher(classes, nodeBudget);
  switch (searcher.Search()) {
    case Searcher::Result::kSolved:
      plan.outcome = Plan::Outcome::kClears;
      plan.pairs = searcher.PathPairs();
      break;
    case Searcher::Result::kDead: plan.outcome = Plan::Outcome::kNone; break;
    case Searcher::Result::kOutOfNodes: plan.outcome = Plan::Outcome::kUndecided; break;
  }
  plan.nodes = searcher.Nodes();
  return plan;
}

ClassGrid PlanClasses(const BoardCells& grid) {
  ClassGrid classes{};
  for (int32_t k = 1; k <= kBoardCells && k <= grid.ElementCount(); ++k) {
    const BoardCell& cell = grid.At(k);
    classes[static_cast<size_t>(k - 1)] = cell.tileClass != 0 && cell.neverPaired ? kBlockingTile : cell.tileClass;
  }
  return classes;
}

bool PlanLinks(const ClassGrid& classes, BoardPoint p, BoardPoint q) {
  RowMasks occupied{};
  for (int32_t cell = 0; cell < kBoardCells; ++cell) {
    if (classes[static_cast<size_t>(cell)] != 0) Put(occupied, cell);
  }
  const int32_t a = CellIndex(p.x, p.y) - 1, b = CellIndex(q.x, q.y) - 1;
  // The path may end on q whether q holds a tile or not.
  Drop(occupied, b);
  RowMasks tiles, cells;
  FloodFrom(p, EmptyOf(occupied), tiles, &cells);
  return a != b && Has(cells, b);
}

}  // namespace tavi
