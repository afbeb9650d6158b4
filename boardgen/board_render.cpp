// Drawing a board into the bytes of a 24-bit window snapshot. Tile pictures
// are made from the kind number alone, so every build draws the same pixels.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "boardgen/board_generator.h"
#include "boardgen/board_random.h"
#include "services/bmp_format.h"

namespace tavi::boardgen {

namespace {

// A tile's picture covers its 26 x 30 sample rectangle plus a 2-pixel shadow
// on the right and below; the selection mark uses the 3-pixel strips left
// over in the 31 x 35 cell box, so it never touches a sample rectangle.
constexpr int32_t kPictureWidth = kCellSampleWidth + 2;
constexpr int32_t kPictureHeight = kCellSampleHeight + 2;
constexpr uint32_t kShadowColour = 0x101810;
constexpr int32_t kTwinEvery = 8;

// Channels are signed 32-bit numbers so that grain can push them below 0 or above 255 before they
// are clamped.
struct Rgb {
  int32_t r, g, b;
};

// Takes 0xRRGGBB, so 0xC0392B gives 192, 57, 43. Red is not masked: the top byte of c must be
// zero.
Rgb FromHex(uint32_t c) {
  return {static_cast<int32_t>(c >> 16), static_cast<int32_t>((c >> 8) & 0xFF), static_cast<int32_t>(c & 0xFF)};
}

constexpr std::array<uint32_t, 13> kInkColours = {0xC0392B, 0x2E86C1, 0x239B56, 0x8E44AD, 0xD68910, 0x17A589, 0x922B21,
                                                  0x1F618D, 0xB7950B, 0x6C3483, 0x1D8348, 0xA04000, 0x273746};
constexpr std::array<uint32_t, 7> kPaperColours = {0xFDF2E9, 0xEBF5FB, 0xE9F7EF, 0xF4ECF7,
                                                   0xFEF9E7, 0xFDEDEC, 0xF2F3F4};

// Whether pixel (u, v) of the 26 x 30 sample area belongs to the kind's shape.
bool InShape(int32_t shape, int32_t u, int32_t v) {
  // Doubling keeps the centre, which lies between pixels at u = 12.5 and v = 14.5, in whole
  // numbers; a bound of 20 below therefore means 10 pixels.
  const int32_t du = 2 * u - 25, dv = 2 * v - 29;  // twice the distance from the centre
  switch (shape) {
    case 0: return du * du + dv * dv <= 20 * 20;
    case 1: return std::abs(du) + std::abs(dv) <= 22;
    case 2: return (v / 4) % 2 == 0;
    case 3: return (u / 4) % 2 == 0;
    case 4: return ((u / 5) + (v / 5)) % 2 == 0;
    case 5: return std::abs(du) <= 7 || std::abs(dv) <= 7;
    case 6: return du * du + dv * dv <= 22 * 22 && du * du + dv * dv >= 12 * 12;
    // The triangle widens downwards: at v = 29 the bound is 22, but at v = 4 and 5 it is 0, which
    // the odd du never meets, so the first pixels appear in row 6.
    default: return v >= 4 && std::abs(du) <= (v - 4) * 22 / 25;
  }
}

using Picture = std::array<Rgb, kPictureWidth * kPictureHeight>;

Picture MakePicture(int32_t kind) {
  // A twin takes everything but one bit from its partner: kind 8 uses base 7, with the same ink,
  // paper, shape and grain.
  const int32_t base = TwinOf(kind) != 0 ? TwinOf(kind) : kind;
  // No base is a multiple of 8, so for kinds 1 to 104 base / 8 runs from 0 to 12 and each run of
  // seven bases gets its own ink; base 17 takes ink 2 and shape 1. No two bases share both ink and
  // shape.
  const Rgb ink = FromHex(kInkColours[static_cast<size_t>((base / 8) % 13)]);
  const Rgb paper = FromHex(kPaperColours[static_cast<size_t>((base * 5) % 7)]);
  const int32_t shape = base % 8;
  // The grain makes every picture compress to well over a thousand bytes,
  // far from a flat empty cell, and tells apart two kinds of equal shape.
  Random grain(static_cast<uint64_t>(base) * 7919u + 17u);
  Picture picture{};
  for (int32_t v = 0; v < kPictureHeight; ++v) {
    for (int32_t u = 0; u < kPictureWidth; ++u) {
      Rgb& p = picture[static_cast<size_t>(v * kPictureWidth + u)];
      // Shadow pixels take no grain, while the others draw three numbers each, row by row;
      // changing the loop order or the order of the channels would change the pictures.
      if (u >= kCellSampleWidth || v >= kCellSampleHeight) {
        p = FromHex(kShadowColour);
        continue;
      }
      p = InShape(shape, u, v) ? ink : paper;
      p.r = std::clamp(p.r + static_cast<int32_t>(grain.Below(25)) - 12, 0, 255);
      p.g = std::clamp(p.g + static_cast<int32_t>(grain.Below(25)) - 12, 0, 255);
      p.b = std::clamp(p.b + static_cast<int32_t>(grain.Below(25)) - 12, 0, 255);
    }
  }
  if (base != kind) {
    // Both positions are taken modulo the sample size, so the changed pixel never falls in the
    // shadow. For kind 8 it is (56 % 26, 104 % 30) = (4, 14), and flipping the lowest blue bit
    // cannot leave the range 0 to 255.
    const int32_t u = (kind * 7) % kCellSampleWidth, v = (kind * 13) % kCellSampleHeight;
    picture[static_cast<size_t>(v * kPictureWidth + u)].b ^= 1;
  }
  return picture;
}

// Holds the bytes of one snapshot while it is drawn. The default constructor starts a new picture;
// the other takes over the caller's bytes, so the caller must store what Take returns to have its
// picture again. Neither Fill nor Set checks bounds: callers clip first or pass positions inside
// the window.
class Canvas {
 public:
  Canvas() : bytes_(static_cast<size_t>(kBmpFileSize)) {
    bmp::WriteFileHeader(bytes_.data(), {static_cast<uint32_t>(kBmpFileSize), static_cast<uint32_t>(kBmpHeaderSize)});
    bmp::WriteInfoHeader(bytes_.data() + bmp::kFileHeaderSize,
                         {.width = kWindowWidth, .height = kWindowHeight, .bitDepth = 24});
  }

