/*
 * Checks that boards are dealt repeatably and that the 800 x 600 pictures drawn from them keep the
 * byte layout and colours the cell classification depends on. Most picture tests follow one path:
 * deal or build a layout, render it, change the picture through one drawing function, then compare
 * it with a freshly rendered one or with single pixels. The helpers below read the finished bytes
 * with their own offset arithmetic, so a mistake in the renderer's row order or stride shows up
 * instead of cancelling out. Expected hashes pin boards and pictures across builds.
 */
#include "boardgen/board_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/text_commands.h"

namespace tavi::boardgen {
namespace {

// A cell image cut the way the tool cuts it: the 26 x 30 sample rectangle as
// a 24-bit BMP file, rows bottom-up, zero row padding.
ByteSet CellImage(const ByteSet& window, int32_t column, int32_t row) {
  // 26 pixels take 78 bytes, padded to 80 per row, so the file is 54 + 30 * 80 = 2454 bytes.
  // Starting from zeros supplies both the padding and the header fields that are not written.
  ByteSet image(2454, 0);
  // Little-endian fields: 0x0996 is the file size 2454, 54 the pixel offset, 40 the information
  // header's size, then 26 x 30, one plane and 24 bits. The array stops after 30 bytes; the other
  // 24 header bytes stay zero.
  const uint8_t header[] = {'B', 'M', 0x96, 0x09, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0,  40,
                            0,   0,   0,    26,   0, 0, 0, 30, 0, 0, 0,  1, 0, 24, 0};
  std::copy(std::begin(header), std::end(header), image.begin());
  const PixelPoint origin = CellSampleOrigin(column, row);
  for (int32_t v = 0; v < 30; ++v) {
    // Both files store the bottom row first, so both row numbers are flipped: sample row 0 is read
    // from window file row 599 - origin.y and written to row 29 of the image, at byte 54 + 29 * 80
    // = 2374.
    const uint8_t* from =
        window.data() + kBmpHeaderSize + (kWindowHeight - 1 - (origin.y + v)) * kBmpRowBytes + origin.x * 3;
    std::copy(from, from + 78, image.begin() + 54 + (29 - v) * 80);
  }
  return image;
}

// The expected hashes in this file hold only for these two constants, so changing either one means
// taking the values again. The multiplication wraps modulo 2^64, which is defined for unsigned
// types. Reading the text as unsigned char keeps bytes above 127 from being sign-extended where
// char is signed.
uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Going through a string gives pictures and board texts the same byte-by-byte hash.
uint64_t Fnv1a(const ByteSet& bytes) { return Fnv1a(std::string(bytes.begin(), bytes.end())); }

// Tiles per kind. Empty cells are left out, so the map's size is the number of distinct kinds
// actually on the board, and an empty board gives an empty map.
std::map<int32_t, int32_t> KindCounts(const BoardLayout& layout) {
  std::map<int32_t, int32_t> counts;
  for (int32_t k : layout.kinds)
    if (k != 0) ++counts[k];
  return counts;
}

TEST(GenerateBoard, IsDeterministicPerSeedAndDeal) {
  const DealRequest request{.seed = 12345, .kinds = 20, .pairs = 60};
  EXPECT_EQ(GenerateBoard(request), GenerateBoard(request, 0));
  // Inequality matters as much as equality here: a generator that ignored the deal number or the
  // seed would still pass the checks for repeatability.
  EXPECT_NE(GenerateBoard(request, 0), GenerateBoard(request, 1));
  EXPECT_EQ(GenerateBoard(request, 1), GenerateBoard(request, 1));
  DealRequest other = request;
  other.seed = 12346;
  EXPECT_NE(GenerateBoard(request), GenerateBoard(other));
}

// The same boards and pictures in every build: the values were taken from one
// build, and the other build runs this same test.
TEST(GenerateBoard, GivesTheSameBoardsInEveryBuild) {
  // The first two hashes cover the text form, for a later deal and for a clearable board. The
  // third covers the whole picture with cell 5 selected, so a change to any tile picture on that
  // board, or to the selection mark, needs a new value even when the deal is unchanged.
  EXPECT_EQ(Fnv1a(FormatBoardText(GenerateBoard({.seed = 7, .kinds = 26, .pairs = 80}, 3))), 1023052706461783093u);
  EXPECT_EQ(Fnv1a(FormatBoardText(GenerateBoard({.seed = 7, .kinds = 26, .pairs = 104, .clearable = true}))),
            14679246141459715827u);
  EXPECT_EQ(Fnv1a(RenderBoardBmp(GenerateBoard({.seed = 1, .kinds = 104, .pairs = 104}), 5)), 10061789835958996117u);
}

// The cases include fewer pairs than kinds, a single kind, and no pairs at all, where the map is
// empty and the inner loop checks nothing.
TEST(GenerateBoard, SpreadsPairsEvenlyOverTheKinds) {
  struct Case {
    int32_t kinds, pairs;
    bool clearable;
  } cases[] = {{26, 104, false}, {26, 104, true}, {104, 104, true}, {1, 104, true},  {7, 30, false},
               {30, 7, true},    {4, 0, false},   {3, 1, true},     {104, 50, false}};
  for (const Case& c : cases) {
    for (uint64_t seed : {1ull, 99ull}) {
      BoardLayout layout = GenerateBoard({.seed = seed, .kinds = c.kinds, .pairs = c.pairs, .clearable = c.clearable});
      EXPECT_EQ(layout.TileCount(), 2 * c.pairs);
      std::map<int32_t, int32_t> counts = KindCounts(layout);
      // A kind needs a whole pair to appear, so 30 kinds with 7 pairs show just 7 kinds.
      EXPECT_EQ(static_cast<int32_t>(counts.size()), std::min(c.kinds, c.pairs));
      for (const auto& [kind, count] : counts) {
        EXPECT_TRUE(kind >= 1 && kind <= c.kinds);
        EXPECT_EQ(count % 2, 0);
        // At most the rounded-up share of pairs and at least the rounded-down one. For 7 kinds and
        // 30 pairs that is 5 and 4 pairs, so 8 to 10 tiles; for 26 kinds and 104 pairs both bounds
        // are 8.
        EXPECT_LE(count, 2 * ((c.pairs + c.kinds - 1) / c.kinds));
        EXPECT_GE(count, 2 * (c.pairs / c.kinds));
      }
    }
  }
}

TEST(GenerateBoard, ClearableBoardsClearInTheToolsOrder) {
  for (int32_t kinds : {1, 5, 26, 52, 104}) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      for (int32_t deal : {0, 1}) {
        BoardLayout layout = GenerateBoard({.seed = seed, .kinds = kinds, .pairs = 104, .clearable = true}, deal);
        // The count has to be taken first, because ClearInScanOrder empties the layout it is
        // given. 208 tiles leave one empty cell among 209, the tightest board that can be dealt.
        ASSERT_EQ(layout.TileCount(), 208);
        std::vector<CellPair> pairs = ClearInScanOrder(layout);
        EXPECT_EQ(pairs.size(), 104u) << "kinds " << kinds << " seed " << seed << " deal " << deal;
        EXPECT_TRUE(layout.IsEmpty());
      }
    }
  }
}

