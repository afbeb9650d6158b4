// Drawing the inspector's picture into an RGB canvas, with a 3 x 5 pixel
// font for the numbers and the legend.
#include "tools/inspect/inspect_picture.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "board/reading/board_geometry.h"
#include "tools/inspect/png_codec.h"

namespace tavi::inspect {
namespace {

// One character's shape as a string of '1' for ink and '0' for nothing, 15 long: '1' is
// "010110010010111", read as the rows 010, 110, 010, 010 and 111.
struct Glyph {
  char c;
  const char* rows;  // 5 rows of 3 pixels, top row first
};

// Text looks characters up here by exact match. Lower-case letters and the space have no entry, so
// they leave a gap one character wide; a label with new characters needs its glyphs added first.
constexpr Glyph kFont[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001001001001"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'A', "010101111101101"}, {'B', "110101110101110"},
    {'C', "011100100100011"}, {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
    {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"}, {'J', "001001001101010"},
    {'K', "101101110101101"}, {'L', "100100100100111"}, {'M', "101111111101101"}, {'N', "110101101101101"},
    {'O', "010101101101010"}, {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
    {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"}, {'V', "101101101101010"},
    {'W', "101101111111101"}, {'X', "101101010101101"}, {'Y', "101101010010010"}, {'Z', "111001010100111"},
    {':', "000010000010000"}, {',', "000000000010100"}, {'-', "000000111000000"}, {'(', "001010010010001"},
    {')', "100010010010100"},
};

constexpr int32_t kGlyphWidth = 3;
constexpr int32_t kGlyphHeight = 5;

// Colours as 0xRRGGBB.
constexpr uint32_t kOutlineColour = 0x00B4FF;
constexpr uint32_t kLeftColour = 0xFF0000;
constexpr uint32_t kClassBoxColour = 0xFFFFFF;
constexpr uint32_t kLegendColour = 0x202020;
// Neighbouring pairs in the order get different colours; none is red, which
// marks the tiles left.
constexpr uint32_t kPairColours[] = {0x4363D8, 0xF58231, 0x3CB44B, 0xF032E6, 0x911EB4, 0x469990,
                                     0x9A6324, 0x000075, 0x808000, 0x42D4F4, 0xBFEF45, 0xFFE119};

constexpr int32_t kLegendScale = 2;
// Text of 5 x 2 = 10 pixels with 4 above and 4 below, 18 in all; the 4 must agree with the offset
// DrawPicture gives the legend text.
constexpr int32_t kLegendHeight = kGlyphHeight * kLegendScale + 8;

// An RGB pixel buffer, black at the start, 3 bytes per pixel. All drawing ends in Put, the one
// place that clips, so the other methods may be given rectangles that reach past the edges.
class Canvas {
 public:
  Canvas(int32_t width, int32_t height)
      : width_(width), height_(height), rgb_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0) {}

  void Put(int32_t x, int32_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The casts come before the multiplication so that the offset is computed in size_t, not in 32
    // bits.
    uint8_t* p = &rgb_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
  }
  void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t j = y; j < y + h; ++j) {
      for (int32_t i = x; i < x + w; ++i) Put(i, j, colour);
    }
  }
  // A frame of `thickness` pixels just outside the w x h rectangle at (x, y).
  void Frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t colour) {
    // The top and bottom bars take the corners and the side bars are only h high, so no pixel is
    // painted twice. With w 10 and thickness 2 the bars are 14 wide.
    Fill(x - thickness, y - thickness, w + 2 * thickness, thickness, colour);
    Fill(x - thickness, y + h, w + 2 * thickness, thickness, colour);
    Fill(x - thickness, y, thickness, h, colour);
    Fill(x + w, y, thickness, h, colour);
  }
  // (x, y) is the top left of the first character. Pixel i of a glyph lies in column i % 3 and row
  // i / 3, so i = 7 is the middle column of the third row, drawn as a scale x scale square.
  void Text(int32_t x, int32_t y, const std::string& text, int32_t scale, uint32_t colour) {
    for (char c : text) {
      const auto glyph = std::find_if(std::begin(kFont), std::end(kFont), [c](const Glyph& g) { return g.c == c; });
      for (int32_t i = 0; glyph != std::end(kFont) && i < kGlyphWidth * kGlyphHeight; ++i) {
        if (glyph->rows[i] == '1') Fill(x + (i % kGlyphWidth) * scale, y + (i / kGlyphWidth) * scale, scale, scale, colour);
      }
      // Advances for characters without a glyph too, which keeps the result in step with
      // TextWidth.
      x += (kGlyphWidth + 1) * scale;
    }
  }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const std::vector<uint8_t>& Rgb() const { return rgb_; }

 private:
  int32_t width_, height_;
  std::vector<uint8_t> rgb_;  // rows top-down
};

int32_t TextWidth(size_t characters, int32_t scale) {
  // The gap after the last character is taken off: two characters at scale 2 give 2 * 4 * 2 - 2 =
  // 14 pixels. No characters give -scale, so callers add their margins to it.
  return static_cast<int32_t>(characters) * (kGlyphWidth + 1) * scale - scale;
}

// Weighted brightness times 1000, so the limit is 150 of 255. Orange 0xF58231 gives 155151 and
// gets black digits, dark blue 0x000075 gives 13338 and gets white ones.
bool IsLight(uint32_t colour) {
  return ((colour >> 16) & 0xFF) * 299 + ((colour >> 8) & 0xFF) * 587 + (colour & 0xFF) * 114 > 150'000;
}

// A number in a box of `box` colour: `scale` 1 at the top left of the sample
// rectangle for the class, 2 centred at its foot for the pair.
void Label(Canvas& canvas, PixelPoint origin, int32_t number, int32_t scale, uint32_t box) {
  const std::string digits = std::to_string(number);
  // A margin of `scale` pixels on each side: "12" at scale 2 makes a box 18 wide and 14 high.
  const int32_t w = TextWidth(digits.size(), scale) + 2 * scale, h = kGlyphHeight * scale + 2 * scale;
  const int32_t x = scale == 1 ? origin.x : origin.x + (kCellSampleWidth - w) / 2;
  const int32_t y = scale == 1 ? origin.y : origin.y + kCellSampleHeight - h;
  canvas.Fill(x, y, w, h, box);
  canvas.Text(x + scale, y + scale, digits, scale, IsLight(box) ? 0x000000 : 0xFFFFFF);
}

}  // namespace

// Paints in layers, each over the one before: snapshot, outlines with class numbers, pair numbers,
// legend.
ByteSet DrawPicture(DibImage& snapshot, const PictureMarks& marks) {
  // Room for the whole board with its outlines even when the snapshot is
  // smaller, and for the legend below; a larger snapshot is drawn only up to
  // kPictureMaxSide, so the canvas never grows with the input.
  const PixelPoint last = CellSampleOrigin(kBoardColumns, kBoardRows);
  // The 3 holds the two-pixel frame of a tile left in the last column or row, with one pixel to
  // spare.
  const int32_t boardWidth = last.x + kCellSampleWidth + 3, boardHeight = last.y + kCellSampleHeight + 3;
  const int32_t shownWidth = std::min(snapshot.Width(), kPictureMaxSide);
  const int32_t shownHeight = std::min(snapshot.Height(), kPictureMaxSide);
  std::string legend = marks.legend;
  if (shownWidth < snapshot.Width() || shownHeight < snapshot.Height()) {
    // Upper case because the font has no small letters; added before the width is computed, so
    // that the canvas has room for it.
    legend += "   SHOWN: " + std::to_string(shownWidth) + " X " + std::to_string(shownHeight) + " OF " +
              std::to_string(snapshot.Width()) + " X " + std::to_string(snapshot.Height());
  }
  // The 12 is a margin of 6 on both sides of the legend, whose text starts at x = 6.
  const int32_t width = std::max({shownWidth, boardWidth, TextWidth(legend.size(), kLegendScale) + 12});
  const int32_t top = std::max(shownHeight, boardHeight);
  Canvas canvas(width, top + kLegendHeight);
  for (int32_t y = 0; y < shownHeight; ++y) {
    for (int32_t x = 0; x < shownWidth; ++x) {
      const auto c = static_cast<uint32_t>(snapshot.GetPixel(x, y));
      // GetPixel has red in the low byte and Put wants it in the high one, so red and blue change
      // places: 0x302010 becomes 0x102030.
      canvas.Put(x, y, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }
  }
  for (const CellIndex k : kEveryCell) {
    const BoardPoint cell = PointOfCell(k);
    const PixelPoint o = CellSampleOrigin(cell.x, cell.y);
    const bool left = marks.left[k] != 0;
    canvas.Frame(o.x, o.y, kCellSampleWidth, kCellSampleHeight, left ? 2 : 1, left ? kLeftColour : kOutlineColour);
    if (const int32_t c = marks.classes[k]; c != 0) Label(canvas, o, c, 1, kClassBoxColour);
  }
  for (size_t i = 0; i < marks.pairs.size(); ++i) {
    // The 12 colours repeat: pair 13 (i = 12) has the colour of pair 1, and only the number tells
    // them apart.
    const uint32_t colour = kPairColours[i % std::size(kPairColours)];
    for (const BoardPoint& p : {marks.pairs[i].first, marks.pairs[i].second}) {
      Label(canvas, CellSampleOrigin(p.x, p.y), static_cast<int32_t>(i + 1), 2, colour);
    }
  }
  canvas.Fill(0, top, width, kLegendHeight, kLegendColour);
  canvas.Text(6, top + 4, legend, kLegendScale, 0xFFFFFF);
  return EncodePng(canvas.Width(), canvas.Height(), canvas.Rgb());
}

}  // namespace tavi::inspect
