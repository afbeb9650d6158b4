/*
 * Drives DibImage through its public calls and compares the results as whole BMP files from
 * GetData or as single colours from GetPixel. Input files come from the Bmp builder. Small24 and
 * Pixels fill it with consistent values, and single tests then change fields or bytes to get a
 * gap, a lie or a tail. Expected files are worked out apart from the class, by the same builder or
 * by PutU16 and PutU32 at fixed offsets. Operations clear or replace lastError, so the tests read
 * a message before they make the next operation.
 */
#include "services/dib_image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "services/service_texts.h"

namespace tavi {
namespace {

// Red goes in the lowest byte, as in the colours of GetPixel and SetPixel: Rgb(1, 2, 3) is
// 0x030201. Arguments must lie in 0 to 255, or they spill into the neighbouring channel.
constexpr int32_t Rgb(int32_t r, int32_t g, int32_t b) { return r | g << 8 | b << 16; }

// Writes the low 16 bits with the low byte first and drops the rest. The space must exist already,
// as `out` is not grown.
void PutU16(ByteSet& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(ByteSet& out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The highest byte is made unsigned before its shift. As an int, a byte of 128 or more would be
// shifted into the sign bit.
uint32_t GetU32(const ByteSet& in, size_t at) {
  return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

// A BMP file as a writer would lay it out; every field can be made to lie.
struct Bmp {
  // 12 selects the short header with 3-byte table entries. Any other value, such as 108, gets the
  // field positions of the 40-byte header and 4-byte entries.
  uint32_t headerSize = 40;
  int32_t width = 1;
  int32_t height = 1;
  uint32_t planes = 1;
  uint32_t bits = 24;
  uint32_t compression = 0;
  // Not derived from `table`, so a count that disagrees with it can be written. The 12-byte header
  // has no such field, and Bytes ignores the value there.
  uint32_t coloursUsed = 0;
  std::vector<int32_t> table;  // colour values, written in the header's entry size
  ByteSet pixels;              // stored rows, bottom row first, padding included
  // Left empty, the two fields below take the true values that Bytes works out. Set, they go into
  // the file as they are and change nothing else in its layout.
  std::optional<uint32_t> fileSize;
  std::optional<uint32_t> pixelOffset;

  // Lays the parts out back to back: 14 bytes of file header, info header, table, pixels. Small24
  // gives 14 + 40 + 0 + 16 = 70 bytes with the pixels at 54. The buffer starts as zeros, so fields
  // not written below read as 0, which is also what Create leaves in them.
  ByteSet Bytes() const {
    const size_t entrySize = headerSize == 12 ? 3 : 4;
    const size_t offset = 14 + headerSize + entrySize * table.size();
    ByteSet out(offset + pixels.size(), 0);
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out, 2, fileSize.value_or(static_cast<uint32_t>(out.size())));
    PutU32(out, 10, pixelOffset.value_or(static_cast<uint32_t>(offset)));
    PutU32(out, 14, headerSize);
    if (headerSize == 12) {
      PutU16(out, 18, static_cast<uint32_t>(width));
      PutU16(out, 20, static_cast<uint32_t>(height));
      PutU16(out, 22, planes);
      PutU16(out, 24, bits);
    } else {
      // The cast keeps the two's complement bits, so a height of -2 is stored as 0xfffffffe and
      // reads back as a negative number.
      PutU32(out, 18, static_cast<uint32_t>(width));
      PutU32(out, 22, static_cast<uint32_t>(height));
      PutU16(out, 26, planes);
      PutU16(out, 28, bits);
      PutU32(out, 30, compression);
      PutU32(out, 46, coloursUsed);
    }
    for (size_t i = 0; i < table.size(); ++i) {
      // Entries are stored blue, green, red. With 4-byte entries the last byte stays 0 from the
      // buffer, which the comparisons with GetData rely on.
      uint8_t* entry = out.data() + 14 + headerSize + entrySize * i;
      entry[0] = static_cast<uint8_t>(table[i] >> 16);
      entry[1] = static_cast<uint8_t>(table[i] >> 8);
      entry[2] = static_cast<uint8_t>(table[i]);
    }
    std::memcpy(out.data() + offset, pixels.data(), pixels.size());
    return out;
  }
};

// A 2 x 2 24-bit file: blue, green on the top row; red, white below.
Bmp Small24() {
  // Two pixels take 6 bytes and rows are padded to a multiple of 4, so a row is 8 bytes and the
  // pixel data 16.
  Bmp bmp;
  bmp.width = 2;
  bmp.height = 2;
  bmp.pixels = {0,   0, 255, 255, 255, 255, 0, 0,   // bottom row: red, white, padding
                255, 0, 0,   0,   255, 0,   0, 0};  // top row: blue, green, padding
  return bmp;
}

// Builds a file from the parts that vary between cases. For 1, 4 and 8 bits a coloursUsed of 0
// stands for a full table of 2, 16 or 256 entries, so a shorter table needs its count passed as
// well.
Bmp Pixels(int32_t width, int32_t height, uint32_t bits, std::vector<int32_t> table, ByteSet pixels,
           uint32_t coloursUsed = 0, uint32_t headerSize = 40) {
  Bmp bmp;
  bmp.headerSize = headerSize;
  bmp.width = width;
  bmp.height = height;
  bmp.bits = bits;
  bmp.coloursUsed = coloursUsed;
  bmp.table = std::move(table);
  bmp.pixels = std::move(pixels);
  return bmp;
}

// HasImage, Width and Height leave lastError alone, so it is still empty after them. The
// operations that follow clear it first, so the message seen after one of them was set by that
// call and is not a leftover.
TEST(DibImageNoImage, EveryOperationReportsTheMissingImage) {
  DibImage image;
  EXPECT_FALSE(image.HasImage());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_EQ(image.lastError(), "");
  EXPECT_EQ(image.GetBitDepth(), -1);
  EXPECT_EQ(image.lastError(), texts::kNoImage);
  EXPECT_TRUE(image.GetData().empty());
  EXPECT_EQ(image.lastError(), texts::kNoImage);
  EXPECT_EQ(image.GetPixel(0, 0), 0);
  EXPECT_EQ(image.lastError(), texts::kNoImage);
  EXPECT_FALSE(image.SetPixel(0, 0, 0));
  EXPECT_EQ(image.lastError(), texts::kNoImage);
}

TEST(DibImageNoImage, EachOperationEmptiesTheLastError) {
  DibImage image;
  ASSERT_TRUE(image.Create(3, 2, 24));
  using Op = bool (*)(DibImage&);
  // The operations run in turn on one image, and LoadData swaps the 3 x 2 image for a 2 x 2 one.
  // That works because (1, 1) lies inside both, (9, 9) outside both, and both have 24 bits.
  const Op ops[] = {
      [](DibImage& i) { return i.Create(3, 2, 24); },    [](DibImage& i) { return i.LoadData(Small24().Bytes()); },
      [](DibImage& i) { return !i.GetData().empty(); },  [](DibImage& i) { return i.GetBitDepth() == 24; },
      [](DibImage& i) { return i.GetPixel(1, 1) >= 0; }, [](DibImage& i) { return i.SetPixel(1, 1, 7); },
  };
  for (Op op : ops) {
    // Plants an error before the operation. Without it, an operation that never cleared the
    // message would pass too.
    ASSERT_EQ(image.GetPixel(9, 9), 0);
    ASSERT_EQ(image.lastError(), texts::kPixelOutOfRange);
    EXPECT_TRUE(op(image));
    EXPECT_EQ(image.lastError(), "");
  }
}

TEST(DibImageCreate, CellImageBytesFollowTheBmpLayout) {
  DibImage image;
  ASSERT_TRUE(image.Create(26, 30, 24));
  EXPECT_EQ(image.GetBitDepth(), 24);
  EXPECT_EQ(image.Width(), 26);
  EXPECT_EQ(image.Height(), 30);
  // 26 pixels take 78 bytes, padded to 80; 30 rows make 2400, and 54 bytes of headers bring the
  // file to 2454. Header fields not set below, such as the image size at offset 34, are expected
  // to be 0.
  ByteSet expected(2454, 0);
  expected[0] = 'B';
  expected[1] = 'M';
  PutU32(expected, 2, 2454);
  PutU32(expected, 10, 54);
  PutU32(expected, 14, 40);
  PutU32(expected, 18, 26);
  PutU32(expected, 22, 30);
  PutU16(expected, 26, 1);
  PutU16(expected, 28, 24);
  EXPECT_EQ(image.GetData(), expected);

  // Pixel (u, v) lies in the stored row 29 - v, 80 bytes a row, blue first.
  const struct {
    int32_t u, v, colour;
  } pixels[] = {{0, 0, Rgb(1, 2, 3)}, {25, 0, Rgb(4, 5, 6)}, {0, 29, Rgb(7, 8, 9)}, {25, 29, Rgb(255, 254, 253)}};
  for (const auto& p : pixels) {
    ASSERT_TRUE(image.SetPixel(p.u, p.v, p.colour));
    // For (25, 0) this is 54 + 29 x 80 + 75 = 2449, the last pixel of the file, with the two
    // padding bytes behind it. The four corners together show that rows are flipped and columns
    // are not.
    const size_t at = 54 + static_cast<size_t>(29 - p.v) * 80 + 3 * static_cast<size_t>(p.u);
    expected[at] = static_cast<uint8_t>(p.colour >> 16);
    expected[at + 1] = static_cast<uint8_t>(p.colour >> 8);
    expected[at + 2] = static_cast<uint8_t>(p.colour);
  }
  // Comparing the whole file also shows that no byte outside the four pixels changed.
  EXPECT_EQ(image.GetData(), expected);
  for (const auto& p : pixels) EXPECT_EQ(image.GetPixel(p.u, p.v), p.colour);
}

// Create drops the held image before it looks at its arguments, so a refused call leaves no image
// at all. The 100000 x 100000 case needs 300,000 bytes a row and 30,000,000,000 in all, far beyond
// the signed 32-bit limit.
TEST(DibImageCreate, RefusesBadArgumentsAndDropsTheHeldImage) {
  const struct {
    int32_t width, height;
    int16_t bits;
    const char* message;
  } cases[] = {
      {4, 4, -1, texts::kBadBitDepth},
      {4, 4, 0, texts::kBadBitDepth},
      {4, 4, 2, texts::kBadBitDepth},
      {4, 4, 15, texts::kBadBitDepth},
      {4, 4, 64, texts::kBadBitDepth},
      {0, 0, 3, texts::kBadBitDepth},  // the bit depth is checked first
      {0, 4, 24, texts::kNoImage},
      {4, 0, 24, texts::kNoImage},
      {-1, 4, 8, texts::kNoImage},
      {4, INT32_MIN, 1, texts::kNoImage},
      // Too large for a BMP file of 32-bit sizes: refused before allocating.
      {INT32_MAX, 1, 32, texts::kNoImage},
      {100000, 100000, 24, texts::kNoImage},
  };
  for (const auto& c : cases) {
    // A fresh image per case, so that there is always something held for the refused call to drop.
    DibImage image;
    ASSERT_TRUE(image.Create(2, 2, 24, Rgb(1, 2, 3)));
    EXPECT_FALSE(image.Create(c.width, c.height, c.bits)) << c.width << "x" << c.height << "x" << c.bits;
    EXPECT_EQ(image.lastError(), c.message) << c.width << "x" << c.height << "x" << c.bits;
    EXPECT_FALSE(image.HasImage());
    EXPECT_EQ(image.Width(), 0);
    // Must come after the check of the message, as GetBitDepth clears lastError and then sets its
    // own.
    EXPECT_EQ(image.GetBitDepth(), -1);
  }
}

TEST(DibImageCreate, DefaultColourTables) {
  const struct {
    int16_t bits;
    size_t entries;
    std::vector<std::pair<size_t, int32_t>> someEntries;
  } cases[] = {
      {1, 2, {{0, Rgb(0, 0, 0)}, {1, Rgb(255, 255, 255)}}},
      {4,
       16,
       {{0, 0},
        {1, Rgb(128, 0, 0)},
        {7, Rgb(192, 192, 192)},
        {9, Rgb(255, 0, 0)},
        {12, Rgb(0, 0, 255)},
        {15, Rgb(255, 255, 255)}}},
      {8, 256, {{0, 0}, {1, Rgb(128, 0, 0)}, {7, Rgb(192, 192, 192)}, {9, Rgb(255, 0, 0)}, {15, Rgb(255, 255, 255)}}},
      {16, 0, {}},
      {24, 0, {}},
      {32, 0, {}},
  };
  for (const auto& c : cases) {
    DibImage image;
    ASSERT_TRUE(image.Create(1, 1, c.bits));
    const ByteSet data = image.GetData();
    // Offset 10 holds the start of the pixel rows, which moves with the table: 54 without one, 54
    // + 64 = 118 for 4 bits, 54 + 1024 = 1078 for 8 bits.
    EXPECT_EQ(GetU32(data, 10), 54 + 4 * c.entries) << c.bits;
    // The last 4 is the single row: one pixel of 1 to 32 bits is padded to 4 bytes at any of these
    // depths.
    ASSERT_EQ(data.size(), 54 + 4 * c.entries + 4) << c.bits;
    for (const auto& [index, colour] : c.someEntries) {
      const uint8_t* entry = data.data() + 54 + 4 * index;
      EXPECT_EQ(Rgb(entry[2], entry[1], entry[0]), colour) << c.bits << " entry " << index;
      EXPECT_EQ(entry[3], 0);
    }
  }
  // No two entries of the 8-bit table alike, or some index could never be picked.
  DibImage image;
  ASSERT_TRUE(image.Create(1, 1, 8));
  const ByteSet data = image.GetData();
  // The fourth byte of an entry is 0, so equal colours give equal 32-bit words, and sorting puts
  // them side by side. The 256 come from 16 VGA colours, 6 x 6 x 6 - 8 = 208 cube colours and 32
  // greys.
  std::vector<uint32_t> entries;
  for (size_t i = 0; i < 256; ++i) entries.push_back(GetU32(data, 54 + 4 * i));
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end()), entries.end());
}

// Odd widths leave partial bytes and padding in every row.
TEST(DibImageCreate, FillWritesEveryPixelAsSetPixelWouldAndNothingElse) {
  const int16_t depths[] = {1, 4, 8, 16, 24, 32};
  // The third colour has bits set above the three channels. They must be ignored: at 32 bits the
  // fourth byte stays 0, and at 1, 4 and 8 bits they must not disturb the nearest-colour search.
  const int32_t colours[] = {Rgb(200, 30, 90), Rgb(255, 255, 255), 0x7f000000 | Rgb(0, 128, 0)};
  for (int16_t bits : depths) {
    for (int32_t colour : colours) {
      DibImage filled, painted;
      ASSERT_TRUE(filled.Create(13, 3, bits, colour));
      ASSERT_TRUE(painted.Create(13, 3, bits));
      // Create paints the top row and copies it downwards, while this goes column by column, pixel
      // by pixel. At 1 bit the 13 pixels leave 3 spare bits in the second byte, and at 4 bits half
      // of the seventh byte, so a fill by whole bytes would show as a difference.
      for (int32_t x = 0; x < 13; ++x)
        for (int32_t y = 0; y < 3; ++y) ASSERT_TRUE(painted.SetPixel(x, y, colour));
      EXPECT_EQ(filled.GetData(), painted.GetData()) << bits << " " << colour;
      EXPECT_EQ(filled.GetPixel(12, 2), painted.GetPixel(0, 0)) << bits;
    }
    DibImage unfilled, minusOne;
    ASSERT_TRUE(unfilled.Create(13, 3, bits));
    // -1 means no fill, just like a missing argument. Taken as a colour, its low 24 bits would be
    // white and the rows would not stay zero.
    ASSERT_TRUE(minusOne.Create(13, 3, bits, -1));
    const ByteSet data = unfilled.GetData();
    EXPECT_EQ(minusOne.GetData(), data);
    // Read from the file because the table size depends on the depth. The table holds non-zero
    // bytes and must be left out of the check.
    const size_t pixelStart = GetU32(data, 10);
    EXPECT_TRUE(std::all_of(data.begin() + static_cast<std::ptrdiff_t>(pixelStart), data.end(), [](uint8_t b) {
      return b == 0;
    })) << bits;
  }
}

// Byte 77 is the red of the last pixel, 78 and 79 are padding. Create copies rows at full stride,
// so stray padding bytes in the top row would be repeated in the others.
TEST(DibImageCreate, FillLeavesRowPaddingZero) {
  DibImage image;
  ASSERT_TRUE(image.Create(26, 30, 24, Rgb(255, 255, 255)));
  const ByteSet data = image.GetData();
  for (size_t row = 0; row < 30; ++row) {
    EXPECT_EQ(data[54 + row * 80 + 77], 255);
    EXPECT_EQ(data[54 + row * 80 + 78], 0);
    EXPECT_EQ(data[54 + row * 80 + 79], 0);
  }
}

// 26 and 30 are the first positions past the edges. Inside compares as unsigned, so -1 becomes
// 4294967295 and fails the same test as a value that is too large. The extreme values would take
// the row or byte arithmetic far out of the buffer if it ran before the check.
TEST(DibImagePixels, PositionsOutsideTheImageFailAndWriteNothing) {
  const struct {
    int32_t x, y;
  } positions[] = {{26, 0},  {0, -1},        {-1, 0},        {0, 30},
                   {26, 30}, {INT32_MIN, 0}, {0, INT32_MAX}, {INT32_MAX, INT32_MAX}};
  for (int16_t bits : {1, 4, 8, 16, 24, 32}) {
    DibImage image;
    ASSERT_TRUE(image.Create(26, 30, bits));
    const ByteSet before = image.GetData();
    for (const auto& p : positions) {
      // White is stored as non-zero bits at these depths, so a write that went through would show
      // against the zeroed rows in the comparison below.
      EXPECT_FALSE(image.SetPixel(p.x, p.y, Rgb(255, 255, 255)));
      EXPECT_EQ(image.lastError(), texts::kPixelOutOfRange);
      EXPECT_EQ(image.GetPixel(p.x, p.y), 0);
      EXPECT_EQ(image.lastError(), texts::kPixelOutOfRange);
    }
    EXPECT_EQ(image.GetData(), before) << bits;
  }
}

// What is read back is the nearest colour the depth can hold. At 16 bits, 130 / 8 = 16 reads as
// 128, and 7 / 8 = 0 reads as 0. At 8 bits (20, 20, 20) finds the grey 21 at distance 3, and (60,
// 40, 100) finds (51, 51, 102) at 81 + 121 + 4 = 206.
TEST(DibImagePixels, WriteThenReadPerBitDepth) {
  const struct {
    int16_t bits;
    int32_t written, read;
  } cases[] = {
      {24, Rgb(1, 2, 3), Rgb(1, 2, 3)},
      {24, 0x5a000000 | Rgb(9, 8, 7), Rgb(9, 8, 7)},  // bits 24 to 31 are not stored
      {32, Rgb(250, 0, 17), Rgb(250, 0, 17)},
      {16, Rgb(255, 130, 7), Rgb(248, 128, 0)},  // five bits a channel
      {16, Rgb(8, 16, 24), Rgb(8, 16, 24)},
      {1, Rgb(127, 127, 127), Rgb(0, 0, 0)},  // black is 48387 away, white 49152
      {1, Rgb(128, 128, 128), Rgb(255, 255, 255)},
      {4, Rgb(250, 5, 5), Rgb(255, 0, 0)},
      {4, Rgb(100, 0, 0), Rgb(128, 0, 0)},
      {4, Rgb(160, 160, 160), Rgb(192, 192, 192)},  // 3072 from light grey, 3072 from grey: the first wins
      {8, Rgb(255, 51, 102), Rgb(255, 51, 102)},
      {8, Rgb(20, 20, 20), Rgb(21, 21, 21)},
      {8, Rgb(60, 40, 100), Rgb(51, 51, 102)},
  };
  for (const auto& c : cases) {
    DibImage image;
    ASSERT_TRUE(image.Create(9, 5, c.bits));
    // At 1 bit, x = 8 is the first pixel of the second byte; at 4 bits it is the high half of the
    // fifth. Neighbours to the left and above must stay black, which is index 0 in the default
    // tables.
    ASSERT_TRUE(image.SetPixel(8, 4, c.written));
    EXPECT_EQ(image.GetPixel(8, 4), c.read) << c.bits << " " << c.written;
    EXPECT_EQ(image.GetPixel(7, 4), 0) << c.bits;
    EXPECT_EQ(image.GetPixel(8, 3), 0) << c.bits;
  }
}

TEST(DibImagePixels, SixteenBitValueAndThirtyTwoBitFourthByte) {
  DibImage image;
  ASSERT_TRUE(image.Create(1, 1, 16));
  ASSERT_TRUE(image.SetPixel(0, 0, Rgb(255, 255, 255)));
  ByteSet data = image.GetData();
  // White is 31 + 31 x 32 + 31 x 1024 = 32767, or 0x7fff, stored low byte first.
  EXPECT_EQ(data[54], 0xff);
  EXPECT_EQ(data[55], 0x7f);  // bit 15 stays zero

  // The bytes of a pixel are blue, green, red and a fourth one that GetPixel ignores. SetPixel
  // must carry 0xab through unchanged.
  Bmp bmp;
  bmp.bits = 32;
  bmp.pixels = {1, 2, 3, 0xab};
  ASSERT_TRUE(image.LoadData(bmp.Bytes()));
  EXPECT_EQ(image.GetPixel(0, 0), Rgb(3, 2, 1));
  ASSERT_TRUE(image.SetPixel(0, 0, Rgb(7, 8, 9)));
  data = image.GetData();
  EXPECT_EQ(ByteSet(data.begin() + 54, data.end()), (ByteSet{9, 8, 7, 0xab}));
}

// A colour table with equal distances and repeated entries, loaded so that the
// lookup must follow the table held rather than a default one.
TEST(DibImagePixels, NearestColourTakesTheFirstOfEqualEntries) {
  // Four 8-bit pixels fill the row without padding, so the last 4 bytes of the file are the 4
  // chosen indexes. The four colours differ, so no call can answer from the last colour looked up.
  Bmp bmp;
  bmp.bits = 8;
  bmp.width = 4;
  bmp.coloursUsed = 4;
  bmp.table = {Rgb(20, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(0, 20, 0)};
  bmp.pixels = {0, 0, 0, 0};
  DibImage image;
  ASSERT_TRUE(image.LoadData(bmp.Bytes()));
  ASSERT_TRUE(image.SetPixel(0, 0, Rgb(0, 0, 0)));        // exact: entry 1, not 2
  ASSERT_TRUE(image.SetPixel(1, 0, Rgb(10, 10, 0)));      // 100 + 100 from entries 0 and 3, 200 from 1
  ASSERT_TRUE(image.SetPixel(2, 0, Rgb(10, 11, 0)));      // entry 3 is nearer by now
  ASSERT_TRUE(image.SetPixel(3, 0, Rgb(255, 255, 255)));  // entry 0 and 3 tie
  const ByteSet data = image.GetData();
  EXPECT_EQ(ByteSet(data.end() - 4, data.end()), (ByteSet{1, 0, 3, 0}));
}

// The same blue is set again after the second load. If the lookup outlived its image, the
// remembered colour would give index 1 at once, although blue is now entry 0.
TEST(DibImagePixels, LookupFollowsEachNewImage) {
  Bmp first;
  first.bits = 4;
  first.coloursUsed = 2;
  first.table = {Rgb(0, 0, 0), Rgb(0, 0, 250)};
  first.pixels = {0, 0, 0, 0};
  Bmp second = first;
  second.table = {Rgb(0, 0, 250), Rgb(0, 0, 0)};
  DibImage image;
  ASSERT_TRUE(image.LoadData(first.Bytes()));
  ASSERT_TRUE(image.SetPixel(0, 0, Rgb(0, 0, 255)));
  // Two table entries take 8 bytes, so the row starts at 54 + 8. Pixel 0 is the high half of its
  // byte, so index 1 shows as 0x10.
  EXPECT_EQ(image.GetData()[54 + 8], 0x10);
  ASSERT_TRUE(image.LoadData(second.Bytes()));
  ASSERT_TRUE(image.SetPixel(0, 0, Rgb(0, 0, 255)));
  EXPECT_EQ(image.GetData()[54 + 8], 0x00);
  // 0x00 is also what the file held before any write, so black, now entry 1, confirms that the new
  // table is in use.
  ASSERT_TRUE(image.SetPixel(0, 0, Rgb(0, 0, 0)));
  EXPECT_EQ(image.GetData()[54 + 8], 0x10);
  // A Create of another depth starts from its own table.
  ASSERT_TRUE(image.Create(1, 1, 4));
  // Exact blue is entry 12 of the default table. A lookup kept from the two-entry image could only
  // find 250 or black.
  ASSERT_TRUE(image.SetPixel(0, 0, Rgb(0, 0, 255)));
  EXPECT_EQ(image.GetPixel(0, 0), Rgb(0, 0, 255));
}

TEST(DibImageLoad, ReadsThePixelsOfEachBitDepth) {
  struct Probe {
    int32_t x, y, colour;
  };
  struct Case {
    const char* name;
    Bmp bmp;
    std::vector<Probe> probes;
  };
  const int32_t red = Rgb(255, 0, 0), grey = Rgb(90, 90, 90);
  std::vector<int32_t> greys(16);
  // Entry i is the grey of level i, so the colour read back names the index that was stored.
  for (size_t i = 0; i < 16; ++i) greys[i] = Rgb(int32_t(i), int32_t(i), int32_t(i));
  // In the 1-bit case x = 9 is bit 6 of the second byte, hence 0x40 for red. In the 16-bit case
  // the word 0x0443 splits into red 1, green 2 and blue 3, read as 8, 16 and 24, and 0x801f has
  // bit 15 set, which must not change the colour.
  const Case cases[] = {
      {"1-bit, bit 7 - x mod 8 of byte x / 8",
       Pixels(10, 2, 1, {grey, red}, {0x80, 0x40, 0, 0, 0x01, 0, 0, 0}),
       {{0, 1, red}, {9, 1, red}, {1, 1, grey}, {7, 0, red}, {0, 0, grey}, {9, 0, grey}}},
      {"4-bit, high half for even x",
       Pixels(3, 1, 4, greys, {0x12, 0x30, 0, 0}),
       {{0, 0, Rgb(1, 1, 1)}, {1, 0, Rgb(2, 2, 2)}, {2, 0, Rgb(3, 3, 3)}}},
      {"8-bit with colours used",
       Pixels(2, 2, 8, {Rgb(30, 0, 0), Rgb(0, 30, 0), Rgb(0, 0, 30)}, {2, 0, 0, 0, 0, 1, 0, 0}, 3),
       {{0, 0, Rgb(30, 0, 0)}, {1, 0, Rgb(0, 30, 0)}, {0, 1, Rgb(0, 0, 30)}, {1, 1, Rgb(30, 0, 0)}}},
      {"16-bit, five bits a channel",
       Pixels(4, 1, 16, {}, {0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x80, 0x43, 0x04}),
       {{0, 0, Rgb(248, 0, 0)}, {1, 0, Rgb(0, 248, 0)}, {2, 0, Rgb(0, 0, 248)}, {3, 0, Rgb(8, 16, 24)}}},
      {"24-bit, bottom row first",
       Small24(),
       {{0, 0, Rgb(0, 0, 255)}, {1, 0, Rgb(0, 255, 0)}, {0, 1, red}, {1, 1, Rgb(255, 255, 255)}}},
      {"24-bit with a table of colours used",
       Pixels(2, 2, 24, {grey, red}, Small24().pixels, 2),
       {{0, 0, Rgb(0, 0, 255)}, {1, 0, Rgb(0, 255, 0)}, {0, 1, red}, {1, 1, Rgb(255, 255, 255)}}},
      {"32-bit, fourth byte ignored",
       Pixels(2, 1, 32, {}, {1, 2, 3, 0xff, 4, 5, 6, 0x80}),
       {{0, 0, Rgb(3, 2, 1)}, {1, 0, Rgb(6, 5, 4)}}},
      // Six rows, as no file shorter than 54 bytes is read.
      {"12-byte header, 3-byte entries",
       Pixels(3, 6, 1, {grey, red}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0}, 0, 12),
       {{0, 0, grey}, {1, 0, red}, {2, 0, grey}, {1, 1, grey}}},
  };
  for (const Case& c : cases) {
    DibImage image;
    // Bytes returns a temporary, so the overload taking ByteSet&& runs. It keeps the memory for
    // the 40-byte headers here and hands the 12-byte one on to the copying overload.
    ASSERT_TRUE(image.LoadData(c.bmp.Bytes())) << c.name;
    EXPECT_EQ(image.lastError(), "") << c.name;
    EXPECT_EQ(image.GetBitDepth(), static_cast<int16_t>(c.bmp.bits)) << c.name;
    EXPECT_EQ(image.Width(), c.bmp.width) << c.name;
    EXPECT_EQ(image.Height(), c.bmp.height) << c.name;
    for (const Probe& p : c.probes)
      EXPECT_EQ(image.GetPixel(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
    // These files hold nothing but header, table and rows: they come back whole.
    if (c.bmp.headerSize == 40) {
      EXPECT_EQ(image.GetData(), c.bmp.Bytes()) << c.name;
    }
  }
}

// The table grows from 2 x 3 to 2 x 4 bytes with zero fill, and the header from 12 to 40. The file
// goes from 14 + 12 + 6 + 24 = 56 bytes to 86, while the rows stay as they were. Marks in the
// first and last stored rows show that none is lost or shifted.
TEST(DibImageLoad, TwelveByteHeaderIsWidenedInGetData) {
  Bmp core;
  core.headerSize = 12;
  core.width = 3;
  core.height = 6;
  core.bits = 1;
  core.table = {Rgb(1, 2, 3), Rgb(4, 5, 6)};
  core.pixels = ByteSet(24, 0);
  core.pixels[0] = 0xa0;
  core.pixels[20] = 0x40;
  DibImage image;
  ASSERT_TRUE(image.LoadData(core.Bytes()));
  Bmp wide = core;
  wide.headerSize = 40;
  EXPECT_EQ(image.GetData(), wide.Bytes());
}

TEST(DibImageLoad, GetDataKeepsTheRowsAndDropsWhatLiesAroundThem) {
  // A gap before the pixel rows and bytes after them, as some writers leave.
  Bmp bmp = Small24();
  // The 6 gap bytes go in front of the pixel data, so the real rows start at 60. Those 16 row
  // bytes are kept, and the result is the plain 70-byte file with its pixel offset back at 54.
  bmp.pixelOffset = 54 + 6;
  bmp.pixels.insert(bmp.pixels.begin(), 6, 0xee);
  bmp.pixels.insert(bmp.pixels.end(), 5, 0xdd);
  DibImage image;
  ASSERT_TRUE(image.LoadData(bmp.Bytes()));
  EXPECT_EQ(image.GetPixel(0, 0), Rgb(0, 0, 255));
  EXPECT_EQ(image.GetData(), Small24().Bytes());
}

TEST(DibImageLoad, GetDataOfACreatedImageLoadsBack) {
  for (int16_t bits : {1, 4, 8, 16, 24, 32}) {
    DibImage source;
    ASSERT_TRUE(source.Create(7, 3, bits));
    ASSERT_TRUE(source.SetPixel(6, 0, Rgb(255, 255, 255)));
    ASSERT_TRUE(source.SetPixel(0, 2, Rgb(128, 0, 0)));
    const ByteSet data = source.GetData();
    DibImage copy;
    // `data` is a named constant, so this takes the copying overload and leaves it intact for the
    // comparison below.
    ASSERT_TRUE(copy.LoadData(data)) << bits;
    EXPECT_EQ(copy.GetData(), data) << bits;
    // Compared with the source rather than with the colour written, since the low depths store a
    // nearest colour: at 1 bit, (128, 0, 0) becomes black.
    EXPECT_EQ(copy.GetPixel(6, 0), source.GetPixel(6, 0));
    EXPECT_EQ(copy.GetPixel(0, 2), source.GetPixel(0, 2));
  }
}

TEST(DibImageLoad, RefusesWhatItCannotHoldAndDropsTheHeldImage) {
  struct Case {
    const char* name;
    ByteSet bytes;
  };
  // Applies a change to the good 70-byte file, so the refusal comes from that change. A file size
  // of 71 is thus one byte past the data, and a pixel offset of 70 leaves no room for rows.
  const auto lying = [](auto change) {
    Bmp bmp = Small24();
    change(bmp);
    return bmp.Bytes();
  };
  const ByteSet whole = Small24().Bytes();
  ByteSet badMagic = whole;
  badMagic[1] = 'A';
  const Case cases[] = {
      {"empty", {}},
      {"53 bytes", ByteSet(whole.begin(), whole.begin() + 53)},
      {"not BM", badMagic},
      {"file size past the data", lying([](Bmp& b) { b.fileSize = 71; })},
      {"file size negative as signed", lying([](Bmp& b) { b.fileSize = 0x80000000u; })},
      {"108-byte header", lying([](Bmp& b) { b.headerSize = 108; })},
      {"2 bits per pixel", lying([](Bmp& b) { b.bits = 2; })},
      {"table past the data", lying([](Bmp& b) { b.coloursUsed = 5; })},
      {"8-bit without its table", lying([](Bmp& b) { b.bits = 8; })},
      {"table of 2^32 - 1 entries", lying([](Bmp& b) { b.coloursUsed = 0xffffffffu; })},
      {"pixel offset at the end", lying([](Bmp& b) { b.pixelOffset = 70; })},
      {"pixel offset far out", lying([](Bmp& b) { b.pixelOffset = 0xfffffff0u; })},
      {"run-length compression", lying([](Bmp& b) {
         b.bits = 8;
         b.compression = 1;
         // The full table is supplied so that the compression value, and not a missing table, is
         // what gets refused.
         b.table.resize(256);
       })},
      {"bit fields", lying([](Bmp& b) {
         b.bits = 16;
         b.compression = 3;
       })},
      {"width 0", lying([](Bmp& b) { b.width = 0; })},
      {"width -2", lying([](Bmp& b) { b.width = -2; })},
      {"height 0", lying([](Bmp& b) { b.height = 0; })},
      {"top-down rows", lying([](Bmp& b) { b.height = -2; })},
      {"2 planes", lying([](Bmp& b) { b.planes = 2; })},
      {"one pixel byte short", lying([](Bmp& b) { b.pixels.pop_back(); })},
      {"one row short", lying([](Bmp& b) { b.height = 3; })},
      {"width whose stride overflows", lying([](Bmp& b) {
         b.width = INT32_MAX;
         b.bits = 32;
       })},
      {"stride x height overflows", lying([](Bmp& b) {
         // A row takes 196,608 bytes, and 65536 of them make exactly 3 x 2^32. A product cut to 32
         // bits would be 0 and would seem to fit the data.
         b.width = 65536;
         b.height = 65536;
       })},
      {"12-byte header, height 0", lying([](Bmp& b) {
         b.headerSize = 12;
         b.height = 0;
       })},
  };
  for (const Case& c : cases) {
    DibImage image;
    ASSERT_TRUE(image.Create(4, 4, 24));
    EXPECT_FALSE(image.LoadData(c.bytes)) << c.name;
    EXPECT_EQ(image.lastError(), texts::kUnsupportedBitmap) << c.name;
    EXPECT_FALSE(image.HasImage()) << c.name;
    // Last again, because it replaces the message checked above.
    EXPECT_EQ(image.GetBitDepth(), -1) << c.name;
  }
}

// A file moved in gives what a copy gives, whether its own memory can be
// kept (a 40-byte header with the rows right after the table) or not.
TEST(DibImageLoad, AFileMovedInLoadsAsACopyDoes) {
  Bmp gap = Small24();
  gap.pixelOffset = 54 + 6;
  gap.pixels.insert(gap.pixels.begin(), 6, 0xee);
  gap.pixels.insert(gap.pixels.end(), 5, 0xdd);
  Bmp core = Small24();
  core.headerSize = 12;
  // Six rows of 8 bytes make a file of 14 + 12 + 48 = 74 bytes. With two rows it would have only
  // 42 and be refused for being shorter than 54.
  core.height = 6;
  core.pixels.resize(48, 0x11);
  // The rows sit right after the header here, so the memory is kept and the 3 extra bytes have to
  // be cut off in place.
  ByteSet trailing = Small24().Bytes();
  trailing.insert(trailing.end(), 3, 0xcc);
  std::vector<ByteSet> files = {
      Small24().Bytes(), Pixels(2, 2, 8, {Rgb(30, 0, 0), Rgb(0, 30, 0)}, {1, 0, 0, 0, 0, 1, 0, 0}, 2).Bytes(),
      gap.Bytes(),       core.Bytes(),
      trailing,          {},
      ByteSet(60, 'B')};
  for (int16_t bits : {1, 4, 8, 16, 24, 32}) {
    DibImage created;
    ASSERT_TRUE(created.Create(5, 3, bits, Rgb(1, 2, 3)));
    files.push_back(created.GetData());
  }
  for (size_t i = 0; i < files.size(); ++i) {
    DibImage copied, moved;
    // Starts with an image while `copied` starts without one, so a file that is refused must also
    // drop what was held for the two to agree.
    ASSERT_TRUE(moved.Create(4, 4, 24));
    // A separate copy to give away, as the same file is still needed for the copying load.
    ByteSet bytes = files[i];
    EXPECT_EQ(moved.LoadData(std::move(bytes)), copied.LoadData(files[i])) << "file " << i;
    // Compared before GetData and GetPixel, which overwrite it. For the refused files those two
    // then have to agree on no bytes and colour 0.
    EXPECT_EQ(moved.lastError(), copied.lastError()) << "file " << i;
    EXPECT_EQ(moved.HasImage(), copied.HasImage()) << "file " << i;
    EXPECT_EQ(moved.GetData(), copied.GetData()) << "file " << i;
    EXPECT_EQ(moved.GetPixel(1, 1), copied.GetPixel(1, 1)) << "file " << i;
  }
}

TEST(DibImageLoad, IndexPastAShortTableReadsBlack) {
  Bmp bmp;
  bmp.bits = 1;
  bmp.width = 2;
  bmp.coloursUsed = 1;
  bmp.table = {Rgb(9, 9, 9)};
  // 0x40 sets only the second pixel, giving it index 1 in a table that has just entry 0. Reading
  // that is no failure, so the message stays empty.
  bmp.pixels = {0x40, 0, 0, 0};
  DibImage image;
  ASSERT_TRUE(image.LoadData(bmp.Bytes()));
  EXPECT_EQ(image.GetPixel(0, 0), Rgb(9, 9, 9));
  EXPECT_EQ(image.GetPixel(1, 0), 0);
  EXPECT_EQ(image.lastError(), "");
  // Writing picks among the entries held only.
  ASSERT_TRUE(image.SetPixel(1, 0, Rgb(255, 255, 255)));
  EXPECT_EQ(image.GetPixel(1, 0), Rgb(9, 9, 9));
}

TEST(DibImageMove, TheImageTravelsAndTheSourceIsLeftEmpty) {
  DibImage source;
  ASSERT_TRUE(source.Create(3, 3, 8, Rgb(255, 0, 0)));
  ASSERT_TRUE(source.SetPixel(2, 2, Rgb(0, 0, 255)));
  const ByteSet data = source.GetData();
  DibImage moved(std::move(source));
  EXPECT_EQ(moved.GetData(), data);
  EXPECT_FALSE(source.HasImage());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_EQ(source.GetBitDepth(), -1);
  DibImage assigned;
  // Gives the target an image of another size and depth, so a field left over from it would spoil
  // the comparison.
  ASSERT_TRUE(assigned.Create(1, 1, 24));
  assigned = std::move(moved);
  EXPECT_EQ(assigned.GetData(), data);
  EXPECT_EQ(assigned.GetPixel(0, 0), Rgb(255, 0, 0));
  // The last colour looked up was (0, 0, 255), so 250 needs a real search of the moved table,
  // where 255 is nearest at a distance of 25.
  ASSERT_TRUE(assigned.SetPixel(0, 0, Rgb(0, 0, 250)));  // the palette cache came along
  EXPECT_EQ(assigned.GetPixel(0, 0), Rgb(0, 0, 255));
  EXPECT_FALSE(moved.HasImage());
}

}  // namespace
}  // namespace tavi
