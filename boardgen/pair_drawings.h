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
#include "boardgen/board_random.h"

namespace tavi::boardgen {

// How long one kind of drawing lasts for the pairs removed on a board, in
// milliseconds: nothing (0 to 0), always one time (min == max), or a time
// drawn for each pair, every one from minMs to maxMs alike.
struct DrawingLength {
  int32_t minMs = 0;
  int32_t maxMs = 0;
  friend bool operator==(const DrawingLength&, const DrawingLength&) = default;
};
// The lengths of the boards dealt in turn: the k-th for deal k (0 first),
// the last one for every later deal; none at all draws nothing.
using DrawingLengths = std::vector<DrawingLength>;
DrawingLength LengthForDeal(const DrawingLengths& lengths, int32_t deal);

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
  PairDrawings(std::optional<int32_t> lineMs, std::optional<int32_t> lingerMs) { SetLengths(lineMs, lingerMs); }

  // How long the pairs removed from now on are drawn; those under way keep
  // their ends.
  void SetLengths(std::optional<int32_t> lineMs, std::optional<int32_t> lingerMs) {
    line_ = lineMs ? DrawingLength{*lineMs, *lineMs} : DrawingLength{};
    linger_ = lingerMs ? DrawingLength{*lingerMs, *lingerMs} : DrawingLength{};
  }
  // The same with lengths that may vary: each pair removed from now on draws
  // its own from `random` (the line's first) where a range asks for one.
  void SetLengths(DrawingLength line, DrawingLength linger, Random random) {
    line_ = line;
    linger_ = linger;
    random_ = random;
  }

  // Whether a removed pair leaves anything on screen at all.
  bool Any() const { return line_.maxMs > 0 || linger_.maxMs > 0; }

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
  // The length of the next pair's drawing of this kind, or none.
  std::optional<int32_t> Draw(const DrawingLength& length);

  DrawingLength line_;
  DrawingLength linger_;
  Random random_{0};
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
void RedrawUnderDrawings(ByteSet& bmp, const BoardLayout& layout, const BoardMarks& marks,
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
// The same with `litCell` (a CellIndex, 0 for none) lit as the click left it.
std::vector<PixelRect> DrawClick(ByteSet& bmp, const BoardGame& game, int32_t selectedBefore,
                                 const BoardGame::Outcome& outcome, const PairDrawings& drawings,
                                 const PairDrawing* started, bool markSelected, int32_t litCell);

}  // namespace tavi::boardgen
