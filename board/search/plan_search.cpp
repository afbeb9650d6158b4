// The plan search's driver: depth-first over the positions, each linkable
// pair one move, in runs of growing budgets and different move orders; the
// sleep set, the memo of dead positions and the node budget live here. The
// checks it asks at each position are the other plan_*.cpp (see
// plan_search.h for the words and for which piece calls which).
//
// Why it is exact and why it is quick, besides the checks' own reasons:
// - Two moves without a common tile can be made in either order, for taking
//   a pair only empties cells. After the branch of move m has failed, its
//   siblings' branches never take m while m's tiles stay (m sleeps): any
//   order that took m there could have taken m first, in the branch already
//   searched. So sleeping pairs are forbidden to the checks.
// - After a branch fails, the relaxed check with the sleeping pairs
//   forbidden tells whether every order that clears the position takes one
//   of them (SleepingPairsNeeded); then no move left needs its branch tried.
// - A position is the set of tiles left, whatever order led there; a
//   position proved dead is remembered and never searched again. Positions
//   cut short by the node budget are not remembered, so "none" is only ever
//   said after every order was ruled out.
// - A class with an odd number of tiles can never be cleared: "none" at once.
#include "board/search/plan_search.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <utility>

#include "board/search/path_floods.h"
#include "board/search/plan_board.h"
#include "board/search/plan_forced_pairs.h"
#include "board/search/plan_move_order.h"
#include "board/search/plan_relaxed_check.h"
#include "board/search/plan_small_classes.h"
#include "host/values.h"

namespace tavi {
namespace {

// The first run's nodes: the dive's, and the hard-first order's first run.
// Long enough for most boards that some order clears, short enough that a
// board the dive's order leads astray soon gets the other orders.
constexpr int64_t kFirstRun = 64;
// Each run of the hard-first order doubles the last; the other orders get
// one kSideRunShare-th of its nodes while its runs are at most kLastSideRun
// long. Past that a board most likely has no clearing order, which only a
// complete run in one order proves, so the best order gets every node.
constexpr int64_t kSideRunShare = 8;
constexpr int64_t kLastSideRun = 256;

struct RowsHash {
  size_t operator()(const RowMasks& m) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t w : m) h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 31));
  }
};

class Searcher {
 public:
  Searcher(const ClassGrid& classes, int64_t budget, bool dive)
      : board_(classes), relaxed_(board_), smallClasses_(board_), budget_(budget), dive_(dive) {}

  enum class Result { kSolved, kDead, kOutOfNodes };

  // Runs of growing length in several move orders. A search like this one
  // spends most of its time on the few boards where its first choices go
  // wrong, and another order often finds the way at once; the positions
  // proved dead stay proved. The hard-first order is the best by far on the
  // benchmark's set, so it gets nearly all the nodes.
  Result Search() {
    // First a short dive without the relaxed check: on most boards some
    // order clears, the first moves tried lead there, and the check would
    // only cost time on the way.
    if (dive_) {
      relaxing_ = false;
      order_ = MoveOrder::kScan;
      runEnd_ = std::min(budget_, kFirstRun);
      if (const Result r = Search({}, {}); r != Result::kOutOfNodes || nodes_ >= budget_) return r;
    }
    relaxing_ = true;
    for (int64_t run = kFirstRun;; run *= 2) {
      for (const MoveOrder order :
           {MoveOrder::kHardFirst, MoveOrder::kScan, MoveOrder::kLargestClass, MoveOrder::kSmallestClass}) {
        const int64_t length = order == MoveOrder::kHardFirst ? run : run <= kLastSideRun ? run / kSideRunShare : 0;
        if (length == 0) continue;
        order_ = order;
        runEnd_ = std::min(budget_, nodes_ + length);
        const Result r = Search({}, {});
        if (r != Result::kOutOfNodes || nodes_ >= budget_) return r;
      }
    }
  }

  std::vector<TilePair> PathPairs() const {
    std::vector<TilePair> pairs;
    for (const auto& [a, b] : board_.Path()) pairs.push_back({PointOfCell(a), PointOfCell(b)});
    return pairs;
  }
  int64_t Nodes() const { return std::min(nodes_, budget_); }

