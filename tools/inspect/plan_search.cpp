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
// - A position is the set of tiles left, whatever order led there; a
//   position proved hopeless is remembered and never searched again.
//   Positions cut short by the node budget are not remembered, so "none" is
//   only ever said after every order was ruled out.
// - A class with an odd number of tiles can never be cleared: "none" at once.
#include "tools/inspect/plan_search.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

namespace tavi::inspect {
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

// Occupancy as row and column bit masks, so that a run of cells is tested
// in one AND.
class Board {
 public:
  explicit Board(const ClassGrid& classes) : classes_(classes) {
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      if (classes_[static_cast<size_t>(k - 1)] != 0) Set(k, true);
    }
  }

  int32_t ClassOf(int32_t k) const { return classes_[static_cast<size_t>(k - 1)]; }
  bool Occupied(int32_t k) const { return (key_[static_cast<size_t>((k - 1) / 64)] >> ((k - 1) % 64)) & 1u; }
  const PositionKey& Key() const { return key_; }
  int32_t TilesLeft() const { return tiles_; }

  void Set(int32_t k, bool occupied) {
    if (Occupied(k) == occupied) return;
    const int32_t x = (k - 1) % kBoardColumns, y = (k - 1) / kBoardColumns;
    const uint64_t bit = uint64_t{1} << ((k - 1) % 64);
    uint64_t& word = key_[static_cast<size_t>((k - 1) / 64)];
    if (occupied) {
      rows_[static_cast<size_t>(y)] |= 1u << x;
      columns_[static_cast<size_t>(x)] |= 1u << y;
      word |= bit;
      ++tiles_;
    } else {
      rows_[static_cast<size_t>(y)] &= ~(1u << x);
      columns_[static_cast<size_t>(x)] &= ~(1u << y);
      word &= ~bit;
      --tiles_;
    }
  }

  // Every path of at most two turns is horizontal-vertical-horizontal through
  // some column c, or vertical-horizontal-vertical through some row r (a
  // segment may have length 0). p and q are lifted off for the test: a path
  // through one of them only shows that a shorter one exists.
  bool Links(int32_t a, int32_t b) {
    const BoardPoint p = PointOf(a), q = PointOf(b);
    Set(a, false);
    Set(b, false);
    bool found = false;
    for (int32_t c = 1; c <= kBoardColumns && !found; ++c) {
      found = RowFree(p.y, p.x, c) && ColumnFree(c, p.y, q.y) && RowFree(q.y, c, q.x);
    }
    for (int32_t r = 1; r <= kBoardRows && !found; ++r) {
      found = ColumnFree(p.x, p.y, r) && RowFree(r, p.x, q.x) && ColumnFree(q.x, r, q.y);
    }
    Set(a, true);
    Set(b, true);
    return found;
  }

  static BoardPoint PointOf(int32_t k) { return {(k - 1) % kBoardColumns + 1, (k - 1) / kBoardColumns + 1}; }

 private:
  // Bits lo to hi (1-based, either order) inclusive.
  static uint32_t Span(int32_t from, int32_t to) {
    const int32_t lo = std::min(from, to), hi = std::max(from, to);
    return ((uint32_t{1} << hi) - 1) & ~((uint32_t{1} << (lo - 1)) - 1);
  }
  bool RowFree(int32_t y, int32_t x1, int32_t x2) const { return (rows_[static_cast<size_t>(y - 1)] & Span(x1, x2)) == 0; }
  bool ColumnFree(int32_t x, int32_t y1, int32_t y2) const {
    return (columns_[static_cast<size_t>(x - 1)] & Span(y1, y2)) == 0;
  }

  ClassGrid classes_;
  std::array<uint32_t, kBoardRows> rows_{};        // bit x - 1: (x, y) holds a tile
  std::array<uint32_t, kBoardColumns> columns_{};  // bit y - 1
  PositionKey key_{};
  int32_t tiles_ = 0;
};

