#include "board/clear/board_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "board/clear/board_test_support.h"
#include "boardgen/board_generator.h"
#include "host/host_texts.h"
#include "testing/raised_runtime_error.h"

namespace tavi {
namespace {

using testing::BoardAlgorithms;
using testing::CopyClasses;
using testing::GridFromRows;
using testing::NewWindowImage;
using testing::PaintFlat;
using testing::PaintTile;
using testing::PaintTiles;
using testing::RecordingOutput;
using testing::RuntimeErrorReportOf;
using testing::TestEngine;

constexpr BoardAlgorithms kBoth[] = {BoardAlgorithms::kFast, BoardAlgorithms::kLiteral};

const char* NameOf(BoardAlgorithms a) { return a == BoardAlgorithms::kFast ? "fast" : "literal"; }

std::vector<int32_t> Classes(const BoardEngine& engine) {
  std::vector<int32_t> classes;
  for (int32_t k = 1; k <= engine.BoardGrid().ElementCount(); ++k) classes.push_back(engine.Cell(k).tileClass);
  return classes;
}

// 209 classes, the first ones given and the rest 0.
std::vector<int32_t> ClassesStartingWith(std::initializer_list<int32_t> first) {
  std::vector<int32_t> classes(first);
  classes.resize(kBoardCells, 0);
  return classes;
}

struct Engine {
  RecordingOutput output;
  TestEngine engine;
  explicit Engine(BoardAlgorithms a) : engine(a) { engine.InitBoardState(); }
  void Tick() { output.Tick(engine.order); }
  void Step() { output.Step(engine.order); }
};

// A window of flat empty cells and one pair of tiles in the last two cells:
// capturing it learns the empty cell. (A capture that leaves no pair to clear
// teaches nothing.)
ByteSet FlatWindow() {
  DibImage window = NewWindowImage();
  PaintTiles(window, {{kBoardColumns - 1, kBoardRows, 99}, {kBoardColumns, kBoardRows, 99}});
  return window.GetData();
}

// Every pair in order, as the generator's boards name them.
std::vector<boardgen::CellPair> AsCellPairs(const std::vector<TilePair>& pairs) {
  std::vector<boardgen::CellPair> cells;
  for (const TilePair& p : pairs) cells.push_back({p.first, p.second});
  return cells;
}

// Classes numbered 1, 2, ... by first appearance, equal exactly when the
// images are equal, on the cells that are not the empty cell.
void ExpectNumberedByFirstAppearance(const BoardEngine& engine) {
  std::vector<const ByteSet*> classImages;
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const BoardCell& cell = engine.Cell(k);
    const ByteSet& image = engine.CellImage(k);
    if (image == engine.classifier.EmptyCellImage()) {
      ASSERT_EQ(cell.tileClass, 0) << "cell " << k;
      continue;
    }
    size_t known = 0;
    while (known < classImages.size() && *classImages[known] != image) ++known;
    if (known == classImages.size()) classImages.push_back(&image);
    ASSERT_EQ(cell.tileClass, static_cast<int32_t>(known + 1)) << "cell " << k;
  }
  EXPECT_EQ(engine.classifier.TileClassCount(), static_cast<int32_t>(classImages.size()));
}

// Paints over the cells from `from` to `to` and the gaps between them, as a
// dialog or a panel lying over the board would; colour(x, y) gives each
// window pixel.
template <typename Colour>
void PaintOver(DibImage& image, BoardPoint from, BoardPoint to, Colour colour) {
  const PixelPoint a = CellSampleOrigin(from.x, from.y), b = CellSampleOrigin(to.x, to.y);
  for (int32_t y = a.y - 2; y < b.y + kCellSampleHeight + 2; ++y) {
    for (int32_t x = a.x - 2; x < b.x + kCellSampleWidth + 2; ++x) image.SetPixel(x, y, colour(x, y));
  }
}

// Pictures that vary along one axis only, or not at all.
int32_t Grey(int32_t, int32_t) { return 0x808080; }
int32_t VerticalGradient(int32_t, int32_t y) { return (y * 3 % 256) * 0x010101; }
int32_t HorizontalGradient(int32_t x, int32_t) { return (x % 256) * 0x000101; }
int32_t ScanLines(int32_t, int32_t y) { return y / 2 % 2 == 0 ? 0x202020 : 0x606060; }

TEST(BoardState, StartsEmptyAndChecksEveryCellIndex) {
  RecordingOutput output;
  BoardEngine engine;
  const std::string below = RuntimeErrorReport(kErrorIndexBelowOne, texts::kIndexBelowOne);
  const std::string above = RuntimeErrorReport(kErrorIndexAboveCount, texts::kIndexAboveCount);
  EXPECT_EQ(RuntimeErrorReportOf([&] { (void)engine.Cell(1); }), above);  // no grid yet

  engine.InitBoardState();
  ASSERT_EQ(engine.BoardGrid().ElementCount(), kBoardCells);
  EXPECT_EQ(engine.BoardGrid().DimensionSize(1), 19);
  EXPECT_EQ(engine.BoardGrid().DimensionSize(2), 11);
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    EXPECT_EQ(engine.Cell(k).tileClass, 0);
    EXPECT_TRUE(engine.CellImage(k).empty());
  }
  EXPECT_TRUE(engine.classifier.EmptyCellImage().empty());
  EXPECT_EQ(engine.classifier.TileClassCount(), 0);
  EXPECT_FALSE(engine.classifier.BoardBitmap().HasImage());
  EXPECT_EQ(RuntimeErrorReportOf([&] { engine.Cell(0).tileClass = 1; }), below);
  EXPECT_EQ(RuntimeErrorReportOf([&] { engine.Cell(210).tileClass = 1; }), above);
  EXPECT_EQ(RuntimeErrorReportOf([&] { (void)engine.Cell(209); }), "");

  engine.CaptureBoard(FlatWindow());
  engine.ReleaseBoardState();
  EXPECT_EQ(RuntimeErrorReportOf([&] { (void)engine.Cell(1); }), above);
  EXPECT_TRUE(engine.classifier.EmptyCellImage().empty());
  EXPECT_FALSE(engine.classifier.BoardBitmap().HasImage());
  output.Tick(engine.order);  // a late tick finds no cells and stops the timer
  EXPECT_EQ(output.events.size(), 88u);
}

