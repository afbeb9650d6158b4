// The sample rectangles' pixels of a snapshot, of bands read of a window,
// and of a cell image, in one layout.
#include "board/reading/cell_samples.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "services/bmp_format.h"
#include "services/dib_image.h"

namespace tavi {

namespace {

constexpr size_t kSampleRowBytes = 3 * static_cast<size_t>(kCellSampleWidth);
constexpr size_t kBandsBytes = kBandBytes * kBoardRows;

// Hands `visit` each sample row of all the bands (kSampleRowBytes from where
// it starts) in the order CellSamples lays them out, while it answers true.
template <typename Visit>
bool VisitSampleRows(const ByteSet& bands, Visit visit) {
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    const uint8_t* band = bands.data() + kBandBytes * static_cast<size_t>(row - 1);
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      const uint8_t* cell = band + 3 * static_cast<size_t>(CellSampleOrigin(column, row).x);
      for (int32_t v = 0; v < kCellSampleHeight; ++v) {
        if (!visit(cell + kBandRowBytes * static_cast<size_t>(v))) return false;
      }
    }
  }
  return true;
}

}  // namespace

ByteSet CellSamples(const ByteSet& snapshot) {
  DibImage picture;
  if (!picture.LoadData(snapshot)) return {};
  return CellSamplesOf(picture);
}

ByteSet CellSamplesOf(DibImage& picture) {
  const std::optional<bmp::PixelRows> held = picture.Rows();
  if (!held) return {};
  const bmp::PixelRows& rows = *held;
  ByteSet samples(kBoardSampleBytes, 0);
  uint8_t* out = samples.data();
  // Another depth never comes from a window snapshot; it is read pixel by
  // pixel, as colours, so that it compares as the engine would see it, and
  // as the same pixels of a 24-bit image or a look's bands.
  const bool direct = rows.bitDepth == 24;
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      const PixelPoint origin = CellSampleOrigin(column, row);
      for (int32_t v = 0; v < kCellSampleHeight; ++v, out += kSampleRowBytes) {
        const int32_t y = origin.y + v;
        if (y < 0 || y >= rows.height) continue;
        if (direct) {
          const int32_t inside = std::max(0, std::min(kCellSampleWidth, rows.width - origin.x));
          if (inside > 0)
            std::memcpy(out, rows.Row(y) + 3 * static_cast<size_t>(origin.x), 3 * static_cast<size_t>(inside));
          continue;
        }
        for (int32_t u = 0; u < kCellSampleWidth && origin.x + u < rows.width; ++u) {
          // A colour is 0x00BBGGRR; a 24-bit row holds blue first.
          const int32_t colour = picture.GetPixel(origin.x + u, y);
          out[3 * u] = static_cast<uint8_t>(colour >> 16);
          out[3 * u + 1] = static_cast<uint8_t>(colour >> 8);
          out[3 * u + 2] = static_cast<uint8_t>(colour);
        }
      }
    }
  }
  return samples;
}

int32_t SampleBandTop(int32_t row) { return CellSampleOrigin(1, row).y; }

std::array<int32_t, kBoardRows> SampleBandTops() {
  std::array<int32_t, kBoardRows> tops{};
  for (int32_t row = 1; row <= kBoardRows; ++row) tops[static_cast<size_t>(row - 1)] = SampleBandTop(row);
  return tops;
}

std::array<PixelRect, 1 + kProbeRows.size()> ProbeAreas() {
  const int32_t top = SampleBandTop(1);
  std::array<PixelRect, 1 + kProbeRows.size()> areas{};
  areas[0] = {.left = CellSampleOrigin(kProbeColumn, 1).x + kCellSampleWidth / 2,
              .top = top,
              .width = 1,
              .height = SampleBandTop(kBoardRows) + kCellSampleHeight - top};
  for (size_t i = 0; i < kProbeRows.size(); ++i) {
    areas[i + 1] = {
        .left = 0, .top = SampleBandTop(kProbeRows[i]) + kCellSampleHeight / 2, .width = kBoardImageWidth, .height = 1};
  }
  return areas;
}

