// Forced pairs: for each class, a complete pairing of its tiles left along
// pairs that link now, sought within a bounded number of steps.
#include "board/search/plan_forced_pairs.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavi {
namespace {

// Classes of up to this many tiles left (a bit each in a 32-bit mask) are
// tried for a complete pairing at every position; a larger class, rare on a
// board, is left to branching, which costs less than pairing searches that
// mostly end in vain.
constexpr size_t kMaxForcedClassSize = 24;
// Steps of the pairing search in one class before it gives up and the
// search branches instead: a class with many linking tiles would otherwise
// cost more here than its branches do.
constexpr int32_t kMatchSteps = 4096;

// Pairs off the tiles in `left` (bits over `tiles`) along `links` (bit j of
// links[i]: tiles i and j link), within `steps` tries.
bool Match(const std::vector<CellIndex>& tiles, const std::vector<uint32_t>& links, uint32_t left,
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

}  // namespace

void TakeForcedPairs(PlanBoard& board, const Forbidden& forbidden) {
  std::vector<CellIndex> left;
  std::vector<uint32_t> links;
  std::vector<Move> chosen;
  for (bool took = true; took;) {
    took = false;
    for (size_t c = 0; c < board.ClassCount(); ++c) {
      left.clear();
      for (const CellIndex t : board.ClassTiles(c)) {
        if (board.Holds(t)) left.push_back(t);
      }
      if (left.empty() || left.size() % 2 != 0 || left.size() > kMaxForcedClassSize) continue;
      links.assign(left.size(), 0);
      bool lonely = false;  // a tile without any linkable partner: no complete pairing
      for (size_t i = 0; i < left.size() && !lonely; ++i) {
        for (size_t j = 0; j < left.size(); ++j) {
          if (j != i && board.LinksTo(left[i], left[j]) && !forbidden.Between(left[i], left[j])) {
            links[i] |= 1u << j;
          }
        }
        lonely = links[i] == 0;
      }
      if (lonely) continue;
      chosen.clear();
      int32_t steps = kMatchSteps;
      if (!Match(left, links, (1u << left.size()) - 1, chosen, steps)) continue;
      for (const auto& [a, b] : chosen) board.Take({std::min(a, b), std::max(a, b)});
      took = true;
    }
  }
}

}  // namespace tavi
