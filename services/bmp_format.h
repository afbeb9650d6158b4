// The BMP file layout, read and written in one place: the 14-byte file
// header, the 40-byte information header (and the 12-byte core form on
// reading), little-endian fields, and bounds-checked views of pixel rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavi::bmp {

inline constexpr size_t kFileHeaderSize = 14;
inline constexpr size_t kInfoHeaderSize = 40;
inline constexpr size_t kCoreHeaderSize = 12;

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The depths an uncompressed image may have.
constexpr bool IsBitDepth(int64_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}
// The colour table entries a header of a known depth implies when its
// colour count is 0.
constexpr uint32_t DefaultTableEntries(int64_t bits) { return bits <= 8 ? 1u << bits : 0u; }
// Bytes per stored row: rows are padded to whole 32-bit words. Exact for any
// 32-bit width and depth.
constexpr uint64_t RowStride(uint64_t bits, uint64_t width) { return (bits * width + 31) / 32 * 4; }

struct FileHeader {
  uint32_t fileSize = 0;     // the whole file, as its writer claims
  uint32_t pixelOffset = 0;  // where the pixel rows start
};

// After "BM"; nothing for fewer than 14 bytes or another signature.
std::optional<FileHeader> ReadFileHeader(const uint8_t* data, size_t size);
// Writes all 14 bytes at `out`.
void WriteFileHeader(uint8_t* out, const FileHeader& header);

// The fields of either information header; the core form has no
// compression or colour count (read as 0) and unsigned 16-bit sizes.
struct InfoHeader {
  uint32_t headerSize = kInfoHeaderSize;  // 40, or 12 for the core form
  int32_t width = 0;
  int32_t height = 0;  // positive: rows stored bottom-up
  uint16_t planes = 1;
  uint16_t bitDepth = 0;
  uint32_t compression = 0;  // 0: uncompressed
  uint32_t coloursUsed = 0;  // 0: the default for the depth
};

// The header at `data` (which starts with its size field); nothing for a
// size other than 40 or 12, or a header longer than `size`.
std::optional<InfoHeader> ReadInfoHeader(const uint8_t* data, size_t size);
// Writes the header in the form its headerSize names (40 or 12 bytes at
// `out`); fields the struct does not carry are written as 0.
void WriteInfoHeader(uint8_t* out, const InfoHeader& header);

// Rows of pixels held in memory, stored bottom-up; y counts from the top.
struct PixelRows {
  const uint8_t* bottomRow = nullptr;
  size_t stride = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitDepth = 0;

  const uint8_t* Row(int32_t y) const { return bottomRow + static_cast<size_t>(height - 1 - y) * stride; }
};

// The rows of a width x height image of the given depth stored from
// `pixels`: made only for sizes of at least 1, a known depth and when every
// row lies inside the `size` bytes held there.
std::optional<PixelRows> ViewRows(const uint8_t* pixels, size_t size, int64_t width, int64_t height, int64_t bitDepth);

// A whole file as this reader holds it: uncompressed, bottom-up, one plane.
struct Image {
  FileHeader file;
  InfoHeader info;
  size_t tableStart = 0;   // offset of the colour table in the file
  size_t entrySize = 0;    // 4 bytes per table entry, 3 in the core form
  uint32_t tableEntries = 0;
  PixelRows rows;
};

// Reads a BMP file; nothing for a file that is truncated, claims to be
// longer than `size`, is compressed, top-down or of another depth, or whose
// colour table or pixel rows do not lie inside the bytes held.
std::optional<Image> ReadImage(const uint8_t* data, size_t size);

}  // namespace tavi::bmp
