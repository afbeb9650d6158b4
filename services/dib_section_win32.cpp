// DibSection: the section, its memory DC and the selection that ties them,
// owned together and let go in the order GDI wants.
#include "services/dib_section_win32.h"

#include <algorithm>
#include <optional>

#include "host/unique_handle_win32.h"
#include "services/bmp_format.h"

namespace tavi {

// Members go in reverse order: the section leaves its DC before either goes.
struct DibSection::Parts {
  UniqueHbitmap section;
  UniqueHdc dc;
  std::optional<SelectedObject> selected;
  const uint8_t* rows = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  size_t stride = 0;
};

DibSection::DibSection() = default;
DibSection::~DibSection() = default;
DibSection::DibSection(DibSection&&) noexcept = default;
DibSection& DibSection::operator=(DibSection&&) noexcept = default;

bool DibSection::Fit(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    parts_.reset();
    return false;
  }
  if (parts_ && parts_->width == width && parts_->height >= height) return true;
  parts_.reset();
  auto parts = std::make_unique<Parts>();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // No DC: with DIB_RGB_COLORS the section takes nothing from one.
  parts->section.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  parts->dc.reset(CreateCompatibleDC(nullptr));
  if (!parts->section || !parts->dc || bits == nullptr) return false;
  parts->selected.emplace(parts->dc.get(), parts->section.get());
  parts->rows = static_cast<const uint8_t*>(bits);
  parts->width = width;
  parts->height = height;
  parts->stride = static_cast<size_t>(bmp::RowStride(24, static_cast<uint64_t>(width)));
  parts_ = std::move(parts);
  return true;
}

HDC DibSection::Dc() const { return parts_ ? parts_->dc.get() : nullptr; }

std::span<const uint8_t> DibSection::Rows(size_t first, size_t count) const {
  if (!parts_) return {};
  const auto held = static_cast<size_t>(parts_->height);
  const size_t from = std::min(first, held);
  const size_t to = from + std::min(count, held - from);
  return {parts_->rows + from * parts_->stride, (to - from) * parts_->stride};
}

}  // namespace tavi
