// The classification of a capture: cell images, tile classes, and the empty
// cell learned once a run.
#include "board/reading/board_classifier.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "services/bmp_format.h"
#include "services/text_commands.h"

namespace tavi {
namespace {

constexpr int32_t kCellPixelRowBytes = (kCellSampleWidth * 3 + 3) / 4 * 4;  // 80

// Writes the pixel rows of the cell image of the sample rectangle at
// (left, top) into `image`, a 26 x 30 24-bit BMP file: the same bytes as
// setting each pixel of a new image, outside pixels reading black and the
// row padding zero.
void CopyCellPixels(const bmp::PixelRows& rows, int32_t left, int32_t top, size_t pixelOffset, ByteSet& image) {
  for (int32_t v = 0; v < kCellSampleHeight; ++v) {
    uint8_t* out = image.data() + pixelOffset + static_cast<size_t>(kCellSampleHeight - 1 - v) * kCellPixelRowBytes;
    const int32_t y = top + v;
    int32_t inside = 0;  // pixels of this row that lie in the snapshot
    if (y >= 0 && y < rows.height && left >= 0 && left < rows.width) {
      inside = rows.width - left < kCellSampleWidth ? rows.width - left : kCellSampleWidth;
      std::memcpy(out, rows.Row(y) + 3 * static_cast<size_t>(left), 3 * static_cast<size_t>(inside));
    }
    std::memset(out + 3 * inside, 0, static_cast<size_t>(kCellPixelRowBytes - 3 * inside));
  }
}

// True when the pixels of a 24-bit cell image built by CopyCellPixels are
// constant along a whole axis: every pixel row equal to the first one, or
// every row of one colour (every column equal to the first). A plain image is
// both. A tile's picture differs within its first few pixels both ways, so
// tiles cost next to nothing here.
bool IsFlatAlongAnAxisPixels(const ByteSet& image, size_t pixelOffset) {
  const uint8_t* first = image.data() + pixelOffset;
  bool rowsEqual = true, rowsPlain = true;
  for (int32_t v = 0; v < kCellSampleHeight && (rowsEqual || rowsPlain); ++v) {
    const uint8_t* row = first + static_cast<size_t>(v) * kCellPixelRowBytes;
    if (rowsEqual && v > 0) rowsEqual = std::memcmp(row, first, 3 * kCellSampleWidth) == 0;
    for (int32_t u = 1; u < kCellSampleWidth && rowsPlain; ++u) rowsPlain = std::memcmp(row + 3 * u, row, 3) == 0;
  }
  return rowsEqual || rowsPlain;
}

// The same test on a cell image read pixel by pixel; false without image.
bool IsFlatAlongAnAxisImage(DibImage& cell) {
  if (!cell.HasImage()) return false;
  bool sameDown = true, sameAcross = true;  // along v, along u
  for (int32_t u = 0; u < kCellSampleWidth; ++u) {
    for (int32_t v = 0; v < kCellSampleHeight; ++v) {
      const int32_t colour = cell.GetPixel(u, v);
      sameDown = sameDown && colour == cell.GetPixel(u, 0);
      sameAcross = sameAcross && colour == cell.GetPixel(0, v);
    }
  }
  return sameDown || sameAcross;
}

// Finds the first earlier cell with the same image by hash, falling back to
// the bytes only on equal hashes.
class ImageIndex {
 public:
  // The CellIndex of the first recorded cell whose image equals `image`, or 0.
  int32_t Find(const BoardCells& grid, const ByteSet& image, uint64_t hash) const {
    for (size_t slot = static_cast<size_t>(hash % kSlots);; slot = (slot + 1) % kSlots) {
      const Slot& s = slots_[slot];
      if (s.cellIndex == 0) return 0;
      if (s.hash == hash && grid.At(s.cellIndex).image == image) return s.cellIndex;
    }
  }

  void Add(uint64_t hash, int32_t cellIndex) {
    size_t slot = static_cast<size_t>(hash % kSlots);
    while (slots_[slot].cellIndex != 0) slot = (slot + 1) % kSlots;
    slots_[slot] = {hash, cellIndex};
  }