TEST(Classification, CellImageIsA24BitBmpOfTheSampleRectangle) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    DibImage window = NewWindowImage();
    PaintFlat(window, 2, 1, 0x112233);
    const PixelPoint origin = CellSampleOrigin(2, 1);
    window.SetPixel(origin.x + 3, origin.y, 0x445566);        // u = 3, v = 0: the top row
    window.SetPixel(origin.x + 26, origin.y + 30, 0x778899);  // just outside the rectangle
    e.engine.CaptureBoard(window.GetData());
    const ByteSet& image = e.engine.CellImage(2);
    ASSERT_EQ(image.size(), 2454u) << NameOf(a);
    const uint8_t header[] = {'B', 'M', 0x96, 0x09, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0,  40,
                              0,   0,   0,    26,   0, 0, 0, 30, 0, 0, 0,  1, 0, 24, 0};
    EXPECT_EQ(std::memcmp(image.data(), header, sizeof header), 0) << NameOf(a);
    for (size_t i = 30; i < 54; ++i) EXPECT_EQ(image[i], 0) << i;
    // The top row is stored last; pixels are blue, green, red; 2 zero bytes pad each row.
    const size_t top = 54 + 29 * 80;
    EXPECT_EQ(image[top + 9], 0x44);
    EXPECT_EQ(image[top + 10], 0x55);
    EXPECT_EQ(image[top + 11], 0x66);
    EXPECT_EQ(image[top + 12], 0x11);
    EXPECT_EQ(image[54 + 78], 0);
    EXPECT_EQ(image[54 + 79], 0);
    EXPECT_EQ(image[54], 0x11);
  }
}

TEST(Classification, LearnsTheFirstNearUniformCellOnceAndForAll) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    DibImage window = NewWindowImage();
    PaintTiles(window, {{2, 1, 5}, {1, 3, 6}, {3, 3, 5}});
    e.engine.CaptureBoard(window.GetData());
    const std::vector<int32_t> expected = [] {
      std::vector<int32_t> c(kBoardCells, 0);
      c[CellIndex(2, 1) - 1] = 1;
      c[CellIndex(1, 3) - 1] = 2;
      c[CellIndex(3, 3) - 1] = 1;
      return c;
    }();
    EXPECT_EQ(Classes(e.engine), expected) << NameOf(a);
    EXPECT_EQ(e.engine.classifier.TileClassCount(), 2);
    ASSERT_EQ(e.engine.classifier.EmptyCellImage().size(), 2454u);
    EXPECT_EQ(e.engine.classifier.EmptyCellImage(), e.engine.CellImage(1));
    EXPECT_EQ(e.engine.Cell(1).tileClass, 0);

    // Later captures keep it, even when they start with another flat cell.
    // A cell of one colour is a tile that is never paired; one that merely
    // compresses well is a tile unless it is the learned image.
    const ByteSet learned = e.engine.classifier.EmptyCellImage();
    DibImage other = NewWindowImage();
    PaintFlat(other, 1, 1, 0x0000FF);
    PaintFlat(other, 2, 1, 0x0000FF);
    const PixelPoint dot = CellSampleOrigin(2, 1);
    other.SetPixel(dot.x + 13, dot.y + 15, 0x00FF00);
    e.engine.CaptureBoard(other.GetData());
    EXPECT_EQ(e.engine.classifier.EmptyCellImage(), learned);
    EXPECT_EQ(e.engine.Cell(1).tileClass, 1) << "a cell of one other colour";
    EXPECT_TRUE(e.engine.Cell(1).neverPaired);
    EXPECT_NE(e.engine.CellImage(1), learned);
    EXPECT_EQ(e.engine.Cell(2).tileClass, 2) << "a near-uniform cell unlike the learned one";
    EXPECT_FALSE(e.engine.Cell(2).neverPaired);
    EXPECT_EQ(e.engine.Cell(3).tileClass, 0);
    EXPECT_EQ(e.engine.classifier.TileClassCount(), 2);
  }
}

TEST(Classification, NumbersClassesByFirstAppearanceAndExactBytes) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    e.engine.CaptureBoard(FlatWindow());

    // P Q P empty Q, then a P that differs from P in one pixel.
    DibImage window = NewWindowImage();
    PaintTiles(window, {{1, 1, 10}, {2, 1, 20}, {3, 1, 10}, {5, 1, 20}, {6, 1, 10}});
    const PixelPoint origin = CellSampleOrigin(6, 1);
    window.SetPixel(origin.x + 25, origin.y + 29, window.GetPixel(origin.x + 25, origin.y + 29) ^ 1);
    e.engine.CaptureBoard(window.GetData());
    EXPECT_EQ(Classes(e.engine), ClassesStartingWith({1, 2, 1, 0, 2, 3})) << NameOf(a);
    EXPECT_EQ(e.engine.classifier.TileClassCount(), 3);
  }
}

TEST(Classification, FailedSnapshotsBeforeAndAfterLearning) {
  for (BoardAlgorithms a : kBoth) {
    for (const ByteSet& failed : {ByteSet{}, ByteSet{'B', 'M', 1, 2, 3}}) {
      Engine e(a);
      e.engine.CaptureBoard(failed);
      EXPECT_FALSE(e.engine.classifier.BoardBitmap().HasImage());
      EXPECT_EQ(Classes(e.engine), std::vector<int32_t>(kBoardCells, 0)) << NameOf(a);
      EXPECT_TRUE(e.engine.classifier.EmptyCellImage().empty());
      EXPECT_EQ(e.engine.classifier.TileClassCount(), 0);

      e.engine.CaptureBoard(FlatWindow());
      ASSERT_FALSE(e.engine.classifier.EmptyCellImage().empty());
      e.engine.CaptureBoard(failed);
      EXPECT_EQ(Classes(e.engine), std::vector<int32_t>(kBoardCells, 1)) << NameOf(a);
      EXPECT_EQ(e.engine.classifier.TileClassCount(), 1);
      EXPECT_TRUE(e.engine.CellImage(209).empty());
      // 209 cells of one class, but no picture of a board: nothing to click.
      for (int32_t k = 1; k <= kBoardCells; ++k) ASSERT_TRUE(e.engine.Cell(k).neverPaired) << k;
      e.Tick();
      EXPECT_TRUE(e.output.Pairs().empty()) << NameOf(a);
    }
  }
}

