// The kept DIB section: its rows top first, 3 bytes a pixel and padded; kept
// while it fits, made anew when it does not; nothing held after a bad size.
#include "services/dib_section_win32.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tavi {
namespace {

// Copies the row out of the section's memory, so whole rows compare by value, padding included; a
// row past the last one held gives an empty vector, which must not be indexed.
std::vector<uint8_t> Row(const DibSection& section, size_t y) {
  const std::span<const uint8_t> row = section.Rows(y, 1);
  return {row.begin(), row.end()};
}

TEST(DibSection, RowsRunTopDownThreeBytesAPixelBlueFirstPaddedToFour) {
  DibSection section;
  ASSERT_TRUE(section.Fit(5, 3));
  SetPixel(section.Dc(), 0, 0, RGB(1, 2, 3));
  SetPixel(section.Dc(), 4, 2, RGB(7, 8, 9));
  // GDI may batch drawing calls, so without the flush the rows could be read before the pixels
  // reach them.
  GdiFlush();
  // 5 pixels of 3 bytes, padded to 16.
  std::vector<uint8_t> top(16, 0);
  top[0] = 3, top[1] = 2, top[2] = 1;
  std::vector<uint8_t> bottom(16, 0);
  // Pixel 4 starts at byte 4 x 3 = 12; byte 15 is padding and stays 0.
  bottom[12] = 9, bottom[13] = 8, bottom[14] = 7;
  EXPECT_EQ(Row(section, 0), top);
  EXPECT_EQ(Row(section, 1), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(Row(section, 2), bottom);
  EXPECT_EQ(section.Rows(0, 3).size(), 48u);
}

TEST(DibSection, RowsAreCutAtTheRowsHeld) {
  DibSection section;
  EXPECT_TRUE(section.Rows(0, 1).empty());
  ASSERT_TRUE(section.Fit(5, 3));
  EXPECT_EQ(section.Rows(2, 10).size(), 16u);
  // The count is cut to the 2 rows left before it is added to the first row, so SIZE_MAX cannot
  // wrap: 2 x 16 = 32 bytes.
  EXPECT_EQ(section.Rows(1, SIZE_MAX).size(), 32u);
  EXPECT_TRUE(section.Rows(3, 1).empty());
  EXPECT_TRUE(section.Rows(SIZE_MAX, SIZE_MAX).empty());
}

// A mark blitted in stays while the section is kept; a new section starts
// black.
TEST(DibSection, IsKeptWhileWideEnoughAndTallEnoughElseMadeAnew) {
  DibSection section;
  ASSERT_TRUE(section.Fit(4, 3));
  SetPixel(section.Dc(), 0, 0, RGB(255, 255, 255));
  GdiFlush();

  ASSERT_TRUE(section.Fit(4, 2));
  EXPECT_EQ(section.Rows(0, SIZE_MAX).size(), 3u * 12) << "a shorter request keeps the taller section";
  EXPECT_EQ(Row(section, 0)[0], 255);

  ASSERT_TRUE(section.Fit(4, 5));
  EXPECT_EQ(section.Rows(0, SIZE_MAX).size(), 5u * 12);
  EXPECT_EQ(Row(section, 0)[0], 0);

  SetPixel(section.Dc(), 0, 0, RGB(255, 255, 255));
  GdiFlush();
  // Widths 3 and 4 both give 12-byte rows, so the size cannot tell the sections apart; only the
  // vanished mark shows that a new one was made.
  ASSERT_TRUE(section.Fit(3, 5));
  EXPECT_EQ(section.Rows(0, SIZE_MAX).size(), 5u * 12) << "3 pixels pad to 12 bytes too";
  EXPECT_EQ(Row(section, 0)[0], 0) << "another width is another section";
}

TEST(DibSection, ABadSizeFailsAndLeavesNothingHeld) {
  const struct {
    int32_t width;
    int32_t height;
  } kBad[] = {{0, 1}, {1, 0}, {-1, 4}, {4, -1}, {INT32_MIN, INT32_MIN}};
  for (const auto& size : kBad) {
    DibSection section;
    // A section is held first, so the null DC below shows that the failed call let it go.
    ASSERT_TRUE(section.Fit(4, 4));
    EXPECT_FALSE(section.Fit(size.width, size.height)) << size.width << " x " << size.height;
    EXPECT_EQ(section.Dc(), nullptr);
    EXPECT_TRUE(section.Rows(0, 1).empty());
  }
}

TEST(DibSection, MovingHandsOverTheSectionWithItsDc) {
  DibSection from;
  ASSERT_TRUE(from.Fit(2, 2));
  SetPixel(from.Dc(), 1, 1, RGB(0, 0, 200));
  const HDC dc = from.Dc();
  DibSection to = std::move(from);
  EXPECT_EQ(to.Dc(), dc);
  EXPECT_EQ(from.Dc(), nullptr);
  GdiFlush();
  // Pixel 1 of the row starts at byte 3.
  EXPECT_EQ(Row(to, 1)[3], 200) << "the pixel came along, blue first";
  to = DibSection();
  EXPECT_EQ(to.Dc(), nullptr);
}

}  // namespace
}  // namespace tavi
