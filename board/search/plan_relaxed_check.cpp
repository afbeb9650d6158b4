// The relaxed check, and the grants of a basis standing in for most of it.
//
// Why it is sound: a tile the real play removes is granted too, since its
// path crosses only cells emptied before, whose tiles were granted; so a
// tile left ungranted can never leave, in any order. Tiles walled in by each
// other, as two pairs crossing each other's only paths are, end the branch
// without the orders of everything else being tried.
// Why it is quick: granting goes in rounds, and after each only the tiles
// whose paths stopped on a tile granted in it are flooded again; and a
// position a few moves below its basis starts from the grants that still
// hold there (GrantsHold), flooding only from the tiles whose grants did not.
#include "board/search/plan_relaxed_check.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tavi {
namespace {

// At most this many grants of the basis that no longer hold are mended, each
// by a path sought cell by cell: past it the position is far from its basis,
// and the relaxed check's own floods cost less than seeking more paths.
constexpr int32_t kMendLimit = 10;

}  // namespace

RelaxedCheck::Verdict RelaxedCheck::Check(const Forbidden& forbidden, Basis& basis) {
  RowMasks holding{};
  if (GrantsHold(forbidden, basis, holding)) return Verdict::kBasisHolds;
  if (SomeTileStuck(forbidden, holding)) return Verdict::kStuck;
  // Bases are kept when their positions are left, so that their lists keep
  // their room for the next.
  if (basisCount_ == bases_.size()) bases_.emplace_back();
  Record(bases_[basisCount_]);
  basis.grants = static_cast<int32_t>(basisCount_++);
  return Verdict::kNewBasis;
}

bool RelaxedCheck::Passes(const Forbidden& forbidden, const Basis& basis) {
  RowMasks holding{};
  return GrantsHold(forbidden, basis, holding) || !SomeTileStuck(forbidden, holding);
}

// A grant of the basis position still holds in this one (which has only
// fewer tiles) when the partner it was granted by is still on the board and
// not forbidden, and every granted tile its path crossed is gone for real or
// granted here too, earlier: then that path is open again. A grant that does
// not hold is mended when some path of at most two turns runs to another
// partner over the cells emptied so far. When every grant holds, no tile is
// stuck here either; else the check starts from the grants that hold
// (`holding`, recorded as the running check's) and floods only from the
// other tiles.
bool RelaxedCheck::GrantsHold(const Forbidden& forbidden, const Basis& basis, RowMasks& holding) {
  if (basis.grants < 0) return false;
  const Grants& g = bases_[static_cast<size_t>(basis.grants)];
  const RowMasks& occupied = board_.Occupied();
  grantOrder_.clear();
  RowMasks empty = EmptyOf(occupied);  // for real, or granted so far
  bool all = true;
  int32_t lost = 0;  // grants that do not hold
  size_t crossedBegin = 0;
  for (const Grant& grant : g.order) {
    const CellIndex t = grant.Tile(), partner = grant.Partner();
    const size_t begin = std::exchange(crossedBegin, grant.crossedEnd);
    if (!HasCell(occupied, t)) continue;
    bool holds = HasCell(occupied, partner) && !forbidden.Between(t, partner);
    for (size_t i = begin; i < grant.crossedEnd && holds; ++i) {
      const CellIndex over{g.crossed[i]};
      holds = !HasCell(occupied, over) || HasCell(holding, over);
    }
    if (holds) {
      partnerOf_[t] = partner;
      RowMasks& crossed = crossedOf_[t];
      crossed.fill(0);
      for (size_t i = begin; i < grant.crossedEnd; ++i) PutCell(crossed, CellIndex{g.crossed[i]});
    } else if (lost >= kMendLimit || !MendGrant(forbidden, t, empty, holding)) {
      all = false;
      ++lost;
      continue;
    }
    PutCell(holding, t);
    PutCell(empty, t);
    grantOrder_.push_back(t);
  }
  return all;
}

// A path from t to a partner that is still on the board, over the cells
// `empty`: recorded as t's grant, crossing the tiles `granted`.
bool RelaxedCheck::MendGrant(const Forbidden& forbidden, CellIndex t, const RowMasks& empty, const RowMasks& granted) {
  const RowMasks& no = forbidden.Of(t);
  for (const CellIndex u : board_.ClassmatesOf(t)) {
    if (u == t || !board_.Holds(u) || HasCell(no, u)) continue;
    RowMasks path;
    if (!OnePath(t, u, empty, path)) continue;
    partnerOf_[t] = u;
    RowMasks& crossed = crossedOf_[t];
    for (size_t r = 0; r < path.size(); ++r) crossed[r] = path[r] & granted[r];
    return true;
  }
  return false;
}