 private:
  // `sleeping`: the sleep set of the position; `basis`: its basis.
  Result Search(std::vector<Move> sleeping, Basis basis) {
    if (dead_.count(board_.Occupied()) != 0) return Result::kDead;
    if (nodes_ >= runEnd_) return Result::kOutOfNodes;
    ++nodes_;
    const size_t mark = board_.Taken();
    forbidden_.Add(sleeping);
    TakeForcedPairs(board_, forbidden_);
    if (board_.PairableLeft() == 0) {
      forbidden_.Remove(sleeping);
      return Result::kSolved;
    }
    const RowMasks after = board_.Occupied();
    const size_t basesBefore = relaxed_.Depth();
    bool dead = mark != board_.Taken() && dead_.count(after) != 0;
    if (!dead && relaxing_) {
      switch (relaxed_.Check(forbidden_, basis)) {
        case RelaxedCheck::Verdict::kStuck: dead = true; break;
        case RelaxedCheck::Verdict::kBasisHolds: break;
        case RelaxedCheck::Verdict::kNewBasis:
          dead = smallClasses_.Due() && smallClasses_.SomeClassUnpairable(relaxed_, forbidden_, basis, nodes_, runEnd_);
          break;
      }
    }
    forbidden_.Remove(sleeping);
    if (!dead) {
      std::erase_if(sleeping, [&](const Move& m) { return !board_.Holds(m.first) || !board_.Holds(m.second); });
      const std::vector<Move> moves = LinkablePairs(board_, order_, relaxed_.LatestGrants());
      for (size_t i = 0; i < moves.size(); ++i) {
        const Move& move = moves[i];
        if (std::find(sleeping.begin(), sleeping.end(), move) != sleeping.end()) continue;
        std::vector<Move> childSleeping;
        for (const Move& m : sleeping) {
          if (!Shares(m, move)) childSleeping.push_back(m);
        }
        board_.Take(move);
        const Result r = Search(std::move(childSleeping), basis);
        if (r == Result::kSolved) return r;
        board_.Untake();
        if (r == Result::kOutOfNodes) {
          relaxed_.PopTo(basesBefore);
          board_.UndoTo(mark);
          return r;
        }
        sleeping.push_back(move);
        if (i + 1 < moves.size() && relaxing_ && nodes_ < runEnd_ && SleepingPairsNeeded(sleeping, basis)) break;
      }
    }
    relaxed_.PopTo(basesBefore);
    board_.UndoTo(mark);
    dead_.insert(after);
    dead_.insert(board_.Occupied());
    return Result::kDead;
  }

  // Whether some tile is stuck unless a sleeping pair leaves together: then
  // every order that clears the position takes a sleeping pair, and could
  // have taken it first, in a branch that failed. One check here spares the
  // moves left their branches, which would each fail the same way. It
  // counts as a node. When it passes, its grants, made without the sleeping
  // pairs, become the basis of the moves left.
  bool SleepingPairsNeeded(const std::vector<Move>& sleeping, Basis& basis) {
    ++nodes_;
    forbidden_.Add(sleeping);
    const bool stuck = relaxed_.Check(forbidden_, basis) == RelaxedCheck::Verdict::kStuck;
    forbidden_.Remove(sleeping);
    return stuck;
  }

  PlanBoard board_;
  Forbidden forbidden_;  // the sleeping pairs of the position being checked
  RelaxedCheck relaxed_;
  SmallClassCheck smallClasses_;
  std::unordered_set<RowMasks, RowsHash> dead_;  // the memo: positions proved dead
  int64_t budget_;
  bool dive_;
  int64_t nodes_ = 0;
  MoveOrder order_ = MoveOrder::kScan;  // of the run going on
  bool relaxing_ = true;                // whether the run uses the relaxed check
  int64_t runEnd_ = 0;                  // the node count at which it stops
};

}  // namespace

Plan SearchPlan(const ClassGrid& classes, int64_t nodeBudget) { return SearchPlan(classes, nodeBudget, {}); }

Plan SearchPlan(const ClassGrid& classes, int64_t nodeBudget, const PlanSearchOptions& options) {
  Plan plan;
  std::vector<int32_t> counts;
  for (int32_t c : classes) {
    if (c <= 0) continue;
    if (counts.size() <= static_cast<size_t>(c)) counts.resize(static_cast<size_t>(c) + 1, 0);
    ++counts[static_cast<size_t>(c)];
  }
  if (std::any_of(counts.begin(), counts.end(), [](int32_t n) { return n % 2 != 0; })) return plan;
  Searcher searcher(classes, nodeBudget, options.dive);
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
  for (const CellIndex k : kEveryCell) {
    if (k > grid.ElementCount()) break;
    const BoardCell& cell = grid.At(k);
    classes[k] = cell.tileClass != 0 && cell.neverPaired ? kBlockingTile : cell.tileClass;
  }
  return classes;
}

bool PlanLinks(const ClassGrid& classes, BoardPoint p, BoardPoint q) {
  const CellIndex a(p), b(q);
  CheckElementIndex(a, kBoardCells);
  CheckElementIndex(b, kBoardCells);
  if (a == b || classes[a] == 0 || classes[b] == 0) return false;
  RowMasks occupied{};
  for (const CellIndex cell : kEveryCell) {
    if (classes[cell] != 0) PutCell(occupied, cell);
  }
  // The tiles where some path from p stops are exactly those it links to.
  RowMasks tiles;
  FloodFrom(p, EmptyOf(occupied), tiles);
  return HasCell(tiles, b);
}

}  // namespace tavi
