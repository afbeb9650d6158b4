// The classification of a capture: cell images made once per distinct
// sample, the empty cell, tile classes.
#include "board/reading/board_classifier.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "board/reading/cell_samples.h"
#include "services/bmp_format.h"
#include "services/text_commands.h"

namespace tavi {
namespace {

constexpr size_t kCellPixelRowBytes = (kCellSampleWidth * 3 + 3) / 4 * 4;  // 80
constexpr size_t kSampleRowBytes = 3 * static_cast<size_t>(kCellSampleWidth);
const ByteSet kNoImage;

// True when the pixels of a 24-bit cell image are constant along a whole
// axis: every pixel row equal to the first one, or every row of one colour
// (every column equal to the first). A plain image is both. A tile's picture
// differs within its first few pixels both ways, so tiles cost next to
// nothing here.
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

// A hash of a few dozen words spread over the bytes: equal bytes hash equal,
// and bytes that differ only elsewhere are told apart by a comparison.
uint64_t HashBytes(const uint8_t* bytes, size_t size) {
  constexpr size_t kWords = 48;
  uint64_t hash = size;
  if (size < 8) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
  }
  const size_t step = (size - 8) / (kWords - 1);
  for (size_t i = 0; i < kWords; ++i) {
    uint64_t word;
    std::memcpy(&word, bytes + i * step, 8);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 29;
  }
  return hash;
}

// The distinct byte strings of one capture's cells, found by hash, compared
// by bytes only on equal hashes.
class DistinctIndex {
 public:
  // The number of the earlier string equal to `bytes`, or none; `same`
  // compares a recorded number's string with `bytes`.
  template <typename Same>
  std::optional<uint16_t> Find(uint64_t hash, Same same) const {
    for (size_t slot = static_cast<size_t>(hash % kSlots);; slot = (slot + 1) % kSlots) {
      const Slot& s = slots_[slot];
      if (!s.used) return std::nullopt;
      if (s.hash == hash && same(s.number)) return s.number;
    }
  }
  void Add(uint64_t hash, uint16_t number) {
    size_t slot = static_cast<size_t>(hash % kSlots);
    while (slots_[slot].used) slot = (slot + 1) % kSlots;
    slots_[slot] = {hash, number, true};
  }

 private:
  static constexpr size_t kSlots = 512;  // more than twice the 209 cells
  struct Slot {
    uint64_t hash = 0;
    uint16_t number = 0;
    bool used = false;
  };
  std::array<Slot, kSlots> slots_{};
};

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

// The cell images of a 24-bit capture, straight from its samples: one BMP
// file per distinct sample, its pixel rows the sample's rows bottom first.
void ImagesFromSamples(const ByteSet& samples, Classification& c, std::vector<bool>& flat) {
  DibImage blank;
  blank.Create(kCellSampleWidth, kCellSampleHeight, 24);
  const ByteSet header = blank.GetData();
  const std::optional<bmp::FileHeader> file = bmp::ReadFileHeader(header.data(), header.size());
  const size_t pixelOffset = file ? file->pixelOffset : header.size();
  DistinctIndex index;
  std::vector<const uint8_t*> sampleOf;  // each image's sample, for the comparison
  // Room for every cell's image at once, one allocation for the list:
  // letting it grow made a native capture of a learned board six times
  // slower (BM_CaptureLearned), through the heap it left for the capture's
  // large buffers.
  sampleOf.reserve(kBoardCells);
  c.images.reserve(kBoardCells);
  flat.reserve(kBoardCells);
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const uint8_t* sample = samples.data() + kCellSampleBytes * static_cast<size_t>(k - 1);
    const uint64_t hash = HashBytes(sample, kCellSampleBytes);
    const std::optional<uint16_t> earlier =
        index.Find(hash, [&](uint16_t n) { return std::memcmp(sampleOf[n], sample, kCellSampleBytes) == 0; });
    if (earlier) {
      c.imageOf[static_cast<size_t>(k - 1)] = *earlier;
      continue;
    }
    const auto number = static_cast<uint16_t>(c.images.size());
    ByteSet image(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(pixelOffset));
    image.resize(pixelOffset + kCellSampleHeight * kCellPixelRowBytes, 0);
    for (int32_t v = 0; v < kCellSampleHeight; ++v) {
      std::memcpy(image.data() + pixelOffset + static_cast<size_t>(kCellSampleHeight - 1 - v) * kCellPixelRowBytes,
                  sample + kSampleRowBytes * static_cast<size_t>(v), kSampleRowBytes);
    }
    flat.push_back(IsFlatAlongAnAxisPixels(image, pixelOffset));
    c.images.push_back(std::move(image));
    sampleOf.push_back(sample);
    index.Add(hash, number);
    c.imageOf[static_cast<size_t>(k - 1)] = number;
  }
}

// The cell images of a picture of any other depth (never a window
// snapshot's), pixel by pixel as the cell images of that depth are made;
// equal images are kept once.
void ImagesPixelByPixel(DibImage& picture, Classification& c, std::vector<bool>& flat) {
  DistinctIndex index;
  c.images.reserve(kBoardCells);
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      bool f = false;
      ByteSet image = SampleCellImage(picture, column, row, &f);
      const uint64_t hash = HashBytes(image.data(), image.size());
      const size_t k = static_cast<size_t>(CellIndex(column, row));
      const std::optional<uint16_t> earlier = index.Find(hash, [&](uint16_t n) { return c.images[n] == image; });
      if (earlier) {
        c.imageOf[k - 1] = *earlier;
        continue;
      }
      c.imageOf[k - 1] = static_cast<uint16_t>(c.images.size());
      index.Add(hash, c.imageOf[k - 1]);
      c.images.push_back(std::move(image));
      flat.push_back(f);
    }
  }
}