void CellSamplesOfBands(const ByteSet& bands, ByteSet& samples) {
  samples.clear();
  if (bands.size() != kBandsBytes) return;
  samples.resize(kBoardSampleBytes);
  uint8_t* out = samples.data();
  VisitSampleRows(bands, [&](const uint8_t* from) {
    std::memcpy(out, from, kSampleRowBytes);
    out += kSampleRowBytes;
    return true;
  });
}

bool BandsHoldSamples(const ByteSet& bands, const ByteSet& samples) {
  if (bands.size() != kBandsBytes || samples.size() != kBoardSampleBytes) return false;
  const uint8_t* sample = samples.data();
  return VisitSampleRows(bands, [&](const uint8_t* from) {
    const bool same = std::memcmp(sample, from, kSampleRowBytes) == 0;
    sample += kSampleRowBytes;
    return same;
  });
}

ByteSet SampleOfCellImage(const ByteSet& cellImage) {
  // Read as CellSamples reads a snapshot, so that a cell image of any depth
  // compares with the samples of the same pixels.
  const std::optional<bmp::Image> image = bmp::ReadImage(cellImage.data(), cellImage.size());
  if (!image || image->rows.width != kCellSampleWidth || image->rows.height != kCellSampleHeight) return {};
  ByteSet sample(kCellSampleBytes, 0);
  if (image->rows.bitDepth == 24) {
    for (int32_t v = 0; v < kCellSampleHeight; ++v)
      std::memcpy(sample.data() + kSampleRowBytes * static_cast<size_t>(v), image->rows.Row(v), kSampleRowBytes);
    return sample;
  }
  DibImage other;
  if (!other.LoadData(cellImage)) return {};
  for (int32_t v = 0; v < kCellSampleHeight; ++v) {
    for (int32_t u = 0; u < kCellSampleWidth; ++u) {
      const int32_t colour = other.GetPixel(u, v);
      uint8_t* out = sample.data() + kSampleRowBytes * static_cast<size_t>(v) + 3 * static_cast<size_t>(u);
      out[0] = static_cast<uint8_t>(colour >> 16);
      out[1] = static_cast<uint8_t>(colour >> 8);
      out[2] = static_cast<uint8_t>(colour);
    }
  }
  return sample;
}

namespace {
// Where the cell's sample starts in band number `band`; null when the bands
// do not hold that band. Its rows lie kBandRowBytes apart.
const uint8_t* BandCellStart(const ByteSet& bands, size_t band, const BoardPoint& cell) {
  if (kBandBytes * (band + 1) > bands.size()) return nullptr;
  return bands.data() + kBandBytes * band + 3 * static_cast<size_t>(CellSampleOrigin(cell.x, cell.y).x);
}
}  // namespace

bool BandCellShows(const ByteSet& bands, size_t band, const BoardPoint& cell, const uint8_t* sample) {
  const uint8_t* from = BandCellStart(bands, band, cell);
  if (from == nullptr) return false;
  for (int32_t v = 0; v < kCellSampleHeight; ++v) {
    if (std::memcmp(from + kBandRowBytes * static_cast<size_t>(v), sample + kSampleRowBytes * static_cast<size_t>(v),
                    kSampleRowBytes) != 0)
      return false;
  }
  return true;
}

uint64_t BandCellHash(const ByteSet& bands, size_t band, const BoardPoint& cell) {
  const uint8_t* from = BandCellStart(bands, band, cell);
  if (from == nullptr) return 0;
  // FNV-1a: a changed pixel changes the hash but for a chance too small to matter.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (int32_t v = 0; v < kCellSampleHeight; ++v) {
    const uint8_t* row = from + kBandRowBytes * static_cast<size_t>(v);
    for (size_t i = 0; i < kSampleRowBytes; ++i) hash = (hash ^ row[i]) * 0x100000001b3ull;
  }
  return hash | 1;
}

}  // namespace tavi
