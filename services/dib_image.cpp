// DibImage: the packed bitmap (40-byte header, colour table, bottom-up pixel
// rows) in one block, with its header fields cached for the pixel calls.
#include "services/dib_image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "services/bmp_format.h"
#include "services/service_texts.h"

namespace tavi {
namespace {

using bmp::DefaultTableEntries;
using bmp::IsBitDepth;
using bmp::kFileHeaderSize;
using bmp::kInfoHeaderSize;
using bmp::ReadU16;
using bmp::WriteU16;

// Every size the image can reach must also fit the 32-bit signed lengths of
// the value model and the file size field of GetData's result.
constexpr int64_t kLargestFile = std::numeric_limits<int32_t>::max();

// Row stride, or -1 when the stride or the whole file would not fit 32 bits.
int64_t CheckedStride(int64_t bits, int64_t width, int64_t height, uint64_t tableEntries) {
  if (bits * width + 31 > kLargestFile) return -1;
  const int64_t stride =
      static_cast<int64_t>(bmp::RowStride(static_cast<uint64_t>(bits), static_cast<uint64_t>(width)));
  const int64_t fixedPart =
      static_cast<int64_t>(kFileHeaderSize + kInfoHeaderSize) + 4 * static_cast<int64_t>(tableEntries);
  if (fixedPart > kLargestFile || stride * height > kLargestFile - fixedPart) return -1;
  return stride;
}

constexpr int32_t Rgb(int32_t red, int32_t green, int32_t blue) { return red | green << 8 | blue << 16; }

// The 16 VGA colours in the order of the Windows 16-colour palette.
constexpr int32_t kVgaColours[16] = {
    Rgb(0, 0, 0),     Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(128, 128, 0),   Rgb(0, 0, 128), Rgb(128, 0, 128),
    Rgb(0, 128, 128), Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(255, 0, 0),     Rgb(0, 255, 0), Rgb(255, 255, 0),
    Rgb(0, 0, 255),   Rgb(255, 0, 255),   Rgb(0, 255, 255),   Rgb(255, 255, 255),
};

// The 8-bit default, 256 distinct colours: the VGA colours first, so that
// 4-bit colours keep their indexes, then a 6 x 6 x 6 cube at steps of 51
// without its corners (the VGA set has them), then 32 greys that fall
// between the greys already held.
constexpr std::array<int32_t, 256> MakeDefault256() {
  std::array<int32_t, 256> table{};
  size_t i = 0;
  for (int32_t c : kVgaColours) table[i++] = c;
  for (int32_t r = 0; r <= 255; r += 51)
    for (int32_t g = 0; g <= 255; g += 51)
      for (int32_t b = 0; b <= 255; b += 51) {
        const bool corner = (r == 0 || r == 255) && (g == 0 || g == 255) && (b == 0 || b == 255);
        if (!corner) table[i++] = Rgb(r, g, b);
      }
  for (int32_t level = 5; level < 256; level += 8) table[i++] = Rgb(level, level, level);
  return table;
}

void WriteDefaultTable(uint8_t* table, int32_t bits) {
  static constexpr std::array<int32_t, 256> kDefault256 = MakeDefault256();
  static constexpr int32_t kBlackWhite[2] = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
  const int32_t* colours = bits == 1 ? kBlackWhite : bits == 4 ? kVgaColours : kDefault256.data();
  for (uint32_t i = 0; i < DefaultTableEntries(bits); ++i) {
    uint8_t* entry = table + 4 * i;
    entry[0] = static_cast<uint8_t>(colours[i] >> 16);
    entry[1] = static_cast<uint8_t>(colours[i] >> 8);
    entry[2] = static_cast<uint8_t>(colours[i]);
    entry[3] = 0;
  }
}

// Checks the BMP file and builds the held block from it: the header widened
// to 40 bytes, 4-byte table entries and exactly stride x height pixel bytes.
// Returns false for anything it cannot hold safely.
bool BuildBlockFromFile(const ByteSet& bytes, ByteSet& block, bmp::InfoHeader& header, uint32_t& tableEntries) {
  // Even a file with the 12-byte header must be as long as the smallest
  // file with the 40-byte one. Short pixel data is refused rather than
  // completed, or a header lying about its size could make every later
  // GetData allocate gigabytes.
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize) return false;
  const std::optional<bmp::Image> image = bmp::ReadImage(bytes.data(), bytes.size());
  if (!image) return false;
  const bmp::InfoHeader& info = image->info;
  const uint64_t entries = image->tableEntries;
  if (CheckedStride(info.bitDepth, info.width, info.height, entries) < 0) return false;
  const size_t pixelBytes = image->rows.stride * static_cast<size_t>(image->rows.height);

