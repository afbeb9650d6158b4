/*
 * Builds small BMP files in memory with the module's writers and checks what the reader makes of
 * them. A Layout holds the header fields and sizes; its Bytes() turns them into a file that agrees
 * with itself unless a test overrides a size or offset. The refusal cases start from that good
 * file and change one part of it, so a failure names the check at fault. The writers are also
 * compared with literal bytes, since a round trip alone would miss a mistake that reader and
 * writer share. ViewRows is tested directly with sizes and no file.
 */
#include "services/bmp_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "host/values.h"

namespace tavi::bmp {
namespace {

// A file laid out by the module's own writers: headers, a table of
// `tableEntries` entries of the header's entry size, then `pixelBytes` bytes.
struct Layout {
  // The default image has 3 x 3 = 9 bytes to a row, padded to 12, so two rows take the 24 bytes of
  // `pixelBytes`. With 14 + 40 header bytes the pixels start at 54 and the file is 78 bytes long;
  // the refusal cases count from these numbers.
  InfoHeader info{.width = 3, .height = 2, .bitDepth = 24};
  uint32_t tableEntries = 0;
  size_t pixelBytes = 2 * 12;
  // Left empty, the two header fields take the true values of the built file; set, they lie about
  // it while the bytes stay the same.
  std::optional<uint32_t> fileSize;
  std::optional<uint32_t> pixelOffset;

