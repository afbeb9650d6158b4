// The tile a game lights under the mouse (the simulator's --lit-tile): which
// cell is lit as mouse points come and tiles go, and the boxes of the picture
// drawn again when it moves, apart from any window so that every build tests
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "boardgen/board_generator.h"
#include "boardgen/pair_drawings.h"

namespace tavi::boardgen {

class LitTile {
 public:
  // `pointedCell`: the CellIndex the mouse is taken to be over at first, 0
  // for none.
  explicit LitTile(int32_t pointedCell = 0) : pointed_(pointedCell) {}

  // A mouse message's client point: the cell under it is pointed at from now
  // on (none for a point outside every cell).
  void PointAt(int32_t x, int32_t y) { pointed_ = CellAtClientPoint(x, y); }

  // The cell lit on `layout` (nullptr: no board on screen): the one pointed
  // at while it holds a tile, else 0.
  int32_t LitOn(const BoardLayout* layout) const;

  // The lit cell the picture shows brought up to date with `layout`, as
  // LitOn; returns whether it moved, and the cell lit before in `before`.
  bool Update(const BoardLayout* layout, int32_t& before);
  int32_t Shown() const { return shown_; }

 private:
  int32_t pointed_ = 0;
  int32_t shown_ = 0;
};

// Draws the boxes of the cell lit before and of `marks.litCell` again into a
// picture of `layout`, under what is still drawn over the board; returns the
// window rectangles drawn.
std::vector<PixelRect> DrawLitMove(ByteSet& bmp, const BoardLayout& layout, const BoardMarks& marks, int32_t before,
                                   const std::vector<PairDrawing>& underWay);

}  // namespace tavi::boardgen
