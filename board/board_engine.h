// The board engine: from the bytes of one window snapshot to the pairs the
// tool clicks. It owns the board state and reaches the outside only through
// BoardOutput, so the Windows app plugs in real clicks and the real timer
// while tests and tavi-inspect plug in recorders.
//
// Wiring, all on one thread:
//   BoardEngine engine(output);       // output: your BoardOutput, outlives the engine
//   engine.InitBoardState();          // once at start-up
//   engine.CaptureBoard(snapshot);    // each Home press: the window's BMP bytes, possibly empty
//   engine.OnClearTimerTick();        // each tick of the clear timer
//   engine.ReleaseBoardState();       // the exit routine
// CaptureBoard does not start the timer: the caller writes interval 1 after
// it. Every tick runs 88 clear steps; each step that finds no pair calls
// output.WriteClearTimerInterval(0).
//
// Plan mode (SetPlanMode, off at start): where the scan order would leave
// tiles on the captured board, the clear steps follow a searched order that
// clears it, when the search finds one within its budget.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/board_cells.h"
#include "board/fast_pair_search.h"
#include "board/pair_search.h"
#include "board/plan_search.h"
#include "services/dib_image.h"

namespace tavi {

// What the clear loop does to the world.
class BoardOutput {
 public:
  // Left-clicks `first`, then `second`, at their CellClickPoint in the game
  // window. Failures are not reported back: the cells are emptied anyway.
  virtual void ClickTilePair(const BoardPoint& first, const BoardPoint& second) = 0;
  // Sets the clear timer's interval in milliseconds; 0 stops it.
  virtual void WriteClearTimerInterval(int32_t interval) = 0;

 protected:
  ~BoardOutput() = default;
};

inline constexpr int32_t kClearStepsPerTick = 88;
// Every sample rectangle lies in the top-left kBoardImageWidth x
// kBoardImageHeight pixels of the window image: a snapshot of that corner
// gives the same cell images as one of the whole window.
inline constexpr int32_t kBoardImageWidth = CellSampleOrigin(kBoardColumns, kBoardRows).x + kCellSampleWidth;
inline constexpr int32_t kBoardImageHeight = CellSampleOrigin(kBoardColumns, kBoardRows).y + kCellSampleHeight;
static_assert(kBoardImageWidth == 598 && kBoardImageHeight == 565);
// The positions a capture in plan mode may search before it gives up and
// leaves the board to the scan order. The search runs inside the Home
// press, so the budget bounds how long Home keeps the tool from answering:
// a position costs about 16 us natively, on average over the boards of
// bench/plan_bench.cpp that the scan order leaves, and more in the 32-bit
// build, so 3,000 of them take about 50 ms natively and stay well under
// 200 ms on an ordinary PC. The benchmark shows the budget decides all of
// those boards but one, and clears every one that a plan clears.
inline constexpr int64_t kHomePlanNodes = 3'000;
// A cell image compressing (header included) below this many bytes is
// near-uniform. The empty-cell image is learned once a run: from the first
// capture that holds a near-uniform cell image and leaves a pair to clear
// with the first such image, in reading order, as its empty cell. Any other
// capture (a lobby or a menu with one plain patch, a black, blank or failed
// screen) teaches nothing and is classified with no empty-cell image.
//
// Tiles that are never paired (BoardCell::neverPaired): every cell image other
// than the empty cell's that is constant along a whole axis (one colour, a
// gradient, scan lines), since no tile's picture is; and every cell of a
// capture whose cells all show one image. Such cells are what a screen
// without a board (a result, loading or lobby screen) or a dialog over the
// board shows: they block paths like tiles and are never clicked.
inline constexpr int32_t kNearUniformCompressedLength = 80;
// A cell image holding this many distinct byte values (header included)
// never compresses below kNearUniformCompressedLength, so the fast engine
// skips its compression. Every distinct byte value enters the deflate stream
// as a literal at least once; a block codes its first literals and its end
// with distinct prefix codewords (at least n log n bits for n of them), after
// a 17-bit header, or with 8 bits a literal; over any split into blocks, 96
// values take at least 522 bits, 66 bytes, which with zlib's 6 bytes around
// the stream and CompressData's 8 in front make 80.
inline constexpr int32_t kManyByteValues = 96;

// kLiteral walks every cell image pixel by pixel, compresses every image and
// rescans every path cell by cell, as the reference that kFast (the
// default) must equal in every result.
enum class BoardAlgorithms { kFast, kLiteral };

class BoardEngine {
 public:
  explicit BoardEngine(BoardOutput& output, BoardAlgorithms algorithms = BoardAlgorithms::kFast);
  BoardEngine(const BoardEngine&) = delete;
  BoardEngine& operator=(const BoardEngine&) = delete;

  // A grid of 209 empty cells with empty images, a bitmap without image, no
  // empty-cell image, no classes. Before it (and after the release) the grid
  // has no cells: any cell access is runtime error 1.
  void InitBoardState();
  void ReleaseBoardState();

  // Loads the snapshot (a BMP file; anything unreadable leaves the bitmap
  // without image), resets TileClassCount and classifies all 209 cells.
  void CaptureBoard(const ByteSet& snapshot);
  // The same, taking the snapshot's memory over instead of copying it.
  void CaptureBoard(ByteSet&& snapshot);
  // Rewrites every cell from BoardBitmap in CellIndex order, learning the
  // empty-cell image as told above. A cell whose image is the empty-cell
  // image gets class 0; every other cell a class as AssignTileClass gives it,
  // and neverPaired as told above.
  void ClassifyBoard();
  // The cell's 26 x 30 image as a BMP file (empty when the bitmap holds no
  // image). It learns nothing: whether a near-uniform image is the empty
  // cell depends on the whole capture.
  ByteSet SampleCell(int32_t column, int32_t row);
  // Gives cell k the class of the first earlier cell with the same image, or
  // a new class; stores a copy of the image. neverPaired is left to the
  // caller.
  void AssignTileClass(int32_t cellIndex, const ByteSet& image);