  // `tableEntries` only makes room in the file. It is not written into the header, so a test that
  // wants the header to claim a table sets `info.coloursUsed` itself.
  ByteSet Bytes() const {
    const size_t entrySize = info.headerSize == kCoreHeaderSize ? 3 : 4;
    const size_t offset = kFileHeaderSize + info.headerSize + entrySize * tableEntries;
    ByteSet out(offset + pixelBytes, 0);
    // Each pixel byte is the low byte of its own file index, so the first one in the default file
    // is 54. The table stays zero.
    for (size_t i = offset; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i);
    WriteFileHeader(out.data(), {fileSize.value_or(static_cast<uint32_t>(out.size())),
                                 pixelOffset.value_or(static_cast<uint32_t>(offset))});
    WriteInfoHeader(out.data() + kFileHeaderSize, info);
    return out;
  }
};

std::optional<Image> Read(const ByteSet& bytes) { return ReadImage(bytes.data(), bytes.size()); }

TEST(BmpFormatWrite, HeadersHaveTheDocumentedBytes) {
  // Filled with 0xEE, so that a byte the writers leave unset shows up where a zero is expected.
  ByteSet file(kFileHeaderSize + kInfoHeaderSize, 0xEE);
  // Four different bytes show the order: 0x01020304 has to come out as 4, 3, 2, 1. Likewise 800 is
  // 0x320 and gives 0x20, 3.
  WriteFileHeader(file.data(), {0x01020304, 54});
  WriteInfoHeader(file.data() + kFileHeaderSize, {.width = 800, .height = 600, .bitDepth = 24});
  const ByteSet expected = {'B', 'M', 4, 3, 2, 1, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                            40,  0,   0, 0, 0x20, 3, 0, 0, 0x58, 2, 0, 0,  // size, width, height
                            1,   0,   24, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // planes, depth, compression, image size
                            0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(file, expected);

  ByteSet core(kCoreHeaderSize, 0xEE);
  WriteInfoHeader(core.data(), {.headerSize = kCoreHeaderSize, .width = 300, .height = 2, .bitDepth = 8});
  // Width and height take two bytes each here: 300 is 0x12c, stored as 0x2c, 1.
  EXPECT_EQ(core, (ByteSet{12, 0, 0, 0, 0x2c, 1, 2, 0, 1, 0, 8, 0}));
}

TEST(BmpFormatRead, EachHeaderFormReadsBackWithItsRows) {
  for (const uint32_t headerSize : {kInfoHeaderSize, kCoreHeaderSize}) {
    Layout layout;
    layout.info = {.headerSize = headerSize, .width = 5, .height = 3, .bitDepth = 8};
    // The header's colour count stays 0, yet the reader has to report 256 entries, the full table
    // of an 8-bit image.
    layout.tableEntries = 256;
    layout.pixelBytes = 3 * 8;
    const ByteSet bytes = layout.Bytes();
    const std::optional<Image> image = Read(bytes);
    ASSERT_TRUE(image) << headerSize;
    EXPECT_EQ(image->info.headerSize, headerSize);
    EXPECT_EQ(image->info.width, 5);
    EXPECT_EQ(image->info.height, 3);
    EXPECT_EQ(image->tableEntries, 256u);
    EXPECT_EQ(image->entrySize, headerSize == kCoreHeaderSize ? 3u : 4u);
    EXPECT_EQ(image->tableStart, kFileHeaderSize + headerSize);
    const size_t offset = image->file.pixelOffset;
    // The pixels are the last 24 bytes in both forms: from 14 + 40 + 256 * 4 = 1078 of 1102, or
    // from 14 + 12 + 256 * 3 = 794 of 818.
    EXPECT_EQ(offset, bytes.size() - 24);
    // Row 0 is the top row, stored last; rows are padded to 8 bytes.
    EXPECT_EQ(image->rows.stride, 8u);
    EXPECT_EQ(image->rows.Row(2), bytes.data() + offset);
    EXPECT_EQ(image->rows.Row(0), bytes.data() + offset + 16);
  }
  // The core form's sizes are unsigned 16-bit.
  Layout wide;
  // 40000 read as a signed 16-bit number would be -25536 and be refused as a negative width. At 1
  // bit a pixel the row takes 5000 bytes, already a multiple of 4.
  wide.info = {.headerSize = kCoreHeaderSize, .width = 40000, .height = 1, .bitDepth = 1};
  wide.tableEntries = 2;
  wide.pixelBytes = static_cast<size_t>(RowStride(1, 40000));
  const std::optional<Image> image = Read(wide.Bytes());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rows.width, 40000);
}

TEST(BmpFormatRead, RefusesMalformedFiles) {
  struct Case {
    const char* name;
    std::function<void(Layout&)> change;
  };
  // Sizes sit right at the limits. Seven table entries need 28 bytes where 24 follow the headers,
  // while six would just fit. For 65536 x 65536 at 24 bits the product is 196608 * 65536 = 3 *
  // 2^32, which 32-bit arithmetic would cut to 0 and so let pass.
  const Case cases[] = {
      {"file size past the data", [](Layout& l) { l.fileSize = 55 + 24; }},
      {"file size 2^32 - 1", [](Layout& l) { l.fileSize = 0xffffffffu; }},
      {"pixel offset one byte late", [](Layout& l) { l.pixelOffset = 55; }},
      {"pixel offset past the end", [](Layout& l) { l.pixelOffset = 54 + 25; }},
      {"pixel offset 2^32 - 1", [](Layout& l) { l.pixelOffset = 0xffffffffu; }},
      {"one row short", [](Layout& l) { l.pixelBytes = 12; }},
      {"one pixel byte short", [](Layout& l) { l.pixelBytes = 23; }},
      {"width 0", [](Layout& l) { l.info.width = 0; }},
      {"height 0", [](Layout& l) { l.info.height = 0; }},
      {"width -3", [](Layout& l) { l.info.width = -3; }},
      {"top-down rows", [](Layout& l) { l.info.height = -2; }},
      {"core form, width 0",
       [](Layout& l) { l.info = {.headerSize = kCoreHeaderSize, .width = 0, .height = 2, .bitDepth = 24}; }},
      {"run-length compressed", [](Layout& l) { l.info.bitDepth = 8; l.info.compression = 1; l.tableEntries = 256; }},
      {"bit fields", [](Layout& l) { l.info.bitDepth = 16; l.info.compression = 3; }},
      {"2 planes", [](Layout& l) { l.info.planes = 2; }},
      {"0 bits", [](Layout& l) { l.info.bitDepth = 0; }},
      {"2 bits", [](Layout& l) { l.info.bitDepth = 2; }},
      {"48 bits", [](Layout& l) { l.info.bitDepth = 48; }},
      {"8 bits without a table", [](Layout& l) { l.info.bitDepth = 8; }},
      {"table one entry past the data", [](Layout& l) { l.info.coloursUsed = 7; }},
      {"table of 2^32 - 1 entries", [](Layout& l) { l.info.coloursUsed = 0xffffffffu; }},
      // Products that wrap 64-bit arithmetic if multiplied out.
      {"stride x height past 2^64",
       [](Layout& l) { l.info = {.width = INT32_MAX, .height = INT32_MAX, .bitDepth = 32}; }},
      {"stride x height past 2^32", [](Layout& l) { l.info = {.width = 65536, .height = 65536, .bitDepth = 24}; }},
  };
  // The unchanged layout has to be accepted, or the refusals below would prove nothing about the
  // changes.
  EXPECT_TRUE(Read(Layout().Bytes()));
  for (const Case& c : cases) {
    Layout layout;
    c.change(layout);
    EXPECT_FALSE(Read(layout.Bytes())) << c.name;
  }

  // Every cut of a good file, down to nothing.
  Layout core;
  core.info.headerSize = kCoreHeaderSize;
  for (const ByteSet& whole : {Layout().Bytes(), core.Bytes()}) {
    // Stops one byte short of the whole, which is a good file. The headers keep stating the full
    // size in each cut.
    for (size_t length = 0; length < whole.size(); ++length) {
      // A heap block of exactly the cut, so that a sanitizer sees any read past it.
      const ByteSet cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
      EXPECT_FALSE(Read(cut)) << length;
    }
  }
  ByteSet notBm = Layout().Bytes();
  notBm[0] = 'b';
  EXPECT_FALSE(Read(notBm));
  // The writers know only the two forms; a later header size is patched in.
  ByteSet v4Header = Layout().Bytes();
  // The size field is little-endian with zero upper bytes, so changing its first byte turns 40
  // into 108.
  v4Header[kFileHeaderSize] = 108;
  EXPECT_FALSE(Read(v4Header));
  // Only the signature of `notBm` was spoiled, so its info header is still good and the length
  // alone causes the refusal: 39 is one byte short of the header, 3 too few even for its size
  // field.
  EXPECT_FALSE(ReadInfoHeader(notBm.data() + kFileHeaderSize, 39));
  EXPECT_FALSE(ReadInfoHeader(notBm.data() + kFileHeaderSize, 3));
}

TEST(BmpFormatRows, AViewIsMadeOnlyWhenEveryRowIsHeld) {
  const uint8_t pixels[24] = {};
  struct Case {
    size_t size;
    int64_t width, height, bits;
    bool made;
  };
  // Rows are padded to 4 bytes before they are counted: 7 pixels of 16 bits take 14 bytes, padded
  // to 16, and two such rows need 32 of the 24 held. At 1 bit, 32 pixels fill 4 bytes and a 33rd
  // makes the row 8.
  const Case cases[] = {
      {24, 3, 2, 24, true},       {23, 3, 2, 24, false},   {24, 6, 1, 32, true},  {24, 7, 2, 16, false},
      {4, 1, 1, 1, true},         {4, 32, 1, 1, true},     {4, 33, 1, 1, false},  {0, 1, 1, 24, false},
      {24, 0, 1, 24, false},      {24, 1, 0, 24, false},   {24, -1, 1, 24, false}, {24, 1, 1, 12, false},
      {24, 1LL << 31, 1, 24, false}, {24, 1, 1LL << 31, 24, false}, {24, INT32_MAX, INT32_MAX, 32, false},
  };
  for (const Case& c : cases) {
    const std::optional<PixelRows> rows = ViewRows(pixels, c.size, c.width, c.height, c.bits);
    EXPECT_EQ(rows.has_value(), c.made) << c.size << " bytes, " << c.width << " x " << c.height << " x " << c.bits;
    if (rows) {
      // A view that was made must also keep its padded rows inside the buffer, whatever stride it
      // chose.
      EXPECT_LE(rows->stride * static_cast<size_t>(rows->height), c.size);
    }
  }
}

}  // namespace
}  // namespace tavi::bmp