  // Appended rather than zero-filled and copied over: a window snapshot is
  // megabytes, and is loaded on every capture.
  uint8_t wide[kInfoHeaderSize] = {};
  if (info.headerSize == kInfoHeaderSize) {
    std::memcpy(wide, bytes.data() + kFileHeaderSize, kInfoHeaderSize);
  } else {
    bmp::InfoHeader widened = info;
    widened.headerSize = kInfoHeaderSize;
    bmp::WriteInfoHeader(wide, widened);
  }
  block.clear();
  block.reserve(kInfoHeaderSize + 4 * entries + pixelBytes);
  block.insert(block.end(), wide, wide + kInfoHeaderSize);
  const uint8_t* table = bytes.data() + image->tableStart;
  if (image->entrySize == 4) {
    block.insert(block.end(), table, table + 4 * entries);
  } else {
    for (uint64_t i = 0; i < entries; ++i, table += image->entrySize) {
      const uint8_t entry[4] = {table[0], table[1], table[2], 0};
      block.insert(block.end(), entry, entry + 4);
    }
  }
  const uint8_t* pixels = image->rows.bottomRow;
  block.insert(block.end(), pixels, pixels + pixelBytes);
  header = info;
  tableEntries = static_cast<uint32_t>(entries);
  return true;
}

}  // namespace

DibImage::DibImage() {
  // The longest message fits, so setting lastError never allocates later.
  try {
    lastError_.reserve(254);
  } catch (...) {}
}

DibImage::~DibImage() = default;

DibImage::DibImage(DibImage&& other) noexcept { *this = std::move(other); }

DibImage& DibImage::operator=(DibImage&& other) noexcept {
  if (this == &other) return *this;
  // Moving the vector keeps its buffer, so the cached pointers stay valid.
  block_ = std::move(other.block_);
  lastError_ = std::move(other.lastError_);
  width_ = other.width_;
  height_ = other.height_;
  bitDepth_ = other.bitDepth_;
  stride_ = other.stride_;
  tableEntries_ = other.tableEntries_;
  table_ = other.table_;
  pixels_ = other.pixels_;
  palette_ = other.palette_;
  other.Drop();
  other.lastError_.clear();
  return *this;
}

const std::string& DibImage::lastError() const { return lastError_; }
bool DibImage::HasImage() const { return pixels_ != nullptr; }
int32_t DibImage::Width() const { return width_; }
int32_t DibImage::Height() const { return height_; }

std::optional<bmp::PixelRows> DibImage::Rows() const {
  if (!HasImage()) return std::nullopt;
  const size_t held = block_.size() - static_cast<size_t>(pixels_ - block_.data());
  return bmp::ViewRows(pixels_, held, width_, height_, bitDepth_);
}

void DibImage::Drop() noexcept {
  ByteSet().swap(block_);
  width_ = height_ = 0;
  bitDepth_ = 0;
  stride_ = 0;
  tableEntries_ = 0;
  table_ = nullptr;
  pixels_ = nullptr;
  palette_.built = false;
}

void DibImage::Fail(const char* message) noexcept {
  try {
    lastError_.assign(message);
  } catch (...) {}
}

void DibImage::Adopt(ByteSet block, const bmp::InfoHeader& header, uint32_t tableEntries) noexcept {
  block_ = std::move(block);
  width_ = header.width;
  height_ = header.height;
  bitDepth_ = static_cast<int16_t>(header.bitDepth);
  stride_ = static_cast<size_t>(bmp::RowStride(static_cast<uint64_t>(bitDepth_), static_cast<uint64_t>(width_)));
  tableEntries_ = tableEntries;
  table_ = block_.data() + kInfoHeaderSize;
  pixels_ = block_.data() + kInfoHeaderSize + 4 * static_cast<size_t>(tableEntries);
}