TEST(GenerateBoard, RejectsRequestsOutOfRange) {
  // Each request breaks one bound and keeps the other fields at their valid defaults, so a
  // rejection can come only from the field named.
  for (DealRequest bad :
       {DealRequest{.kinds = 0}, DealRequest{.kinds = 105}, DealRequest{.pairs = -1}, DealRequest{.pairs = 105}}) {
    EXPECT_FALSE(CheckDealRequest(bad).empty());
    EXPECT_THROW(GenerateBoard(bad), std::invalid_argument);
  }
  EXPECT_EQ(CheckDealRequest({.kinds = 104, .pairs = 104}), "");
  EXPECT_EQ(CheckDealRequest({.kinds = 1, .pairs = 0}), "");
}

TEST(RenderBoardBmp, HasTheHeaderOfAWindowSnapshot) {
  ByteSet bmp = RenderBoardBmp(BoardLayout{});
  // 54 + 800 * 3 * 600 = 1440054; a row of 2400 bytes is already a multiple of four and needs no
  // padding. Stops the test on a mismatch because the checks below read the first 54 bytes.
  ASSERT_EQ(bmp.size(), 1440054u);
  // Little-endian again: 0x15F936 is 1440054, 0x0320 is 800 and 0x0258 is 600. The positive height
  // marks the rows as bottom-up.
  const uint8_t header[] = {'B', 'M', 0x36, 0xF9, 0x15, 0, 0, 0,    0,    0, 54, 0, 0, 0,  40,
                            0,   0,   0,    0x20, 0x03, 0, 0, 0x58, 0x02, 0, 0,  1, 0, 24, 0};
  EXPECT_TRUE(std::equal(std::begin(header), std::end(header), bmp.begin()));
  EXPECT_TRUE(std::all_of(bmp.begin() + 30, bmp.begin() + 54, [](uint8_t b) { return b == 0; }));
}