TEST(Classification, NothingNearUniformLeavesTheEmptyCellToLearn) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    DibImage window = NewWindowImage();
    for (int32_t k = 1; k <= kBoardCells; ++k) PaintTile(window, (k - 1) % 19 + 1, (k - 1) / 19 + 1, k % 50);
    e.engine.CaptureBoard(window.GetData());
    EXPECT_TRUE(e.engine.classifier.EmptyCellImage().empty()) << NameOf(a);
    EXPECT_EQ(e.engine.classifier.TileClassCount(), 50);
    EXPECT_EQ(e.engine.TilesLeft(), kBoardCells);
    e.engine.CaptureBoard(FlatWindow());
    EXPECT_FALSE(e.engine.classifier.EmptyCellImage().empty());
    EXPECT_EQ(e.engine.TilesLeft(), 2);
  }
}

TEST(Classification, WindowSmallerThanTheBoardReadsBlackOutside) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    // Columns 1 to 5 lie inside, column 6 (x 169 to 194) only up to x 179,
    // column 7 on wholly outside; rows 1 and 2 lie inside. The first tile of
    // each row is of one kind, a pair to clear: a board.
    DibImage window = NewWindowImage(180, 250);
    for (int32_t row = 1; row <= 2; ++row) {
      for (int32_t column = 1; column <= 6; ++column)
        PaintTile(window, column, row, column == 1 ? 1 : 6 * row + column);
    }
    e.engine.CaptureBoard(window.GetData());
    ByteSet black = e.engine.CellImage(7);
    ASSERT_EQ(black.size(), 2454u);
    EXPECT_EQ(e.engine.classifier.EmptyCellImage(), black) << NameOf(a);
    for (size_t i = 54; i < black.size(); ++i) ASSERT_EQ(black[i], 0) << i;
    std::vector<int32_t> expected(kBoardCells, 0);
    for (int32_t i = 0; i < 6; ++i) expected[i] = i + 1, expected[19 + i] = i == 0 ? 1 : 6 + i;
    EXPECT_EQ(Classes(e.engine), expected);
    // The part of cell 6 outside the window is black, the rest is its tile.
    const ByteSet& partial = e.engine.CellImage(6);
    const size_t topRow = 54 + 29 * 80;
    for (size_t i = topRow + 3 * 11; i < topRow + 78; ++i) EXPECT_EQ(partial[i], 0) << i;
    EXPECT_NE(std::memcmp(partial.data() + topRow, black.data() + topRow, 33), 0);
  }
}

// Home pressed on a screen of the game that shows no board (a result, a
// loading or a lobby screen), after a board has taught the empty cell: its
// cells are tiles that are never paired, so nothing is clicked into it, and
// it teaches nothing.
TEST(Classification, ScreensWithoutABoardGiveNoPairs) {
  const ByteSet board =
      boardgen::RenderBoardBmp(boardgen::GenerateBoard({.seed = 3, .kinds = 26, .pairs = 104, .clearable = true}));
  // A screen of the given size painted by colour(x, y), black where it ends.
  struct Screen {
    const char* name;
    int32_t width, height;
    int32_t (*colour)(int32_t x, int32_t y);
  };
  const Screen screens[] = {
      {"black 800 x 600", 800, 600, [](int32_t, int32_t) { return 0; }},
      {"black 800 x 650", 800, 650, [](int32_t, int32_t) { return 0; }},
      {"grey 1024 x 768", 1024, 768, &Grey},
      // Its edges fall between cells: each cell is wholly white or wholly black.
      {"white window smaller than the board, black outside", 293, 255, [](int32_t, int32_t) { return 0xFFFFFF; }},
      {"vertical gradient", 800, 600, &VerticalGradient},
      {"horizontal gradient", 800, 600, &HorizontalGradient},
      {"2-pixel scan lines", 800, 600, &ScanLines},
      // A grainy panel over the middle cells, each of its cells unlike any
      // other; the gradient around it.
      {"result panel on a gradient", 800, 600,
       [](int32_t x, int32_t y) {
         const bool panel = x >= 200 && x < 450 && y >= 250 && y < 420;
         return panel ? static_cast<int32_t>((x * 7919 + y * 104729) % 0xFFFFFF) : VerticalGradient(x, y);
       }},
  };
  for (BoardAlgorithms a : kBoth) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(NameOf(a)) + ", " + screen.name);
      Engine e(a);
      e.engine.CaptureBoard(board);
      for (int32_t tick = 0; tick < 3; ++tick) e.Tick();
      ASSERT_EQ(e.engine.TilesLeft(), 0);
      const ByteSet learned = e.engine.classifier.EmptyCellImage();
      e.output.events.clear();

      DibImage picture;
      picture.Create(screen.width, screen.height, 24, 0);
      for (int32_t y = 0; y < screen.height; ++y) {
        for (int32_t x = 0; x < screen.width; ++x) picture.SetPixel(x, y, screen.colour(x, y));
      }
      e.engine.CaptureBoard(picture.GetData());
      ExpectNumberedByFirstAppearance(e.engine);
      e.Tick();
      EXPECT_TRUE(e.output.Pairs().empty());
      EXPECT_EQ(e.engine.classifier.EmptyCellImage(), learned);
      e.engine.CaptureBoard(board);
      for (int32_t tick = 0; tick < 3; ++tick) e.Tick();
      EXPECT_EQ(e.output.Pairs().size(), 104u);
    }
  }
}