bool DibImage::Create(int32_t width, int32_t height, int16_t bitDepth, std::optional<int32_t> fillColour) {
  lastError_.clear();
  Drop();
  if (!IsBitDepth(bitDepth)) {
    Fail(texts::kBadBitDepth);
    return false;
  }
  // A width or height below 1 (no pixel at all), a size beyond the 32-bit
  // lengths of a BMP file, or a failed allocation: no image is made, and as
  // the bit depth was good, the message is the one saying the bitmap was not
  // created rather than a bit-depth message that would mislead.
  const uint32_t entries = DefaultTableEntries(bitDepth);
  const int64_t stride = width < 1 || height < 1 ? -1 : CheckedStride(bitDepth, width, height, entries);
  if (stride < 0) {
    Fail(texts::kNoImage);
    return false;
  }
  ByteSet block;
  try {
    // Zero rows, padding included, so that equal pixels give equal bytes.
    block.assign(kInfoHeaderSize + 4 * entries + static_cast<size_t>(stride * height), 0);
  } catch (...) {
    Fail(texts::kNoImage);
    return false;
  }
  const bmp::InfoHeader header{.width = width, .height = height, .bitDepth = static_cast<uint16_t>(bitDepth)};
  bmp::WriteInfoHeader(block.data(), header);
  WriteDefaultTable(block.data() + kInfoHeaderSize, bitDepth);
  Adopt(std::move(block), header, entries);
  if (fillColour && *fillColour != -1) {
    uint8_t* top = RowOf(0);
    for (int32_t x = 0; x < width_; ++x) WritePixel(top, x, *fillColour);
    for (int32_t y = 1; y < height_; ++y) std::memcpy(RowOf(y), top, stride_);
  }
  return true;
}

bool DibImage::LoadData(const ByteSet& bytes) {
  lastError_.clear();
  Drop();
  ByteSet block;
  bmp::InfoHeader header;
  uint32_t entries = 0;
  bool built = false;
  try {
    built = BuildBlockFromFile(bytes, block, header, entries);
  } catch (...) {}
  if (!built) {
    Fail(texts::kUnsupportedBitmap);
    return false;
  }
  Adopt(std::move(block), header, entries);
  return true;
}

bool DibImage::LoadData(ByteSet&& bytes) {
  const std::optional<bmp::Image> image =
      bytes.size() < kFileHeaderSize + kInfoHeaderSize ? std::nullopt : bmp::ReadImage(bytes.data(), bytes.size());
  const size_t fixedPart = kFileHeaderSize + kInfoHeaderSize + 4 * static_cast<size_t>(image ? image->tableEntries : 0);
  if (!image || image->info.headerSize != kInfoHeaderSize || image->tableStart != kFileHeaderSize + kInfoHeaderSize ||
      (image->tableEntries > 0 && image->entrySize != 4) || image->rows.bottomRow != bytes.data() + fixedPart ||
      CheckedStride(image->info.bitDepth, image->info.width, image->info.height, image->tableEntries) < 0) {
    return LoadData(static_cast<const ByteSet&>(bytes));
  }
  lastError_.clear();
  Drop();
  const bmp::InfoHeader header = image->info;
  const auto entries = static_cast<uint32_t>(image->tableEntries);
  const size_t pixelBytes = image->rows.stride * static_cast<size_t>(image->rows.height);
  // The block is the file without its file header: the rest moves up in place.
  bytes.erase(bytes.begin(), bytes.begin() + kFileHeaderSize);
  bytes.resize(fixedPart - kFileHeaderSize + pixelBytes);
  Adopt(std::move(bytes), header, entries);
  return true;
}

ByteSet DibImage::GetData() {
  lastError_.clear();
  if (!HasImage()) {
    Fail(texts::kNoImage);
    return {};
  }
  ByteSet file;
  try {
    file.resize(kFileHeaderSize + block_.size());
  } catch (...) {
    Fail(texts::kNoImage);
    return {};
  }
  bmp::WriteFileHeader(file.data(), {static_cast<uint32_t>(file.size()),
                                     static_cast<uint32_t>(kFileHeaderSize + kInfoHeaderSize + 4 * tableEntries_)});
  std::memcpy(file.data() + kFileHeaderSize, block_.data(), block_.size());
  return file;
}

