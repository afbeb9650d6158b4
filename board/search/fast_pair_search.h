// The pair selection of board/search/pair_search.h with the same result, computed on
// bit masks: one flood of at most two turns from each first tile finds every
// tile it can reach, instead of walking paths to each candidate in turn.
#pragma once

#include <cstdint>
#include <optional>

#include "board/search/pair_search.h"
#include "board/search/path_floods.h"

namespace tavi {

class FastPairSearch final : public PairSearch {
 public:
  std::optional<TilePair> SelectPair(const BoardCells& grid) override;

 private:
  ByCell<int32_t> classes_{};
  ByCell<bool> hasLaterSame_{};
  RowMasks empty_{};
};

}  // namespace tavi