// A dialog or a panel over part of the board: the cells it covers wholly are
// tiles of the usual numbering that block paths and are never clicked, so the
// pairs are those of the board with those cells blocked, in scan order, and
// the game takes every one.
TEST(Classification, CoveredCellsBlockAndAreNeverPaired) {
  struct Cover {
    BoardPoint from, to;
    int32_t (*colour)(int32_t x, int32_t y);
  };
  const struct {
    const char* name;
    std::vector<Cover> covers;
  } cases[] = {
      {"a grey dialog", {{{5, 3}, {11, 5}, &Grey}}},
      {"a gradient panel and scan lines",
       {{{2, 2}, {8, 4}, &VerticalGradient}, {{12, 7}, {18, 9}, &ScanLines}, {{1, 10}, {19, 11}, &HorizontalGradient}}},
  };
  for (BoardAlgorithms a : kBoth) {
    for (const auto& c : cases) {
      for (int32_t deal = 0; deal < 3; ++deal) {
        SCOPED_TRACE(std::string(NameOf(a)) + ", " + c.name + ", deal " + std::to_string(deal));
        const boardgen::BoardLayout layout =
            boardgen::GenerateBoard({.seed = 8, .kinds = 20, .pairs = 92, .clearable = true}, deal);
        DibImage window;
        window.LoadData(boardgen::RenderBoardBmp(layout));
        // The board the game holds, with each covered cell a tile of its own.
        boardgen::BoardLayout blocked = layout;
        std::vector<bool> covered(kBoardCells, false);
        for (const Cover& cover : c.covers) {
          PaintOver(window, cover.from, cover.to, cover.colour);
          for (int32_t row = cover.from.y; row <= cover.to.y; ++row) {
            for (int32_t column = cover.from.x; column <= cover.to.x; ++column) {
              covered[static_cast<size_t>(CellIndex(column, row) - 1)] = true;
              blocked.At(column, row) = -CellIndex(column, row);
            }
          }
        }
        const std::vector<boardgen::CellPair> expected = boardgen::ClearInScanOrder(blocked);

        // The empty cell is learned from the board without the cover, as
        // when the dialog comes up after the first Home.
        Engine e(a);
        e.engine.CaptureBoard(boardgen::RenderBoardBmp(layout));
        e.engine.CaptureBoard(window.GetData());
        ExpectNumberedByFirstAppearance(e.engine);
        for (int32_t k = 1; k <= kBoardCells; ++k) {
          const BoardCell& cell = e.engine.Cell(k);
          ASSERT_EQ(cell.neverPaired, covered[static_cast<size_t>(k - 1)]) << "cell " << k;
          ASSERT_TRUE(cell.tileClass != 0 || !cell.neverPaired) << "cell " << k;
        }
        for (int32_t tick = 0; tick < 3; ++tick) e.Tick();
        const std::vector<boardgen::CellPair> clicked = AsCellPairs(e.output.Pairs());
        EXPECT_EQ(clicked, expected);
        boardgen::BoardLayout game = layout;
        for (const boardgen::CellPair& p : clicked) {
          ASSERT_NE(game.At(p.first), 0);
          ASSERT_EQ(game.At(p.first), game.At(p.second));
          ASSERT_TRUE(boardgen::PathJoins(game, p.first, p.second, true));
          game.At(p.first) = game.At(p.second) = 0;
        }
      }
    }
  }
}

// Home on a blank screen (black, loading, failed) before any board: every
// cell image is the same, so nothing is learned from it and nothing is
// clicked. The board that follows teaches its own empty cell, even one that
// is not plain.
TEST(Classification, ACaptureOfOneImageEverywhereTeachesNothing) {
  // Empty cells of the board with a little grain: near-uniform, not plain.
  auto texturedBoard = [](std::initializer_list<testing::PlacedTile> tiles) {
    DibImage window = NewWindowImage();
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      const PixelPoint origin = CellSampleOrigin((k - 1) % kBoardColumns + 1, (k - 1) / kBoardColumns + 1);
      window.SetPixel(origin.x + 7, origin.y + 11, 0x102030);
    }
    PaintTiles(window, tiles);
    return window.GetData();
  };
  // Every cell the same grainy picture: a wallpaper whose pattern repeats
  // with the cells.
  DibImage wallpaper = NewWindowImage();
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    PaintTile(wallpaper, (k - 1) % kBoardColumns + 1, (k - 1) / kBoardColumns + 1, 4);
  }
  DibImage black;
  black.Create(800, 600, 24, 0);
  const std::pair<const char*, ByteSet> blanks[] = {{"black", black.GetData()},
                                                    {"failed", {}},
                                                    {"wallpaper", wallpaper.GetData()},
                                                    {"empty board", NewWindowImage().GetData()}};

  for (BoardAlgorithms a : kBoth) {
    for (const auto& [name, blank] : blanks) {
      SCOPED_TRACE(std::string(NameOf(a)) + ", " + name);
      Engine e(a);
      e.engine.CaptureBoard(blank);
      EXPECT_TRUE(e.engine.classifier.EmptyCellImage().empty());
      e.Tick();
      EXPECT_TRUE(e.output.Pairs().empty());

      e.output.events.clear();
      e.engine.CaptureBoard(texturedBoard({{2, 1, 1}, {6, 1, 1}, {3, 4, 2}, {3, 9, 2}}));
      EXPECT_EQ(e.engine.classifier.EmptyCellImage(), e.engine.CellImage(1));
      EXPECT_EQ(e.engine.TilesLeft(), 4);
      e.Tick();
      EXPECT_EQ(e.output.Pairs(), (std::vector<TilePair>{{{2, 1}, {6, 1}}, {{3, 4}, {3, 9}}}));

      // Once learned, the empty cell stays, whatever comes next.
      const ByteSet learned = e.engine.classifier.EmptyCellImage();
      e.output.events.clear();
      e.engine.CaptureBoard(blank);
      e.Tick();
      EXPECT_TRUE(e.output.Pairs().empty());
      EXPECT_EQ(e.engine.classifier.EmptyCellImage(), learned);
    }
  }
}

