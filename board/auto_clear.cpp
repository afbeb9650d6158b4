// Auto clear's decisions: settled, new, and holding a pair.
#include "board/auto_clear.h"

#include <algorithm>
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
  // pixel, as colours, so that it compares as the engine would see it.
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
          const int32_t colour = other->GetPixel(origin.x + u, y);
          std::memcpy(out + 3 * u, &colour, 3);
        }
      }
    }
  }
  return samples;
}

void AutoClear::SetOn(bool on) {
  on_ = on;
  paused_ = false;
  previous_.clear();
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

bool AutoClear::Look(const ByteSet& snapshot) {
  ByteSet samples = CellSamples(snapshot);
  if (samples.empty()) {
    SawNothing();
    return false;
  }
  if (samples != previous_) {
    previous_ = std::move(samples);
    return false;
  }
  if (samples == judged_ || samples == started_) return false;
  judged_ = samples;
  if (!HoldsPair(snapshot)) return false;
  started_ = std::move(samples);
  return true;
}

}  // namespace tavi