class Searcher {
 public:
  Searcher(const ClassGrid& classes, int64_t budget) : board_(classes), budget_(budget) {}

  enum class Result { kSolved, kDead, kOutOfNodes };

  Result Search() {
    const PositionKey entry = board_.Key();
    if (dead_.count(entry) != 0) return Result::kDead;
    if (++nodes_ > budget_) return Result::kOutOfNodes;
    const size_t mark = path_.size();
    TakeForcedPairs();
    if (board_.TilesLeft() == 0) return Result::kSolved;
    const PositionKey after = board_.Key();
    if (after == entry || dead_.count(after) == 0) {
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
      dead_.insert(after);
    }
    UndoTo(mark);
    dead_.insert(entry);
    return Result::kDead;
  }

  std::vector<TilePair> PathPairs() const {
    std::vector<TilePair> pairs;
    for (const auto& [a, b] : path_) pairs.push_back({Board::PointOf(a), Board::PointOf(b)});
    return pairs;
  }
  int64_t Nodes() const { return std::min(nodes_, budget_); }

 private:
  using CellPair = std::pair<int32_t, int32_t>;  // CellIndex values, the earlier first

  void Take(int32_t a, int32_t b) {
    board_.Set(a, false);
    board_.Set(b, false);
    path_.push_back({a, b});
  }
  void Untake() {
    board_.Set(path_.back().first, true);
    board_.Set(path_.back().second, true);
    path_.pop_back();
  }
  void UndoTo(size_t mark) {
    while (path_.size() > mark) Untake();
  }

  // The tiles left, grouped by class, each group in scan order.
  std::vector<std::vector<int32_t>> Groups() const {
    std::vector<std::vector<int32_t>> groups;
    std::vector<int32_t> slot;  // class -> index in groups + 1
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      if (!board_.Occupied(k)) continue;
      const size_t c = static_cast<size_t>(board_.ClassOf(k));
      if (slot.size() <= c) slot.resize(c + 1, 0);
      if (slot[c] == 0) {
        groups.emplace_back();
        slot[c] = static_cast<int32_t>(groups.size());
      }
      groups[static_cast<size_t>(slot[c] - 1)].push_back(k);
    }
    return groups;
  }

  std::vector<CellPair> LinkablePairs() {
    std::vector<CellPair> pairs;
    for (const std::vector<int32_t>& g : Groups()) {
      for (size_t i = 0; i < g.size(); ++i) {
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

  // Pairs off `left` (a bit set over `tiles`) with linkable pairs only.
  bool Match(const std::vector<int32_t>& tiles, uint32_t left, std::vector<CellPair>& chosen) {
    if (left == 0) return true;
    const int first = std::countr_zero(left);
    for (int other = first + 1; other < static_cast<int>(tiles.size()); ++other) {
      if (!((left >> other) & 1u) || !board_.Links(tiles[static_cast<size_t>(first)], tiles[static_cast<size_t>(other)]))
        continue;
      chosen.push_back({tiles[static_cast<size_t>(first)], tiles[static_cast<size_t>(other)]});
      if (Match(tiles, left & ~(1u << first) & ~(1u << other), chosen)) return true;
      chosen.pop_back();
    }
    return false;
  }

  void TakeForcedPairs() {
    for (bool took = true; took;) {
      took = false;
      for (const std::vector<int32_t>& g : Groups()) {
        if (g.size() % 2 != 0 || g.size() > static_cast<size_t>(kMaxForcedClassSize)) continue;
        std::vector<CellPair> chosen;
        if (!Match(g, (1u << g.size()) - 1, chosen)) continue;
        for (const auto& [a, b] : chosen) Take(a, b);
        took = true;
      }
    }
  }

  Board board_;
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
    if (c == 0) continue;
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

bool PlanLinks(const ClassGrid& classes, BoardPoint p, BoardPoint q) {
  Board board(classes);
  return board.Links(CellIndex(p.x, p.y), CellIndex(q.x, q.y));
}

}  // namespace tavi::inspect