  void Fill(int32_t left, int32_t top, int32_t width, int32_t height, Rgb c) {
    for (int32_t y = top; y < top + height; ++y)
      for (int32_t x = left; x < left + width; ++x) Set(x, y, c);
  }

  // (x, y) counted from the window's top-left corner; rows are stored bottom-up.
  void Set(int32_t x, int32_t y, Rgb c) {
    uint8_t* p = bytes_.data() + kBmpHeaderSize + (kWindowHeight - 1 - y) * kBmpRowBytes + x * 3;
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
  }

  // Draws into an existing picture, handed back by Take.
  explicit Canvas(ByteSet& bytes) : bytes_(std::move(bytes)) {}

  ByteSet Take() { return std::move(bytes_); }

 private:
  ByteSet bytes_;
};

}  // namespace

// Kinds 8, 16 and so on up to 104 give the kind before them, such as 103 for 104; the rest give 0.
// A partner is never itself a twin, so one look-up finds the base.
int32_t TwinOf(int32_t kind) { return kind > 1 && kind <= kMaxKinds && kind % kTwinEvery == 0 ? kind - 1 : 0; }

namespace {

// A frame kMarkWidth wide along the inside of the sample rectangle.
void DrawFrame(Canvas& canvas, PixelPoint origin, Rgb colour) {
  canvas.Fill(origin.x, origin.y, kCellSampleWidth, kMarkWidth, colour);
  canvas.Fill(origin.x, origin.y + kCellSampleHeight - kMarkWidth, kCellSampleWidth, kMarkWidth, colour);
  canvas.Fill(origin.x, origin.y, kMarkWidth, kCellSampleHeight, colour);
  canvas.Fill(origin.x + kCellSampleWidth - kMarkWidth, origin.y, kMarkWidth, kCellSampleHeight, colour);
}

// Halfway to white: a lit tile stays recognisably its kind, yet no pixel of
// its sample is left as the unlit picture has it.
Rgb Lit(Rgb c) { return {c.r + (255 - c.r + 1) / 2, c.g + (255 - c.g + 1) / 2, c.b + (255 - c.b + 1) / 2}; }

// `frame`, when set, is drawn inside the sample rectangle of a tile; `lit`
// brightens the tile's sample rectangle (its shadow and strips stay).
void DrawCell(Canvas& canvas, int32_t cell, int32_t selectedCell, const Picture* picture,
              std::optional<uint32_t> frame = std::nullopt, bool lit = false) {
  const BoardPoint at = CellPoint(cell);
  const PixelPoint origin = CellSampleOrigin(at.x, at.y);
  // A null picture means an empty cell: the fill covers the whole box, so an earlier tile's shadow
  // and mark go too.
  if (picture == nullptr) {
    canvas.Fill(origin.x, origin.y, kCellBoxWidth, kCellBoxHeight, FromHex(kEmptyCellColour));
    return;
  }
  for (int32_t v = 0; v < kPictureHeight; ++v) {
    for (int32_t u = 0; u < kPictureWidth; ++u) {
      const Rgb p = (*picture)[static_cast<size_t>(v * kPictureWidth + u)];
      canvas.Set(origin.x + u, origin.y + v, lit && u < kCellSampleWidth && v < kCellSampleHeight ? Lit(p) : p);
    }
  }
  // The strips are painted for an unselected tile as well, in the background colour, so redrawing
  // a cell wipes an old mark. Picture and strips together cover all 31 x 35 pixels.
  const Rgb strip = FromHex(cell == selectedCell ? kSelectionColour : kBackgroundColour);
  canvas.Fill(origin.x + kPictureWidth, origin.y, kCellBoxWidth - kPictureWidth, kCellBoxHeight, strip);
  canvas.Fill(origin.x, origin.y + kPictureHeight, kCellBoxWidth, kCellBoxHeight - kPictureHeight, strip);
  if (frame) DrawFrame(canvas, origin, FromHex(*frame));
}

std::optional<uint32_t> SelectionFrame(int32_t cell, int32_t selectedCell, bool markSelected) {
  if (!markSelected || cell != selectedCell) return std::nullopt;
  return kSelectionColour;
}

// A kind outside 1 to kMaxKinds counts as empty, which also keeps it from being used as an index
// in RenderBoardBmp.
bool HasTile(const BoardLayout& layout, int32_t cell) {
  const int32_t kind = layout.kinds[static_cast<size_t>(cell - 1)];
  return kind >= 1 && kind <= kMaxKinds;
}

}  // namespace

ByteSet RenderBoardBmp(const BoardLayout& layout, int32_t selectedCell, bool markSelected) {
  return RenderBoardBmp(layout, BoardMarks{selectedCell, markSelected, 0});
}

ByteSet RenderBoardBmp(const BoardLayout& layout, const BoardMarks& marks) {
  const int32_t selectedCell = marks.selectedCell;
  Canvas canvas;
  canvas.Fill(0, 0, kWindowWidth, kWindowHeight, FromHex(kBackgroundColour));
  // One slot per kind, with slot 0 unused: a kind that occurs many times is made only once, and
  // the pointers handed to DrawCell stay valid because the slots never move.
  std::array<std::optional<Picture>, kMaxKinds + 1> pictures;
  for (int32_t cell = 1; cell <= kBoardCells; ++cell) {
    const Picture* picture = nullptr;
    if (HasTile(layout, cell)) {
      std::optional<Picture>& made = pictures[static_cast<size_t>(layout.kinds[static_cast<size_t>(cell - 1)])];
      if (!made) made = MakePicture(layout.kinds[static_cast<size_t>(cell - 1)]);
      picture = &*made;
    }
    DrawCell(canvas, cell, selectedCell, picture, SelectionFrame(cell, selectedCell, marks.markSelected),
             cell == marks.litCell);
  }
  return canvas.Take();
}

ByteSet RenderLobbyBmp() {
  Canvas canvas;
  canvas.Fill(0, 0, kWindowWidth, kWindowHeight, FromHex(kBackgroundColour));
  // Avatars: a shape in two colours of the cell's own, with grain.
  for (int32_t cell = 1; cell <= kBoardCells; ++cell) {
    // Seeding with the cell number gives a cell the same avatar on each call. Ink, paper and grain
    // come from this one sequence in turn, and Below(0x1000000) stays within the 24 bits that
    // FromHex needs.
    Random colours(static_cast<uint64_t>(cell), 1);
    const Rgb ink = FromHex(static_cast<uint32_t>(colours.Below(0x1000000)));
    const Rgb paper = FromHex(static_cast<uint32_t>(colours.Below(0x1000000)));
    const BoardPoint at = CellPoint(cell);
    const PixelPoint origin = CellSampleOrigin(at.x, at.y);
    for (int32_t v = 0; v < kCellBoxHeight - 2; ++v) {
      for (int32_t u = 0; u < kCellBoxWidth - 2; ++u) {
        Rgb p = InShape(cell % 8, u, v) ? ink : paper;
        p.r = std::clamp(p.r + static_cast<int32_t>(colours.Below(41)) - 20, 0, 255);
        p.g = std::clamp(p.g + static_cast<int32_t>(colours.Below(41)) - 20, 0, 255);
        p.b = std::clamp(p.b + static_cast<int32_t>(colours.Below(41)) - 20, 0, 255);
        canvas.Set(origin.x + u, origin.y + v, p);
      }
    }
  }
  const PixelPoint button = CellSampleOrigin(kLobbyButton.x, kLobbyButton.y);
  // The button comes last and has the size of an avatar, so it fully covers the one already drawn
  // in its cell.
  canvas.Fill(button.x, button.y, kCellBoxWidth - 2, kCellBoxHeight - 2, FromHex(kLobbyButtonColour));
  return canvas.Take();
}

void PaintCover(ByteSet& bmp, const PixelRect& rect, uint32_t colour) {
  if (bmp.size() != static_cast<size_t>(kBmpFileSize)) return;
  // The sums are made in 64 bits so that left + width cannot overflow. A rectangle from -5 with
  // width 20 is cut to columns 0 to 14.
  const int64_t left = std::max<int64_t>(rect.left, 0), top = std::max<int64_t>(rect.top, 0);
  const int64_t right = std::min<int64_t>(int64_t{rect.left} + rect.width, kWindowWidth);
  const int64_t bottom = std::min<int64_t>(int64_t{rect.top} + rect.height, kWindowHeight);
  if (left >= right || top >= bottom) return;
  // The early returns stand before this line, because from here until Take the bytes are out of
  // `bmp`.
  Canvas canvas(bmp);
  canvas.Fill(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
              static_cast<int32_t>(bottom - top), FromHex(colour));
  bmp = canvas.Take();
}

int32_t RowsBottom(int32_t boardRows) {
  if (boardRows <= 0) return 0;
  if (boardRows >= kBoardRows) return kWindowHeight;
  return CellSampleOrigin(1, boardRows).y + kCellBoxHeight;
}

void DrawRowsOver(ByteSet& bmp, const ByteSet& next, int32_t boardRows) {
  if (bmp.size() != static_cast<size_t>(kBmpFileSize) || next.size() != bmp.size()) return;
  // Rows run bottom-up: window row y is file row kWindowHeight - 1 - y.
  const size_t rowBytes = static_cast<size_t>(kBmpRowBytes);
  const auto drawn = static_cast<size_t>(RowsBottom(boardRows));
  // The top `drawn` window rows are the last rows of the file, so one copy up to the end moves
  // them all. With 0 board rows `from` is the end and nothing is copied; with all 11 it is the
  // first pixel byte, and the header stays as it was.
  const size_t from = static_cast<size_t>(kBmpHeaderSize) + (static_cast<size_t>(kWindowHeight) - drawn) * rowBytes;
  std::copy(next.begin() + static_cast<std::ptrdiff_t>(from), next.end(),
            bmp.begin() + static_cast<std::ptrdiff_t>(from));
}

void RedrawCell(ByteSet& bmp, const BoardLayout& layout, int32_t cell, int32_t selectedCell, bool markSelected) {
  RedrawCell(bmp, layout, cell, BoardMarks{selectedCell, markSelected, 0});
}

void RedrawCell(ByteSet& bmp, const BoardLayout& layout, int32_t cell, const BoardMarks& marks) {
  if (cell < 1 || cell > kBoardCells || bmp.size() != static_cast<size_t>(kBmpFileSize)) return;
  Canvas canvas(bmp);
  std::optional<Picture> picture;
  if (HasTile(layout, cell)) picture = MakePicture(layout.kinds[static_cast<size_t>(cell - 1)]);
  DrawCell(canvas, cell, marks.selectedCell, picture ? &*picture : nullptr,
           SelectionFrame(cell, marks.selectedCell, marks.markSelected), cell == marks.litCell);
  bmp = canvas.Take();
}

PixelPoint PathPointPixel(BoardPoint cell) {
  const PixelPoint origin = CellSampleOrigin(cell.x, cell.y);
  const PixelPoint centre{origin.x + kCellSampleWidth / 2, origin.y + kCellSampleHeight / 2};
  // Column 0 gets the middle of the margin left of the board instead of the centre of a box; the
  // other ring cells keep the centre that the cell spacing gives.
  if (cell.x < 1) return {CellSampleOrigin(1, 1).x / 2, centre.y};
  return centre;
}

namespace {

PixelRect Clipped(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  left = std::clamp<int64_t>(left, 0, kWindowWidth);
  // The right edge is clamped against the left one already clamped, so the width cannot be
  // negative: a rectangle from -50 to -10 becomes 0 to 0, which callers see as empty.
  right = std::clamp<int64_t>(right, left, kWindowWidth);
  top = std::clamp<int64_t>(top, 0, kWindowHeight);
  bottom = std::clamp<int64_t>(bottom, top, kWindowHeight);
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
          static_cast<int32_t>(bottom - top)};
}

}  // namespace

