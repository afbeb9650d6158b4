// Small boards for the board engine's tests and benchmarks: grids drawn as
// text, snapshots painted cell by cell, and an output that records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "board/board_engine.h"
#include "board/cell_samples.h"
#include "board/class_grid.h"
#include "board/clear_loop.h"
#include "services/dib_image.h"

namespace tavi::testing {

// Rows from the top, one character per column: '.' is an empty cell, any
// other character a tile whose class is the character's code. Missing rows
// and columns are empty.
inline BoardCells GridFromRows(std::initializer_list<std::string_view> rows) {
  BoardCells grid = NewBoardCells();
  int32_t y = 1;
  for (std::string_view row : rows) {
    for (int32_t x = 1; x <= static_cast<int32_t>(row.size()) && x <= kBoardColumns; ++x) {
      const char c = row[static_cast<size_t>(x - 1)];
      grid.At(CellIndex(x, y)).tileClass = c == '.' ? 0 : static_cast<unsigned char>(c);
    }
    ++y;
  }
  return grid;
}

// The same rows as the plan search takes them, with 'X' a blocking tile.
inline ClassGrid ClassesFromRows(std::initializer_list<std::string_view> rows) {
  ClassGrid classes{};
  int32_t y = 1;
  for (std::string_view row : rows) {
    for (int32_t x = 1; x <= static_cast<int32_t>(row.size()) && x <= kBoardColumns; ++x) {
      const char c = row[static_cast<size_t>(x - 1)];
      classes[static_cast<size_t>(CellIndex(x, y) - 1)] = c == '.'   ? 0
                                                          : c == 'X' ? kBlockingTile
                                                                     : static_cast<unsigned char>(c);
    }
    ++y;
  }
  return classes;
}

inline void CopyClasses(const BoardCells& from, BoardCells& to) {
  for (int32_t k = 1; k <= from.ElementCount(); ++k) to.At(k).tileClass = from.At(k).tileClass;
}

// Every pair a clear step clicked, in order, and a 0 for each step that
// found no pair, which is the step that stops the clear timer.
struct RecordingOutput final : PairClicks {
  using Event = std::variant<TilePair, int32_t>;
  std::vector<Event> events;
  void ClickPair(const BoardPoint& first, const BoardPoint& second) override {
    events.emplace_back(TilePair{first, second});
  }
  std::vector<TilePair> Pairs() const {
    std::vector<TilePair> pairs;
    for (const Event& e : events) {
      if (const auto* p = std::get_if<TilePair>(&e)) pairs.push_back(*p);
    }
    return pairs;
  }
  // One clear step of `order`, recorded.
  void Step(ClearOrder& order) {
    if (!ClearStep(order, *this)) events.emplace_back(0);
  }
  // The 88 steps of a tick of the clear timer.
  void Tick(ClearOrder& order) {
    for (int32_t step = 0; step < kClearStepsPerTick; ++step) Step(order);
  }
};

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

}  // namespace tavi::testing
