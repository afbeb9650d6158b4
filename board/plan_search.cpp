// The plan search: depth-first over the positions (the set of tiles still on
// the board), each pair that links being one move.
//
// Why it is exact and why it is quick enough:
// - Removing a pair only empties cells, and an empty cell never blocks a
//   path, so every pair that links in a position still links after any other
//   pair is removed. Hence, when the linkable pairs of one class can pair off
//   all of that class's remaining tiles, taking them all at once loses
//   nothing: in any order that clears the board, moving those pairs to the
//   front (and dropping that class's later moves) leaves every other move
//   linkable. Such forced pairs are taken without branching (classes of up
//   to eight tiles are tried; for larger ones the search simply branches).
// - A position is hopeless when some tile could not leave even if every tile
//   that can ever leave were gone already (see SomeTileStuck): tiles walled
//   in by each other, as two pairs crossing each other's only paths are,
//   end the branch without trying the orders of everything else.
// - A position is the set of tiles left, whatever order led there; a
//   position proved hopeless is remembered and never searched again.
//   Positions cut short by the node budget are not remembered, so "none" is
//   only ever said after every order was ruled out.
// - A class with an odd number of tiles can never be cleared: "none" at once.
#include "board/plan_search.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

namespace tavi {
namespace {

constexpr int32_t kMaxForcedClassSize = 8;

// Bit b of the key is cell b + 1 holding a tile.
using PositionKey = std::array<uint64_t, 4>;

struct KeyHash {
  size_t operator()(const PositionKey& k) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t w : k) h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 31));
  }
};

BoardPoint PointOf(int32_t k) { return {(k - 1) % kBoardColumns + 1, (k - 1) / kBoardColumns + 1}; }

// Occupancy as row and column bit masks, so that a run of cells is tested
// in one AND.
class Board {
 public:
  explicit Board(const ClassGrid& classes) {
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      if (classes[static_cast<size_t>(k - 1)] != 0) Set(k, true);
    }
  }

  bool Occupied(int32_t k) const { return (key_[static_cast<size_t>((k - 1) / 64)] >> ((k - 1) % 64)) & 1u; }
  const PositionKey& Key() const { return key_; }
  int32_t TilesLeft() const { return tiles_; }

  void Set(int32_t k, bool occupied) {
    if (Occupied(k) == occupied) return;
    const int32_t x = (k - 1) % kBoardColumns, y = (k - 1) / kBoardColumns;
    rows_[static_cast<size_t>(y)] ^= 1u << x;
    columns_[static_cast<size_t>(x)] ^= 1u << y;
    key_[static_cast<size_t>((k - 1) / 64)] ^= uint64_t{1} << ((k - 1) % 64);
    tiles_ += occupied ? 1 : -1;
  }

  // Every path of at most two turns is horizontal-vertical-horizontal through
  // some column c, or vertical-horizontal-vertical through some row r (a
  // segment may have length 0). Both cells are lifted off for the test (the
  // second may be empty already): a path through one of them only shows
  // that a shorter one exists.
  bool Links(int32_t a, int32_t b) {
    const BoardPoint p = PointOf(a), q = PointOf(b);
    const bool aHeld = Occupied(a), bHeld = Occupied(b);
    Set(a, false);
    Set(b, false);
    // A path's middle segment lies where the empty runs through p and
    // through q (along their rows, or along their columns) overlap.
    const auto [pLeft, pRight] = Run(rows_[static_cast<size_t>(p.y - 1)], p.x, kBoardColumns);
    const auto [qLeft, qRight] = Run(rows_[static_cast<size_t>(q.y - 1)], q.x, kBoardColumns);
    bool found = false;
    for (int32_t c = std::max(pLeft, qLeft); c <= std::min(pRight, qRight) && !found; ++c) found = ColumnFree(c, p.y, q.y);
    const auto [pTop, pBottom] = Run(columns_[static_cast<size_t>(p.x - 1)], p.y, kBoardRows);
    const auto [qTop, qBottom] = Run(columns_[static_cast<size_t>(q.x - 1)], q.y, kBoardRows);
    for (int32_t r = std::max(pTop, qTop); r <= std::min(pBottom, qBottom) && !found; ++r) found = RowFree(r, p.x, q.x);
    Set(a, aHeld);
    Set(b, bHeld);
    return found;
  }

 private:
  // The run of empty cells through position `at` (1-based) of a line of
  // `length` cells, `at` included, as first and last position.
  static std::pair<int32_t, int32_t> Run(uint32_t line, int32_t at, int32_t length) {
    const uint32_t before = line & ((uint32_t{1} << (at - 1)) - 1), after = line & ~((uint32_t{1} << at) - 1);
    return {static_cast<int32_t>(std::bit_width(before)) + 1, after == 0 ? length : std::countr_zero(after)};
  }
  // Bits from..to (1-based, either order) inclusive.
  static uint32_t Span(int32_t from, int32_t to) {
    const int32_t lo = std::min(from, to), hi = std::max(from, to);
    return ((uint32_t{1} << hi) - 1) & ~((uint32_t{1} << (lo - 1)) - 1);
  }
  bool RowFree(int32_t y, int32_t x1, int32_t x2) const { return (rows_[static_cast<size_t>(y - 1)] & Span(x1, x2)) == 0; }
  bool ColumnFree(int32_t x, int32_t y1, int32_t y2) const {
    return (columns_[static_cast<size_t>(x - 1)] & Span(y1, y2)) == 0;
  }

  std::array<uint32_t, kBoardRows> rows_{};        // bit x - 1: (x, y) holds a tile
  std::array<uint32_t, kBoardColumns> columns_{};  // bit y - 1
  PositionKey key_{};
  int32_t tiles_ = 0;
};