// Home on a lobby, a menu or a result screen before any board: many
// different pictures and somewhere a plain patch. Taken as the empty cell,
// the patch leaves no pair to clear, so the screen is no board and teaches
// nothing; its cells are all tiles, the plain ones never paired. The boards
// that follow, whose empty cells are another colour, are cleared exactly as
// in a run that never saw the screen.
TEST(Classification, AScreenThatLeavesNoPairTeachesNothing) {
  // Every cell a picture of its own, then the plain cells over them.
  auto screen = [](int32_t width, int32_t height, std::initializer_list<BoardPoint> plain) {
    DibImage window = NewWindowImage(width, height);
    for (int32_t k = 1; k <= kBoardCells; ++k)
      PaintTile(window, (k - 1) % kBoardColumns + 1, (k - 1) / kBoardColumns + 1, 1000 + k);
    for (const BoardPoint& p : plain) PaintFlat(window, p.x, p.y, 0xC8C8C8);
    return window.GetData();
  };
  const std::pair<const char*, ByteSet> screens[] = {
      {"one plain light grey cell", screen(800, 600, {{7, 4}})},
      {"a plain button of three cells in the first row", screen(800, 600, {{1, 1}, {2, 1}, {3, 1}})},
      {"pictures in a window too small for the board, black beyond it", screen(300, 260, {})},
      {"the simulator's lobby", boardgen::RenderLobbyBmp()},
  };
  const ByteSet boards[] = {
      boardgen::RenderBoardBmp(boardgen::GenerateBoard({.seed = 11, .kinds = 26, .pairs = 88, .clearable = true})),
      boardgen::RenderBoardBmp(boardgen::GenerateBoard({.seed = 12, .kinds = 20, .pairs = 31, .clearable = true})),
  };
  for (BoardAlgorithms a : kBoth) {
    // What a fresh run clicks on the boards, one Home each.
    Engine fresh(a);
    std::vector<std::vector<TilePair>> expected;
    for (const ByteSet& board : boards) {
      fresh.output.events.clear();
      fresh.engine.CaptureBoard(board);
      for (int32_t tick = 0; tick < 3; ++tick) fresh.Tick();
      ASSERT_EQ(fresh.engine.TilesLeft(), 0);
      expected.push_back(fresh.output.Pairs());
    }
    for (const auto& [name, lobby] : screens) {
      SCOPED_TRACE(std::string(NameOf(a)) + ", " + name);
      Engine e(a);
      e.engine.CaptureBoard(lobby);
      EXPECT_TRUE(e.engine.classifier.EmptyCellImage().empty());
      ExpectNumberedByFirstAppearance(e.engine);
      EXPECT_EQ(e.engine.TilesLeft(), kBoardCells);
      e.Tick();
      EXPECT_TRUE(e.output.Pairs().empty());
      for (size_t b = 0; b < std::size(boards); ++b) {
        e.output.events.clear();
        e.engine.CaptureBoard(boards[b]);
        for (int32_t tick = 0; tick < 3; ++tick) e.Tick();
        EXPECT_EQ(e.output.Pairs(), expected[b]) << "board " << b;
        EXPECT_EQ(e.engine.TilesLeft(), 0) << "board " << b;
      }
      EXPECT_EQ(e.engine.classifier.EmptyCellImage(), fresh.engine.classifier.EmptyCellImage());
    }
  }
}

// No tile picture of the generator, and so of the simulator, is constant
// along a whole axis of its sample: none is ever taken for a cover.
TEST(Classification, GeneratedTilesAreNeverTakenForCovers) {
  // Each of the 104 kinds twice, and one empty cell to learn.
  const boardgen::BoardLayout layout = boardgen::GenerateBoard({.seed = 6, .kinds = 104, .pairs = 104});
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    e.engine.CaptureBoard(boardgen::RenderBoardBmp(layout));
    EXPECT_EQ(e.engine.classifier.TileClassCount(), 104);
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      ASSERT_FALSE(e.engine.Cell(k).neverPaired) << NameOf(a) << ", cell " << k;
      ASSERT_EQ(e.engine.Cell(k).tileClass != 0, layout.kinds[static_cast<size_t>(k - 1)] != 0) << k;
    }
  }
}

// A snapshot in other BMP forms with the same pixels: 12-byte header, a gap
// before the pixel rows, 32 bits a pixel.
ByteSet WithCoreHeader(const ByteSet& bmp) {
  ByteSet out(bmp.size() - 28, 0);
  std::memcpy(out.data(), bmp.data(), 14);
  const uint8_t core[12] = {12, 0, 0, 0, bmp[18], bmp[19], bmp[22], bmp[23], 1, 0, 24, 0};
  std::memcpy(out.data() + 14, core, sizeof core);
  std::memcpy(out.data() + 26, bmp.data() + 54, bmp.size() - 54);
  out[10] = 26;
  return out;
}

ByteSet WithGapBeforePixels(const ByteSet& bmp) {
  ByteSet out(bmp.size() + 10, 0xAB);
  std::memcpy(out.data(), bmp.data(), 54);
  std::memcpy(out.data() + 64, bmp.data() + 54, bmp.size() - 54);
  out[10] = 64;
  return out;
}

ByteSet As32Bit(const ByteSet& bmp) {
  DibImage in, out;
  in.LoadData(bmp);
  out.Create(in.Width(), in.Height(), 32);
  for (int32_t y = 0; y < in.Height(); ++y) {
    for (int32_t x = 0; x < in.Width(); ++x) out.SetPixel(x, y, in.GetPixel(x, y));
  }
  return out.GetData();
}

void ExpectSameBoards(const BoardEngine& fast, const BoardEngine& literal, const std::string& what) {
  ASSERT_EQ(fast.classifier.TileClassCount(), literal.classifier.TileClassCount()) << what;
  ASSERT_EQ(fast.classifier.EmptyCellImage(), literal.classifier.EmptyCellImage()) << what;
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    ASSERT_EQ(fast.Cell(k).tileClass, literal.Cell(k).tileClass) << what << ", cell " << k;
    ASSERT_EQ(fast.Cell(k).neverPaired, literal.Cell(k).neverPaired) << what << ", cell " << k;
    ASSERT_EQ(fast.CellImage(k), literal.CellImage(k)) << what << ", cell " << k;
  }
}

