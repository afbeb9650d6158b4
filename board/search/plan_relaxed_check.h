// The relaxed check: proves a position dead when some tile could not leave
// even if every tile that can ever leave were gone already, and otherwise
// keeps how it granted each tile as a basis for the positions below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "board/search/plan_board.h"

namespace tavi {

// A position's basis: the last position on the search's path whose relaxed
// check passed, kept by the check; none at first.
struct Basis {
  int32_t grants = -1;  // the index of its grants among the check's kept ones
};

class RelaxedCheck {
 public:
  // How one tile was granted: by one partner, along one path that crossed
  // the cells of some tiles granted before it (their indexes in `crossed`
  // of its Grants end at crossedEnd). The cells' CellIndex numbers are kept
  // in 16 bits, as are those in `crossed`: a basis is read cell by cell.
  struct Grant {
    int16_t tile, partner;
    uint16_t crossedEnd;
    CellIndex Tile() const { return CellIndex{tile}; }
    CellIndex Partner() const { return CellIndex{partner}; }
  };

  // The check of the board's position, the partners `forbidden` left out,
  // from `basis`:
  // - kStuck: some tile can never leave, the position is dead;
  // - kBasisHolds: every grant of the basis still holds, nothing stuck;
  // - kNewBasis: the check ran and passed; `basis` is now this position.
  enum class Verdict { kStuck, kBasisHolds, kNewBasis };
  explicit RelaxedCheck(const PlanBoard& board) : board_(board) {}
  Verdict Check(const Forbidden& forbidden, Basis& basis);
  // The same answer, stuck or not, with no new basis kept.
  bool Passes(const Forbidden& forbidden, const Basis& basis);

  // The bases are a stack along the search's path: the search pops the ones
  // kept below a position when it leaves it.
  size_t Depth() const { return basisCount_; }
  void PopTo(size_t depth) { basisCount_ = depth; }
  // The grants of the basis kept last, in the order they were made.
  std::span<const Grant> LatestGrants() const {
    if (basisCount_ == 0) return {};
    return bases_[basisCount_ - 1].order;
  }

 private:
  struct Grants {
    std::vector<Grant> order;
    std::vector<int16_t> crossed;
  };
  bool GrantsHold(const Forbidden& forbidden, const Basis& basis, RowMasks& holding);
  bool MendGrant(const Forbidden& forbidden, CellIndex t, const RowMasks& empty, const RowMasks& granted);
  bool SomeTileStuck(const Forbidden& forbidden, const RowMasks& holding);
  CellIndex PartnerIn(const Forbidden& forbidden, CellIndex t, const RowMasks& reached, const RowMasks& among) const;
  void MakeGrant(CellIndex t, CellIndex partner, const RowMasks& empty, const RowMasks& granted);
  void Record(Grants& g) const;

  const PlanBoard& board_;
  // Of the check running: each tile's partner and the granted tiles its
  // path crossed, and the order of the grants.
  ByCell<CellIndex> partnerOf_{};
  CellMasks crossedOf_{};
  std::vector<CellIndex> grantOrder_;
  CellMasks relaxedStops_{};                              // of each tile, where its paths stop on the relaxed board
  std::vector<CellIndex> pending_, checking_, granting_;  // lists of one check, kept for their room
  std::vector<Grants> bases_;                           // the first basisCount_ are the path's
  size_t basisCount_ = 0;
};

}  // namespace tavi
