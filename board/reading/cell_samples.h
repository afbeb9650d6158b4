// The pixels the engine judges a board by, as compact bytes: the 209 sample
// rectangles of a snapshot, or of the bands of rows a look reads of the game
// window. Auto clear and the clear session compare pictures of the game in
// this form, so that both see exactly what a capture would.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "board/reading/board_geometry.h"
#include "host/values.h"
#include "services/dib_image.h"
#include "services/pixel_rect.h"

namespace tavi {

// The bytes of one cell's sample: kCellSampleHeight rows of kCellSampleWidth
// pixels, top row first, 3 bytes a pixel (blue, green, red).
inline constexpr size_t kCellSampleBytes = static_cast<size_t>(kCellSampleWidth) * kCellSampleHeight * 3;
inline constexpr size_t kBoardSampleBytes = kCellSampleBytes * kBoardCells;
// One band: the kCellSampleHeight rows of a board row's samples,
// kBoardImageWidth pixels from the window's left edge.
inline constexpr size_t kBandRowBytes = 3 * static_cast<size_t>(kBoardImageWidth);
inline constexpr size_t kBandBytes = kBandRowBytes * kCellSampleHeight;

// What the engine reads of a snapshot (a BMP file): the pixels of the 209
// sample rectangles, cell after cell in CellIndex order, each in the form of
// kCellSampleBytes, pixels outside the image 0. Two snapshots with equal
// samples are the same board to the engine, whatever else of the window
// changed. Empty for bytes that are no readable image.
ByteSet CellSamples(const ByteSet& snapshot);
// The same of a picture already loaded (a capture's); empty without image.
ByteSet CellSamplesOf(DibImage& picture);

// The top of the band of board row `row` (1-based).
int32_t SampleBandTop(int32_t row);
// What a look reads of the game window: the bands of every board row, from
// row 1 down.
std::array<int32_t, kBoardRows> SampleBandTops();
// What auto clear's probe reads of the game window between its looks: one
// pixel column down through the middle of board column kProbeColumn's
// samples, from row 1 to the last, and one pixel row through the middle of
// the samples of each of kProbeRows, across the board. The column crosses
// every row, so that a board drawn row by row changes it at every stroke;
// with the rows it crosses 49 cells, so that a sparse board is seen too.
// The areas lie in the window's outer rectangle, counted from its top left.
inline constexpr int32_t kProbeColumn = 10;
inline constexpr std::array<int32_t, 2> kProbeRows = {3, 9};
std::array<PixelRect, 1 + kProbeRows.size()> ProbeAreas();
// The samples of all kBoardRows bands as CellSamples gives them of a
// snapshot with the same pixels. `bands`: band after band, rows top first,
// no padding, black beyond the window. `samples` keeps its memory from one
// call to the next; it is left empty when `bands` is not of the bands' size.
void CellSamplesOfBands(const ByteSet& bands, ByteSet& samples);
// Whether all kBoardRows bands show exactly `samples`, read in place.
bool BandsHoldSamples(const ByteSet& bands, const ByteSet& samples);

// The sample of a cell image as the engine keeps it (a BMP of
// kCellSampleWidth x kCellSampleHeight pixels, such as the learned empty
// cell); empty for bytes that are no such image.
ByteSet SampleOfCellImage(const ByteSet& cellImage);

// Where a cell's sample starts in a board's samples.
inline size_t CellSampleOffset(const BoardPoint& cell) {
  return kCellSampleBytes * static_cast<size_t>(CellIndex(cell.x, cell.y) - 1);
}
// Whether the cell, whose row's band is band number `band` of `bands` (as a
// read of some rows gives them, in the order asked), shows `sample`
// (kCellSampleBytes). False when the bands do not hold that band.
bool BandCellShows(const ByteSet& bands, size_t band, const BoardPoint& cell, const uint8_t* sample);
// A hash of the cell's sample pixels in that band, to tell whether the cell
// changed from one read to the next; 0 when the bands do not hold the band.
uint64_t BandCellHash(const ByteSet& bands, size_t band, const BoardPoint& cell);

}  // namespace tavi