// The grants of the check that just passed, as a basis keeps them.
void RelaxedCheck::Record(Grants& g) const {
  g.order.clear();
  g.crossed.clear();
  for (const CellIndex t : grantOrder_) {
    const RowMasks& crossed = crossedOf_[t];
    for (size_t r = 0; r < crossed.size(); ++r) {
      for (uint32_t bits = crossed[r]; bits != 0; bits &= bits - 1) {
        g.crossed.push_back(static_cast<int16_t>(CellOfBit(r, std::countr_zero(bits))));
      }
    }
    g.order.push_back(
        {static_cast<int16_t>(t), static_cast<int16_t>(partnerOf_[t]), static_cast<uint16_t>(g.crossed.size())});
  }
}

// Records how tile t is granted: by `partner`, along one path to it on the
// relaxed board (`empty`), which crosses the cells of some of the tiles
// `granted` so far.
void RelaxedCheck::MakeGrant(CellIndex t, CellIndex partner, const RowMasks& empty, const RowMasks& granted) {
  partnerOf_[t] = partner;
  RowMasks& crossed = crossedOf_[t];
  RowMasks path;
  const bool found = OnePath(t, partner, empty, path);
  for (size_t r = 0; r < path.size(); ++r) crossed[r] = (found ? path[r] : kRowBits) & granted[r];
}

// The first tile of t's class, not t, that is among `reached` and `among`
// and not forbidden as t's partner; kNoCell when none is.
CellIndex RelaxedCheck::PartnerIn(const Forbidden& forbidden, CellIndex t, const RowMasks& reached,
                                  const RowMasks& among) const {
  const RowMasks& no = forbidden.Of(t);
  for (const CellIndex u : board_.ClassmatesOf(t)) {
    if (u != t && HasCell(among, u) && HasCell(reached, u) && !HasCell(no, u)) return u;
  }
  return kNoCell;
}

// Whether some tile can never leave, whatever the order: grant every tile
// that links to a partner on a board where all tiles granted so far are
// gone already, in rounds, until a round grants nothing. `holding`: tiles
// granted already, recorded in grantOrder_ and the rest (see GrantsHold).
bool RelaxedCheck::SomeTileStuck(const Forbidden& forbidden, const RowMasks& holding) {
  RowMasks granted = holding;
  RowMasks fresh = holding;  // granted in the last round
  RowMasks relaxed;          // tiles not granted yet, blocking ones included
  for (size_t r = 0; r < relaxed.size(); ++r) relaxed[r] = board_.Occupied()[r] & ~holding[r];
  if (!AnyCell(holding)) grantOrder_.clear();
  std::vector<CellIndex>& pending = pending_;  // tiles on the board not granted yet
  pending.clear();
  for (const CellIndex t : board_.Tiles()) {
    if (HasCell(relaxed, t)) pending.push_back(t);
  }
  std::vector<CellIndex>& checking = checking_;  // tiles whose paths may link them now
  std::vector<CellIndex>& grants = granting_;
  checking.clear();
  grants.clear();
  for (const CellIndex t : pending) relaxedStops_[t] = board_.Stops(t);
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
    for (const CellIndex t : pending) {
      RowMasks& s = relaxedStops_[t];
      bool stale = false;
      for (size_t i = 0; i < freshRowCount && !stale; ++i) stale = (s[freshRows[i]] & fresh[freshRows[i]]) != 0;
      if (!stale) {
        if (first) checking.push_back(t);
        continue;
      }
      RowMasks cells;
      FloodFrom(PointOfCell(t), empty, s, &cells);
      const CellIndex partner = PartnerIn(forbidden, t, cells, granted);
      if (partner == kNoCell) {
        checking.push_back(t);
        continue;
      }
      MakeGrant(t, partner, empty, granted);
      grants.push_back(t);
    }
    for (const CellIndex t : checking) {
      // A tile's paths can come back to stop on its own cell, which
      // PartnerIn passes over.
      const CellIndex partner = PartnerIn(forbidden, t, relaxedStops_[t], relaxed);
      if (partner == kNoCell) continue;
      MakeGrant(t, partner, empty, granted);
      grants.push_back(t);
    }
    checking.clear();
    if (grants.empty()) break;
    fresh = RowMasks{};
    for (const CellIndex t : grants) {
      DropCell(relaxed, t);
      PutCell(granted, t);
      PutCell(fresh, t);
      grantOrder_.push_back(t);
    }
    grants.clear();
    std::erase_if(pending, [&](CellIndex t) { return !HasCell(relaxed, t); });
  }
  return !pending.empty();
}

}  // namespace tavi