std::vector<PixelRect> PathLineRects(const std::vector<BoardPoint>& corners) {
  std::vector<PixelRect> rects;
  // The half is rounded down, so the far edge is worked out as -kHalf + kPathLineWidth, which
  // keeps the full width even when it is odd.
  constexpr int32_t kHalf = kPathLineWidth / 2;
  for (size_t i = 1; i < corners.size(); ++i) {
    const PixelPoint p = PathPointPixel(corners[i - 1]), q = PathPointPixel(corners[i]);
    // Each segment reaches half the width past its ends, so that it meets the
    // next one at a corner without a notch.
    const PixelRect r = Clipped(int64_t{std::min(p.x, q.x)} - kHalf, int64_t{std::min(p.y, q.y)} - kHalf,
                                int64_t{std::max(p.x, q.x)} - kHalf + kPathLineWidth,
                                int64_t{std::max(p.y, q.y)} - kHalf + kPathLineWidth);
    if (r.width > 0 && r.height > 0) rects.push_back(r);
  }
  return rects;
}

void DrawPathLine(ByteSet& bmp, const std::vector<BoardPoint>& corners) {
  for (const PixelRect& r : PathLineRects(corners)) PaintCover(bmp, r, kPathLineColour);
}

void DrawTile(ByteSet& bmp, BoardPoint cell, int32_t kind, bool framed) {
  // Ring cells and bad kinds are turned away here because neither DrawCell nor MakePicture checks
  // what it is given.
  if (cell.x < 1 || cell.x > kBoardColumns || cell.y < 1 || cell.y > kBoardRows || kind < 1 || kind > kMaxKinds ||
      bmp.size() != static_cast<size_t>(kBmpFileSize))
    return;
  Canvas canvas(bmp);
  const Picture picture = MakePicture(kind);
  DrawCell(canvas, CellIndex(cell.x, cell.y), 0, &picture,
           framed ? std::optional<uint32_t>(kPathLineColour) : std::nullopt);
  bmp = canvas.Take();
}

