// Forced pairs: pairs the plan search takes at once, without branching,
// because taking them loses nothing.
#pragma once

#include "board/search/plan_board.h"

namespace tavi {

// Removing a pair only empties cells, and an empty cell never blocks a path,
// so a pair that links keeps linking while both its tiles stay. Hence, when
// the linkable pairs of one class can pair off all of that class's tiles
// left, taking them all at once loses nothing: in any order that clears the
// board, moving those pairs to the front (and dropping that class's later
// moves) leaves every other move linkable. Takes such pairs until no class
// has them; a forbidden pair does not count (a pairing through it would take
// a sleeping pair).
void TakeForcedPairs(PlanBoard& board, const Forbidden& forbidden);

}  // namespace tavi
