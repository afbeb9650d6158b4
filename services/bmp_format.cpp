// The BMP file layout. Sizes from a file are checked by division against the
// bytes held, so that no product of lying fields can overflow.
#include "services/bmp_format.h"

#include <cstring>
#include <limits>

namespace tavi::bmp {

// Converts BMP headers between file bytes and structs, and turns a whole file held in memory into
// an Image whose rows point into that same memory. ReadImage drives the reading: file header,
// information header, colour table bounds, then ViewRows for the pixels, each step relying on the
// checks before it and giving nothing at the first failure. No pixels are copied, so the caller's
// buffer must outlive the Image. The writers check no sizes; `out` must have room for the full
// header.
std::optional<FileHeader> ReadFileHeader(const uint8_t* data, size_t size) {
  if (size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  return FileHeader{ReadU32(data + 2), ReadU32(data + 10)};
}

void WriteFileHeader(uint8_t* out, const FileHeader& header) {
  // Also clears bytes 6 to 9, which FileHeader does not carry.
  std::memset(out, 0, kFileHeaderSize);
  out[0] = 'B';
  out[1] = 'M';
  WriteU32(out + 2, header.fileSize);
  WriteU32(out + 10, header.pixelOffset);
}

std::optional<InfoHeader> ReadInfoHeader(const uint8_t* data, size_t size) {
  if (size < 4) return std::nullopt;
  InfoHeader header;
  header.headerSize = ReadU32(data);
  // The size field alone is not enough: a header that says 40 with fewer bytes held matches
  // neither form and gives nothing.
  if (header.headerSize == kInfoHeaderSize && size >= kInfoHeaderSize) {
    header.width = static_cast<int32_t>(ReadU32(data + 4));
    // The sign is kept, so a top-down image arrives with a negative height, which ViewRows then
    // refuses.
    header.height = static_cast<int32_t>(ReadU32(data + 8));
    header.planes = ReadU16(data + 12);
    header.bitDepth = ReadU16(data + 14);
    header.compression = ReadU32(data + 16);
    header.coloursUsed = ReadU32(data + 32);
    return header;
  }
  if (header.headerSize == kCoreHeaderSize && size >= kCoreHeaderSize) {
    header.width = ReadU16(data + 4);
    header.height = ReadU16(data + 6);
    header.planes = ReadU16(data + 8);
    header.bitDepth = ReadU16(data + 10);
    return header;
  }
  return std::nullopt;
}

void WriteInfoHeader(uint8_t* out, const InfoHeader& header) {
  // Any headerSize other than 12 is written as the 40-byte form.
  if (header.headerSize == kCoreHeaderSize) {
    WriteU32(out, kCoreHeaderSize);
    WriteU16(out + 4, static_cast<uint16_t>(header.width));
    WriteU16(out + 6, static_cast<uint16_t>(header.height));
    WriteU16(out + 8, header.planes);
    WriteU16(out + 10, header.bitDepth);
    return;
  }
  std::memset(out, 0, kInfoHeaderSize);
  WriteU32(out, kInfoHeaderSize);
  WriteU32(out + 4, static_cast<uint32_t>(header.width));
  WriteU32(out + 8, static_cast<uint32_t>(header.height));
  WriteU16(out + 12, header.planes);
  WriteU16(out + 14, header.bitDepth);
  WriteU32(out + 16, header.compression);
  WriteU32(out + 32, header.coloursUsed);
}

std::optional<PixelRows> ViewRows(const uint8_t* pixels, size_t size, int64_t width, int64_t height, int64_t bitDepth) {
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  if (width < 1 || height < 1 || width > kLargest || height > kLargest || !IsBitDepth(bitDepth)) return std::nullopt;
  // The limits above keep this product within 64 bits. Three pixels of 24 bits are 72 bits, padded
  // to a stride of 12 bytes.
  const uint64_t stride = RowStride(static_cast<uint64_t>(bitDepth), static_cast<uint64_t>(width));
  // Width and depth of at least 1 make the stride at least 4, so the division is never by zero.
  // With 100 bytes and a stride of 12, 8 rows fit and a height of 9 is refused.
  if (stride > size || static_cast<uint64_t>(height) > size / stride) return std::nullopt;
  return PixelRows{pixels, static_cast<size_t>(stride), static_cast<int32_t>(width), static_cast<int32_t>(height),
                   static_cast<int32_t>(bitDepth)};
}

std::optional<Image> ReadImage(const uint8_t* data, size_t size) {
  Image image;
  const std::optional<FileHeader> file = ReadFileHeader(data, size);
  // A claimed size below `size` passes, so extra bytes may follow the image. A header that was
  // read also proves `size` is at least 14, which keeps the subtraction below from wrapping.
  if (!file || file->fileSize > size) return std::nullopt;
  image.file = *file;
  const std::optional<InfoHeader> info = ReadInfoHeader(data + kFileHeaderSize, size - kFileHeaderSize);
  // The depth must be known before DefaultTableEntries shifts by it.
  if (!info || info->compression != 0 || info->planes != 1 || !IsBitDepth(info->bitDepth)) return std::nullopt;
  image.info = *info;
  image.entrySize = info->headerSize == kCoreHeaderSize ? 3 : 4;
  image.tableStart = kFileHeaderSize + info->headerSize;
  image.tableEntries = info->coloursUsed != 0 ? info->coloursUsed : DefaultTableEntries(info->bitDepth);
  // Computed in 64 bits because the colour count comes straight from the file. An 8-bit image with
  // the 40-byte header and a count of 0 needs 14 + 40 + 256 * 4 = 1078 bytes.
  if (image.tableStart + static_cast<uint64_t>(image.tableEntries) * image.entrySize > size) return std::nullopt;
  // Must precede ViewRows, whose byte count is `size` less this offset and would wrap.
  if (file->pixelOffset > size) return std::nullopt;
  const std::optional<PixelRows> rows =
      ViewRows(data + file->pixelOffset, size - file->pixelOffset, info->width, info->height, info->bitDepth);
  if (!rows) return std::nullopt;
  image.rows = *rows;
  return image;
}

}  // namespace tavi::bmp
