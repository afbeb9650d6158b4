// The board as the plan search takes it: one tile class a cell in plain
// numbers, the tiles that only block marked apart.
#pragma once

#include <array>
#include <cstdint>

#include "board/reading/board_geometry.h"

namespace tavi {

// Tile classes in CellIndex order (classes[k - 1] is cell k), 0 for empty,
// kBlockingTile for a tile that blocks paths but is never paired.
using ClassGrid = std::array<int32_t, kBoardCells>;
inline constexpr int32_t kBlockingTile = -1;

}  // namespace tavi