  // One step: the first linkable pair is clicked and both cells emptied; with
  // no pair the timer interval is set to 0.
  void ClearStep();
  // 88 clear steps, whatever they find.
  void OnClearTimerTick();

  // The pair the next clear step would take, without taking it.
  std::optional<TilePair> NextPair();

  // Wary learning (off at start; the app turns it on while auto clear is
  // ticked, when no one watches the first board): a capture teaches as
  // empty cell the first near-uniform image, in reading order, that stands
  // in more than one of its cells, rather than the first one at all, so
  // that a plain notice over one cell of the first board is not taken for
  // the empty cell of the whole run. A capture whose near-uniform images
  // all stand in one cell each teaches the first, as always.
  void SetWaryLearning(bool on) { waryLearning_ = on; }
  bool WaryLearning() const { return waryLearning_; }

  // Switches plan mode. Switching it on takes effect at the next capture;
  // switching it off drops a plan being followed, so the scan order takes
  // over at the next step.
  void SetPlanMode(bool on, int64_t nodeBudget = kHomePlanNodes);
  bool PlanMode() const { return planMode_; }
  // In plan mode, decides how the coming clear steps choose their pairs:
  // the scan order when it clears every pairable tile of the grid as it
  // stands, else the plan searched from it when that clears the board, else
  // the scan order all the same. CaptureBoard calls it; call it yourself
  // after writing classes by hand. Out of plan mode it only drops any plan.
  void ChooseClearOrder();
  // The search made by the last ChooseClearOrder; nothing when the scan
  // order cleared the board or plan mode was off.
  const std::optional<Plan>& LastPlanSearch() const { return lastPlanSearch_; }
  // Whether the clear steps are following a plan now.
  bool FollowingPlan() const { return nextPlanned_ < planned_.size(); }

  // The path tests on the current grid.
  bool CollectSameClass(int32_t firstIndex, int32_t tileClass, std::vector<BoardPoint>& candidates) const {
    return tavi::CollectSameClass(grid_, firstIndex, tileClass, candidates);
  }
  bool CanLinkStraight(const BoardPoint& p, const BoardPoint& q) const { return tavi::CanLinkStraight(grid_, p, q); }
  bool CanLinkOneCorner(const BoardPoint& p, const BoardPoint& q) const { return tavi::CanLinkOneCorner(grid_, p, q); }
  bool CanLinkTwoCorners(const BoardPoint& p, const BoardPoint& q) const {
    return tavi::CanLinkTwoCorners(grid_, p, q);
  }
  bool CanLink(const BoardPoint& p, const BoardPoint& q) const { return tavi::CanLink(grid_, p, q); }

  // The board state. Cell(k) checks k like every grid access does.
  BoardCells& BoardGrid() { return grid_; }
  const BoardCells& BoardGrid() const { return grid_; }
  BoardCell& Cell(int32_t cellIndex) { return grid_.At(cellIndex); }
  const BoardCell& Cell(int32_t cellIndex) const { return grid_.At(cellIndex); }
  DibImage& BoardBitmap() { return bitmap_; }
  const ByteSet& EmptyCellImage() const { return emptyCellImage_; }
  int32_t TileClassCount() const { return tileClassCount_; }
  // Tiles still on the grid: cells of non-zero class.
  int32_t TilesLeft() const;

 private:
  void ClassifyCapture();  // what a capture does once the bitmap is loaded
  // One walk over the cells; `learn` lets it take the capture's first
  // near-uniform image as the empty cell, which ClassifyBoard then keeps or
  // drops.
  void ClassifyBoardWith(bool learn);
  void ClassifyBoardLiteral(bool learn);
  void ClassifyBoardFast(bool learn);
  // The cell image without the learning step; `flat`, when given, tells
  // whether it holds an image constant along a whole axis.
  ByteSet SampleCellPixels(int32_t column, int32_t row, bool* flat);
  void LearnEmptyCellImage(const ByteSet& image);
  // Wary learning's choice once the walk has learned an image standing in
  // one cell only: true when it chose another and the cells need a new walk.
  bool PreferRepeatedEmptyCell();
  std::optional<TilePair> SelectPairOn(const BoardCells& grid);
  bool ScanOrderClears();
  void DropPlan();  // the plan and the record of its search
  // The plan's next pair when it still holds its class in both cells and
  // links on the grid; otherwise the rest of the plan is dropped.
  std::optional<TilePair> NextPlannedPair();

  BoardOutput& output_;
  BoardAlgorithms algorithms_;
  BoardCells grid_;
  DibImage bitmap_;
  ByteSet emptyCellImage_;
  int32_t tileClassCount_ = 0;
  FastPairSearch fastSearch_;

  struct PlannedPair {
    TilePair pair;
    int32_t tileClass;  // both cells' class at the capture
  };
  bool waryLearning_ = false;
  bool planMode_ = false;
  int64_t planNodes_ = kHomePlanNodes;
  std::optional<Plan> lastPlanSearch_;
  std::vector<PlannedPair> planned_;
  size_t nextPlanned_ = 0;
};

}  // namespace tavi