class Searcher {
 public:
  Searcher(const ClassGrid& classes, int64_t budget) : board_(classes), budget_(budget) {
    std::vector<int32_t> slot;  // class -> index in classTiles_ + 1
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      if (classes[static_cast<size_t>(k - 1)] <= 0) continue;
      const size_t c = static_cast<size_t>(classes[static_cast<size_t>(k - 1)]);
      ++pairableLeft_;
      if (slot.size() <= c) slot.resize(c + 1, 0);
      if (slot[c] == 0) {
        classTiles_.emplace_back();
        slot[c] = static_cast<int32_t>(classTiles_.size());
      }
      classTiles_[static_cast<size_t>(slot[c] - 1)].push_back(k);
    }
  }

  enum class Result { kSolved, kDead, kOutOfNodes };

  Result Search() {
    const PositionKey entry = board_.Key();
    if (dead_.count(entry) != 0) return Result::kDead;
    if (++nodes_ > budget_) return Result::kOutOfNodes;
    const size_t mark = path_.size();
    TakeForcedPairs();
    if (pairableLeft_ == 0) return Result::kSolved;
    const PositionKey after = board_.Key();
    if ((after == entry || dead_.count(after) == 0) && !SomeTileStuck()) {
      for (const auto& [a, b] : LinkablePairs()) {
        Take(a, b);
        const Result r = Search();
        if (r == Result::kSolved) return r;
        Untake();
        if (r == Result::kOutOfNodes) {
          UndoTo(mark);
          return r;
        }
      }
    }
    UndoTo(mark);
    dead_.insert(after);
    dead_.insert(entry);
    return Result::kDead;
  }

  std::vector<TilePair> PathPairs() const {
    std::vector<TilePair> pairs;
    for (const auto& [a, b] : path_) pairs.push_back({PointOf(a), PointOf(b)});
    return pairs;
  }
  int64_t Nodes() const { return std::min(nodes_, budget_); }

 private:
  using CellPair = std::pair<int32_t, int32_t>;  // CellIndex values, the earlier first

  void Take(int32_t a, int32_t b) {
    board_.Set(a, false);
    board_.Set(b, false);
    path_.push_back({a, b});
    pairableLeft_ -= 2;
  }
  void Untake() {
    board_.Set(path_.back().first, true);
    board_.Set(path_.back().second, true);
    path_.pop_back();
    pairableLeft_ += 2;
  }
  void UndoTo(size_t mark) {
    while (path_.size() > mark) Untake();
  }

  // The tiles of one class still on the board, in scan order.
  std::vector<int32_t> Left(const std::vector<int32_t>& all) const {
    std::vector<int32_t> left;
    for (int32_t k : all) {
      if (board_.Occupied(k)) left.push_back(k);
    }
    return left;
  }

  // Whether some tile can never leave, whatever the order: grant every tile
  // that links to one of its class, on a board where all tiles granted so
  // far are already gone, until nothing more is granted. A tile the real
  // play removes is granted too (its path crosses only cells emptied before,
  // whose tiles were granted), so a tile left ungranted proves the position
  // hopeless.
  bool SomeTileStuck() const {
    Board relaxed = board_;
    for (bool granted = true; granted;) {
      granted = false;
      for (const std::vector<int32_t>& all : classTiles_) {
        for (int32_t t : all) {
          if (!relaxed.Occupied(t)) continue;
          // The partner may be granted already: then its cell is empty.
          for (int32_t u : all) {
            if (u == t || !board_.Occupied(u) || !relaxed.Links(t, u)) continue;
            relaxed.Set(t, false);
            relaxed.Set(u, false);
            granted = true;
            break;
          }
        }
      }
    }
    for (const std::vector<int32_t>& all : classTiles_) {
      for (int32_t t : all) {
        if (relaxed.Occupied(t)) return true;
      }
    }
    return false;
  }

  std::vector<CellPair> LinkablePairs() {
    std::vector<CellPair> pairs;
    for (const std::vector<int32_t>& all : classTiles_) {
      const std::vector<int32_t> g = Left(all);
      for (size_t i = 0; i + 1 < g.size(); ++i) {
        for (size_t j = i + 1; j < g.size(); ++j) {
          if (board_.Links(g[i], g[j])) pairs.push_back({g[i], g[j]});
        }
      }
    }
    // Scan order of the first tile, then of its partner: the clear loop's
    // own preference, so a plan reads like the loop's order where it can.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }

  // Pairs off the tiles in `left` (bits over `tiles`) along `links` (bit j
  // of links[i]: tiles i and j link).
  static bool Match(const std::vector<int32_t>& tiles, const std::vector<uint32_t>& links, uint32_t left,
                    std::vector<CellPair>& chosen) {
    if (left == 0) return true;
    const int first = std::countr_zero(left);
    for (uint32_t others = links[static_cast<size_t>(first)] & left; others != 0; others &= others - 1) {
      const int other = std::countr_zero(others);
      chosen.push_back({tiles[static_cast<size_t>(first)], tiles[static_cast<size_t>(other)]});
      if (Match(tiles, links, left & ~(1u << first) & ~(1u << other), chosen)) return true;
      chosen.pop_back();
    }
    return false;
  }

  void TakeForcedPairs() {
    for (bool took = true; took;) {
      took = false;
      for (const std::vector<int32_t>& all : classTiles_) {
        const std::vector<int32_t> g = Left(all);
        if (g.empty() || g.size() % 2 != 0 || g.size() > static_cast<size_t>(kMaxForcedClassSize)) continue;
        std::vector<uint32_t> links(g.size(), 0);
        for (size_t i = 0; i < g.size(); ++i) {
          for (size_t j = i + 1; j < g.size(); ++j) {
            if (board_.Links(g[i], g[j])) {
              links[i] |= 1u << j;
              links[j] |= 1u << i;
            }
          }
        }
        std::vector<CellPair> chosen;
        if (!Match(g, links, (1u << g.size()) - 1, chosen)) continue;
        for (const auto& [a, b] : chosen) Take(a, b);
        took = true;
      }
    }
  }

  Board board_;
  std::vector<std::vector<int32_t>> classTiles_;  // every tile of the board, by class, in scan order
  int32_t pairableLeft_ = 0;  // tiles of classTiles_ still on the board
  int64_t budget_;
  int64_t nodes_ = 0;
  std::vector<CellPair> path_;
  std::unordered_set<PositionKey, KeyHash> dead_;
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
    case Searcher::Result::kDead:
      plan.outcome = Plan::Outcome::kNone;
      break;
    case Searcher::Result::kOutOfNodes:
      plan.outcome = Plan::Outcome::kUndecided;
      break;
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
  return Board(classes).Links(CellIndex(p.x, p.y), CellIndex(q.x, q.y));
}

}  // namespace tavi
