// Auto clear's decisions: settled, new, and holding a pair.
#include "board/auto_clear.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "services/bmp_format.h"
#include "services/dib_image.h"

namespace tavi {

ByteSet CellSamples(const ByteSet& snapshot) {
  constexpr size_t kCellBytes = static_cast<size_t>(kCellSampleWidth) * kCellSampleHeight * 3;
  const std::optional<bmp::Image> image = bmp::ReadImage(snapshot.data(), snapshot.size());
  if (!image) return {};
  ByteSet samples(kCellBytes * kBoardCells, 0);
  uint8_t* out = samples.data();
  const bmp::PixelRows& rows = image->rows;
  // Another depth never comes from a window snapshot; it is read pixel by
  // pixel, as colours, so that it compares as the engine would see it, and
  // as the same pixels of a 24-bit image or a look's bands.
  std::optional<DibImage> other;
  if (rows.bitDepth != 24) {
    other.emplace();
    if (!other->LoadData(snapshot)) return {};
  }
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      const PixelPoint origin = CellSampleOrigin(column, row);
      for (int32_t v = 0; v < kCellSampleHeight; ++v, out += 3 * kCellSampleWidth) {
        const int32_t y = origin.y + v;
        if (y < 0 || y >= rows.height) continue;
        if (!other) {
          const int32_t inside = std::max(0, std::min(kCellSampleWidth, rows.width - origin.x));
          if (inside > 0)
            std::memcpy(out, rows.Row(y) + 3 * static_cast<size_t>(origin.x), 3 * static_cast<size_t>(inside));
          continue;
        }
        for (int32_t u = 0; u < kCellSampleWidth && origin.x + u < rows.width; ++u) {
          // A colour is 0x00BBGGRR; a 24-bit row holds blue first.
          const int32_t colour = other->GetPixel(origin.x + u, y);
          out[3 * u] = static_cast<uint8_t>(colour >> 16);
          out[3 * u + 1] = static_cast<uint8_t>(colour >> 8);
          out[3 * u + 2] = static_cast<uint8_t>(colour);
        }
      }
    }
  }
  return samples;
}

namespace {

constexpr size_t kBandRowBytes = 3 * static_cast<size_t>(kBoardImageWidth);
constexpr size_t kBandsBytes = kBandRowBytes * kCellSampleHeight * kBoardRows;
constexpr size_t kSampleRowBytes = 3 * static_cast<size_t>(kCellSampleWidth);
constexpr size_t kSamplesBytes = kSampleRowBytes * kCellSampleHeight * kBoardCells;

// Hands `visit` each sample row of the bands (kSampleRowBytes from where it
// starts) in the order CellSamples lays them out, while it answers true.
template <typename Visit>
bool VisitSampleRows(const ByteSet& bands, Visit visit) {
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    const uint8_t* band = bands.data() + kBandRowBytes * kCellSampleHeight * static_cast<size_t>(row - 1);
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      const uint8_t* cell = band + 3 * static_cast<size_t>(CellSampleOrigin(column, row).x);
      for (int32_t v = 0; v < kCellSampleHeight; ++v) {
        if (!visit(cell + kBandRowBytes * static_cast<size_t>(v))) return false;
      }
    }
  }
  return true;
}

// Whether the bands show exactly `samples`, read in place.
bool BandsHoldSamples(const ByteSet& bands, const ByteSet& samples) {
  if (bands.size() != kBandsBytes || samples.size() != kSamplesBytes) return false;
  const uint8_t* sample = samples.data();
  return VisitSampleRows(bands, [&](const uint8_t* from) {
    const bool same = std::memcmp(sample, from, kSampleRowBytes) == 0;
    sample += kSampleRowBytes;
    return same;
  });
}

}  // namespace

std::array<int32_t, kBoardRows> SampleBandTops() {
  std::array<int32_t, kBoardRows> tops{};
  for (int32_t row = 1; row <= kBoardRows; ++row) tops[static_cast<size_t>(row - 1)] = CellSampleOrigin(1, row).y;
  return tops;
}

void CellSamplesOfBands(const ByteSet& bands, ByteSet& samples) {
  samples.clear();
  if (bands.size() != kBandsBytes) return;
  samples.resize(kSamplesBytes);
  uint8_t* out = samples.data();
  VisitSampleRows(bands, [&](const uint8_t* from) {
    std::memcpy(out, from, kSampleRowBytes);
    out += kSampleRowBytes;
    return true;
  });
}

void AutoClear::SetOn(bool on) {
  on_ = on;
  paused_ = false;
  previous_.clear();
  previousSeen_ = false;
  judged_.clear();
  started_.clear();
}

bool AutoClear::HoldsPair(const ByteSet& snapshot) {
  NoOutput output;
  BoardEngine probe(output);
  probe.InitBoardState();
  probe.CaptureBoard(snapshot);
  return probe.NextPair().has_value();
}

bool AutoClear::Look(const ByteSet& bands) {
  // While the board waits, this is all a look does: the bands compared in
  // place with the samples kept, nothing copied.
  if (BandsHoldSamples(bands, previous_)) return !previousSeen_;
  CellSamplesOfBands(bands, previous_);
  if (previous_.empty()) {
    SawNothing();
    return false;
  }
  previousSeen_ = SeenBefore(previous_);
  return false;
}

bool AutoClear::Judge(const ByteSet& snapshot) {
  ByteSet samples = CellSamples(snapshot);
  if (samples.empty()) {
    SawNothing();
    return false;
  }
  // The board moved between the look and the capture: the capture is the
  // latest look, and the next one tells whether it has settled.
  if (samples != previous_) {
    previous_ = std::move(samples);
    previousSeen_ = SeenBefore(previous_);
    return false;
  }
  judged_ = samples;
  previousSeen_ = true;
  if (!HoldsPair(snapshot)) return false;
  started_ = std::move(samples);
  return true;
}

}  // namespace tavi
