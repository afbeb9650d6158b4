// The classification of a capture: the 209 cell images cut from it, the empty
// cell, and a tile class for every other image. Classifying changes nothing:
// it returns the classified board, and the board engine then keeps it and
// commits the empty cell it learned, as steps of their own.
//
//   BoardClassifier classifier;
//   classifier.InitBoardState();                                   // once at start-up
//   Classification c = ClassifyCapture(capture, classifier.EmptyCellImage(), classifier.Learning());
//   classifier.Keep(std::move(c));                                 // the empty cell it learned included
//   classifier.ReleaseBoardState();                                // the exit routine
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/reading/board_capture.h"
#include "board/reading/board_cells.h"
#include "board/reading/game_knowledge.h"
#include "host/values.h"
#include "services/dib_image.h"

namespace tavi {

// A cell image compressing (header included) below this many bytes is
// near-uniform. The empty-cell image is first learned from the first
// capture that holds a near-uniform cell image and leaves a pair to clear
// with the first such image, in reading order, as its empty cell. Any other
// capture (a lobby or a menu with one plain patch, a black, blank or failed
// screen) teaches nothing and is classified with no empty-cell image. A
// first guess that was a box over the board is mended by what the removed
// pairs then leave (BoardEngine::Classify).
//
// Tiles that are never paired (BoardCell::neverPaired): every cell image other
// than the empty cell's that is constant along a whole axis (one colour, a
// gradient, scan lines), since no tile's picture is; and every cell of a
// capture whose cells all show one image. Such cells are what a screen
// without a board (a result, loading or lobby screen) or a dialog over the
// board shows: they block paths like tiles and are never clicked.
inline constexpr int32_t kNearUniformCompressedLength = 80;
// A cell image holding this many distinct byte values (header included)
// never compresses below kNearUniformCompressedLength, so the classification
// skips its compression. Every distinct byte value enters the deflate stream
// as a literal at least once; a block codes its first literals and its end
// with distinct prefix codewords (at least n log n bits for n of them), after
// a 17-bit header, or with 8 bits a literal; over any split into blocks, 96
// values take at least 522 bits, 66 bytes, which with zlib's 6 bytes around
// the stream and CompressData's 8 in front make 80.
inline constexpr int32_t kManyByteValues = 96;

// How a classification may learn the empty cell, while none is known.
enum class EmptyCellLearning {
  kNone,   // it learns nothing
  kFirst,  // the first near-uniform image, in reading order
  // Wary (while auto clear is ticked, when no one watches the first board):
  // the first near-uniform image that stands in more than one cell, rather
  // than the first one at all, so that a plain notice over one cell of the
  // first board is not taken for the empty cell of the whole run. A capture
  // whose near-uniform images all stand in one cell each teaches the first,
  // as always.
  kWary,
};

// One capture classified.
struct Classification {
  std::shared_ptr<BoardCapture> capture;
  // Classes and never-paired marks, in CellIndex order: the board a clear
  // then empties (a copy of it: this one stays as classified).
  BoardCells grid;
  int32_t tileClassCount = 0;
  // The empty cell it was classified with: the one known before, or the one
  // it learned (learned true), which is the run's only once committed.
  ByteSet emptyCellImage;
  bool learned = false;
  // The learned empty cell's sample (kCellSampleBytes, as CellSamples
  // lays a cell out), when learned.
  ByteSet emptyCellSample;
  // The cell images (26 x 30 BMP files), each made once: cell k's image is
  // images[imageOf[k - 1]].
  std::vector<ByteSet> images;
  std::array<uint16_t, kBoardCells> imageOf{};

  // Cell k's image; empty before any classification.
  const ByteSet& CellImage(int32_t cellIndex) const;
};

// Classifies `capture` (null: one without picture) with `emptyCellImage`,
// learning it as `learning` says when it is empty. The classes are numbered
// from classesBefore + 1 on, in CellIndex order of their first cell.
Classification ClassifyCapture(std::shared_ptr<BoardCapture> capture, const ByteSet& emptyCellImage,
                               EmptyCellLearning learning, int32_t classesBefore = 0);

// The cell's 26 x 30 image, pixel by pixel, as a BMP file with the picture's
// depth (empty when the picture holds no image); `flat`, when given, tells
// whether it is constant along a whole axis. Every depth but 24 bits is
// classified this way.
ByteSet SampleCellImage(DibImage& picture, int32_t column, int32_t row, bool* flat = nullptr);
// Whether a cell image compresses, header included, below
// kNearUniformCompressedLength.
bool IsNearUniform(const ByteSet& image);

// The run's knowledge of the board: the last classification kept, and what
// it knows of the game, the empty cell among it.
class BoardClassifier {
 public:
  BoardClassifier();
  BoardClassifier(const BoardClassifier&) = delete;
  BoardClassifier& operator=(const BoardClassifier&) = delete;

  // No classification, a bitmap without image, no empty-cell image, no
  // classes.
  void InitBoardState();
  void ReleaseBoardState();

  // How the next classification learns: not at all once the empty cell is
  // known.
  EmptyCellLearning Learning() const;
  // Keeps `classification` as the last one, and commits the empty cell it
  // learned.
  void Keep(Classification classification);

  void SetWaryLearning(bool on) { waryLearning_ = on; }
  bool WaryLearning() const { return waryLearning_; }

  const Classification& Last() const { return last_; }
  // The last capture, and its picture.
  const std::shared_ptr<BoardCapture>& Capture() const { return last_.capture; }
  DibImage& BoardBitmap() { return last_.capture->Picture(); }
  const ByteSet& EmptyCellImage() const { return knowledge_.EmptyCellImage(); }
  // Its sample, as a capture's samples hold a cell showing it (what a clear
  // compares the game's cells with); empty while none is known, or when the
  // image is no 26 x 30 picture.
  const ByteSet& EmptyCellSample() const { return knowledge_.EmptyCellSample(); }
  int32_t TileClassCount() const { return last_.tileClassCount; }
  // The run's knowledge of the game, the empty cell among it.
  GameKnowledge& Knowledge() { return knowledge_; }
  const GameKnowledge& Knowledge() const { return knowledge_; }

 private:
  Classification last_;
  GameKnowledge knowledge_;
  bool waryLearning_ = false;
};

}  // namespace tavi
