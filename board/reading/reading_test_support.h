// Small boards for the tests and benchmarks of reading: window pictures
// painted cell by cell, the bands a read of them gives, and a portable random
// source.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "board/reading/board_classifier.h"
#include "board/reading/board_geometry.h"
#include "board/reading/cell_samples.h"
#include "services/dib_image.h"

namespace tavi::testing {

inline constexpr int32_t kFlatEmptyColour = 0xEAE3D7;

// A window image of the given size, 24 bits, filled with the empty-cell
// colour.
inline DibImage NewWindowImage(int32_t width = 800, int32_t height = 600) {
  DibImage image;
  image.Create(width, height, 24, kFlatEmptyColour);
  return image;
}

// Paints the sample rectangle of a cell with the picture of `kind`: noisy
// enough never to compress like an empty cell, and different for every kind.
// Pixels outside the image are skipped.
inline void PaintTile(DibImage& image, int32_t column, int32_t row, int32_t kind) {
  const PixelPoint origin = CellSampleOrigin(column, row);
  uint32_t state = 0x9E3779B9u * static_cast<uint32_t>(kind + 1);
  for (int32_t v = 0; v < kCellSampleHeight; ++v) {
    for (int32_t u = 0; u < kCellSampleWidth; ++u) {
      state = state * 1664525u + 1013904223u;
      image.SetPixel(origin.x + u, origin.y + v, static_cast<int32_t>(state >> 8));
    }
  }
}

// One tile of a hand-made board: where it lies and its kind.
struct PlacedTile {
  int32_t column;
  int32_t row;
  int32_t kind;
};

inline void PaintTiles(DibImage& image, std::initializer_list<PlacedTile> tiles) {
  for (const PlacedTile& t : tiles) PaintTile(image, t.column, t.row, t.kind);
}

// Paints the sample rectangle of a cell in one colour.
inline void PaintFlat(DibImage& image, int32_t column, int32_t row, int32_t colour) {
  const PixelPoint origin = CellSampleOrigin(column, row);
  for (int32_t v = 0; v < kCellSampleHeight; ++v) {
    for (int32_t u = 0; u < kCellSampleWidth; ++u) image.SetPixel(origin.x + u, origin.y + v, colour);
  }
}

// The bands a read of the window showing `capture` gives of these board
// rows (all of them when none are given), pixel by pixel as the window's
// reader gives them (blue, green, red, as in a 24-bit BMP's rows): black
// beyond the image, none for bytes that are no image.
inline ByteSet BandsOf(const ByteSet& capture, std::span<const int32_t> rows = {}) {
  DibImage image;
  if (!image.LoadData(capture)) return {};
  std::vector<int32_t> all;
  if (rows.empty()) {
    for (int32_t row = 1; row <= kBoardRows; ++row) all.push_back(row);
    rows = all;
  }
  ByteSet bands;
  for (const int32_t row : rows) {
    const int32_t top = SampleBandTop(row);
    for (int32_t y = top; y < top + kCellSampleHeight; ++y) {
      for (int32_t x = 0; x < kBoardImageWidth; ++x) {
        const bool inside = x < image.Width() && y < image.Height();
        const int32_t colour = inside ? image.GetPixel(x, y) : 0;
        for (const int shift : {16, 8, 0}) bands.push_back(static_cast<uint8_t>(colour >> shift));  // blue first
      }
    }
  }
  return bands;
}

// Small, portable and the same everywhere: the standard's engines fix their
// output, not the distributions.
struct TestRandom {
  uint64_t state;
  explicit TestRandom(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
};

// The classification the plain way, as the reference the tool's
// ClassifyCapture must equal in every result: every cell image made pixel by
// pixel, offered in turn as the empty cell while none is learned, and given
// the class of the first earlier cell with the same image, or a new one.
inline Classification LiteralClassify(std::shared_ptr<BoardCapture> capture, const ByteSet& emptyCellImage,
                                      EmptyCellLearning learning, int32_t classesBefore) {
  Classification c;
  c.capture = capture ? std::move(capture) : BoardCapture::Take({});
  c.grid = NewBoardCells();
  DibImage& picture = c.capture->Picture();
  std::vector<bool> flat;
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      bool f = false;
      c.images.push_back(picture.HasImage() ? SampleCellImage(picture, column, row, &f) : ByteSet{});
      flat.push_back(f);
      c.imageOf[static_cast<size_t>(CellIndex(column, row) - 1)] = static_cast<uint16_t>(CellIndex(column, row) - 1);
    }
  }
  const auto cellsShowing = [&](const ByteSet& image) {
    int32_t count = 0;
    for (const ByteSet& other : c.images) count += other == image ? 1 : 0;
    return count;
  };
  c.emptyCellImage = emptyCellImage;
  if (emptyCellImage.empty() && learning != EmptyCellLearning::kNone) {
    for (const ByteSet& image : c.images) {
      if (IsNearUniform(image) && !image.empty()) {
        c.emptyCellImage = image;
        break;
      }
    }
    if (learning == EmptyCellLearning::kWary && !c.emptyCellImage.empty() && cellsShowing(c.emptyCellImage) < 2) {
      for (const ByteSet& image : c.images) {
        if (image.empty() || image == c.emptyCellImage || !IsNearUniform(image) || cellsShowing(image) < 2) continue;
        c.emptyCellImage = image;
        break;
      }
    }
    c.learned = !c.emptyCellImage.empty();
  }
  bool alike = true;
  for (const ByteSet& image : c.images) alike = alike && image == c.images.front();
  c.tileClassCount = classesBefore;
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const ByteSet& image = c.images[static_cast<size_t>(k - 1)];
    BoardCell& cell = c.grid.At(k);
    if (image == c.emptyCellImage) continue;
    cell.neverPaired = alike || flat[static_cast<size_t>(k - 1)];
    for (int32_t m = 1; m < k && cell.tileClass == 0; ++m) {
      if (c.images[static_cast<size_t>(m - 1)] == image) cell.tileClass = c.grid.At(m).tileClass;
    }
    if (cell.tileClass == 0) cell.tileClass = ++c.tileClassCount;
  }
  return c;
}

}  // namespace tavi::testing
