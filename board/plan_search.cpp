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
//   So a sleeping pair never leaves together there: each of its tiles must
//   leave with another partner, and the checks below count only those.
// - A position is hopeless when some tile could not leave even if every tile
//   that can ever leave were gone already (see SomeTileStuck): tiles walled
//   in by each other, as two pairs crossing each other's only paths are,
//   end the branch without trying the orders of everything else.
//   Its grants are kept with each position it passed, and a position after
//   a few moves starts from the grants that still hold (see GrantsHold), so
//   it floods only from the tiles whose grants changed.
// - After a branch fails, the same check without the sleeping pairs tells
//   whether every order that clears the position takes one of them (see
//   SleepersNeeded); then no move left needs its branch tried.
// - The moves whose tiles the check granted last, the hardest to get out,
//   are tried first (see LinkablePairs): they either lead the way or fail at
//   once and then sleep, which soon leaves their siblings stuck.
// - That check lets one tile that left be the partner of several others. At
//   the first position it passes, each small class is checked once more for
//   every way of pairing its tiles (see SomeClassUnpairable): a board where
//   one class cannot be paired in any way is hopeless from the start.
// - A position is the set of tiles left, whatever order led there; a
//   position proved hopeless is remembered and never searched again.
//   Positions cut short by the node budget are not remembered, so "none" is
//   only ever said after every order was ruled out.
// - The search runs several times with growing budgets and different move
//   orders (see Search()); what one run proved hopeless stays proved.
// - A class with an odd number of tiles can never be cleared: "none" at once.
// Paths are floods on row bit masks (board/path_floods.h): one flood from a
// tile finds every tile it links to.
#include "board/plan_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_set>
#include <utility>

#include "board/path_floods.h"

