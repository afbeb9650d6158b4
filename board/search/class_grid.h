// The board as the plan search takes it: one tile class a cell in plain
// numbers, the tiles that only block marked apart.
#pragma once

#include <cstdint>

#include "board/reading/board_geometry.h"

namespace tavi {

// The tile class of each cell (classes[cell]), 0 for empty, kBlockingTile
// for a tile that blocks paths but is never paired.
using ClassGrid = ByCell<int32_t>;
inline constexpr int32_t kBlockingTile = -1;

}  // namespace tavi