 private:
  static constexpr size_t kSlots = 512;  // more than twice the 209 cells
  struct Slot {
    uint64_t hash = 0;
    int32_t cellIndex = 0;
  };
  std::array<Slot, kSlots> slots_{};
};

// A hash of a few dozen words spread over the image: equal images hash
// equal, and images that differ only elsewhere are told apart by their bytes.
uint64_t HashImage(const ByteSet& image) {
  constexpr size_t kWords = 48;
  uint64_t hash = image.size();
  if (image.size() < 8) {
    for (uint8_t b : image) hash = (hash ^ b) * 0x100000001B3ull;
    return hash;
  }
  const size_t step = (image.size() - 8) / (kWords - 1);
  for (size_t i = 0; i < kWords; ++i) {
    uint64_t word;
    std::memcpy(&word, image.data() + i * step, 8);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 29;
  }
  return hash;
}

// False when the image holds kManyByteValues distinct byte values, which no
// near-uniform image does; most tiles show that many within their first rows.
bool MayBeNearUniform(const ByteSet& image) {
  std::array<bool, 256> seen{};
  int32_t distinct = 0;
  for (const uint8_t b : image) {
    if (seen[b]) continue;
    seen[b] = true;
    if (++distinct == kManyByteValues) return false;
  }
  return true;
}

}  // namespace

BoardClassifier::BoardClassifier(BoardAlgorithms algorithms)
    : algorithms_(algorithms), capture_(BoardCapture::Take({})) {}

void BoardClassifier::InitBoardState() {
  capture_ = BoardCapture::Take({});
  grid_ = NewBoardCells();
  // Every cell's image buffer is made and touched now, at start-up, so that
  // the first capture writes its 209 images into memory the process has.
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    ByteSet& image = grid_.At(k).image;
    image.resize(bmp::kFileHeaderSize + bmp::kInfoHeaderSize + kCellSampleHeight * kCellPixelRowBytes);
    image.clear();
  }
  emptyCellImage_.clear();
  tileClassCount_ = 0;
}

void BoardClassifier::ReleaseBoardState() {
  capture_ = BoardCapture::Take({});
  grid_ = BoardCells();
  ByteSet().swap(emptyCellImage_);
  tileClassCount_ = 0;
}

int32_t BoardClassifier::TilesLeft() const {
  int32_t count = 0;
  for (int32_t k = 1; k <= grid_.ElementCount(); ++k) count += grid_.At(k).tileClass != 0 ? 1 : 0;
  return count;
}

// A failed load leaves the bitmap without image; the cells are classified
// all the same.
void BoardClassifier::CaptureBoard(std::shared_ptr<BoardCapture> capture) {
  capture_ = capture ? std::move(capture) : BoardCapture::Take({});
  tileClassCount_ = 0;
  ClassifyBoard();
}

void BoardClassifier::CaptureBoard(ByteSet snapshot) { CaptureBoard(BoardCapture::Take(std::move(snapshot))); }

void BoardClassifier::ClassifyBoard() {
  const bool learning = emptyCellImage_.empty();
  classesBefore_ = tileClassCount_;
  ClassifyBoardWith(learning);
  if (learning && waryLearning_ && PreferRepeatedEmptyCell()) {
    tileClassCount_ = classesBefore_;
    ClassifyBoardWith(false);
  }
  learnedNow_ = learning && !emptyCellImage_.empty();
}

void BoardClassifier::Unlearn() {
  if (!learnedNow_) return;
  learnedNow_ = false;
  emptyCellImage_.clear();
  tileClassCount_ = classesBefore_;
  ClassifyBoardWith(false);
}

void BoardClassifier::ClassifyBoardWith(bool learn) {
  if (algorithms_ == BoardAlgorithms::kLiteral) {
    ClassifyBoardLiteral(learn);
  } else {
    ClassifyBoardFast(learn);
  }
}

ByteSet BoardClassifier::SampleCellPixels(int32_t column, int32_t row, bool* flat) {
  DibImage cell;
  cell.Create(kCellSampleWidth, kCellSampleHeight, BoardBitmap().GetBitDepth());
  const PixelPoint origin = CellSampleOrigin(column, row);
  for (int32_t u = 0; u < kCellSampleWidth; ++u) {
    for (int32_t v = 0; v < kCellSampleHeight; ++v)
      cell.SetPixel(u, v, BoardBitmap().GetPixel(origin.x + u, origin.y + v));
  }
  if (flat) *flat = IsFlatAlongAnAxisImage(cell);
  return cell.GetData();
}

void BoardClassifier::LearnEmptyCellImage(const ByteSet& image) {
  if (!emptyCellImage_.empty()) return;
  if (ByteSetLength(CompressData(image)) < kNearUniformCompressedLength) emptyCellImage_ = image;
}

bool BoardClassifier::PreferRepeatedEmptyCell() {
  if (emptyCellImage_.empty()) return false;
  const int32_t cells = grid_.ElementCount();
  const auto standsInMoreThanOne = [&](const ByteSet& image) {
    int32_t count = 0;
    for (int32_t k = 1; k <= cells && count < 2; ++k) count += grid_.At(k).image == image ? 1 : 0;
    return count >= 2;
  };
  if (standsInMoreThanOne(emptyCellImage_)) return false;
  for (int32_t k = 1; k <= cells; ++k) {
    const ByteSet& image = grid_.At(k).image;
    if (image.empty() || image == emptyCellImage_) continue;
    if (ByteSetLength(CompressData(image)) >= kNearUniformCompressedLength) continue;
    if (!standsInMoreThanOne(image)) continue;
    emptyCellImage_ = image;
    return true;
  }
  return false;
}

ByteSet BoardClassifier::SampleCell(int32_t column, int32_t row) { return SampleCellPixels(column, row, nullptr); }

void BoardClassifier::AssignTileClass(int32_t cellIndex, const ByteSet& image) {
  BoardCell& cell = grid_.At(cellIndex);
  // Every earlier cell counts, empty ones included.
  for (int32_t m = 1; m < cellIndex; ++m) {
    const BoardCell& earlier = grid_.At(m);
    if (earlier.image == image) {
      cell.tileClass = earlier.tileClass;
      cell.image = image;
      return;
    }
  }
  cell.tileClass = ++tileClassCount_;
  cell.image = image;
}

