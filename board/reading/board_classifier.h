// The classification of a capture: the 209 cell images cut from its picture,
// the empty cell learned once a run, and a tile class for every other image.
// It holds the board state (BoardGrid) that the clear order then empties
// pair by pair.
//
//   BoardClassifier classifier;
//   classifier.InitBoardState();          // once at start-up
//   classifier.CaptureBoard(capture);     // each capture, possibly without picture
//   classifier.ReleaseBoardState();       // the exit routine
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "board/reading/board_capture.h"
#include "board/reading/board_cells.h"
#include "services/dib_image.h"

namespace tavi {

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

class BoardClassifier {
 public:
  explicit BoardClassifier(BoardAlgorithms algorithms = BoardAlgorithms::kFast);
  BoardClassifier(const BoardClassifier&) = delete;
  BoardClassifier& operator=(const BoardClassifier&) = delete;

  // A grid of 209 empty cells with empty images, a bitmap without image, no
  // empty-cell image, no classes. Before it (and after the release) the grid
  // has no cells: any cell access is runtime error 1.
  void InitBoardState();
  void ReleaseBoardState();

  // Takes the capture as BoardBitmap (null: one without picture), resets
  // TileClassCount and classifies all 209 cells.
  void CaptureBoard(std::shared_ptr<BoardCapture> capture);
  // The same for a snapshot's bytes (a BMP file; anything unreadable leaves
  // the bitmap without image).
  void CaptureBoard(ByteSet snapshot);
  // Rewrites every cell from BoardBitmap in CellIndex order, learning the
  // empty-cell image as told above, for the board engine to keep (when the
  // capture leaves a pair to clear with it) or drop (Unlearn). A cell whose image is the empty-cell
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
  // Whether the last classification learned the empty-cell image.
  bool LearnedNow() const { return learnedNow_; }
  // Drops the image the last classification learned, and classifies the
  // capture again as if nothing had been learned.
  void Unlearn();

  // Wary learning (off at start; on while auto clear is ticked, when no one
  // watches the first board): a capture teaches as empty cell the first
  // near-uniform image, in reading order, that stands in more than one of
  // its cells, rather than the first one at all, so that a plain notice over
  // one cell of the first board is not taken for the empty cell of the whole
  // run. A capture whose near-uniform images all stand in one cell each
  // teaches the first, as always.
  void SetWaryLearning(bool on) { waryLearning_ = on; }
  bool WaryLearning() const { return waryLearning_; }

  // The board state. Cell(k) checks k like every grid access does.
  BoardCells& BoardGrid() { return grid_; }
  const BoardCells& BoardGrid() const { return grid_; }
  BoardCell& Cell(int32_t cellIndex) { return grid_.At(cellIndex); }
  const BoardCell& Cell(int32_t cellIndex) const { return grid_.At(cellIndex); }
  // The last capture, and its picture.
  const std::shared_ptr<BoardCapture>& Capture() const { return capture_; }
  DibImage& BoardBitmap() { return capture_->Picture(); }
  const ByteSet& EmptyCellImage() const { return emptyCellImage_; }
  int32_t TileClassCount() const { return tileClassCount_; }
  // Tiles still on the grid: cells of non-zero class.
  int32_t TilesLeft() const;
  BoardAlgorithms Algorithms() const { return algorithms_; }

 private:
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

  BoardAlgorithms algorithms_;
  BoardCells grid_;
  std::shared_ptr<BoardCapture> capture_;
  ByteSet emptyCellImage_;
  int32_t tileClassCount_ = 0;
  int32_t classesBefore_ = 0;  // TileClassCount before the walk that learned
  bool learnedNow_ = false;
  bool waryLearning_ = false;
};

}  // namespace tavi
