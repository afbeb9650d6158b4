// DibImage on arbitrary BMP bytes: loading must refuse or hold an image that
// every later call reads and writes within its own bytes, and GetData must
// give back a file that loads to the same bytes.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "services/dib_image.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

uint32_t Take32(const uint8_t*& data, size_t& size) {
  uint32_t value = 0;
  for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) value |= static_cast<uint32_t>(*data) << (8 * i);
  return value;
}

void Put32(tavi::ByteSet& out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Half of the inputs get a well-formed file header and information header
// built from a few fuzzed fields, so that the pixel paths are reached at once;
// the fields still may lie about sizes, offsets and depths.
tavi::ByteSet BuildFile(const uint8_t* data, size_t size) {
  static constexpr uint16_t kDepths[] = {1, 4, 8, 16, 24, 32, 0, 2};
  const uint32_t shape = Take32(data, size);
  const uint32_t fields = Take32(data, size);
  const bool core = (shape & 1) != 0;
  const uint16_t bits = kDepths[shape >> 1 & 7];
  // Mostly small sizes, sometimes any 32 bits.
  const uint32_t width = (shape & 0x10) != 0 ? Take32(data, size) : (shape >> 8 & 0x3f);
  const uint32_t height = (shape & 0x20) != 0 ? Take32(data, size) : (shape >> 14 & 0x3f);
  // Each lie is taken on a quarter of the inputs, so that most get through.
  const auto lie = [fields](int bit) { return (fields >> bit & 3) == 3; };
  const uint32_t coloursUsed = (shape & 0x40) != 0 ? (fields >> 24 & 0x1f) : lie(16) ? fields >> 18 : 0;
  const size_t headerSize = core ? 12 : 40;
  tavi::ByteSet file(14 + headerSize + size, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, lie(0) ? fields : static_cast<uint32_t>(file.size()));
  Put32(file, 14, static_cast<uint32_t>(headerSize));
  if (core) {
    file[18] = static_cast<uint8_t>(width);
    file[19] = static_cast<uint8_t>(width >> 8);
    file[20] = static_cast<uint8_t>(height);
    file[21] = static_cast<uint8_t>(height >> 8);
    file[22] = 1;
    file[24] = static_cast<uint8_t>(bits);
  } else {
    Put32(file, 18, width);
    Put32(file, 22, height);
    file[26] = lie(2) ? 2 : 1;
    file[28] = static_cast<uint8_t>(bits);
    file[30] = lie(4) ? static_cast<uint8_t>(fields >> 8) : 0;
    Put32(file, 46, coloursUsed);
  }
  const uint32_t entries = !core && coloursUsed != 0 ? coloursUsed : bits <= 8 ? 1u << bits : 0u;
  const uint32_t entrySize = core ? 3 : 4;
  const uint32_t offset =
      lie(6) ? fields >> 12 : static_cast<uint32_t>(14 + headerSize + static_cast<uint64_t>(entries) * entrySize);
  Put32(file, 10, offset);
  if (size > 0) std::memcpy(file.data() + 14 + headerSize, data, size);
  return file;
}

void SweepPixels(tavi::DibImage& image) {
  const int32_t width = image.Width(), height = image.Height();
  const bool exact = image.GetBitDepth() >= 24;
  const int32_t xs[] = {INT32_MIN, -1, 0, 1, width / 2, width - 1, width, INT32_MAX};
  const int32_t ys[] = {INT32_MIN, -1, 0, 1, height / 2, height - 1, height, INT32_MAX};
  for (int32_t x : xs) {
    for (int32_t y : ys) {
      const bool inside = x >= 0 && y >= 0 && x < width && y < height;
      const int32_t colour = static_cast<int32_t>(static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y));
      Check(image.SetPixel(x, y, colour) == inside);
      const int32_t read = image.GetPixel(x, y);
      Check(inside ? image.lastError().empty() : read == 0 && !image.lastError().empty());
      if (inside && exact) Check(read == (colour & 0xffffff));
      Check((read & ~0xffffff) == 0);
    }
  }
  // A dense sweep over the corner that fits every image held here.
  for (int32_t y = 0; y < height && y < 40; ++y)
    for (int32_t x = 0; x < width && x < 40; ++x) {
      const int32_t before = image.GetPixel(x, y);
      Check(image.SetPixel(x, y, before));
      if (exact) Check(image.GetPixel(x, y) == before);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // A heap copy of exactly the bytes given, so that ASan sees any read past them.
  const tavi::ByteSet bytes = (data[0] & 1) != 0 ? tavi::ByteSet(data + 1, data + size) : BuildFile(data + 1, size - 1);
  tavi::DibImage image;
  if (!image.LoadData(bytes)) {
    Check(!image.HasImage() && image.GetBitDepth() == -1 && image.GetData().empty());
    return 0;
  }
  const int16_t bits = image.GetBitDepth();
  Check(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
  Check(image.Width() > 0 && image.Height() > 0);
  const tavi::ByteSet data1 = image.GetData();
  Check(data1.size() >= 54);
  // The row view shows the held pixels: for the exact depths, row bytes are
  // the pixel values, and every row is read in full (ASan checks each byte).
  const std::optional<tavi::bmp::PixelRows> rows = image.Rows();
  Check(rows && rows->width == image.Width() && rows->height == image.Height() && rows->bitDepth == bits);
  tavi::ByteSet rowCopy(rows->stride);
  for (int32_t y = 0; y < rows->height; ++y) {
    const uint8_t* row = rows->Row(y);
    std::memcpy(rowCopy.data(), row, rows->stride);
    if (bits == 24) Check(image.GetPixel(0, y) == (row[2] | row[1] << 8 | row[0] << 16));
  }
  SweepPixels(image);
  const tavi::ByteSet data2 = image.GetData();
  Check(data2.size() == data1.size());
  tavi::DibImage copy;
  Check(copy.LoadData(data2));
  Check(copy.GetData() == data2);
  // A blank image of the same depth, its size cut down to keep runs fast.
  Check(copy.Create(image.Width() % 70 + 1, image.Height() % 70 + 1, bits, data[0] >> 1));
  SweepPixels(copy);
  return 0;
}