void BoardClassifier::ClassifyBoardLiteral(bool learn) {
  // Every image first: whether they are all alike decides which cells are
  // never paired.
  std::vector<ByteSet> images;
  std::vector<bool> flat;
  for (int32_t row = 1; row <= grid_.DimensionSize(2); ++row) {
    for (int32_t column = 1; column <= grid_.DimensionSize(1); ++column) {
      bool f = false;
      images.push_back(SampleCellPixels(column, row, &f));
      flat.push_back(f);
    }
  }
  bool alike = true;
  for (const ByteSet& image : images) alike = alike && image == images.front();

  for (int32_t row = 1; row <= grid_.DimensionSize(2); ++row) {
    for (int32_t column = 1; column <= grid_.DimensionSize(1); ++column) {
      const int32_t k = CellIndex(column, row);
      const ByteSet& image = images[static_cast<size_t>(k - 1)];
      if (learn) LearnEmptyCellImage(image);
      BoardCell& cell = grid_.At(k);
      if (image == emptyCellImage_) {
        cell.tileClass = 0;
        cell.neverPaired = false;
        cell.image = image;
      } else {
        AssignTileClass(k, image);
        cell.neverPaired = alike || flat[static_cast<size_t>(k - 1)];
      }
    }
  }
}

void BoardClassifier::ClassifyBoardFast(bool learn) {
  // The same cells as the literal walk, four shortcuts apart: 24-bit pixels
  // are copied row by row into the cell's own buffer, earlier images are
  // found by hash, and the compression runs only while the walk may learn
  // and nothing is learned (only its length mattered), once per distinct
  // image and only on images that might be near-uniform.
  std::optional<bmp::PixelRows> rows;
  if (BoardBitmap().HasImage() && BoardBitmap().GetBitDepth() == 24) rows = BoardBitmap().Rows();
  bool direct = rows.has_value();
  ByteSet blankCell;
  size_t cellPixelOffset = 0;
  if (direct) {
    DibImage blank;
    blank.Create(kCellSampleWidth, kCellSampleHeight, 24);
    blankCell = blank.GetData();
    const std::optional<bmp::FileHeader> header = bmp::ReadFileHeader(blankCell.data(), blankCell.size());
    cellPixelOffset = header ? header->pixelOffset : 0;
    // Row copies fill exactly the 30 padded rows after the headers.
    direct = cellPixelOffset != 0 &&
             blankCell.size() == cellPixelOffset + static_cast<size_t>(kCellSampleHeight) * kCellPixelRowBytes;
  }

  // Every image first, into the cells themselves: whether they are all alike
  // decides which cells are never paired.
  const int32_t cells = grid_.ElementCount();
  std::vector<bool> flat(static_cast<size_t>(cells));
  bool alike = true;
  for (int32_t row = 1; row <= grid_.DimensionSize(2); ++row) {
    for (int32_t column = 1; column <= grid_.DimensionSize(1); ++column) {
      const int32_t k = CellIndex(column, row);
      BoardCell& cell = grid_.At(k);
      bool f = false;
      if (direct) {
        // resize keeps the buffer the cell already has; every byte is written.
        cell.image.resize(blankCell.size());
        std::memcpy(cell.image.data(), blankCell.data(), cellPixelOffset);
        const PixelPoint origin = CellSampleOrigin(column, row);
        CopyCellPixels(*rows, origin.x, origin.y, cellPixelOffset, cell.image);
        f = IsFlatAlongAnAxisPixels(cell.image, cellPixelOffset);
      } else if (BoardBitmap().HasImage()) {
        cell.image = SampleCellPixels(column, row, &f);
      } else {
        cell.image.clear();
      }
      flat[static_cast<size_t>(k - 1)] = f;
      alike = alike && cell.image == grid_.At(1).image;
    }
  }

  ImageIndex index;
  for (int32_t k = 1; k <= cells; ++k) {
    BoardCell& cell = grid_.At(k);
    const uint64_t hash = HashImage(cell.image);
    const int32_t earlier = index.Find(grid_, cell.image, hash);
    if (earlier == 0) index.Add(hash, k);
    // The compression runs only where its answer can differ from the one
    // already known: not for an image met before in this walk (it was
    // offered already, and had it been near-uniform it would be the
    // empty-cell image by now), nor for one with too many byte values.
    if (learn && earlier == 0 && emptyCellImage_.empty() && MayBeNearUniform(cell.image)) {
      LearnEmptyCellImage(cell.image);
    }
    cell.neverPaired = false;
    if (cell.image == emptyCellImage_) {
      cell.tileClass = 0;
      continue;
    }
    cell.tileClass = earlier != 0 ? grid_.At(earlier).tileClass : ++tileClassCount_;
    cell.neverPaired = alike || flat[static_cast<size_t>(k - 1)];
  }
}

}  // namespace tavi
