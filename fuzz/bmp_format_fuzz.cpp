// The BMP reader on arbitrary bytes: a file is refused or every row of its
// view lies inside the bytes given, and its headers written back read the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "services/bmp_format.h"

namespace {

using namespace tavi::bmp;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Most random bytes stop at "BM" or the header size: half of the inputs get
// both, so that the size, table and row checks are reached at once.
std::vector<uint8_t> Shape(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data + 1, data + size);
  if ((data[0] & 1) == 0 || file.size() < kFileHeaderSize + 4) return file;
  file[0] = 'B';
  file[1] = 'M';
  WriteU32(file.data() + kFileHeaderSize, (data[0] & 2) != 0 ? kCoreHeaderSize : kInfoHeaderSize);
  // Usually an honest file size, so that the rest of the file is read.
  if ((data[0] & 4) != 0) WriteU32(file.data() + 2, static_cast<uint32_t>(file.size()));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // A heap copy of exactly the bytes given, so that ASan sees any read past them.
  const std::vector<uint8_t> file = Shape(data, size);
  const std::optional<Image> image = ReadImage(file.data(), file.size());
  if (!image) return 0;

  const PixelRows& rows = image->rows;
  Check(rows.width >= 1 && rows.height >= 1 && IsBitDepth(rows.bitDepth));
  Check(rows.stride == RowStride(static_cast<uint64_t>(rows.bitDepth), static_cast<uint64_t>(rows.width)));
  Check(image->tableStart + static_cast<uint64_t>(image->tableEntries) * image->entrySize <= file.size());
  // Every row is copied out: ASan checks each byte read. The rows together
  // are no longer than the file, so this stays quick.
  std::vector<uint8_t> copy(rows.stride);
  for (int32_t y = 0; y < rows.height; ++y) {
    const uint8_t* row = rows.Row(y);
    Check(row >= file.data() && row + rows.stride <= file.data() + file.size());
    std::memcpy(copy.data(), row, rows.stride);
  }

  // The headers written back read the same fields.
  uint8_t headers[kFileHeaderSize + kInfoHeaderSize];
  WriteFileHeader(headers, image->file);
  WriteInfoHeader(headers + kFileHeaderSize, image->info);
  const std::optional<FileHeader> file2 = ReadFileHeader(headers, sizeof headers);
  const std::optional<InfoHeader> info2 = ReadInfoHeader(headers + kFileHeaderSize, sizeof headers - kFileHeaderSize);
  Check(file2 && file2->fileSize == image->file.fileSize && file2->pixelOffset == image->file.pixelOffset);
  Check(info2 && info2->headerSize == image->info.headerSize && info2->width == image->info.width &&
        info2->height == image->info.height && info2->planes == image->info.planes &&
        info2->bitDepth == image->info.bitDepth && info2->compression == image->info.compression &&
        info2->coloursUsed == image->info.coloursUsed);
  return 0;
}
