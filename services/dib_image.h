// DibImage: one device-independent bitmap held in memory, read from and
// written back to the bytes of a BMP file, with single-pixel access.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "host/values.h"
#include "services/bmp_format.h"

namespace tavi {

// Operations never throw: a failure is the result value plus a GBK message in
// lastError(), which every operation empties first.
class DibImage {
 public:
  DibImage();
  ~DibImage();
  DibImage(DibImage&&) noexcept;
  DibImage& operator=(DibImage&&) noexcept;
  DibImage(const DibImage&) = delete;
  DibImage& operator=(const DibImage&) = delete;

  // Width and height must be at least 1; bit depth 1, 4, 8, 16, 24 or 32.
  // The pixel rows start as zeros, padding included; a fill colour other than
  // -1 is then written into every pixel.
  bool Create(int32_t width, int32_t height, int16_t bitDepth, std::optional<int32_t> fillColour = std::nullopt);
  // An uncompressed bottom-up BMP file with a 40- or 12-byte header.
  bool LoadData(const ByteSet& bytes);
  // The same, keeping the file's own memory where its layout allows (a
  // 40-byte header, 4-byte table entries, the rows right after them): a
  // snapshot is megabytes, and fresh memory costs most on its first touch.
  // `bytes` is left empty or unchanged.
  bool LoadData(ByteSet&& bytes);
  // The image as a BMP file; empty without image.
  ByteSet GetData();
  // -1 without image.
  int16_t GetBitDepth();
  // Colours are red + 256 x green + 65536 x blue; x and y count from the
  // top-left corner. GetPixel gives 0 on failure.
  int32_t GetPixel(int32_t x, int32_t y);
  bool SetPixel(int32_t x, int32_t y, int32_t colour);

  const std::string& lastError() const;  // GBK; emptied at the start of every operation
  bool HasImage() const;
  int32_t Width() const;   // 0 without image
  int32_t Height() const;  // 0 without image
  // The pixel rows as held, for readers that copy many pixels at once;
  // nothing without image. Pixel calls change what the rows show; Create,
  // LoadData and moves end the view.
  std::optional<bmp::PixelRows> Rows() const;

 private:
  // The nearest-colour lookup of a 1-, 4- or 8-bit image, made from its
  // colour table on the first SetPixel and dropped with the image.
  struct Palette {
    bool built = false;
    int32_t count = 0;
    std::array<uint32_t, 256> colours{};  // colour values, table order
    int32_t lastColour = -1;              // the last colour looked up
    uint8_t lastIndex = 0;                // and the entry it found
  };

  void Drop() noexcept;
  void Fail(const char* message) noexcept;
  // Records why a pixel call at (x, y) failed: no image, or outside it.
  void FailPixel() noexcept;
  bool Inside(int32_t x, int32_t y) const {
    // One unsigned compare per axis also refuses negatives; without image
    // both sizes are 0, so nothing is inside.
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(width_) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(height_);
  }
  // Takes a block of header, colour table and pixel rows whose header has
  // been checked, and caches the header's fields.
  void Adopt(ByteSet block, const bmp::InfoHeader& header, uint32_t tableEntries) noexcept;
  uint8_t* RowOf(int32_t y) const { return pixels_ + static_cast<size_t>(height_ - 1 - y) * stride_; }
  int32_t TableColour(uint32_t index) const;
  uint8_t NearestIndex(int32_t colour);
  int32_t ReadPixel(const uint8_t* row, int32_t x) const;
  void WritePixel(uint8_t* row, int32_t x, int32_t colour);

  ByteSet block_;  // 40-byte header, colour table, pixel rows
  std::string lastError_;
  // Cached from the header of block_; all zero without image.
  int32_t width_ = 0;
  int32_t height_ = 0;
  int16_t bitDepth_ = 0;
  size_t stride_ = 0;
  uint32_t tableEntries_ = 0;
  const uint8_t* table_ = nullptr;
  uint8_t* pixels_ = nullptr;
  Palette palette_;
};

// The pixel calls run hundreds of thousands of times per board capture, so
// their 24-bit path (the depth of every window snapshot) is inline and the
// other depths take the calls out of line.
inline int32_t DibImage::GetPixel(int32_t x, int32_t y) {
  if (!lastError_.empty()) lastError_.clear();
  if (!Inside(x, y)) {
    FailPixel();
    return 0;
  }
  const uint8_t* row = RowOf(y);
  if (bitDepth_ != 24) return ReadPixel(row, x);
  const uint8_t* p = row + 3 * static_cast<size_t>(x);
  return p[2] | p[1] << 8 | p[0] << 16;
}

inline bool DibImage::SetPixel(int32_t x, int32_t y, int32_t colour) {
  if (!lastError_.empty()) lastError_.clear();
  if (!Inside(x, y)) {
    FailPixel();
    return false;
  }
  uint8_t* row = RowOf(y);
  if (bitDepth_ != 24) {
    WritePixel(row, x, colour);
    return true;
  }
  uint8_t* p = row + 3 * static_cast<size_t>(x);
  p[0] = static_cast<uint8_t>(colour >> 16);
  p[1] = static_cast<uint8_t>(colour >> 8);
  p[2] = static_cast<uint8_t>(colour);
  return true;
}

}  // namespace tavi