TEST(Classification, FastEqualsLiteralOverCaptureSequences) {
  const ByteSet generated = boardgen::RenderBoardBmp(boardgen::GenerateBoard({.seed = 5, .kinds = 30, .pairs = 80}));
  DibImage crowded = NewWindowImage();
  for (int32_t k = 1; k <= kBoardCells; ++k) PaintTile(crowded, (k - 1) % 19 + 1, (k - 1) / 19 + 1, k % 7);
  DibImage small = NewWindowImage(300, 260);
  PaintTile(small, 1, 1, 3);
  DibImage black, gradient, covered;
  black.Create(800, 600, 24, 0);
  gradient.Create(800, 600, 24, 0);
  PaintOver(gradient, {1, 1}, {19, 11}, &VerticalGradient);
  covered.LoadData(generated);
  PaintOver(covered, {3, 2}, {9, 6}, &Grey);
  PaintOver(covered, {10, 8}, {19, 11}, &ScanLines);
  const std::vector<std::pair<std::string, ByteSet>> sequences[] = {
      {{"not a bmp", {1, 2, 3}},
       {"generated", generated},
       {"12-byte header", WithCoreHeader(generated)},
       {"gap", WithGapBeforePixels(generated)},
       {"empty", {}},
       {"32-bit", As32Bit(generated)}},
      {{"crowded", crowded.GetData()}, {"small", small.GetData()}, {"crowded again", crowded.GetData()}},
      {{"black", black.GetData()},
       {"covered", covered.GetData()},
       {"gradient", gradient.GetData()},
       {"covered, 32-bit", As32Bit(covered.GetData())},
       {"black again", black.GetData()}},
  };
  for (const auto& sequence : sequences) {
    RecordingOutput out1, out2;
    TestEngine fast(BoardAlgorithms::kFast), literal(BoardAlgorithms::kLiteral);
    fast.InitBoardState();
    literal.InitBoardState();
    for (const auto& [name, snapshot] : sequence) {
      fast.CaptureBoard(snapshot);
      literal.CaptureBoard(snapshot);
      ExpectSameBoards(fast, literal, name);
    }
    // Straight from the bitmap, without the snapshot; the count goes on.
    fast.ClassifyBoard();
    literal.ClassifyBoard();
    ExpectSameBoards(fast, literal, "classified again");
  }
  for (int32_t deal = 0; deal < 12; ++deal) {
    RecordingOutput out1, out2;
    TestEngine fast(BoardAlgorithms::kFast), literal(BoardAlgorithms::kLiteral);
    fast.InitBoardState();
    literal.InitBoardState();
    const boardgen::DealRequest request{.seed = 9, .kinds = 1 + deal * 9, .pairs = 104 - deal * 8};
    const ByteSet snapshot = boardgen::RenderBoardBmp(boardgen::GenerateBoard(request, deal), deal * 17);
    fast.CaptureBoard(snapshot);
    literal.CaptureBoard(snapshot);
    ExpectSameBoards(fast, literal, "deal " + std::to_string(deal));
  }
}

TEST(Classification, GeneratedBoardsGiveTheirLayout) {
  // The generator's kinds, renumbered by first appearance, are the classes.
  const boardgen::BoardLayout layout = boardgen::GenerateBoard({.seed = 2, .kinds = 40, .pairs = 90});
  Engine e(BoardAlgorithms::kFast);
  e.engine.CaptureBoard(boardgen::RenderBoardBmp(layout));
  std::map<int32_t, int32_t> classOfKind;
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const int32_t kind = layout.kinds[k - 1];
    if (kind == 0) {
      EXPECT_EQ(e.engine.Cell(k).tileClass, 0) << k;
      continue;
    }
    const auto [it, fresh] = classOfKind.emplace(kind, static_cast<int32_t>(classOfKind.size()) + 1);
    EXPECT_EQ(e.engine.Cell(k).tileClass, it->second) << k;
  }
  EXPECT_EQ(e.engine.classifier.TileClassCount(), static_cast<int32_t>(classOfKind.size()));
}

TEST(ClearLoop, EmptyBoardStopsTheTimerOnEveryStep) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    e.Tick();
    EXPECT_EQ(e.output.events, std::vector<RecordingOutput::Event>(88, 0)) << NameOf(a);
  }
}

TEST(ClearLoop, ClicksThreePairsInOrderThenStops) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    CopyClasses(GridFromRows({"abba", "", "c..c"}), e.engine.BoardGrid());
    e.Tick();
    std::vector<RecordingOutput::Event> expected = {TilePair{{1, 1}, {4, 1}}, TilePair{{2, 1}, {3, 1}},
                                                    TilePair{{1, 3}, {4, 3}}};
    expected.resize(88, 0);
    EXPECT_EQ(e.output.events, expected) << NameOf(a);
    EXPECT_EQ(e.engine.TilesLeft(), 0);
  }
}

TEST(ClearLoop, EightyEightPairsFillOneTickAndTheNextStops) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    std::vector<TilePair> expected;
    for (int32_t pair = 0; pair < 88; ++pair) {
      const int32_t row = pair / 9 + 1, column = pair % 9 * 2 + 1;
      e.engine.Cell(CellIndex(column, row)).tileClass = pair + 1;
      e.engine.Cell(CellIndex(column + 1, row)).tileClass = pair + 1;
      expected.push_back({{column, row}, {column + 1, row}});
    }
    e.Tick();
    EXPECT_EQ(e.output.Pairs(), expected) << NameOf(a);
    EXPECT_EQ(e.output.events.size(), 88u) << "no interval write while every step found a pair";
    EXPECT_EQ(e.engine.TilesLeft(), 0);
    e.output.events.clear();
    e.Tick();
    EXPECT_EQ(e.output.events, std::vector<RecordingOutput::Event>(88, 0));
  }
}