namespace tavi {
namespace {

// Classes up to this size are checked for a complete pairing of their
// linkable pairs at every position; the pairing search gives up (and the
// search branches instead) after kMatchSteps steps.
constexpr size_t kMaxForcedClassSize = 24;
constexpr int32_t kMatchSteps = 4096;
// Classes up to this size are checked for every way to pair them off (3 ways
// for four tiles, 15 for six) once, at the search's first position.
constexpr size_t kMaxSplitClassSize = 6;
// Grants of the basis position mended by a new path at most, in a position
// whose relaxed check can start from them (see GrantsHold).
constexpr int32_t kMendLimit = 10;

// Cells are 0-based here: cell i is CellIndex i + 1.
BoardPoint PointOf(int32_t cell) { return {cell % kBoardColumns + 1, cell / kBoardColumns + 1}; }
// The row and the bit of each cell in a mask: looked up, for the search
// tests cells all the time.
struct CellBit {
  uint32_t row;
  uint32_t bit;
};
constexpr std::array<CellBit, kBoardCells> kCellBits = [] {
  std::array<CellBit, kBoardCells> bits{};
  for (int32_t cell = 0; cell < kBoardCells; ++cell) {
    bits[static_cast<size_t>(cell)] = {static_cast<uint32_t>(cell / kBoardColumns), 1u << (cell % kBoardColumns)};
  }
  return bits;
}();
bool Has(const RowMasks& m, int32_t cell) {
  const CellBit& c = kCellBits[static_cast<size_t>(cell)];
  return (m[c.row] & c.bit) != 0;
}
void Put(RowMasks& m, int32_t cell) {
  const CellBit& c = kCellBits[static_cast<size_t>(cell)];
  m[c.row] |= c.bit;
}
void Drop(RowMasks& m, int32_t cell) {
  const CellBit& c = kCellBits[static_cast<size_t>(cell)];
  m[c.row] &= ~c.bit;
}
RowMasks EmptyOf(const RowMasks& occupied) {
  RowMasks empty;
  for (size_t r = 0; r < empty.size(); ++r) empty[r] = ~occupied[r] & kRowBits;
  return empty;
}

bool Any(const RowMasks& m) {
  uint32_t any = 0;
  for (uint32_t row : m) any |= row;
  return any != 0;
}

// The bits strictly between columns (or rows) i and j.
uint32_t Between(int32_t i, int32_t j) {
  const int32_t lo = std::min(i, j), hi = std::max(i, j);
  return hi - lo < 2 ? 0u : ((1u << hi) - 1) & ~((2u << lo) - 1);
}

// The cells of one path of at most two turns from the tile at cell a to the
// cell b through the empty cells `empty`, its ends left out; false when
// there is none. A path runs along a's row or column, turns into a middle
// segment, and turns again along b's row or column.
bool OnePath(int32_t a, int32_t b, const RowMasks& empty, RowMasks& path) {
  path.fill(0);
  const int32_t ya = a / kBoardColumns, xa = a % kBoardColumns, yb = b / kBoardColumns, xb = b % kBoardColumns;
  if (ya == yb) {  // straight along the row
    const uint32_t cells = Between(xa, xb);
    if ((empty[static_cast<size_t>(ya)] & cells) == cells) {
      path[static_cast<size_t>(ya)] = cells;
      return true;
    }
  }
  if (xa == xb) {  // straight along the column
    bool open = true;
    for (int32_t y = std::min(ya, yb) + 1; y < std::max(ya, yb) && open; ++y) open = Has(empty, y * kBoardColumns + xa);
    if (open) {
      for (int32_t y = std::min(ya, yb) + 1; y < std::max(ya, yb); ++y) path[static_cast<size_t>(y)] |= 1u << xa;
      return true;
    }
  }
  // A middle segment down a column c: a's row from a to c and b's row from
  // c to b open, and column c open between the two rows.
  const uint32_t bitA = 1u << xa, bitB = 1u << xb;
  const uint32_t rowA = FillUp(bitA, empty[static_cast<size_t>(ya)]) | FillDown(bitA, empty[static_cast<size_t>(ya)]);
  const uint32_t rowB = FillUp(bitB, empty[static_cast<size_t>(yb)]) | FillDown(bitB, empty[static_cast<size_t>(yb)]);
  uint32_t columns = rowA & rowB;
  for (int32_t y = std::min(ya, yb) + 1; y < std::max(ya, yb); ++y) columns &= empty[static_cast<size_t>(y)];
  if (ya != yb && columns != 0) {
    const int32_t c = std::countr_zero(columns);
    path[static_cast<size_t>(ya)] |= (Between(xa, c) | (c != xa ? 1u << c : 0u));
    path[static_cast<size_t>(yb)] |= (Between(xb, c) | (c != xb ? 1u << c : 0u));
    for (int32_t y = std::min(ya, yb) + 1; y < std::max(ya, yb); ++y) path[static_cast<size_t>(y)] |= 1u << c;
    return true;
  }
  // A middle segment along a row r: a's column from a to r and b's column
  // from r to b open, and row r open between the two columns.
  if (xa != xb) {
    const uint32_t cells = Between(xa, xb);
    // The rows reached straight up and down a column from row y, y included.
    const auto columnRun = [&](int32_t y, uint32_t bit) {
      uint32_t rows = 1u << y;
      for (int32_t r = y - 1; r >= 0 && (empty[static_cast<size_t>(r)] & bit) != 0; --r) rows |= 1u << r;
      for (int32_t r = y + 1; r < kBoardRows && (empty[static_cast<size_t>(r)] & bit) != 0; ++r) rows |= 1u << r;
      return rows;
    };
    for (uint32_t rows = columnRun(ya, bitA) & columnRun(yb, bitB); rows != 0; rows &= rows - 1) {
      const int32_t r = std::countr_zero(rows);
      if ((empty[static_cast<size_t>(r)] & cells) != cells) continue;
      path[static_cast<size_t>(r)] |= cells | (r != ya ? bitA : 0u) | (r != yb ? bitB : 0u);
      for (int32_t y = std::min(ya, r) + 1; y < std::max(ya, r); ++y) path[static_cast<size_t>(y)] |= bitA;
      for (int32_t y = std::min(yb, r) + 1; y < std::max(yb, r); ++y) path[static_cast<size_t>(y)] |= bitB;
      return true;
    }
  }
  return false;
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
  Searcher(const ClassGrid& classes, int64_t budget, bool dive) : budget_(budget), dive_(dive) {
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
      tiles_.push_back(cell);
      ++pairableLeft_;
    }
    const RowMasks empty = EmptyOf(occupied_);
    for (int32_t t : tiles_) FloodFrom(PointOf(t), empty, stops_[static_cast<size_t>(t)]);
  }

  enum class Result { kSolved, kDead, kOutOfNodes };