TEST(RenderBoardBmp, CellImagesClassifyByKind) {
  // Every kind twice, one empty cell: equal kinds must cut to equal bytes,
  // different kinds (twins included) to different bytes.
  BoardLayout layout = GenerateBoard({.seed = 3, .kinds = 104, .pairs = 104});
  ByteSet bmp = RenderBoardBmp(layout);
  // Keyed by the bytes as a string: GCC 12 at -O3 reports a false
  // -Wstringop-overread inside the ordering of std::vector<uint8_t> keys.
  std::map<std::string, int32_t> kindOfImage;
  int32_t empties = 0;
  for (int32_t cell = 1; cell <= kBoardCells; ++cell) {
    const BoardPoint at = CellPoint(cell);
    const int32_t kind = layout.At(at);
    ByteSet image = CellImage(bmp, at.x, at.y);
    // The compressed length alone separates the two sorts of cell: below 80 for the empty one, 80
    // or more for a tile. Textures that compress better would break this split even if they all
    // differed.
    const int32_t compressed = ByteSetLength(CompressData(image));
    if (kind == 0) {
      ++empties;
      EXPECT_LT(compressed, 80);
      continue;
    }
    EXPECT_GE(compressed, 80) << "kind " << kind;
    // emplace keeps the kind stored first for an image, so two kinds with the same bytes fail the
    // comparison below.
    auto [it, inserted] = kindOfImage.emplace(std::string(image.begin(), image.end()), kind);
    EXPECT_EQ(it->second, kind) << "cell " << cell;
  }
  EXPECT_EQ(empties, 1);
  // The opposite mistake, one kind cut to two different images, would not fail above but would add
  // a key. With 104 kinds on the board, exactly 104 keys rule it out.
  EXPECT_EQ(kindOfImage.size(), 104u);
}

TEST(RenderBoardBmp, TwinsDifferInOneSamplePixel) {
  int32_t twins = 0;
  for (int32_t kind = 1; kind <= kMaxKinds; ++kind) {
    const int32_t twin = TwinOf(kind);
    if (twin == 0) continue;
    ++twins;
    BoardLayout layout;
    layout.At(1, 1) = twin;
    layout.At(2, 1) = kind;
    ByteSet bmp = RenderBoardBmp(layout);
    ByteSet a = CellImage(bmp, 1, 1), b = CellImage(bmp, 2, 1);
    int32_t differing = 0;
    for (size_t i = 54; i < a.size(); i += 3) differing += !std::equal(a.begin() + i, a.begin() + i + 3, b.begin() + i);
    EXPECT_EQ(differing, 1) << kind;
  }
  // Without this the test would pass with nothing checked if TwinOf returned 0 for each kind.
  EXPECT_GE(twins, 3);
  EXPECT_EQ(TwinOf(8), 7);
}