TEST(ClearLoop, DeadEndStopsWithTilesLeftAndARecaptureStartsAgain) {
  for (BoardAlgorithms a : kBoth) {
    Engine e(a);
    DibImage window = NewWindowImage();
    // a b / b a cannot be joined inside the grid; c c can.
    PaintTiles(window, {{2, 1, 1}, {3, 1, 2}, {2, 2, 2}, {3, 2, 1}, {5, 5, 3}, {6, 5, 3}});
    const ByteSet snapshot = window.GetData();
    e.engine.CaptureBoard(snapshot);
    const std::vector<ByteSet> images = [&] {
      std::vector<ByteSet> all;
      for (int32_t k = 1; k <= kBoardCells; ++k) all.push_back(e.engine.CellImage(k));
      return all;
    }();
    e.Tick();
    std::vector<RecordingOutput::Event> expected = {TilePair{{5, 5}, {6, 5}}};
    expected.resize(88, 0);
    EXPECT_EQ(e.output.events, expected) << NameOf(a);
    EXPECT_EQ(e.engine.TilesLeft(), 4);
    for (int32_t k = 1; k <= kBoardCells; ++k)
      ASSERT_EQ(e.engine.CellImage(k), images[k - 1]) << "cleared cells keep their images";
    EXPECT_EQ(e.engine.Cell(CellIndex(5, 5)).tileClass, 0);

    e.output.events.clear();
    e.engine.CaptureBoard(snapshot);
    e.Step();
    EXPECT_EQ(e.output.Pairs(), (std::vector<TilePair>{{{5, 5}, {6, 5}}}));
  }
}

TEST(ClearLoop, FastAndLiteralClearGeneratedBoardsAlike) {
  for (int32_t deal = 0; deal < 6; ++deal) {
    DibImage window;
    window.LoadData(boardgen::RenderBoardBmp(
        boardgen::GenerateBoard({.seed = 4, .kinds = 2 + deal * 5, .pairs = 104, .clearable = deal % 2 == 0}, deal)));
    // Half of them with a panel over some cells.
    if (deal % 2 == 1) PaintOver(window, {deal, 2}, {deal + 6, 4 + deal}, deal == 3 ? &ScanLines : &Grey);
    const ByteSet snapshot = window.GetData();
    Engine fast(BoardAlgorithms::kFast), literal(BoardAlgorithms::kLiteral);
    for (Engine* e : {&fast, &literal}) {
      e->engine.CaptureBoard(snapshot);
      for (int32_t tick = 0; tick < 3; ++tick) e->Tick();
    }
    EXPECT_EQ(fast.output.events, literal.output.events) << "deal " << deal;
    EXPECT_GT(fast.output.Pairs().size(), 0u);
  }
}

// Plan mode. Two small dead ends of the scan order (classes are the letters'
// codes): on the first the scan order pairs a (1, 1) with its neighbour
// (2, 1), then c, and the bottom-right corner locks (a (19, 11) walled in
// by the two b, the b by the a); pairing a (1, 1) or (2, 1) with a (18, 10)
// first clears everything. On the second the a and the b cross each other's
// only paths in the top-left corner: no order clears it.
BoardCells ReorderedDeadEnd() {
  return GridFromRows({"aa", "", "", "", "....c...c", "", "", "", "", ".................ab", ".................ba"});
}
BoardCells CrossedDeadEnd() { return GridFromRows({"ab", "ba", "", "", "....c...c"}); }

// Records like RecordingOutput and checks every click against the engine's
// grid at the moment it is made (the engine empties the cells afterwards):
// two tiles of one class that link.
struct LinkCheckingOutput final : PairClicks {
  const BoardEngine* engine = nullptr;
  RecordingOutput record;
  std::vector<std::string> faults;

  void ClickPair(const BoardPoint& first, const BoardPoint& second) override {
    const BoardCells& grid = engine->BoardGrid();
    const int32_t a = CellAt(grid, first).tileClass, b = CellAt(grid, second).tileClass;
    if (a == 0 || a != b || !CanLink(grid, first, second)) {
      // Appended piece by piece: "literal" + std::string&& makes GCC 12 report
      // a false -Wrestrict in the 32-bit Release tree.
      std::string fault = "(";
      fault.append(std::to_string(first.x)).append(", ").append(std::to_string(first.y)).append(") (");
      fault.append(std::to_string(second.x)).append(", ").append(std::to_string(second.y)).append(")");
      faults.push_back(fault);
    }
    record.ClickPair(first, second);
  }
};

struct PlanEngine {
  LinkCheckingOutput output;
  TestEngine engine;
  explicit PlanEngine(BoardAlgorithms a) : engine(a) {
    output.engine = &engine;
    engine.InitBoardState();
  }
  void Step() {
    if (!ClearStep(engine.order, output)) output.record.events.emplace_back(0);
  }
  void Tick() {
    for (int32_t step = 0; step < kClearStepsPerTick; ++step) Step();
  }
};

// What the clear loop of plan mode off does with `grid` in one tick: the
// scan order.
std::vector<RecordingOutput::Event> ScanOrderTick(const BoardCells& grid, BoardAlgorithms a) {
  Engine reference(a);
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    reference.engine.Cell(k).tileClass = grid.At(k).tileClass;
    reference.engine.Cell(k).neverPaired = grid.At(k).neverPaired;
  }
  reference.Tick();
  return reference.output.events;
}

std::vector<RecordingOutput::Event> PairsThenStops(const std::vector<TilePair>& pairs) {
  std::vector<RecordingOutput::Event> events(pairs.begin(), pairs.end());
  events.resize(kClearStepsPerTick, 0);
  return events;
}