PixelRect RedrawArea(ByteSet& bmp, const BoardLayout& layout, const PixelRect& rect, int32_t selectedCell,
                     bool markSelected) {
  return RedrawArea(bmp, layout, rect, BoardMarks{selectedCell, markSelected, 0});
}

PixelRect RedrawArea(ByteSet& bmp, const BoardLayout& layout, const PixelRect& rect, const BoardMarks& marks) {
  const PixelRect r = Clipped(rect.left, rect.top, int64_t{rect.left} + rect.width, int64_t{rect.top} + rect.height);
  if (r.width == 0 || r.height == 0 || bmp.size() != static_cast<size_t>(kBmpFileSize)) return {};
  // The background goes down first, for the parts of the rectangle off the board; the cells it
  // touches are then redrawn whole on top.
  PaintCover(bmp, r, kBackgroundColour);
  // The boxes tile the board without gaps: those the rectangle touches cover
  // all of it that lies on the board.
  const PixelPoint first = CellSampleOrigin(1, 1);
  auto span = [](int32_t from, int32_t to, int32_t origin, int32_t step, int32_t count, int32_t& low, int32_t& high) {
    // With an origin of 14 and boxes of 31, pixels 50 to 79 give (50 - 14) / 31 + 1 = 2 and (79 -
    // 14) / 31 + 1 = 3, so columns 2 to 3.
    low = std::max(1, (from - origin) / step + 1);
    high = std::min(count, (to - 1 - origin) / step + 1);
    // Division rounds towards zero, so a span ending just before the board would still name box 1;
    // a high of 0 makes the range empty instead.
    if (to - 1 < origin) high = 0;
  };
  int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  span(r.left, r.left + r.width, first.x, kCellBoxWidth, kBoardColumns, c0, c1);
  span(r.top, r.top + r.height, first.y, kCellBoxHeight, kBoardRows, r0, r1);
  for (int32_t row = r0; row <= r1; ++row)
    for (int32_t column = c0; column <= c1; ++column) RedrawCell(bmp, layout, CellIndex(column, row), marks);
  // Off the board there are no boxes to add, and c0 to r1 may not name real cells.
  if (c0 > c1 || r0 > r1) return r;
  const PixelPoint low = CellSampleOrigin(c0, r0), high = CellSampleOrigin(c1, r1);
  // Whole boxes were redrawn, so the area returned is the rectangle widened to hold them, not just
  // the part asked for.
  const int32_t left = std::min(r.left, low.x), top = std::min(r.top, low.y);
  return {left, top, std::max(r.left + r.width, high.x + kCellBoxWidth) - left,
          std::max(r.top + r.height, high.y + kCellBoxHeight) - top};
}

}  // namespace tavi::boardgen