int16_t DibImage::GetBitDepth() {
  lastError_.clear();
  if (!HasImage()) {
    Fail(texts::kNoImage);
    return -1;
  }
  return bitDepth_;
}

int32_t DibImage::TableColour(uint32_t index) const {
  // An index past a short table names no colour: it reads as black.
  if (index >= tableEntries_) return 0;
  const uint8_t* entry = table_ + 4 * static_cast<size_t>(index);
  return Rgb(entry[2], entry[1], entry[0]);
}

uint8_t DibImage::NearestIndex(int32_t colour) {
  if (!palette_.built) {
    // Only indexes that fit the pixel are candidates, whatever the table holds.
    palette_.count = static_cast<int32_t>(std::min<uint32_t>(tableEntries_, 1u << bitDepth_));
    for (int32_t i = 0; i < palette_.count; ++i) palette_.colours[i] = static_cast<uint32_t>(TableColour(i));
    palette_.lastColour = -1;
    palette_.built = true;
  }
  if (colour == palette_.lastColour) return palette_.lastIndex;
  // Smallest squared RGB distance, the first entry on ties.
  const int32_t red = colour & 0xff, green = colour >> 8 & 0xff, blue = colour >> 16 & 0xff;
  int32_t best = 0;
  int32_t bestDistance = std::numeric_limits<int32_t>::max();
  for (int32_t i = 0; i < palette_.count && bestDistance != 0; ++i) {
    const uint32_t entry = palette_.colours[i];
    const int32_t dr = static_cast<int32_t>(entry & 0xff) - red;
    const int32_t dg = static_cast<int32_t>(entry >> 8 & 0xff) - green;
    const int32_t db = static_cast<int32_t>(entry >> 16 & 0xff) - blue;
    const int32_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  palette_.lastColour = colour;
  palette_.lastIndex = static_cast<uint8_t>(best);
  return palette_.lastIndex;
}

void DibImage::FailPixel() noexcept { Fail(HasImage() ? texts::kPixelOutOfRange : texts::kNoImage); }

int32_t DibImage::ReadPixel(const uint8_t* row, int32_t x) const {
  const size_t ux = static_cast<size_t>(x);
  switch (bitDepth_) {
    case 24:
    case 32: {
      const uint8_t* p = row + ux * static_cast<size_t>(bitDepth_ / 8);
      return Rgb(p[2], p[1], p[0]);
    }
    case 16: {
      const uint32_t w = ReadU16(row + 2 * ux);
      return Rgb(static_cast<int32_t>(w >> 10 & 31) * 8, static_cast<int32_t>(w >> 5 & 31) * 8,
                 static_cast<int32_t>(w & 31) * 8);
    }
    case 8: return TableColour(row[ux]);
    case 4: return TableColour(ux % 2 == 0 ? row[ux / 2] >> 4 : row[ux / 2] & 15);
    default: return TableColour(row[ux / 8] >> (7 - ux % 8) & 1);
  }
}

void DibImage::WritePixel(uint8_t* row, int32_t x, int32_t colour) {
  const size_t ux = static_cast<size_t>(x);
  const uint8_t red = static_cast<uint8_t>(colour), green = static_cast<uint8_t>(colour >> 8),
                blue = static_cast<uint8_t>(colour >> 16);
  switch (bitDepth_) {
    case 24:
    case 32: {
      // The fourth byte of a 32-bit pixel keeps its value.
      uint8_t* p = row + ux * static_cast<size_t>(bitDepth_ / 8);
      p[0] = blue;
      p[1] = green;
      p[2] = red;
      return;
    }
    case 16: WriteU16(row + 2 * ux, static_cast<uint16_t>(blue / 8 + (green / 8) * 32 + (red / 8) * 1024)); return;
    case 8: row[ux] = NearestIndex(colour & 0xffffff); return;
    case 4: {
      const uint8_t index = NearestIndex(colour & 0xffffff);
      uint8_t& byte = row[ux / 2];
      byte =
          ux % 2 == 0 ? static_cast<uint8_t>((byte & 0x0f) | index << 4) : static_cast<uint8_t>((byte & 0xf0) | index);
      return;
    }
    default: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (ux % 8));
      uint8_t& byte = row[ux / 8];
      byte =
          NearestIndex(colour & 0xffffff) != 0 ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
      return;
    }
  }
}

}  // namespace tavi
