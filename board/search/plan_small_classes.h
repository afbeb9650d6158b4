// The small-class check: whether some class of four to six tiles cannot be
// paired off in any way, which the relaxed check alone does not see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/search/plan_board.h"
#include "board/search/plan_relaxed_check.h"

namespace tavi {

// The relaxed check lets a tile that left be the partner of several others:
// in a class of four, two tiles that link at once are granted first, and the
// two others later by the first two's empty cells, though each of the first
// two leaves with one partner only. So each small class is checked for every
// way its tiles could pair off, every other pair of the class forbidden:
// when no way passes, no order clears the position. It runs once, at the
// first position of a run whose relaxed check keeps a new basis; a run that
// ends inside it leaves it to the next run.
class SmallClassCheck {
 public:
  explicit SmallClassCheck(const PlanBoard& board) : board_(board) {}

  bool Due() const { return !done_; }
  // True when some small class cannot be paired off: the position is dead.
  // Each pairing checked is one node, counted in `nodes`; at `runEnd`
  // nothing more is checked and nothing is proved. `forbidden` is the
  // position's and comes back unchanged; `basis` is its own, which the
  // checks start from.
  bool SomeClassUnpairable(RelaxedCheck& relaxed, Forbidden& forbidden, const Basis& basis, int64_t& nodes,
                           int64_t runEnd);

 private:
  struct Pairing;
  bool SomePairingPasses(Pairing& p, ByCell<CellIndex>& partner);

  const PlanBoard& board_;
  bool done_ = false;
};

}  // namespace tavi
