// Dealing boards from a seed. Only integer arithmetic and our own random
// numbers: the standard distributions differ between libraries, and the
// boards must be the same in every build.
#include "boardgen/board_generator.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>

#include "boardgen/board_random.h"

namespace tavi::boardgen {

std::string CheckDealRequest(const DealRequest& request) {
  if (request.kinds < 1 || request.kinds > kMaxKinds) return "kinds must be 1 to " + std::to_string(kMaxKinds);
  if (request.pairs < 0 || request.pairs > kMaxPairs)
    return "fill must be 0 to " + std::to_string(kMaxPairs) + " pairs";
  return {};
}

namespace {

// The kind of each pair, spread evenly over the kinds, in random order.
std::vector<int32_t> PairKinds(const DealRequest& request, Random& random) {
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < request.pairs; ++i) kinds.push_back(i % request.kinds + 1);
  random.Shuffle(kinds);
  return kinds;
}

std::vector<int32_t> ShuffledCells(Random& random) {
  std::vector<int32_t> cells;
  for (int32_t i = 1; i <= kBoardCells; ++i) cells.push_back(i);
  random.Shuffle(cells);
  return cells;
}

// Pair i of `kinds` on cells 2i and 2i + 1 of `cells` (CellIndex values).
BoardLayout PairsOnCells(const std::vector<int32_t>& kinds, const std::vector<int32_t>& cells) {
  BoardLayout layout;
  for (size_t i = 0; i < kinds.size(); ++i) {
    layout.kinds[static_cast<size_t>(cells[2 * i] - 1)] = kinds[i];
    layout.kinds[static_cast<size_t>(cells[2 * i + 1] - 1)] = kinds[i];
  }
  return layout;
}

BoardLayout RandomBoard(const DealRequest& request, Random& random) {
  std::vector<int32_t> kinds = PairKinds(request, random);
  std::vector<int32_t> cells = ShuffledCells(random);
  return PairsOnCells(kinds, cells);
}

// Picks the occupied cells, then plays the game forwards on them with random
// joinable pairs; each pair removed becomes one pair of the board. Removing
// tiles only opens paths, so this rarely gets stuck, and when every kind
// occurs once the tool's greedy order clears any board that has some order.
// With repeated kinds the tool may pair tiles differently, so the result is
// checked and the deal retried.
std::optional<BoardLayout> TryClearableBoard(const DealRequest& request, Random& random) {
  std::vector<int32_t> kinds = PairKinds(request, random);
  std::vector<int32_t> cells = ShuffledCells(random);
  cells.resize(static_cast<size_t>(2 * request.pairs));
  BoardLayout occupied;
  for (int32_t cell : cells) occupied.kinds[static_cast<size_t>(cell - 1)] = 1;

  BoardLayout layout;
  for (int32_t kind : kinds) {
    random.Shuffle(cells);
    bool found = false;
    for (size_t i = 0; i < cells.size() && !found; ++i) {
      std::vector<size_t> partners;
      for (size_t j = 0; j < cells.size(); ++j) {
        if (j != i && PathJoins(occupied, CellPoint(cells[i]), CellPoint(cells[j]), false)) partners.push_back(j);
      }
      if (partners.empty()) continue;
      size_t j = partners[random.Below(static_cast<uint32_t>(partners.size()))];
      for (size_t chosen : {i, j}) {
        occupied.kinds[static_cast<size_t>(cells[chosen] - 1)] = 0;
        layout.kinds[static_cast<size_t>(cells[chosen] - 1)] = kind;
      }
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(std::max(i, j)));
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(std::min(i, j)));
      found = true;
    }
    if (!found) return std::nullopt;
  }
  BoardLayout cleared = layout;
  ClearInScanOrder(cleared);
  if (!cleared.IsEmpty()) return std::nullopt;
  return layout;
}

}  // namespace

BoardLayout GenerateBoard(const DealRequest& request, int32_t deal) {
  if (std::string error = CheckDealRequest(request); !error.empty()) throw std::invalid_argument(error);
  Random random(request.seed, static_cast<uint64_t>(static_cast<uint32_t>(deal)));
  if (!request.clearable) return RandomBoard(request, random);
  constexpr int kAttempts = 1000;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (std::optional<BoardLayout> layout = TryClearableBoard(request, random)) return *layout;
  }
  throw std::runtime_error("no clearable board found for this seed");
}

BoardLayout PlanSetBoard(int32_t index) {
  Random random(0x504C414E53455431ull, static_cast<uint64_t>(static_cast<uint32_t>(index)));
  const bool ring = index % 2 != 0;
  std::vector<int32_t> cells;
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const BoardPoint p = CellPoint(k);
    if (!ring || (p.x > 1 && p.x < kBoardColumns && p.y > 1 && p.y < kBoardRows)) cells.push_back(k);
  }
  const int32_t fill = 80 + static_cast<int32_t>(random.Below(21));
  const int32_t pairs = static_cast<int32_t>(cells.size()) * fill / 100 / 2;
  const int32_t kinds = std::min(16 + static_cast<int32_t>(random.Below(25)), pairs);
  std::vector<int32_t> pairKinds = PairKinds({.kinds = kinds, .pairs = pairs}, random);
  random.Shuffle(cells);
  return PairsOnCells(pairKinds, cells);
}

}  // namespace tavi::boardgen
