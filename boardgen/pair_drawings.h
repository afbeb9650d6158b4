// What the game draws over its board for a while after each removed pair
// (the simulator's --pair-drawing and --linger, the tests' played game):
// which drawings are under way, when each ends, and how they and a click lie
// over the board's picture, apart from any window so that every build tests
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "boardgen/board_game.h"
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

  // How long the pairs removed from now on are drawn; those under way keep
  // their ends.
  void SetLengths(std::optional<int32_t> lineMs, std::optional<int32_t> lingerMs) {
    lineMs_ = lineMs;
    lingerMs_ = lingerMs;
  }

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

// The window rectangle of a cell's box (kCellBoxWidth x kCellBoxHeight from
// its sample origin).
PixelRect CellBox(BoardPoint cell);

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

// Draws what a click did (`outcome`, of `game` whose selection was
// `selectedBefore`) into a picture that showed the board before it: the
// boxes of the cells it selected, let go or emptied drawn again as the board
// now stands, and what is drawn over the board on top of them, `started` (the
// pair's own drawing, or none) among it. Only the boxes that changed are
// drawn, so that a burst of clicks costs little. Returns the window
// rectangles drawn, none when the click changed nothing.
std::vector<PixelRect> DrawClick(ByteSet& bmp, const BoardGame& game, int32_t selectedBefore,
                                 const BoardGame::Outcome& outcome, const PairDrawings& drawings,
                                 const PairDrawing* started, bool markSelected);

}  // namespace tavi::boardgen
