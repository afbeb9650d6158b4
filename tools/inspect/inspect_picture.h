// The picture tavi-inspect writes: the snapshot as the engine sees it, with
// the sample rectangles outlined, each tile's class, the pairs numbered in
// order and the tiles left outlined in red, and a legend line below.
#pragma once

#include <string>
#include <vector>

#include "host/values.h"
#include "services/dib_image.h"
#include "board/search/plan_search.h"

namespace tavi::inspect {

// A picture shows at most this many pixels of the snapshot across and down,
// from its top-left corner, where the board lies (within 602 x 569): any
// window's snapshot fits, and a very wide or tall image still gives a
// picture of a bounded size.
inline constexpr int32_t kPictureMaxSide = 2048;

struct PictureMarks {
  ClassGrid classes{};          // as classified; 0 cells stay plain
  std::vector<TilePair> pairs;  // numbered 1, 2, ... on both of their cells
  ClassGrid left{};             // non-zero: a tile still there when clearing stopped
  std::string legend;           // upper-case letters, digits and ":,-()" only
};

// The picture as PNG bytes, empty when encoding fails. Areas the snapshot
// does not cover (a small window, or no image at all) are black, as the
// engine reads them. A snapshot cut at kPictureMaxSide says so in the legend.
ByteSet DrawPicture(DibImage& snapshot, const PictureMarks& marks);

}  // namespace tavi::inspect
