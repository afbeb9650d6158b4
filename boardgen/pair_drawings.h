// What the game draws over its board for a while after each removed pair
// (the simulator's --pair-drawing and --linger): which drawings are under
// way, when each ends, and how they lie over the board's picture, apart from
// any window so that every build tests them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "boardgen/board_generator.h"

namespace tavi::boardgen {

// One removed pair's drawings. Times are microseconds of the window's clock.
struct PairDrawing {
  CellPair pair;
  int32_t kind = 0;
  std::vector<BoardPoint> path;         // its corners, as PathCorners gives them
  std::optional<int64_t> lineEndsUs;    // the line and the two tiles framed, until then
  std::optional<int64_t> lingerEndsUs;  // the two tiles as they were, until then
};

enum class DrawingEnd { kDrawn, kLingered };

class PairDrawings {
 public:
  PairDrawings(std::optional<int32_t> lineMs, std::optional<int32_t> lingerMs) : lineMs_(lineMs), lingerMs_(lingerMs) {}

  // Whether a removed pair leaves anything on screen at all.
  bool Any() const { return lineMs_ || lingerMs_; }

  // A pair removed at `nowUs`: its drawings start, as the options ask. Returns
  // the drawing, or nothing when no option draws.
  const PairDrawing* Start(const CellPair& pair, int32_t kind, std::vector<BoardPoint> path, int64_t nowUs);

  // The earliest end due by `nowUs`, taken off the schedule, with the drawing
  // as it stood before; a drawing with nothing left to show goes. At equal
  // times a line ends before tiles stop lingering, and an earlier pair first.
  struct Ended {
    DrawingEnd what;
    PairDrawing drawing;
  };
  std::optional<Ended> TakeDue(int64_t nowUs);
  std::optional<int64_t> NextDueUs() const;

  // A new board, a round's end or a dialog's going draws the board whole:
  // what was still under way goes without an end.
  void Drop() { underWay_.clear(); }

  const std::vector<PairDrawing>& UnderWay() const { return underWay_; }

 private:
  std::optional<int32_t> lineMs_;
  std::optional<int32_t> lingerMs_;
  std::vector<PairDrawing> underWay_;  // in the order the pairs were removed
};

// The window rectangles a drawing may cover: its line's and its cells' boxes.
std::vector<PixelRect> DrawingRects(const PairDrawing& drawing);

// Draws the drawings under way again where they meet `areas` of a picture
// whose areas were just drawn as the board stands: first the tiles (framed
// while their line shows, else as they were while they linger), then every
// line that crosses an area or a tile drawn, so that lines lie on top.
void DrawOver(ByteSet& bmp, const std::vector<PairDrawing>& underWay, const std::vector<PixelRect>& areas);

// Draws `areas` again as the board stands (RedrawArea), then what is still
// under way over them: the picture once a drawing over those areas ended.
void RedrawUnderDrawings(ByteSet& bmp, const BoardLayout& layout, int32_t selectedCell, bool markSelected,
                         const std::vector<PairDrawing>& underWay, const std::vector<PixelRect>& areas);

}  // namespace tavi::boardgen