// The empty cell a capture teaches, as a number of its images, or none.
std::optional<size_t> LearnedImage(const Classification& c, const std::vector<int32_t>& cellsOf,
                                   EmptyCellLearning learning) {
  if (learning == EmptyCellLearning::kNone) return std::nullopt;
  // The images in the order of their first cell, which is the order of
  // their numbers; an image met before was offered already.
  std::optional<size_t> first;
  for (size_t n = 0; n < c.images.size() && !first; ++n) {
    const ByteSet& image = c.images[n];
    if (!image.empty() && MayBeNearUniform(image) && IsNearUniform(image)) first = n;
  }
  if (!first || learning != EmptyCellLearning::kWary || cellsOf[*first] > 1) return first;
  for (size_t n = 0; n < c.images.size(); ++n) {
    const ByteSet& image = c.images[n];
    if (n == *first || image.empty() || cellsOf[n] < 2) continue;
    if (IsNearUniform(image)) return n;
  }
  return first;
}

}  // namespace

const ByteSet& Classification::CellImage(int32_t cellIndex) const {
  if (images.empty() || cellIndex < 1 || cellIndex > kBoardCells) return kNoImage;
  return images[imageOf[static_cast<size_t>(cellIndex - 1)]];
}

ByteSet SampleCellImage(DibImage& picture, int32_t column, int32_t row, bool* flat) {
  DibImage cell;
  cell.Create(kCellSampleWidth, kCellSampleHeight, picture.GetBitDepth());
  const PixelPoint origin = CellSampleOrigin(column, row);
  for (int32_t u = 0; u < kCellSampleWidth; ++u) {
    for (int32_t v = 0; v < kCellSampleHeight; ++v) cell.SetPixel(u, v, picture.GetPixel(origin.x + u, origin.y + v));
  }
  if (flat) *flat = IsFlatAlongAnAxisImage(cell);
  return cell.GetData();
}

bool IsNearUniform(const ByteSet& image) { return ByteSetLength(CompressData(image)) < kNearUniformCompressedLength; }

Classification ClassifyCapture(std::shared_ptr<BoardCapture> capture, const ByteSet& emptyCellImage,
                               EmptyCellLearning learning, int32_t classesBefore) {
  Classification c;
  c.capture = capture ? std::move(capture) : BoardCapture::Take({});
  c.grid = NewBoardCells();
  DibImage& picture = c.capture->Picture();
  std::vector<bool> flat;
  const bool fromSamples =
      picture.HasImage() && picture.GetBitDepth() == 24 && c.capture->Samples().size() == kBoardSampleBytes;
  if (fromSamples) {
    ImagesFromSamples(c.capture->Samples(), c, flat);
  } else if (picture.HasImage()) {
    ImagesPixelByPixel(picture, c, flat);
  } else {
    // Without a picture every cell's image is empty.
    c.images.emplace_back();
    flat.push_back(false);
  }
  std::vector<int32_t> cellsOf(c.images.size(), 0);
  for (const uint16_t n : c.imageOf) ++cellsOf[n];

  std::optional<size_t> empty;
  if (emptyCellImage.empty()) {
    empty = LearnedImage(c, cellsOf, learning);
    c.learned = empty.has_value();
    if (empty) {
      c.emptyCellImage = c.images[*empty];
      // A cell image from the samples is its sample: no need to read the
      // BMP back.
      size_t first = 0;
      while (c.imageOf[first] != *empty) ++first;
      const uint8_t* sample = c.capture->Samples().data() + kCellSampleBytes * first;
      c.emptyCellSample =
          fromSamples ? ByteSet(sample, sample + kCellSampleBytes) : SampleOfCellImage(c.emptyCellImage);
    }
  } else {
    c.emptyCellImage = emptyCellImage;
  }
  // Which image is the empty cell's, compared by bytes as every image is.
  for (size_t n = 0; n < c.images.size() && !empty; ++n) {
    if (c.images[n] == c.emptyCellImage) empty = n;
  }

  // Cells whose images are all alike show no board: none of them is paired.
  const bool alike = c.images.size() == 1;
  std::vector<int32_t> classOf(c.images.size(), 0);
  c.tileClassCount = classesBefore;
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const uint16_t n = c.imageOf[static_cast<size_t>(k - 1)];
    BoardCell& cell = c.grid.At(k);
    if (empty && n == *empty) continue;  // class 0, paired as no tile is
    if (classOf[n] == 0) classOf[n] = ++c.tileClassCount;
    cell.tileClass = classOf[n];
    cell.neverPaired = alike || flat[n];
  }
  return c;
}

BoardClassifier::BoardClassifier() { last_.capture = BoardCapture::Take({}); }

void BoardClassifier::InitBoardState() {
  last_ = Classification{};
  last_.capture = BoardCapture::Take({});
  knowledge_.Clear();
}

void BoardClassifier::ReleaseBoardState() { InitBoardState(); }

EmptyCellLearning BoardClassifier::Learning() const {
  if (!knowledge_.EmptyCellImage().empty()) return EmptyCellLearning::kNone;
  return waryLearning_ ? EmptyCellLearning::kWary : EmptyCellLearning::kFirst;
}

void BoardClassifier::Keep(Classification classification) {
  // Learned while none was known, or learned again from what the removed
  // pairs of the last clear left (BoardEngine::Classify).
  if (classification.learned) knowledge_.SetEmptyCell(classification.emptyCellImage, classification.emptyCellSample);
  last_ = std::move(classification);
}

}  // namespace tavi