TEST(RenderBoardBmp, SelectionMarkStaysOutsideTheSampleRectangles) {
  BoardLayout layout = GenerateBoard({.seed = 5, .kinds = 26, .pairs = 104});
  ByteSet plain = RenderBoardBmp(layout);
  // The first cell, one in the middle and the last. The whole pictures must differ, which shows
  // that a mark is drawn at all; only then does finding each cell image unchanged mean anything.
  for (int32_t selected : {1, 100, 209}) {
    ByteSet marked = RenderBoardBmp(layout, selected);
    EXPECT_NE(marked, plain);
    for (int32_t cell = 1; cell <= kBoardCells; ++cell) {
      const BoardPoint at = CellPoint(cell);
      EXPECT_EQ(CellImage(marked, at.x, at.y), CellImage(plain, at.x, at.y));
    }
  }
}

TEST(RenderBoardBmp, RedrawnCellsGiveTheFreshPicture) {
  BoardLayout layout = GenerateBoard({.seed = 8, .kinds = 26, .pairs = 104});
  ByteSet picture = RenderBoardBmp(layout, 30);
  // The selection moves from cell 30 to cell 31, then cells 40 and 41 are cleared.
  RedrawCell(picture, layout, 30, 31);
  // RedrawCell is given the selection as it stands after the move, and both the cell losing the
  // mark and the one gaining it need a call.
  RedrawCell(picture, layout, 31, 31);
  EXPECT_EQ(picture, RenderBoardBmp(layout, 31));
  // Cells count from 1 but the array from 0, so cells 40 and 41 are entries 39 and 40.
  layout.kinds[39] = layout.kinds[40] = 0;
  RedrawCell(picture, layout, 40, 0);
  RedrawCell(picture, layout, 41, 0);
  // Cell 31 did not change its tile, but it still shows the mark, which the fresh picture without
  // a selection lacks.
  RedrawCell(picture, layout, 31, 0);
  EXPECT_EQ(picture, RenderBoardBmp(layout, 0));
}

// The colour of window pixel (x, y) of a rendered window picture.
uint32_t PixelOf(const ByteSet& bmp, int32_t x, int32_t y) {
  // No bounds check: callers must pass a point inside the window and a full-size picture. The
  // bytes lie blue, green, red, and are put together as 0xRRGGBB to match the colour constants.
  const uint8_t* p = bmp.data() + kBmpHeaderSize + (kWindowHeight - 1 - y) * kBmpRowBytes + x * 3;
  return static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
}

TEST(DrawRowsOver, CopiesTheWindowRowsDownToABoardRowAndNothingBelow) {
  const ByteSet lobby = RenderLobbyBmp();
  const ByteSet board = RenderBoardBmp(GenerateBoard({.seed = 4, .kinds = 10, .pairs = 60}));
  const int32_t sixth = CellSampleOrigin(1, 6).y + kCellBoxHeight;
  struct Case {
    int32_t rows;
    int32_t bottom;  // the first window row left as it was
  };
  // Counts below 1 copy nothing. From the last board row on, the copy reaches the window's bottom
  // edge, so it takes in the margin below the board as well.
  for (const Case c :
       {Case{0, 0}, Case{-3, 0}, Case{6, sixth}, Case{kBoardRows, kWindowHeight}, Case{99, kWindowHeight}}) {
    EXPECT_EQ(RowsBottom(c.rows), c.bottom) << c.rows;
    ByteSet drawn = lobby;
    DrawRowsOver(drawn, board, c.rows);
    ASSERT_EQ(drawn.size(), lobby.size());
    // Samples each 7th row and each 13th column, which keeps five comparisons of whole windows
    // quick while still reading on both sides of the boundary.
    for (int32_t y = 0; y < kWindowHeight; y += 7) {
      for (int32_t x = 0; x < kWindowWidth; x += 13) {
        ASSERT_EQ(PixelOf(drawn, x, y), PixelOf(y < c.bottom ? board : lobby, x, y))
            << c.rows << ": " << x << ", " << y;
      }
    }
  }
  EXPECT_LE(RowsBottom(6), CellSampleOrigin(1, 7).y) << "row 7 untouched";
  // A picture of the wrong size, as target here or as source below, must leave the target as it
  // was.
  ByteSet short_ = {1, 2, 3};
  DrawRowsOver(short_, board, 6);
  EXPECT_EQ(short_, (ByteSet{1, 2, 3}));
  ByteSet whole = lobby;
  DrawRowsOver(whole, ByteSet{1, 2, 3}, 6);
  EXPECT_EQ(whole, lobby);
}

