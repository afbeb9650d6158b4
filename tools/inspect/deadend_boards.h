// Two small boards on which the clear loop stops with tiles left, for
// tavi-inspect's tests and golden fixtures. Why no order clears the crossed
// one is proved in check_inspect.cmake.
#pragma once

#include "boardgen/board_layout.h"

namespace tavi::inspect {

// Kind 1 (A) at (1, 1), (2, 1), (18, 10) and (19, 11); kind 2 (B) at
// (19, 10) and (18, 11); kind 3 at (5, 5) and (9, 5). The clear loop pairs
// A (1, 1) with its neighbour (2, 1), then takes the pair of 3, and the
// bottom-right corner locks: A (19, 11) is walled in by the two Bs and the
// Bs by the As. Pairing A (1, 1) with A (18, 10) first opens the Bs' path
// along row 10, and then everything clears.
inline boardgen::BoardLayout ReorderedDeadEnd() {
  boardgen::BoardLayout layout;
  layout.At(1, 1) = layout.At(2, 1) = layout.At(18, 10) = layout.At(19, 11) = 1;
  layout.At(19, 10) = layout.At(18, 11) = 2;
  layout.At(5, 5) = layout.At(9, 5) = 3;
  return layout;
}

// A at (1, 1) and (2, 2), B at (2, 1) and (1, 2): two pairs crossing each
// other's only paths in the top-left corner; and a pair of kind 3 at (5, 5)
// and (9, 5) that clears.
inline boardgen::BoardLayout CrossedDeadEnd() {
  boardgen::BoardLayout layout;
  layout.At(1, 1) = layout.At(2, 2) = 1;
  layout.At(2, 1) = layout.At(1, 2) = 2;
  layout.At(5, 5) = layout.At(9, 5) = 3;
  return layout;
}

}  // namespace tavi::inspect