TEST(PlanMode, FollowsAPlanOnlyWhereTheScanOrderGetsStuckAndAPlanClears) {
  using Outcome = Plan::Outcome;
  const std::vector<TilePair> reorderedScanOrder = {{{1, 1}, {2, 1}}, {{5, 5}, {9, 5}}};
  const struct {
    const char* name;
    BoardCells grid;
    bool planMode;
    int64_t nodes;
    std::optional<Outcome> searched;  // nothing: no search made
    int32_t left;
  } cases[] = {
      {"off, dead end", ReorderedDeadEnd(), false, kHomePlanNodes, std::nullopt, 4},
      {"on, the scan order clears", GridFromRows({"abba", "", "c..c"}), true, kHomePlanNodes, std::nullopt, 0},
      {"on, a plan clears", ReorderedDeadEnd(), true, kHomePlanNodes, Outcome::kClears, 0},
      {"on, no order clears", CrossedDeadEnd(), true, kHomePlanNodes, Outcome::kNone, 4},
      {"on, out of budget", ReorderedDeadEnd(), true, 1, Outcome::kUndecided, 4},
  };
  for (BoardAlgorithms a : kBoth) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + NameOf(a));
      PlanEngine e(a);
      e.engine.order.SetPlanMode(c.planMode, c.nodes);
      CopyClasses(c.grid, e.engine.BoardGrid());
      e.engine.order.ChooseClearOrder();
      ASSERT_EQ(e.engine.order.LastPlanSearch().has_value(), c.searched.has_value());
      if (c.searched) {
        EXPECT_EQ(e.engine.order.LastPlanSearch()->outcome, *c.searched);
      }
      const bool follows = c.searched == Outcome::kClears;
      EXPECT_EQ(e.engine.order.FollowingPlan(), follows);
      e.Tick();
      if (follows) {
        EXPECT_EQ(e.output.record.events, PairsThenStops(e.engine.order.LastPlanSearch()->pairs));
        EXPECT_NE(e.output.record.events, ScanOrderTick(c.grid, a));
      } else {
        EXPECT_EQ(e.output.record.events, ScanOrderTick(c.grid, a));
      }
      EXPECT_EQ(e.output.faults, std::vector<std::string>{});
      EXPECT_EQ(e.engine.TilesLeft(), c.left);
      EXPECT_FALSE(e.engine.order.FollowingPlan());
    }
  }
  // The scan order of the dead end, click for click, as it was before plan
  // mode existed.
  EXPECT_EQ(ScanOrderTick(ReorderedDeadEnd(), BoardAlgorithms::kFast), PairsThenStops(reorderedScanOrder));
}

TEST(PlanMode, AGridThatNoLongerFitsThePlanHandsTheRestToTheScanOrder) {
  const struct {
    const char* name;
    int32_t stepsFirst;  // plan steps taken before the change
    void (*change)(BoardEngine&, const std::vector<TilePair>& plan, size_t next);
  } cases[] = {
      {"a cell of the next pair emptied", 0,
       [](BoardEngine& e, const std::vector<TilePair>& plan, size_t next) {
         CellAt(e.BoardGrid(), plan[next].first).tileClass = 0;
       }},
      {"a cell of the next pair of another class", 1,
       [](BoardEngine& e, const std::vector<TilePair>& plan, size_t next) {
         CellAt(e.BoardGrid(), plan[next].second).tileClass = 'z';
       }},
      {"every empty cell filled: the next pair no longer links", 2,
       [](BoardEngine& e, const std::vector<TilePair>&, size_t) {
         for (int32_t k = 1; k <= kBoardCells; ++k) {
           if (e.Cell(k).tileClass == 0) e.Cell(k).tileClass = 1000 + k;
         }
       }},
      {"a cell of the next pair never paired", 1,
       [](BoardEngine& e, const std::vector<TilePair>& plan, size_t next) {
         CellAt(e.BoardGrid(), plan[next].first).neverPaired = true;
       }},
      {"plan mode switched off", 1,
       [](BoardEngine& e, const std::vector<TilePair>&, size_t) { e.order.SetPlanMode(false); }},
  };
  for (BoardAlgorithms a : kBoth) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + NameOf(a));
      PlanEngine e(a);
      e.engine.order.SetPlanMode(true);
      CopyClasses(ReorderedDeadEnd(), e.engine.BoardGrid());
      e.engine.order.ChooseClearOrder();
      ASSERT_TRUE(e.engine.order.FollowingPlan());
      const std::vector<TilePair> plan = e.engine.order.LastPlanSearch()->pairs;
      ASSERT_EQ(plan.size(), 4u);
      for (int32_t step = 0; step < c.stepsFirst; ++step) e.Step();
      c.change(e.engine, plan, static_cast<size_t>(c.stepsFirst));
      const std::vector<RecordingOutput::Event> scanOrder = ScanOrderTick(e.engine.BoardGrid(), a);
      e.output.record.events.clear();
      e.Tick();
      EXPECT_FALSE(e.engine.order.FollowingPlan());
      EXPECT_EQ(e.output.record.events, scanOrder);
      EXPECT_EQ(e.output.faults, std::vector<std::string>{});
    }
  }
}

TEST(PlanMode, EachCaptureOfAGeneratedDeadEndIsClearedByPlan) {
  // A generated board on which the scan order leaves 80 of its 100 tiles,
  // and which the plan search clears within a few dozen positions.
  const boardgen::BoardLayout layout = boardgen::GenerateBoard({.seed = 26, .kinds = 40, .pairs = 50});
  const ByteSet snapshot = boardgen::RenderBoardBmp(layout);
  boardgen::BoardLayout rest = layout;
  boardgen::ClearInScanOrder(rest);
  ASSERT_EQ(rest.TileCount(), 80);
  for (BoardAlgorithms a : kBoth) {
    SCOPED_TRACE(NameOf(a));
    PlanEngine e(a);
    e.engine.CaptureBoard(snapshot);
    EXPECT_FALSE(e.engine.order.LastPlanSearch().has_value()) << "no search while plan mode is off";
    e.Tick();
    EXPECT_EQ(e.engine.TilesLeft(), 80);
    const std::vector<TilePair> scanOrder = e.output.record.Pairs();

    e.engine.order.SetPlanMode(true);
    // Twice: a capture in the middle of a planned clear plans afresh.
    for (int32_t press = 0; press < 2; ++press) {
      e.output.record.events.clear();
      e.engine.CaptureBoard(snapshot);
      ASSERT_TRUE(e.engine.order.FollowingPlan());
      EXPECT_EQ(e.engine.order.NextPair(), e.engine.order.LastPlanSearch()->pairs.front());
      if (press == 0) {
        for (int32_t step = 0; step < 10; ++step) e.Step();
        continue;
      }
      e.Tick();
      EXPECT_EQ(e.output.record.events, PairsThenStops(e.engine.order.LastPlanSearch()->pairs));
    }
    EXPECT_EQ(e.output.faults, std::vector<std::string>{});
    EXPECT_EQ(e.engine.TilesLeft(), 0);

    e.engine.order.SetPlanMode(false);
    e.output.record.events.clear();
    e.engine.CaptureBoard(snapshot);
    e.Tick();
    EXPECT_EQ(e.output.record.Pairs(), scanOrder) << "plan mode off: the scan order again";
  }
}

}  // namespace
}  // namespace tavi