TEST(PaintCover, PaintsOnlyTheRectangleAndOnlyInsideTheWindow) {
  const ByteSet board = RenderBoardBmp(GenerateBoard({.seed = 4, .kinds = 10, .pairs = 60}));
  struct Case {
    PixelRect rect;
    PixelRect inside;  // the part within the window
  };
  // A rectangle fully inside, then two that are clipped: from x = -50 a width of 100 leaves 50
  // pixels, and from y = 590 a height of 40 leaves 10 rows. With INT32_MAX as the width, left +
  // width does not fit in 32 bits, so clipping must not rely on that sum. The last two paint
  // nothing.
  const Case cases[] = {
      {{136, 358, 185, 104}, {136, 358, 185, 104}},
      {{-50, 590, 100, 40}, {0, 590, 50, 10}},
      {{790, -5, INT32_MAX, 10}, {790, 0, 10, 5}},
      {{800, 0, 10, 10}, {0, 0, 0, 0}},
      {{10, 10, 0, 10}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ByteSet covered = board;
    PaintCover(covered, c.rect);
    ASSERT_EQ(covered.size(), board.size());
    size_t changed = 0;
    for (int32_t y = 0; y < kWindowHeight; ++y) {
      for (int32_t x = 0; x < kWindowWidth; ++x) {
        const bool in = x >= c.inside.left && x < c.inside.left + c.inside.width && y >= c.inside.top &&
                        y < c.inside.top + c.inside.height;
        ASSERT_EQ(PixelOf(covered, x, y), in ? kCoverColour : PixelOf(board, x, y)) << x << ", " << y;
        changed += in ? 1 : 0;
      }
    }
    // `changed` counts the visited pixels that lie in the expected rectangle, so it equals the
    // full area only if that rectangle itself lies within the window.
    EXPECT_EQ(changed, static_cast<size_t>(c.inside.width) * static_cast<size_t>(c.inside.height));
  }
  ByteSet notABoard = {1, 2, 3};
  PaintCover(notABoard, {0, 0, 10, 10});
  EXPECT_EQ(notABoard, (ByteSet{1, 2, 3}));
}

TEST(RenderBoardBmp, EmptyCellIsOneFlatColourUnlikeTheBackground) {
  const ByteSet bmp = RenderBoardBmp(BoardLayout{});
  auto pixel = [&](int32_t x, int32_t y) { return PixelOf(bmp, x, y); };
  const PixelPoint first = CellSampleOrigin(1, 1);
  // Steps by whole boxes rather than sample rectangles, so the strips between the samples are
  // checked too: 19 boxes across and 11 down must form one unbroken area.
  for (int32_t y = first.y; y < first.y + 11 * kCellBoxHeight; ++y)
    for (int32_t x = first.x; x < first.x + 19 * kCellBoxWidth; ++x) ASSERT_EQ(pixel(x, y), kEmptyCellColour);
  EXPECT_EQ(pixel(0, 0), kBackgroundColour);
  EXPECT_EQ(pixel(799, 599), kBackgroundColour);
  EXPECT_NE(kBackgroundColour, kEmptyCellColour);
}

// Every kind's picture on one board (kinds 1 to 104, then the first 105 again).
BoardLayout EveryKind() {
  BoardLayout layout;
  // Cell 105 starts again at kind 1 and cell 209 gives 208 % 104 + 1 = 1, so no cell is left
  // empty.
  for (int32_t cell = 1; cell <= kBoardCells; ++cell)
    layout.kinds[static_cast<size_t>(cell - 1)] = (cell - 1) % kMaxKinds + 1;
  return layout;
}

// The rectangle must lie inside the window, since PixelOf does not check its point. One without
// width or height counts 0.
size_t CountColour(const ByteSet& bmp, const PixelRect& r, uint32_t colour) {
  size_t count = 0;
  for (int32_t y = r.top; y < r.top + r.height; ++y)
    for (int32_t x = r.left; x < r.left + r.width; ++x) count += PixelOf(bmp, x, y) == colour ? 1 : 0;
  return count;
}

PixelRect SampleRect(BoardPoint cell) {
  const PixelPoint o = CellSampleOrigin(cell.x, cell.y);
  return {o.x, o.y, kCellSampleWidth, kCellSampleHeight};
}

TEST(RenderBoardBmp, MarkedSelectionShowsInsideTheSampleRectangleOnly) {
  const BoardLayout layout = GenerateBoard({.seed = 5, .kinds = 26, .pairs = 104});
  for (int32_t selected : {1, 100, 209}) {
    const ByteSet plain = RenderBoardBmp(layout, selected);
    const ByteSet marked = RenderBoardBmp(layout, selected, true);
    for (int32_t cell = 1; cell <= kBoardCells; ++cell) {
      const BoardPoint at = CellPoint(cell);
      // A selected cell that holds no tile gets no frame and falls to the other branch, where its
      // image must be unchanged.
      if (cell == selected && layout.At(at) != 0) {
        EXPECT_NE(CellImage(marked, at.x, at.y), CellImage(plain, at.x, at.y)) << cell;
        // The frame's two upright sides alone give 2 * 3 * 30 = 180 pixels; the top and bottom
        // bars only add to that, so this is a lower bound.
        EXPECT_GE(CountColour(marked, SampleRect(at), kSelectionColour), size_t{2 * kMarkWidth * kCellSampleHeight});
      } else {
        EXPECT_EQ(CellImage(marked, at.x, at.y), CellImage(plain, at.x, at.y)) << cell;
      }
    }
    // The selection moving on leaves no frame behind.
    ByteSet moved = marked;
    RedrawCell(moved, layout, selected, 0, true);
    // Together the two comparisons also show that markSelected changes nothing when no cell is
    // selected.
    EXPECT_EQ(moved, RenderBoardBmp(layout, 0, true));
    EXPECT_EQ(moved, RenderBoardBmp(layout));
  }
}

TEST(PathLine, CrossesTheSampleRectangleOfEveryCellOnThePathInAColourNoTileUses) {
  // No tile picture, empty cell, background or mark has the line's colour.
  const ByteSet everyKind = RenderBoardBmp(EveryKind(), 20, true);
  EXPECT_EQ(CountColour(everyKind, {0, 0, kWindowWidth, kWindowHeight}, kPathLineColour), 0u);
  EXPECT_EQ(CountColour(RenderBoardBmp(BoardLayout{}), {0, 0, kWindowWidth, kWindowHeight}, kPathLineColour), 0u);

  // Paths with no turn, one and two, inside the board and around each edge.
  const std::vector<BoardPoint> paths[] = {
      {{3, 5}, {4, 5}},
      {{2, 2}, {2, 9}, {17, 9}},
      {{3, 5}, {3, 6}, {6, 6}, {6, 5}},
      {{1, 1}, {1, 0}, {19, 0}, {19, 4}},
      {{1, 11}, {1, 12}, {19, 12}, {19, 11}},
      {{1, 3}, {0, 3}, {0, 8}, {1, 8}},
      {{19, 2}, {20, 2}, {20, 10}, {15, 10}},
  };
  const BoardLayout layout = GenerateBoard({.seed = 9, .kinds = 26, .pairs = 104});
  const ByteSet board = RenderBoardBmp(layout);
  for (const std::vector<BoardPoint>& path : paths) {
    ByteSet drawn = board;
    DrawPathLine(drawn, path);
    const std::string name = "from (" + std::to_string(path.front().x) + "," + std::to_string(path.front().y) + ")";
    for (size_t i = 1; i < path.size(); ++i) {
      const BoardPoint from = path[i - 1], to = path[i];
      // The sign of each difference, so one of the steps is 0 and the other 1 or -1. Neighbouring
      // corners must share a row or a column, or the walk below would never reach `to`.
      const int32_t dx = (to.x > from.x) - (to.x < from.x), dy = (to.y > from.y) - (to.y < from.y);
      for (BoardPoint p = from;; p = {p.x + dx, p.y + dy}) {
        // Points on the ring outside the board have no cell image to check and are passed over.
        if (p.x >= 1 && p.x <= kBoardColumns && p.y >= 1 && p.y <= kBoardRows) {
          // Half a cell at least, across its whole sample rectangle's middle.
          EXPECT_GE(CountColour(drawn, SampleRect(p), kPathLineColour), size_t{kPathLineWidth * kCellSampleWidth / 2})
              << name << " at (" << p.x << "," << p.y << ")";
        }
        if (p == to) break;
      }
    }
    // Its segments lie in the window and meet at the corners.
    for (size_t i = 0; i < path.size(); ++i) {
      const PixelPoint c = PathPointPixel(path[i]);
      // Must stop the test on failure, as the next line reads the picture at this point.
      ASSERT_TRUE(c.x >= 0 && c.x < kWindowWidth && c.y >= 0 && c.y < kWindowHeight) << name;
      EXPECT_EQ(PixelOf(drawn, c.x, c.y), kPathLineColour) << name << " corner " << i;
    }
    // Nothing but the line changed, and the board drawn again where it lay
    // is the board as it was.
    size_t changed = 0, onLine = 0;
    // Segments overlap where they meet, so a corner's pixels are counted once for each segment.
    // That is why the changed pixels are compared as at most this sum and not as equal to it.
    for (const PixelRect& r : PathLineRects(path)) onLine += CountColour(drawn, r, kPathLineColour);
    for (size_t i = static_cast<size_t>(kBmpHeaderSize); i < drawn.size(); i += 3)
      changed +=
          std::equal(drawn.begin() + static_cast<std::ptrdiff_t>(i), drawn.begin() + static_cast<std::ptrdiff_t>(i + 3),
                     board.begin() + static_cast<std::ptrdiff_t>(i))
              ? 0
              : 1;
    EXPECT_LE(changed, onLine) << name;
    // Each segment is restored separately and with no selection, matching how `board` was
    // rendered. Overlapping areas may be drawn twice without harm, since a redraw depends only on
    // the layout and the marks.
    for (const PixelRect& r : PathLineRects(path)) RedrawArea(drawn, layout, r, 0);
    EXPECT_EQ(drawn, board) << name;
  }
}

TEST(DrawTile, LeavesTheTilesPictureOrFramesItUnlikeBothTileAndEmptyCell) {
  const BoardLayout layout = GenerateBoard({.seed = 6, .kinds = 40, .pairs = 104});
  for (int32_t cell : {1, 57, 209}) {
    const BoardPoint at = CellPoint(cell);
    const int32_t kind = layout.At(at);
    if (kind == 0) continue;
    BoardLayout removed = layout;
    removed.At(at) = 0;
    const ByteSet tile = RenderBoardBmp(layout), empty = RenderBoardBmp(removed);
    // The tile left on screen is the tile as it was, pixel for pixel, even
    // when it was the selected one.
    ByteSet left = RenderBoardBmp(removed, cell, true);
    // The picture starts with the cell empty but selected, so the tile's drawing must also replace
    // the selection colour in the strips around the sample rectangle.
    DrawTile(left, at, kind, false);
    EXPECT_EQ(left, tile) << cell;
    ByteSet framed = empty;
    DrawTile(framed, at, kind, true);
    // A framed tile must match neither the kind's image nor the empty one, so comparing cell
    // images cannot take it for a settled cell.
    EXPECT_NE(CellImage(framed, at.x, at.y), CellImage(tile, at.x, at.y)) << cell;
    EXPECT_NE(CellImage(framed, at.x, at.y), CellImage(empty, at.x, at.y)) << cell;
    EXPECT_GE(CountColour(framed, SampleRect(at), kPathLineColour), size_t{2 * kMarkWidth * kCellSampleHeight});
    // Drawn again as the board stands, the cell is empty.
    RedrawArea(framed, removed, SampleRect(at), 0);
    EXPECT_EQ(framed, empty) << cell;
  }
  ByteSet notABoard = {1, 2, 3};
  DrawTile(notABoard, {1, 1}, 1, true);
  DrawPathLine(notABoard, {{1, 1}, {5, 1}});
  RedrawArea(notABoard, layout, {0, 0, 800, 600}, 0);
  EXPECT_EQ(notABoard, (ByteSet{1, 2, 3}));
}

TEST(RedrawArea, DrawsEveryBoxItTouchesWholeAndTheBackgroundAroundThem) {
  const BoardLayout layout = GenerateBoard({.seed = 2, .kinds = 26, .pairs = 90});
  const ByteSet board = RenderBoardBmp(layout, 40, true);
  // The rectangle and what the redraw says it covered: the part in the
  // window and the boxes it touched.
  const struct Case {
    // Boxes are 31 x 35 and, in these cases, start at x = 14 + 31n and y = 185 + 35n. The single
    // pixel (200, 300) thus grows to the box at (200, 290). The second case is clipped to x 0 to
    // 20 and y 0 to 250, then widened to the box edges 45 and 255. A rectangle exactly equal to a
    // box pulls in no neighbour, and one over bare background stays as it is.
    PixelRect rect, drawn;
  } cases[] = {{{0, 0, 800, 600}, {0, 0, 800, 600}},        {{-50, -50, 70, 300}, {0, 0, 45, 255}},
               {{590, 560, 400, 400}, {572, 535, 228, 65}}, {{200, 300, 1, 1}, {200, 290, 31, 35}},
               {{14, 185, 31, 35}, {14, 185, 31, 35}},      {{700, 10, 50, 50}, {700, 10, 50, 50}}};
  for (const Case& c : cases) {
    ByteSet scribbled = board;
    PaintCover(scribbled, c.rect, 0x123456);
    // The redraw gets the same selection and marking as the original picture; otherwise cell 40
    // would lose its mark when its box is drawn again.
    EXPECT_EQ(RedrawArea(scribbled, layout, c.rect, 40, true), c.drawn) << c.rect.left << "," << c.rect.top;
    EXPECT_EQ(scribbled, board) << c.rect.left << "," << c.rect.top;
  }
}

TEST(PlanSetBoard, EveryBoardIsAsDescribedAndTheSameEachTime) {
  // 16 to 40 kinds, each an even number of times, on 80 to 100 % of the
  // cells (up to the rounding of the pair count), the outer ring empty on
  // odd-numbered boards, and the same board from a second call.
  for (int32_t index = 0; index < kPlanSetBoards; ++index) {
    const BoardLayout layout = PlanSetBoard(index);
    std::map<int32_t, int32_t> counts;
    int32_t cells = 0, tiles = 0, onRing = 0;
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      const BoardPoint p = CellPoint(k);
      // This is the outermost ring of real cells, 2 * 19 + 2 * 9 = 56 of them, not the ring beyond
      // the board that path lines may use.
      const bool ring = p.x == 1 || p.x == kBoardColumns || p.y == 1 || p.y == kBoardRows;
      const int32_t kind = layout.kinds[static_cast<size_t>(k - 1)];
      // Counts the cells a board may fill: all 209 on even-numbered boards, 209 - 56 = 153 on odd
      // ones.
      cells += index % 2 != 0 && ring ? 0 : 1;
      if (kind == 0) continue;
      ++tiles;
      ++counts[kind];
      onRing += ring ? 1 : 0;
    }
    if (index % 2 != 0) {
      EXPECT_EQ(onRing, 0) << "board " << index;
    }
    EXPECT_GE(counts.size(), 16u) << "board " << index;
    EXPECT_LE(counts.size(), 40u) << "board " << index;
    for (const auto& [kind, count] : counts) EXPECT_EQ(count % 2, 0) << "board " << index << " kind " << kind;
    // Tiles come in twos, so the count may fall short of the share by up to one pair: 153 * 80 /
    // 100 gives 122, and 120 tiles still pass.
    EXPECT_GE(tiles + 2, cells * 80 / 100) << "board " << index;
    EXPECT_LE(tiles, cells) << "board " << index;
    EXPECT_EQ(PlanSetBoard(index).kinds, layout.kinds) << "board " << index;
  }
}

}  // namespace
}  // namespace tavi::boardgen