  // Runs of growing length in several move orders. A search like this one
  // spends most of its time on the few boards where its first choices go
  // wrong, and another order often finds the way at once; the positions
  // proved hopeless stay proved. The order that puts the hard tiles first
  // (see LinkablePairs) is the best by far on the benchmark's set, so it
  // gets nearly all the nodes; the others get an eighth of each of its
  // first runs, for the boards it leads astray. Past kLastSideRun, a board
  // is most likely one that no order clears, which only a complete run in
  // one order can prove.
  Result Search() {
    constexpr int64_t kFirstRun = 64, kLastSideRun = 256;
    // First a short dive without the relaxed check: on most boards some
    // order clears, the first moves tried lead there, and the check would
    // only cost time on the way.
    if (dive_) {
      relaxing_ = false;
      order_ = kScanOrder;
      runEnd_ = std::min(budget_, kFirstRun);
      if (const Result r = Search({}, {}); r != Result::kOutOfNodes || nodes_ >= budget_) return r;
    }
    relaxing_ = true;
    for (int64_t run = kFirstRun;; run *= 2) {
      for (const int32_t order : {kHardFirstOrder, kScanOrder, kLargestClassOrder, kSmallestClassOrder}) {
        const int64_t length = order == kHardFirstOrder ? run : run <= kLastSideRun ? run / 8 : 0;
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
    for (const auto& [a, b] : path_) pairs.push_back({PointOf(a), PointOf(b)});
    return pairs;
  }
  int64_t Nodes() const { return std::min(nodes_, budget_); }

 private:
  // `basis`: the last position that SomeTileStuck itself passed, with how
  // it granted each tile.
  struct Basis {
    int32_t grants = -1;  // index in bases_
  };
  // How a relaxed check that passed granted the tiles, in the order it
  // granted them: each by one partner, along one path that crossed the
  // cells of some tiles granted before, all it needed gone besides the
  // cells empty for real.
  struct Grants {
    struct Grant {
      int16_t tile, partner;
      uint16_t crossedEnd;  // its crossed cells end here in `crossed`
    };
    std::vector<Grant> order;
    std::vector<int16_t> crossed;
  };
  Result Search(std::vector<Move> sleeping, Basis basis) {
    if (dead_.count(occupied_) != 0) return Result::kDead;
    if (nodes_ >= runEnd_) return Result::kOutOfNodes;
    ++nodes_;
    const size_t mark = path_.size();
    Forbid(sleeping, true);
    TakeForcedPairs();
    if (pairableLeft_ == 0) {
      Forbid(sleeping, false);
      return Result::kSolved;
    }
    const RowMasks after = occupied_;
    const size_t basesBefore = basisCount_;
    bool hopeless = mark != path_.size() && dead_.count(after) != 0;
    RowMasks holding{};
    if (!hopeless && relaxing_ && !GrantsHold(basis, holding)) {
      hopeless = SomeTileStuck(&basis, holding) || (!classesChecked_ && SomeClassUnpairable(basis));
    }
    Forbid(sleeping, false);
    if (!hopeless) {
      std::erase_if(sleeping, [&](const Move& m) { return !Has(occupied_, m.first) || !Has(occupied_, m.second); });
      const std::vector<Move> moves = LinkablePairs();
      for (size_t i = 0; i < moves.size(); ++i) {
        const Move& move = moves[i];
        if (std::find(sleeping.begin(), sleeping.end(), move) != sleeping.end()) continue;
        std::vector<Move> childSleeping;
        for (const Move& m : sleeping) {
          if (!Shares(m, move)) childSleeping.push_back(m);
        }
        Take(move);
        const Result r = Search(std::move(childSleeping), basis);
        if (r == Result::kSolved) return r;
        Untake();
        if (r == Result::kOutOfNodes) {
          basisCount_ = basesBefore;
          UndoTo(mark);
          return r;
        }
        sleeping.push_back(move);
        if (i + 1 < moves.size() && relaxing_ && nodes_ < runEnd_ && SleepersNeeded(sleeping, basis)) break;
      }
    }
    basisCount_ = basesBefore;
    UndoTo(mark);
    dead_.insert(after);
    dead_.insert(occupied_);
    return Result::kDead;
  }

  // Whether some tile is stuck unless a sleeping pair leaves together: then
  // every order that clears the position takes a sleeping pair, and could
  // have taken it first, in a branch that failed. One check here spares the
  // moves left their branches, which would each fail the same way. It
  // counts as a node. When it passes, its grants, made without the sleeping
  // pairs, become the basis of the moves left.
  bool SleepersNeeded(const std::vector<Move>& sleeping, Basis& basis) {
    ++nodes_;
    Forbid(sleeping, true);
    RowMasks holding{};
    const bool stuck = !GrantsHold(basis, holding) && SomeTileStuck(&basis, holding);
    Forbid(sleeping, false);
    return stuck;
  }

  // Sleeping pairs never leave together (see the top of the file): their
  // tiles are not each other's partners in the checks below.
  void Forbid(const std::vector<Move>& sleeping, bool on) {
    for (const auto& [a, b] : sleeping) {
      if (on) {
        Put(forbidden_[static_cast<size_t>(a)], b);
        Put(forbidden_[static_cast<size_t>(b)], a);
      } else {
        Drop(forbidden_[static_cast<size_t>(a)], b);
        Drop(forbidden_[static_cast<size_t>(b)], a);
      }
    }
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

  // A stand-in for most of SomeTileStuck: a grant of the basis position
  // still holds in this one (which has only fewer tiles) when the partner it
  // was granted by is still on the board and every granted tile its path
  // crossed is gone for real or granted here too, earlier: then that path
  // is open again. A grant that does not hold is mended when some path of
  // at most two turns runs to another partner over the cells emptied so
  // far; after kMendLimit grants lost the position is far from the basis,
  // and the relaxed check floods more cheaply than paths are sought. When
  // every grant holds, no tile is stuck here either; else the relaxed check
  // starts from the grants that hold (`holding`, recorded as the running
  // check's) and floods only from the other tiles.
  bool GrantsHold(const Basis& basis, RowMasks& holding) {
    if (basis.grants < 0) return false;
    const Grants& g = bases_[static_cast<size_t>(basis.grants)];
    grantOrder_.clear();
    RowMasks empty = EmptyOf(occupied_);  // for real, or granted so far
    bool all = true;
    int32_t lost = 0;  // grants that do not hold
    size_t crossedBegin = 0;
    for (const Grants::Grant& grant : g.order) {
      const int32_t t = grant.tile;
      const size_t begin = std::exchange(crossedBegin, grant.crossedEnd);
      if (!Has(occupied_, t)) continue;
      bool holds = Has(occupied_, grant.partner) && !Has(forbidden_[static_cast<size_t>(t)], grant.partner);
      for (size_t i = begin; i < grant.crossedEnd && holds; ++i) {
        holds = !Has(occupied_, g.crossed[i]) || Has(holding, g.crossed[i]);
      }
      if (holds) {
        partnerOf_[static_cast<size_t>(t)] = grant.partner;
        RowMasks& crossed = crossedOf_[static_cast<size_t>(t)];
        crossed.fill(0);
        for (size_t i = begin; i < grant.crossedEnd; ++i) Put(crossed, g.crossed[i]);
      } else if (lost >= kMendLimit || !MendGrant(t, empty, holding)) {
        all = false;
        ++lost;
        continue;
      }
      Put(holding, t);
      Put(empty, t);
      grantOrder_.push_back(t);
    }
    return all;
  }

  // A path from t to a partner on the board that is still on it, over the
  // cells `empty`: recorded as t's grant, crossing the tiles `granted`.
  bool MendGrant(int32_t t, const RowMasks& empty, const RowMasks& granted) {
    const RowMasks& no = forbidden_[static_cast<size_t>(t)];
    for (int32_t u : classTiles_[static_cast<size_t>(classOf_[static_cast<size_t>(t)])]) {
      if (u == t || !Has(occupied_, u) || Has(no, u)) continue;
      RowMasks path;
      if (!OnePath(t, u, empty, path)) continue;
      partnerOf_[static_cast<size_t>(t)] = u;
      RowMasks& crossed = crossedOf_[static_cast<size_t>(t)];
      for (size_t r = 0; r < path.size(); ++r) crossed[r] = path[r] & granted[r];
      return true;
    }
    return false;
  }

  // The grants of the relaxed check that just passed, as a basis keeps them.
  void Record(Grants& g) const {
    g.order.clear();
    g.crossed.clear();
    for (int32_t t : grantOrder_) {
      const RowMasks& crossed = crossedOf_[static_cast<size_t>(t)];
      for (size_t r = 0; r < crossed.size(); ++r) {
        for (uint32_t bits = crossed[r]; bits != 0; bits &= bits - 1) {
          g.crossed.push_back(static_cast<int16_t>(static_cast<int32_t>(r) * kBoardColumns + std::countr_zero(bits)));
        }
      }
      g.order.push_back({static_cast<int16_t>(t), static_cast<int16_t>(partnerOf_[static_cast<size_t>(t)]),
                         static_cast<uint16_t>(g.crossed.size())});
    }
  }

  // Whether some tile can never leave, whatever the order: grant every tile
  // that links to one of its class, on a board where all tiles granted so
  // far are already gone, until nothing more is granted. A tile the real
  // play removes is granted too (its path crosses only cells emptied before,
  // whose tiles were granted), so a tile left ungranted proves the position
  // hopeless. Granting goes in rounds; after each, only the tiles whose
  // paths stopped on a granted tile are flooded again.
  // `holding`: tiles whose grants in the basis hold here (see GrantsHold);
  // the check starts with them granted. When it passes the position, records
  // how each tile was granted and makes the position the new basis.
  bool SomeTileStuck(Basis* basis, const RowMasks& holding) {
    if (Relax(holding)) return true;
    // Bases are kept when their positions are left, so that their lists
    // keep their room for the next.
    if (basisCount_ == bases_.size()) bases_.emplace_back();
    Record(bases_[basisCount_]);
    basis->grants = static_cast<int32_t>(basisCount_++);
    return false;
  }

  // The relaxed check lets a tile that left be the partner of several
  // others: in a class of four, two tiles that link at once are granted
  // first, and the two others later by the first two's empty cells, though
  // each of the first two leaves with one partner only. So each class of
  // four to kMaxSplitClassSize tiles is checked once for every way its tiles
  // could pair off, every other pair of the class counting as sleeping: when
  // no way passes, no order clears the position. Each check counts as a node.
  // `basis`: the position's own, which the checks start from.
  bool SomeClassUnpairable(const Basis& basis) {
    classesChecked_ = true;
    std::vector<int32_t> left;
    for (size_t c = 0; c < classTiles_.size(); ++c) {
      left.clear();
      for (int32_t t : classTiles_[c]) {
        if (Has(occupied_, t)) left.push_back(t);
      }
      if (left.size() < 4 || left.size() > kMaxSplitClassSize) continue;
      std::vector<int32_t> partner(kBoardCells, -1);
      if (!SomePairingPasses(c, left, partner, basis)) return true;
    }
    return false;
  }

  // Whether some pairing of the tiles `left` of class c, which completes
  // `partner`, passes the relaxed check; true too when the node budget ends
  // before every pairing was tried (nothing proved then).
  bool SomePairingPasses(size_t c, const std::vector<int32_t>& left, std::vector<int32_t>& partner,
                         const Basis& basis) {
    const auto unpaired = std::find_if(left.begin(), left.end(), [&](int32_t t) { return partner[static_cast<size_t>(t)] < 0; });
    if (unpaired == left.end()) {
      if (nodes_ >= runEnd_) {
        classesChecked_ = false;  // a later run tries again
        return true;
      }
      ++nodes_;
      std::vector<RowMasks> saved;
      for (int32_t t : left) {
        RowMasks& no = forbidden_[static_cast<size_t>(t)];
        saved.push_back(no);
        for (size_t r = 0; r < no.size(); ++r) no[r] |= classCells_[c][r];
        Drop(no, partner[static_cast<size_t>(t)]);
      }
      RowMasks holding{};
      const bool passes = GrantsHold(basis, holding) || !Relax(holding);
      for (size_t i = 0; i < left.size(); ++i) forbidden_[static_cast<size_t>(left[i])] = saved[i];
      return passes;
    }
    const int32_t a = *unpaired;
    for (auto b = unpaired + 1; b != left.end(); ++b) {
      if (partner[static_cast<size_t>(*b)] >= 0 || Has(forbidden_[static_cast<size_t>(a)], *b)) continue;
      partner[static_cast<size_t>(a)] = *b;
      partner[static_cast<size_t>(*b)] = a;
      const bool passes = SomePairingPasses(c, left, partner, basis);
      partner[static_cast<size_t>(a)] = partner[static_cast<size_t>(*b)] = -1;
      if (passes) return true;
    }
    return false;
  }

  // Records how tile t is granted: by the first of `partners`, along one
  // path to it on the relaxed board (`empty`), which crosses the cells of
  // some of the tiles `granted` so far.
  void Grant(int32_t t, int32_t partner, const RowMasks& empty, const RowMasks& granted) {
    partnerOf_[static_cast<size_t>(t)] = partner;
    RowMasks& crossed = crossedOf_[static_cast<size_t>(t)];
    RowMasks path;
    const bool found = OnePath(t, partner, empty, path);
    for (size_t r = 0; r < path.size(); ++r) crossed[r] = (found ? path[r] : kRowBits) & granted[r];
  }

  // The first tile of t's class, not t, that is among `reached` and
  // `among` and may be t's partner; -1 when none is.
  int32_t PartnerIn(int32_t t, const RowMasks& reached, const RowMasks& among) const {
    const RowMasks& no = forbidden_[static_cast<size_t>(t)];
    for (int32_t u : classTiles_[static_cast<size_t>(classOf_[static_cast<size_t>(t)])]) {
      if (u != t && Has(among, u) && Has(reached, u) && !Has(no, u)) return u;
    }
    return -1;
  }

  // `holding`: tiles granted already, recorded in grantOrder_ and the rest.
  bool Relax(const RowMasks& holding) {
    RowMasks granted = holding;
    RowMasks fresh = holding;  // granted in the last round
    RowMasks relaxed;          // tiles not granted yet, blocking ones included
    for (size_t r = 0; r < relaxed.size(); ++r) relaxed[r] = occupied_[r] & ~holding[r];
    if (!Any(holding)) grantOrder_.clear();
    std::vector<int32_t>& pending = pending_;  // tiles on the board not granted yet
    pending.clear();
    for (int32_t t : tiles_) {
      if (Has(relaxed, t)) pending.push_back(t);
    }
    std::vector<int32_t>& checking = checking_;  // tiles whose paths may link them now
    std::vector<int32_t>& grants = granting_;
    checking.clear();
    grants.clear();
    for (int32_t t : pending) relaxedStops_[static_cast<size_t>(t)] = stops_[static_cast<size_t>(t)];
    for (bool first = true;; first = false) {
      // Flood again from every tile whose paths stopped on a tile granted in
      // the last round; a path that now ends on the empty cell of a granted
      // partner links it. Paths that stopped on a tile granted earlier were
      // flooded again then, and cannot stop on it any more. At first every
      // tile is checked for partners on the board.
      size_t freshRows[kBoardRows], freshRowCount = 0;
      for (size_t r = 0; r < fresh.size(); ++r) {
        if (fresh[r] != 0) freshRows[freshRowCount++] = r;
      }
      const RowMasks empty = EmptyOf(relaxed);
      for (int32_t t : pending) {
        RowMasks& s = relaxedStops_[static_cast<size_t>(t)];
        bool stale = false;
        for (size_t i = 0; i < freshRowCount && !stale; ++i) stale = (s[freshRows[i]] & fresh[freshRows[i]]) != 0;
        if (!stale) {
          if (first) checking.push_back(t);
          continue;
        }
        RowMasks cells;
        FloodFrom(PointOf(t), empty, s, &cells);
        const int32_t partner = PartnerIn(t, cells, granted);
        if (partner < 0) {
          checking.push_back(t);
          continue;
        }
        Grant(t, partner, empty, granted);
        grants.push_back(t);
      }
      for (int32_t t : checking) {
        // A tile's paths can come back to stop on its own cell, which
        // PartnerIn passes over.
        const int32_t partner = PartnerIn(t, relaxedStops_[static_cast<size_t>(t)], relaxed);
        if (partner < 0) continue;
        Grant(t, partner, empty, granted);
        grants.push_back(t);
      }
      checking.clear();
      if (grants.empty()) break;
      fresh = RowMasks{};
      for (int32_t t : grants) {
        Drop(relaxed, t);
        Put(granted, t);
        Put(fresh, t);
        grantOrder_.push_back(t);
      }
      grants.clear();
      std::erase_if(pending, [&](int32_t t) { return !Has(relaxed, t); });
    }
    return !pending.empty();
  }

  std::vector<Move> LinkablePairs() const {
    std::vector<Move> pairs;
    for (int32_t a : tiles_) {
      if (!Has(occupied_, a)) continue;
      for (int32_t b : classTiles_[static_cast<size_t>(classOf_[static_cast<size_t>(a)])]) {
        if (b > a && Has(occupied_, b) && LinksTo(a, b)) pairs.push_back({a, b});
      }
    }
    // First in scan order of the first tile, then of its partner: the clear
    // loop's own preference, so a plan reads like the loop's order where it
    // can. The other orders put first the moves that matter most (below),
    // the classes with the most tiles left, and the classes with the fewest.
    std::sort(pairs.begin(), pairs.end());
    if (order_ == kScanOrder) return pairs;
    // The moves that matter most: those whose tiles the last relaxed check
    // granted late, the tiles hardest to get out, and those that empty cells
    // on the paths of many tiles. Taken first, the hard tiles either lead
    // the way or fail at once, and then sleep in the siblings' branches,
    // where the relaxed check soon finds what they left stuck.
    std::array<int32_t, kBoardCells> late{};
    if (order_ == kHardFirstOrder && basisCount_ > 0) {
      int32_t rank = 0;
      for (const Grants::Grant& grant : bases_[basisCount_ - 1].order) late[static_cast<size_t>(grant.tile)] = ++rank;
    }
    std::vector<std::pair<int32_t, Move>> keyed;
    for (const Move& m : pairs) {
      int32_t key = 0;
      if (order_ == kHardFirstOrder) {
        for (int32_t t : tiles_) key -= Has(occupied_, t) && (LinksTo(t, m.first) || LinksTo(t, m.second)) ? 3 : 0;
        key -= 2 * (late[static_cast<size_t>(m.first)] + late[static_cast<size_t>(m.second)]);
      } else {
        for (int32_t t : classTiles_[static_cast<size_t>(classOf_[static_cast<size_t>(m.first)])]) {
          key += Has(occupied_, t) ? 1 : 0;
        }
        if (order_ == kLargestClassOrder) key = -key;
      }
      keyed.push_back({key, m});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = keyed[i].second;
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

  // A sleeping pair does not count: a pairing through it would take it.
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
            if (j != i && LinksTo(left[i], left[j]) && !Has(forbidden_[static_cast<size_t>(left[i])], left[j])) {
              links[i] |= 1u << j;
            }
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
  std::vector<int32_t> tiles_;                       // the cells of every pairable tile, in scan order
  std::array<int32_t, kBoardCells> classOf_{};       // dense class of a pairable tile's cell, else -1
  std::vector<std::vector<int32_t>> classTiles_;     // the cells of each class, in scan order
  std::vector<RowMasks> classCells_;                 // the same as masks
  StopMasks stops_{};                                // of each tile on the board: the tiles its paths stop on
  std::vector<std::pair<int32_t, RowMasks>> saved_;  // stop masks before each Take, to restore
  std::vector<size_t> savedMarks_;
  StopMasks relaxedStops_{};
  StopMasks forbidden_{};  // of each tile, the partners of its sleeping pairs
  bool classesChecked_ = false;  // whether SomeClassUnpairable ran
  // Of the relaxed check running: how each tile was granted, and in which
  // order (see Grants).
  std::array<int32_t, kBoardCells> partnerOf_{};
  StopMasks crossedOf_{};
  std::vector<int32_t> grantOrder_;
  std::vector<Grants> bases_;  // of the bases on the search's path: the first basisCount_
  size_t basisCount_ = 0;
  std::vector<int32_t> pending_, checking_, granting_;
  int32_t pairableLeft_ = 0;
  int64_t budget_;
  bool dive_;
  int64_t nodes_ = 0;
  static constexpr int32_t kScanOrder = 0, kHardFirstOrder = 1, kLargestClassOrder = 2, kSmallestClassOrder = 3;
  int32_t order_ = kScanOrder;  // of the run going on
  bool relaxing_ = true;        // whether the run uses the relaxed check
  int64_t runEnd_ = 0;          // the node count at which it stops
  std::vector<Move> path_;
  std::unordered_set<RowMasks, RowsHash> dead_;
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
