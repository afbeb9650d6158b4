#include "services/text_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "services/service_texts.h"

namespace tavi {
namespace {

TEST(ToLower, FoldsAsciiCapitalsOnly) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"ABC", "abc"},
      {"Game.EXE", "game.exe"},
      {"", ""},
      {"[@Z]", "[@z]"},
      // 0x81 0x41: a GBK character whose trail byte looks like 'A'.
      {"X\x81\x41Y", "x\x81\x41y"},
      // A lone lead byte at the end is copied and ends the scan.
      {"AB\xc1", "ab\xc1"},
      {"\xc1\x42", "\xc1\x42"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLower(c.in), c.out) << c.in;
}

TEST(FindText, FindsByteOffsetsAtCharacterStarts) {
  struct Case {
    std::string searched, sought;
    std::optional<int32_t> start;
    int32_t expected;
  };
  const Case cases[] = {
      {"abcabc", "c", std::nullopt, 3},
      {"abcabc", "c", 4, 6},
      {"abcabc", "c", 7, -1},
      {"abcabc", "c", -3, 3},
      {"ab", "", std::nullopt, 1},
      {"ab", "", 9, -1},
      {"", "", std::nullopt, -1},
      {"", "a", std::nullopt, -1},
      {"abc", "abcd", std::nullopt, -1},
      {"'abc'", "'abc'", std::nullopt, 1},
      // "\xb0\xa1" "\xb0\xa2": the sought pair \xa1\xb0 straddles the two
      // characters and must not match.
      {"\xb0\xa1\xb0\xa2", "\xa1\xb0", std::nullopt, -1},
      {"\xb0\xa1\xb0\xa2", "\xb0\xa2", std::nullopt, 3},
      {"x\xb0\xa1y", "y", std::nullopt, 4},
      // A lone lead byte at the end stops the search.
      {"ab\xb0", "zz", std::nullopt, -1},
      {"ab\xb0", "b\xb0", std::nullopt, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindText(c.searched, c.sought, c.start), c.expected) << c.searched << " / " << c.sought;
  }
}

TEST(FindText, IgnoreCaseFoldsAsciiLettersOnly) {
  EXPECT_EQ(FindText("xxGAME.exe", "game.EXE", std::nullopt, true), 3);
  EXPECT_EQ(FindText("xxGAME.exe", "game.EXE"), -1);
  EXPECT_EQ(FindText("\xc1\x41", "\xc1\x61", std::nullopt, true), 1);  // ASCII-range trail bytes fold too
  EXPECT_EQ(FindText("\xe1", "\xc1", std::nullopt, true), -1);
}

TEST(ToText, ConvertsEachKind) {
  EXPECT_EQ(ToText(ByteSet{'g', 'a', 'm', 'e', 0, 'x', 0}), "game");
  EXPECT_EQ(ToText(ByteSet{'a', 'b'}), "ab");
  EXPECT_EQ(ToText(ByteSet{0, 0, 0}), "");
  ValueArray<uint8_t> name({4});
  name.At(1) = 'o';
  name.At(2) = 'k';
  EXPECT_EQ(ToText(name), "ok");
  EXPECT_EQ(ToText(ValueArray<uint8_t>({2, 2})), "");
  EXPECT_EQ(ToText(ValueArray<int32_t>({3})), "");
  EXPECT_EQ(ToText(-42), "-42");
  EXPECT_EQ(ToText(true), texts::kTrue);
  EXPECT_EQ(ToText(false), texts::kFalse);
  EXPECT_EQ(ToText("same"), "same");
}

TEST(NumberCommands, SpacesLengthsIntegersAndBits) {
  EXPECT_EQ(SpaceText(0), "");
  EXPECT_EQ(SpaceText(-5), "");
  EXPECT_EQ(SpaceText(256), std::string(256, ' '));
  EXPECT_EQ(ByteSetLength({}), 0);
  EXPECT_EQ(ByteSetLength(ByteSet(300)), 300);
  EXPECT_EQ(BitAnd({6, 3}), 2);
  EXPECT_EQ(BitAnd({-1}), -1);
  EXPECT_EQ(BitAnd({15, 7, 6}), 6);
  EXPECT_EQ(ToInteger(true), 1);
  EXPECT_EQ(ToInteger(false), 0);
  EXPECT_EQ(ToInteger(-3.9), -3);
  EXPECT_EQ(ToInteger(4294967301.0), 5);  // low 32 bits of the 64-bit truncation
  EXPECT_EQ(ToInteger(std::nan("")), 0);
  EXPECT_EQ(ToInteger(1e300), 0);
}

TEST(CompressData, HeaderAndZlibStream) {
  EXPECT_EQ(CompressData({}), (ByteSet{0x0D, 0x0F, 0x3E, 0x03, 0, 0, 0, 0}));

  ByteSet input(2454);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>(i * 7 % 251);
  const ByteSet out = CompressData(input);
  ASSERT_GT(out.size(), 10u);
  EXPECT_EQ((ByteSet(out.begin(), out.begin() + 8)), (ByteSet{0x0D, 0x0F, 0x3E, 0x03, 0x96, 0x09, 0, 0}));
  EXPECT_EQ(out[8], 0x78);  // zlib header at the default level
  EXPECT_EQ(out[9], 0x9C);
  EXPECT_EQ(CompressData(input), out);  // deterministic

  // The working memory is reused between calls: outputs must not depend on
  // what an earlier call left in it.
  const ByteSet flat(5000, 0x40);
  const ByteSet small = {1, 2, 3};
  const ByteSet flatFirst = CompressData(flat);
  const ByteSet smallFirst = CompressData(small);
  EXPECT_EQ(CompressData(input), out);
  EXPECT_EQ(CompressData(small), smallFirst);
  EXPECT_EQ(CompressData(flat), flatFirst);

  // A flat image compresses to a few dozen bytes; the board uses that.
  EXPECT_LT(CompressData(ByteSet(2454, 0x40)).size(), 80u);
}

TEST(CompressData, SameBytesInBothBuilds) {
  // Pinned output of a known input: the Windows build runs this same test.
  const ByteSet input = {'t', 'a', 'v', 'i', 't', 'a', 'v', 'i', 't', 'a', 'v', 'i'};
  const ByteSet expected = {0x0D, 0x0F, 0x3E, 0x03, 0x0C, 0x00, 0x00, 0x00, 0x78, 0x9C, 0x2B,
                            0x49, 0x2C, 0xCB, 0x2C, 0x81, 0x62, 0x00, 0x21, 0x54, 0x05, 0x1D};
  EXPECT_EQ(CompressData(input), expected);
}

}  // namespace
}  // namespace tavi
