// The lit tile under the mouse: where it is and the boxes its move draws.
#include "boardgen/lit_tile.h"

namespace tavi::boardgen {

int32_t LitTile::LitOn(const BoardLayout* layout) const {
  if (layout == nullptr || pointed_ < 1 || pointed_ > kBoardCells) return 0;
  return layout->kinds[static_cast<size_t>(pointed_ - 1)] != 0 ? pointed_ : 0;
}

bool LitTile::Update(const BoardLayout* layout, int32_t& before) {
  before = shown_;
  shown_ = LitOn(layout);
  return shown_ != before;
}

std::vector<PixelRect> DrawLitMove(ByteSet& bmp, const BoardLayout& layout, const BoardMarks& marks, int32_t before,
                                   const std::vector<PairDrawing>& underWay) {
  std::vector<PixelRect> boxes;
  for (int32_t cell : {before, marks.litCell})
    if (cell >= 1 && cell <= kBoardCells) boxes.push_back(CellBox(CellPoint(cell)));
  RedrawUnderDrawings(bmp, layout, marks, underWay, boxes);
  return boxes;
}

}  // namespace tavi::boardgen
