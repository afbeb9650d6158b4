// The small-class check: every way to pair off a class of four to six
// tiles (3 ways for four, 15 for six), each through the relaxed check.
#include "board/search/plan_small_classes.h"

#include <algorithm>

namespace tavi {
namespace {

// Classes of up to this many tiles left are checked: 15 ways for six, 105
// for eight, each a relaxed check; larger classes would cost more than the
// boards it settles save.
constexpr size_t kMaxSmallClassSize = 6;

}  // namespace

// What one class's check needs besides the partners chosen so far.
struct SmallClassCheck::Pairing {
  size_t c;
  const std::vector<CellIndex>& left;  // its tiles on the board
  RelaxedCheck& relaxed;
  Forbidden& forbidden;
  const Basis& basis;
  int64_t& nodes;
  int64_t runEnd;
};

bool SmallClassCheck::SomeClassUnpairable(RelaxedCheck& relaxed, Forbidden& forbidden, const Basis& basis,
                                          int64_t& nodes, int64_t runEnd) {
  done_ = true;
  std::vector<CellIndex> left;
  for (size_t c = 0; c < board_.ClassCount(); ++c) {
    left.clear();
    for (const CellIndex t : board_.ClassTiles(c)) {
      if (board_.Holds(t)) left.push_back(t);
    }
    if (left.size() < 4 || left.size() > kMaxSmallClassSize) continue;
    ByCell<CellIndex> partner{};  // kNoCell: not paired yet
    Pairing p{c, left, relaxed, forbidden, basis, nodes, runEnd};
    if (!SomePairingPasses(p, partner)) return true;
  }
  return false;
}

// Whether some pairing of the class's tiles that completes `partner` passes
// the relaxed check; true too when the run ends before every pairing was
// tried (nothing proved then).
bool SmallClassCheck::SomePairingPasses(Pairing& p, ByCell<CellIndex>& partner) {
  const auto unpaired = std::find_if(p.left.begin(), p.left.end(), [&](CellIndex t) { return partner[t] == kNoCell; });
  if (unpaired == p.left.end()) {
    if (p.nodes >= p.runEnd) {
      done_ = false;  // a later run tries again
      return true;
    }
    ++p.nodes;
    std::vector<RowMasks> saved;
    for (const CellIndex t : p.left) {
      RowMasks& no = p.forbidden.Of(t);
      saved.push_back(no);
      for (size_t r = 0; r < no.size(); ++r) no[r] |= board_.ClassCells(p.c)[r];
      DropCell(no, partner[t]);
    }
    const bool passes = p.relaxed.Passes(p.forbidden, p.basis);
    for (size_t i = 0; i < p.left.size(); ++i) p.forbidden.Of(p.left[i]) = saved[i];
    return passes;
  }
  const CellIndex a = *unpaired;
  for (auto b = unpaired + 1; b != p.left.end(); ++b) {
    if (partner[*b] != kNoCell || p.forbidden.Between(a, *b)) continue;
    partner[a] = *b;
    partner[*b] = a;
    const bool passes = SomePairingPasses(p, partner);
    partner[a] = partner[*b] = kNoCell;
    if (passes) return true;
  }
  return false;
}

}  // namespace tavi
