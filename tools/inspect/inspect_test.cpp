#include "tools/inspect/inspect.h"

#include <gtest/gtest.h>

#include <zlib.h>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "board/clear/board_test_support.h"
#include "boardgen/board_generator.h"
#include "tools/inspect/deadend_boards.h"
#include "tools/inspect/inspect_picture.h"
#include "tools/inspect/png_codec.h"

namespace tavi::inspect {
namespace {

// The lines of the report that begin with `word`, in order.
std::vector<std::string> LinesStarting(const std::string& report, const std::string& word) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(word, 0) == 0) lines.push_back(line);
  }
  return lines;
}
std::vector<std::string> PairLines(const std::string& report) { return LinesStarting(report, "pair "); }

ClassGrid GridOf(const boardgen::BoardLayout& layout) {
  ClassGrid classes{};
  for (const CellIndex k : kEveryCell) classes[k] = layout.kinds[k - 1];
  return classes;
}

BoardCells CellsOf(const ClassGrid& classes) {
  BoardCells cells = NewBoardCells();
  for (const CellIndex k : kEveryCell) cells.At(k).tileClass = classes[k];
  return cells;
}

void WriteBytes(const std::filesystem::path& path, const ByteSet& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(InspectReport, PrintsTheBoardClassesPairsAndWhatIsLeft) {
  DibImage window = testing::NewWindowImage();
  testing::PaintTile(window, 1, 1, 4);
  testing::PaintTile(window, 2, 1, 4);
  testing::PaintTile(window, 1, 2, 9);
  const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  std::string expected = "capture 1 one.bmp\n1 1" + zeros + "\n2 0" + zeros + "\n";
  for (int i = 0; i < 9; ++i) expected += "0 0" + zeros + "\n";
  expected += "classes 2\n";
  const std::string pairs = "pair 1 1 2 1\nleft 1\n";
  EXPECT_EQ(InspectCaptures({{"one.bmp", window.GetData()}}, false), expected + pairs);
  EXPECT_EQ(InspectCaptures({{"one.bmp", window.GetData()}}, true), expected + "tick 1\n" + pairs);
  // A single tile of its class: no order clears it, and the pictures leave
  // the report as it was.
  EXPECT_EQ(Inspect({{"one.bmp", window.GetData()}}, {.plan = true, .pictures = true}).report,
            expected + pairs + "plan none\n");
}

TEST(InspectReport, CapturesShareTheLearnedEmptyCell) {
  // Unreadable bytes before anything was learned: every cell empty; after a
  // board (a pair to clear) taught the empty cell: every cell one class, the
  // same image in every cell, which is no board, so nothing is paired.
  DibImage board = testing::NewWindowImage();
  testing::PaintTiles(board, {{18, 11, 4}, {19, 11, 4}});
  const Inspection inspection = Inspect({{"a", {'x'}}, {"b", board.GetData()}, {"c", {'x'}}}, {});
  const std::string& report = inspection.report;
  EXPECT_EQ(inspection.understood, (std::vector<bool>{false, true, false}));
  EXPECT_NE(report.find("capture 1 a\n"), std::string::npos);
  EXPECT_NE(report.find("classes 0\nleft 0\ncapture 2 b\n"), std::string::npos);
  EXPECT_NE(report.find("classes 1\npair 18 11 19 11\nleft 0\ncapture 3 c\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"),
            std::string::npos);
  EXPECT_EQ(PairLines(report), std::vector<std::string>{"pair 18 11 19 11"});
  EXPECT_EQ(report.substr(report.size() - 19), "classes 1\nleft 209\n");
}

// A stuck board alone: the engine takes it without an empty cell (no pair
// links with the one it learned), and today's report would count its empty
// cells as 205 tiles. Shown alone, they are empty; in a sequence each
// capture is what the engine took; and the tool's clicks, none, stay.
TEST(InspectReport, AStuckBoardAloneShowsItsEmptyCells) {
  boardgen::BoardLayout stuck;
  stuck.At(1, 1) = stuck.At(2, 2) = 1;
  stuck.At(2, 1) = stuck.At(1, 2) = 2;
  const Capture capture{"stuck.bmp", boardgen::RenderBoardBmp(stuck)};
  const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  std::string board = "capture 1 stuck.bmp\n1 2" + zeros + "\n2 1" + zeros + "\n";
  for (int i = 0; i < 9; ++i) board += "0 0" + zeros + "\n";
  EXPECT_EQ(Inspect({capture}, {.plan = true}).report, board + "classes 2\nleft 4\nplan none\n");
  EXPECT_EQ(Inspect({capture}, {.planMode = true}).report, board + "classes 2\norder scan\nleft 4\n");
  // As the first of a sequence, as the engine took it: the empty cells a
  // third class that is never paired.
  const std::string first = Inspect({capture, capture}, {}).report;
  EXPECT_NE(first.find("capture 1 stuck.bmp\n1 2 3 3 3"), std::string::npos);
  EXPECT_NE(first.find("classes 3\nleft 209\ncapture 2 "), std::string::npos);
  // After a board that taught the empty cell, a stuck board is seen as
  // alone.
  boardgen::BoardLayout taught;
  taught.At(18, 11) = taught.At(19, 11) = 4;
  const std::string afterBoard = Inspect({{"taught.bmp", boardgen::RenderBoardBmp(taught)}, capture}, {}).report;
  EXPECT_NE(afterBoard.find("capture 2 stuck.bmp\n1 2 0 0"), std::string::npos);
  EXPECT_EQ(afterBoard.substr(afterBoard.size() - 17), "classes 2\nleft 4\n");

  // A plain notice over one cell is the first near-uniform image, so the
  // engine learns it, finds no pair and takes the board without an empty
  // cell; with the board's own empty cell the tiles of kind 3 would pair,
  // which the tool does not do: the report stays as the engine took it.
  DibImage notice = testing::NewWindowImage();
  testing::PaintFlat(notice, 1, 1, 0x808080);
  testing::PaintTiles(notice, {{3, 1, 3}, {5, 1, 3}});
  const std::string noticeReport = Inspect({{"notice.bmp", notice.GetData()}}, {}).report;
  EXPECT_EQ(PairLines(noticeReport), std::vector<std::string>{});
  EXPECT_NE(noticeReport.find("capture 1 notice.bmp\n1 2 3 2 3 2"), std::string::npos);
  EXPECT_EQ(noticeReport.substr(noticeReport.size() - 19), "classes 3\nleft 209\n");

  // A full board walled in, one plain cell on it: a plain picture in one
  // cell only is not taken for the empty cells.
  DibImage full = testing::NewWindowImage();
  for (const CellIndex k : kEveryCell) testing::PaintTile(full, PointOfCell(k).x, PointOfCell(k).y, 100 + k);
  testing::PaintTiles(full, {{1, 1, 3}, {3, 1, 3}});
  testing::PaintFlat(full, 10, 6, 0x808080);
  const std::string fullReport = Inspect({{"full.bmp", full.GetData()}}, {}).report;
  EXPECT_EQ(fullReport.substr(fullReport.size() - 21), "classes 208\nleft 209\n");
}

TEST(InspectReport, PairsFollowTheGeneratorsScanOrderAndTicksGroupEightyEight) {
  boardgen::BoardLayout layout = boardgen::GenerateBoard({.seed = 31, .kinds = 20, .pairs = 104, .clearable = true});
  const ByteSet snapshot = boardgen::RenderBoardBmp(layout);
  std::vector<std::string> expected;
  for (const boardgen::CellPair& p : boardgen::ClearInScanOrder(layout)) {
    expected.push_back("pair " + std::to_string(p.first.x) + " " + std::to_string(p.first.y) + " " +
                       std::to_string(p.second.x) + " " + std::to_string(p.second.y));
  }
  ASSERT_EQ(expected.size(), 104u);
  const std::string report = InspectCaptures({{"board", snapshot}}, true);
  EXPECT_EQ(PairLines(report), expected);
  const size_t tick2 = report.find("tick 2\n");
  ASSERT_NE(tick2, std::string::npos);
  EXPECT_EQ(PairLines(report.substr(0, tick2)).size(), 88u);
  EXPECT_EQ(report.find("tick 3"), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 7), "left 0\n");
}

TEST(InspectCommand, StatusMessagesAndPictures) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavi_inspect_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.bmp").string();
  WriteBytes(good, boardgen::RenderBoardBmp(ReorderedDeadEnd()));
  const std::string junk = (dir / "junk.bmp").string();
  WriteBytes(junk, {'B', 'M'});
  const std::string missing = (dir / "missing.bmp").string();
  const std::string picture = (dir / "pic.png").string();
  const std::string nowhere = (dir / "no" / "such" / "dir.png").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errStart;
    bool report;  // stdout holds the report
  };
  const Case cases[] = {
      {{}, 2, "usage: tavi-inspect", false},
      {{"--ticks"}, 2, "usage: tavi-inspect", false},
      {{"--colour", good}, 2, "tavi-inspect: unknown option --colour", false},
      {{good, missing, good}, 2, "tavi-inspect: cannot read " + missing + ": ", false},
      {{dir.string()}, 2, "tavi-inspect: cannot read " + dir.string(), false},
      {{"--plan-nodes", "0", good}, 2, "tavi-inspect: --plan-nodes needs a positive whole number", false},
      {{"--plan-nodes=12x", good}, 2, "tavi-inspect: --plan-nodes needs a positive whole number", false},
      {{good, "--picture"}, 2, "tavi-inspect: --picture needs a file name", false},
      {{"--picture", nowhere, good}, 2, "tavi-inspect: cannot write " + nowhere + ": ", true},
      {{"--ticks", junk, good}, 1, "tavi-inspect: " + junk + " is not understood as an image", true},
      {{"--", good}, 0, "", true},
      {{"--plan-nodes", "5", "--picture=" + picture, good}, 0, "", true},
      {{"--plan", "--picture=" + picture, good}, 0, "", true},  // over the pictures just written
  };
  for (const Case& c : cases) {
    std::string out = "stale", err;
    EXPECT_EQ(RunInspect(c.args, out, err), c.status) << err;
    EXPECT_EQ(err.substr(0, c.errStart.size()), c.errStart);
    if (c.status != 0) {
      EXPECT_EQ(err.back(), '\n');
    }
    EXPECT_EQ(out.substr(0, 10), c.report ? "capture 1 " : "");
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "pic.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "pic-plan.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pic.png.part"));
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));

  // --help wins over everything and goes to stdout.
  std::string out, err;
  EXPECT_EQ(RunInspect({"--colour", "--help"}, out, err), 2);
  EXPECT_EQ(RunInspect({"--help", "--colour"}, out, err), 0);
  EXPECT_EQ(err, "");
  for (const char* option : {"--ticks", "--plan ", "--plan-nodes N", "--plan-mode", "--picture OUT.png", "--help"}) {
    EXPECT_NE(out.find(option), std::string::npos) << option;
  }
  std::filesystem::remove_all(dir);
}

// What the input holds, said in exact words: no report for input that holds
// no image at all, a line for an image too small to hold the whole board,
// and a picture name that would not name a PNG refused before anything runs.
TEST(InspectCommand, SaysWhatItsInputHolds) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavi_inspect_input_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = [&](const std::string& name, const ByteSet& bytes) {
    WriteBytes(dir / name, bytes);
    return (dir / name).string();
  };
  const auto window = [&](const std::string& name, int32_t width, int32_t height) {
    DibImage image = testing::NewWindowImage(width, height);
    testing::PaintTile(image, 1, 1, 4);
    testing::PaintTile(image, 2, 1, 4);
    return file(name, image.GetData());
  };
  const std::string notes = file("notes.txt", {'n', 'o', 't', 'e', 's', '\n'});
  const std::string empty = file("empty.bmp", {});
  const std::string full = window("full.bmp", 800, 600);
  const std::string corner = window("corner.bmp", 598, 565);
  const std::string narrow = window("narrow.bmp", 597, 565);
  const std::string low = window("low.bmp", 598, 564);
  const std::string small = window("small.bmp", 250, 260);
  const std::string usage =
      "usage: tavi-inspect [--ticks] [--plan] [--plan-nodes N] [--plan-mode] [--picture OUT.png] FILE...\n";
  const auto noImage = [](const std::string& name) {
    return "tavi-inspect: " + name +
           " is not understood as an image (neither an uncompressed BMP nor a PNG): the engine sees no picture in "
           "it, as when the game window is not found\n";
  };
  const auto smaller = [](const std::string& name, const std::string& size, int cells) {
    return "tavi-inspect: " + name + " is " + size +
           " pixels, less than the 598 x 565 corner the board lies in: it holds " + std::to_string(cells) +
           " of the board's 209 cells whole; every pixel beyond it reads black\n";
  };
  const std::string jpgPicture = (dir / "out.jpg").string();
  const std::string bare = (dir / "out").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
    bool report;  // stdout holds the report
  };
  const Case cases[] = {
      {{notes}, 1, noImage(notes), false},
      {{empty}, 1, noImage(empty), false},
      {{"--plan", notes, empty}, 1, noImage(notes) + noImage(empty), false},
      // Among images a file that is none keeps its place in the report.
      {{notes, full}, 1, noImage(notes), true},
      {{full}, 0, "", true},
      {{corner}, 0, "", true},
      {{narrow}, 0, smaller(narrow, "597 x 565", 198), true},
      {{low}, 0, smaller(low, "598 x 564", 190), true},
      {{small, notes}, 1, smaller(small, "250 x 260", 14) + noImage(notes), true},
      {{"--picture", jpgPicture, full},
       2,
       "tavi-inspect: --picture " + jpgPicture + ": the pictures are PNG files, give a name ending in .png\n" + usage,
       false},
      {{"--picture=" + bare, full},
       2,
       "tavi-inspect: --picture " + bare + ": the pictures are PNG files, give a name ending in .png\n" + usage,
       false},
      {{"--picture", (dir / "out.PNG").string(), full}, 0, "", true},
  };
  for (const Case& c : cases) {
    std::string out = "stale", err;
    EXPECT_EQ(RunInspect(c.args, out, err), c.status) << c.args.back();
    EXPECT_EQ(err, c.err);
    if (c.report) {
      EXPECT_EQ(out.substr(0, 10), "capture 1 ") << c.args.back();
      EXPECT_NE(out.find("\nleft "), std::string::npos);
    } else {
      EXPECT_EQ(out, "") << c.args.back();
    }
  }
  // A refused name is refused before any picture is drawn or written.
  EXPECT_FALSE(std::filesystem::exists(jpgPicture));
  EXPECT_FALSE(std::filesystem::exists(jpgPicture + ".part"));
  EXPECT_FALSE(std::filesystem::exists(bare));
  EXPECT_TRUE(std::filesystem::exists(dir / "out.PNG"));
  std::filesystem::remove_all(dir);
}

// A single picture that holds no board says so in one line and exits 3,
// with no report and no picture; the same picture among others is printed
// as the engine sees it, and anything the tool would click is a board.
TEST(InspectCommand, SaysWhenASinglePictureHoldsNoBoard) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavi_inspect_no_board_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = [&](const std::string& name, DibImage& image) {
    WriteBytes(dir / name, image.GetData());
    return (dir / name).string();
  };
  // Every cell a picture of its own, as a photo shows; `rows` of them, the
  // rest plain.
  const auto photo = [](int32_t rows) {
    DibImage image = testing::NewWindowImage();
    for (const CellIndex k : kEveryCell) {
      if (PointOfCell(k).y <= rows) testing::PaintTile(image, PointOfCell(k).x, PointOfCell(k).y, 100 + k);
    }
    return image;
  };
  DibImage black;
  ASSERT_TRUE(black.Create(800, 600, 24, 0));
  // A window of plain parts in two colours and a gradient repeated (one-axis:
  // every pixel row the same), with a few pictures once each.
  DibImage window = photo(2);
  for (int32_t column = 1; column <= 6; ++column) testing::PaintFlat(window, column, 5, 0xFFFFFF);
  for (const int32_t column : {3, 9}) {
    const PixelPoint origin = CellSampleOrigin(column, 8);
    for (int32_t v = 0; v < kCellSampleHeight; ++v) {
      for (int32_t u = 0; u < kCellSampleWidth; ++u) window.SetPixel(origin.x + u, origin.y + v, 0x0A0B0C * u);
    }
  }
  // Pictures of their own but for two plain cells side by side with one dot
  // off their colour: not one-axis, so the tool pairs them, and that is a
  // board.
  DibImage dotted = photo(11);
  for (const int32_t column : {1, 2}) {
    testing::PaintFlat(dotted, column, 1, 0x404040);
    const PixelPoint origin = CellSampleOrigin(column, 1);
    dotted.SetPixel(origin.x + 13, origin.y + 15, 0xFFFFFF);
  }
  DibImage smallBlank = testing::NewWindowImage(250, 260);
  DibImage board = testing::NewWindowImage();
  testing::PaintTiles(board, {{1, 1, 4}, {2, 1, 4}});

  DibImage blank = testing::NewWindowImage(), whole = photo(11), part = photo(10);
  const std::string blankFile = file("blank.bmp", blank);
  const std::string blackFile = file("black.bmp", black);
  const std::string photoFile = file("photo.bmp", whole);
  const std::string partFile = file("part.bmp", part);
  const std::string windowFile = file("window.bmp", window);
  const std::string dottedFile = file("dotted.bmp", dotted);
  const std::string smallFile = file("small.bmp", smallBlank);
  const std::string boardFile = file("board.bmp", board);
  const std::string picture = (dir / "pic.png").string();
  const auto noBoard = [](const std::string& name, const std::string& why) {
    return "tavi-inspect: " + name + " holds no board: " + why + "\n";
  };
  const std::string same = "every cell shows the same picture";
  const std::string noTwo = "no two cells show the same tile";
  const std::string noPair =
      "no pair to clear: each picture seen in more than one cell is plain or one-axis, and such cells are never paired";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string lastLine;  // of the report; empty: no report
  };
  const Case cases[] = {
      {{blankFile}, 3, noBoard(blankFile, same), ""},
      {{"--plan", "--picture", picture, blackFile}, 3, noBoard(blackFile, same), ""},
      {{photoFile}, 3, noBoard(photoFile, noTwo), ""},
      {{"--plan-mode", partFile}, 3, noBoard(partFile, noTwo), ""},
      {{"--ticks", windowFile}, 3, noBoard(windowFile, noPair), ""},
      {{smallFile},
       3,
       "tavi-inspect: " + smallFile +
           " is 250 x 260 pixels, less than the 598 x 565 corner the board lies in: it holds 14 of the board's 209 "
           "cells whole; every pixel beyond it reads black\n" +
           noBoard(smallFile, noPair),
       ""},
      {{dottedFile}, 0, "", "left 207"},
      {{boardFile}, 0, "", "left 0"},
      // A sequence prints each capture as today.
      {{blankFile, blankFile}, 0, "", "left 209"},
      {{photoFile, boardFile}, 0, "", "left 0"},
      {{boardFile, photoFile}, 0, "", "left 209"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::string out = "stale", err;
    EXPECT_EQ(RunInspect(c.args, out, err), c.status);
    EXPECT_EQ(err, c.err);
    if (c.lastLine.empty()) {
      EXPECT_EQ(out, "");
    } else {
      ASSERT_GT(out.size(), c.lastLine.size());
      EXPECT_EQ(out.substr(out.size() - c.lastLine.size() - 1), c.lastLine + "\n");
    }
  }
  EXPECT_EQ(kNoBoardStatus, 3);
  EXPECT_FALSE(std::filesystem::exists(picture));
  EXPECT_FALSE(std::filesystem::exists(picture + ".part"));
  std::string out, err;
  ASSERT_EQ(RunInspect({dottedFile}, out, err), 0);
  EXPECT_EQ(PairLines(out), std::vector<std::string>{"pair 1 1 2 1"});
  std::filesystem::remove_all(dir);
}

TEST(InspectCommand, PictureNames) {
  EXPECT_EQ(PictureName("b.png", 1, 1, false), "b.png");
  EXPECT_EQ(PictureName("b.PNG", 1, 1, true), "b-plan.png");
  EXPECT_EQ(PictureName("out/b.png", 2, 3, false), "out/b-2.png");
  EXPECT_EQ(PictureName("b.png", 3, 3, true), "b-3-plan.png");
  EXPECT_EQ(PictureName("b", 1, 1, false), "b");
  EXPECT_EQ(PictureName("b", 1, 2, false), "b-1.png");
}

TEST(InspectPlanMode, PrintsTheClicksOfTheToolWithPlanModeOn) {
  const boardgen::BoardLayout clearable =
      boardgen::GenerateBoard({.seed = 3, .kinds = 20, .pairs = 60, .clearable = true});
  const struct {
    const char* name;
    boardgen::BoardLayout layout;
    const char* order;
    int32_t left;
  } cases[] = {
      {"reordered", ReorderedDeadEnd(), "order plan", 0},
      {"crossed", CrossedDeadEnd(), "order scan", 4},
      {"clearable", clearable, "order scan", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Capture> capture = {{c.name, boardgen::RenderBoardBmp(c.layout)}};
    const std::string plain = Inspect(capture, {}).report;
    const std::string listed = Inspect(capture, {.plan = true}).report;
    const std::string planned = Inspect(capture, {.planMode = true}).report;
    const std::string both = Inspect(capture, {.plan = true, .planMode = true}).report;
    EXPECT_EQ(LinesStarting(planned, "order "), std::vector<std::string>{c.order});
    EXPECT_EQ(LinesStarting(planned, "left "), std::vector<std::string>{"left " + std::to_string(c.left)});
    if (std::string(c.order) == "order plan") {
      // The plan that --plan lists, taken pair for pair, and nothing else.
      const size_t planAt = listed.find("plan clears 4 pairs\n");
      ASSERT_NE(planAt, std::string::npos);
      EXPECT_EQ(PairLines(planned), PairLines(listed.substr(planAt)));
      EXPECT_NE(PairLines(planned), PairLines(plain));
      EXPECT_EQ(LinesStarting(both, "plan "), std::vector<std::string>{"plan clears 4 pairs"});
    } else {
      EXPECT_EQ(PairLines(planned), PairLines(plain));
      EXPECT_EQ(LinesStarting(both, "plan "), LinesStarting(listed, "plan "));
    }
    // With --plan the plan lines follow; nothing before them changes.
    EXPECT_EQ(both.substr(0, planned.size()), planned);
  }
  // The budget of --plan-nodes holds for the engine's search too: cut short,
  // the scan order runs.
  std::string out, err;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tavi_inspect_plan_mode.bmp";
  WriteBytes(file, boardgen::RenderBoardBmp(ReorderedDeadEnd()));
  EXPECT_EQ(RunInspect({"--plan-mode", "--plan-nodes", "1", file.string()}, out, err), 0) << err;
  EXPECT_EQ(LinesStarting(out, "order "), std::vector<std::string>{"order scan"});
  EXPECT_EQ(LinesStarting(out, "plan "), std::vector<std::string>{"plan undecided after 1 nodes"});
  EXPECT_EQ(RunInspect({"--plan-mode", file.string()}, out, err), 0) << err;
  EXPECT_EQ(LinesStarting(out, "order "), std::vector<std::string>{"order plan"});
  EXPECT_EQ(LinesStarting(out, "left "), std::vector<std::string>{"left 0"});
  std::filesystem::remove(file);
}

// A PNG written by hand (not by the encoder under test) around image data
// given as zlib bytes: 8 bits, colour type 2 (RGB) or 6 (RGBA).
ByteSet PngAround(int32_t width, int32_t height, int channels, bool interlaced, const ByteSet& idat) {
  ByteSet png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&png](const char* type, const ByteSet& data) {
    const auto be = [&png](uint32_t v) {
      for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(v >> s));
    };
    be(static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    be(static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
  };
  ByteSet header{0, 0, 0, 0, 0, 0, 0, 0, 8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, interlaced};
  for (int i = 0; i < 4; ++i) {
    header[static_cast<size_t>(i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
    header[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  chunk("IHDR", header);
  chunk("IDAT", idat);
  chunk("IEND", {});
  return png;
}

ByteSet Deflated(const ByteSet& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  ByteSet out(size);
  EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  out.resize(size);
  return out;
}

// The rows of `pixels` as a PNG's image data before compression, every row
// with filter 0; interlaced, the rows of the seven passes one after another.
ByteSet FilteredRows(int32_t width, int32_t height, const std::vector<uint8_t>& pixels, int channels, bool interlaced) {
  struct Pass {
    int32_t x, y, dx, dy;
  };
  const std::vector<Pass> passes = interlaced
                                       ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                       : std::vector<Pass>{{0, 0, 1, 1}};
  ByteSet raw;
  for (const Pass& p : passes) {
    if (p.x >= width) continue;  // an empty pass has no rows, not even filter bytes
    for (int32_t y = p.y; y < height; y += p.dy) {
      raw.push_back(0);
      for (int32_t x = p.x; x < width; x += p.dx) {
        const auto at = pixels.begin() + static_cast<ptrdiff_t>((y * width + x) * channels);
        raw.insert(raw.end(), at, at + channels);
      }
    }
  }
  return raw;
}

ByteSet HandPng(int32_t width, int32_t height, const std::vector<uint8_t>& pixels, int channels) {
  return PngAround(width, height, channels, false, Deflated(FilteredRows(width, height, pixels, channels, false)));
}

TEST(InspectPng, DecodesToTheBytesOfTheSamePixelsAsASnapshot) {
  // 801 pixels wide: 2403 bytes of pixels, so every BMP row carries a byte
  // of padding. The expected bytes are what DibImage writes for the pixels.
  boardgen::BoardLayout layout = ReorderedDeadEnd();
  DibImage window;
  window.LoadData(boardgen::RenderBoardBmp(layout));
  DibImage wide;
  wide.Create(801, 600, 24);
  std::vector<uint8_t> rgb, rgba;
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 801; ++x) {
      const int32_t c = x < 800 ? window.GetPixel(x, y) : 0x123456;
      wide.SetPixel(x, y, c);
      const uint8_t r = static_cast<uint8_t>(c), g = static_cast<uint8_t>(c >> 8), b = static_cast<uint8_t>(c >> 16);
      rgb.insert(rgb.end(), {r, g, b});
      rgba.insert(rgba.end(), {r, g, b, static_cast<uint8_t>(x)});
    }
  }
  const ByteSet expected = wide.GetData();
  for (const ByteSet& png : {HandPng(801, 600, rgb, 3), HandPng(801, 600, rgba, 4), EncodePng(801, 600, rgb)}) {
    ByteSet bmp;
    std::string reason;
    ASSERT_TRUE(PngToBmp(png, bmp, reason)) << reason;
    EXPECT_EQ(bmp, expected);
    // And so the engine reports the same board for both.
    EXPECT_EQ(InspectCaptures({{"x", bmp}}, false), InspectCaptures({{"x", expected}}, false));
  }
}

TEST(InspectPng, RefusesWhatItCannotDecode) {
  std::vector<uint8_t> rgb(12, 7);
  ByteSet good = HandPng(2, 2, rgb, 3);
  ByteSet truncated(good.begin(), good.begin() + 40);
  ByteSet sixteenBits = good;
  sixteenBits[8 + 8 + 8] = 16;  // bit depth in IHDR; its CRC is not checked by the decoder
  for (const ByteSet& png : {truncated, sixteenBits, ByteSet{0x89, 'P', 'N', 'G'}}) {
    ByteSet bmp;
    std::string reason;
    EXPECT_FALSE(PngToBmp(png, bmp, reason));
    EXPECT_FALSE(reason.empty());
  }
  // A data chunk that claims a gigabyte: refused before the decoder would
  // size a buffer by that claim.
  ByteSet overlong = good;
  const size_t idat = 8 + 12 + 13;  // signature, then the header chunk
  ASSERT_EQ(std::string(overlong.begin() + idat + 4, overlong.begin() + idat + 8), "IDAT");
  overlong[idat] = 0x40;
  ByteSet bmp;
  std::string reason;
  EXPECT_FALSE(PngToBmp(overlong, bmp, reason));
  EXPECT_NE(reason.find("past the end"), std::string::npos) << reason;
  EXPECT_TRUE(IsJpeg({0xFF, 0xD8, 0xFF, 0xDB}));
  EXPECT_FALSE(IsJpeg({0xFF, 0xD8}));
  EXPECT_TRUE(IsPng(good));
}

// Zlib data that inflates to `megabytes` MB of zeros, at about a thousand to
// one. A megabyte compressed and then flushed in full (which forgets what came
// before) is the same bytes every time, so it is repeated, not compressed
// again. The checksum at the end is wrong; a reader that stops at its bound
// never reaches it.
ByteSet ZerosInflatingTo(int megabytes) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  ByteSet zeros(1 << 20, 0);
  auto next = [&z, &zeros](bool more) {
    ByteSet out(deflateBound(&z, static_cast<uLong>(zeros.size())) + 64);
    z.next_in = zeros.data();
    z.avail_in = more ? static_cast<uInt>(zeros.size()) : 0;
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, more ? Z_FULL_FLUSH : Z_FINISH);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  ByteSet data = next(true);
  const ByteSet again = next(true);
  EXPECT_EQ(next(true), again);
  for (int i = 1; i < megabytes; ++i) data.insert(data.end(), again.begin(), again.end());
  const ByteSet end = next(false);
  data.insert(data.end(), end.begin(), end.end());
  deflateEnd(&z);
  return data;
}

// The image data must inflate to what the header implies, every row's bytes
// and its filter byte (per pass when interlaced), and not one byte more.
TEST(InspectPng, ImageDataMustNotInflateBeyondWhatItsHeaderImplies) {
  // 5 x 3 pixels: the passes of the interlaced form are uneven, and one has
  // columns but no rows.
  constexpr int32_t kWidth = 5, kHeight = 3;
  std::vector<uint8_t> rgb;
  for (int i = 0; i < kWidth * kHeight * 3; ++i) rgb.push_back(static_cast<uint8_t>(i * 17));
  const ByteSet expected = [&] {
    ByteSet bmp;
    std::string reason;
    EXPECT_TRUE(PngToBmp(HandPng(kWidth, kHeight, rgb, 3), bmp, reason)) << reason;
    return bmp;
  }();
  auto withExtra = [](ByteSet raw, size_t extra) {
    raw.resize(raw.size() + extra, 0);
    return Deflated(raw);
  };
  struct Case {
    const char* name;
    ByteSet png;
    const char* refusal;  // nullptr: decodes to `expected`
  };
  const ByteSet plain = FilteredRows(kWidth, kHeight, rgb, 3, false);
  const ByteSet interlaced = FilteredRows(kWidth, kHeight, rgb, 3, true);
  ASSERT_EQ(interlaced.size(), 52u);
  const Case cases[] = {
      {"interlaced, exact", PngAround(kWidth, kHeight, 3, true, Deflated(interlaced)), nullptr},
      {"one byte more", PngAround(kWidth, kHeight, 3, false, withExtra(plain, 1)), "beyond the 48 bytes"},
      {"interlaced, one byte more", PngAround(kWidth, kHeight, 3, true, withExtra(interlaced, 1)),
       "beyond the 52 bytes"},
      {"one pixel, a megabyte of data", PngAround(1, 1, 3, false, ZerosInflatingTo(1)), "beyond the 4 bytes"},
      {"one byte short", PngAround(kWidth, kHeight, 3, false, Deflated(ByteSet(plain.begin(), plain.end() - 1))), ""},
      {"data cut short", PngAround(kWidth, kHeight, 3, false, ByteSet(4, 0x78)), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteSet bmp;
    std::string reason;
    const bool decoded = PngToBmp(c.png, bmp, reason);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(decoded) << reason;
      EXPECT_EQ(bmp, expected);
    } else {
      EXPECT_FALSE(decoded);
      EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
    }
  }
}

// A 2 MB file declaring one pixel whose data would inflate to 2 GB: the inflate
// stops at the bound instead of growing a buffer to the end of the data.
TEST(InspectPng, MegabytesThatWouldInflateToGigabytesAreRefusedInLittleMemory) {
  const ByteSet png = PngAround(1, 1, 3, false, ZerosInflatingTo(2000));
  ASSERT_GT(png.size(), 1'500'000u);
  ASSERT_LT(png.size(), 3'000'000u);
#if defined(__linux__)
  // The process's peak so far: the refusal must not raise it much (it would
  // by gigabytes if the data were inflated whole).
  auto peakKilobytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  const long before = peakKilobytes();
#endif
  ByteSet bmp;
  std::string reason;
  EXPECT_FALSE(PngToBmp(png, bmp, reason));
  EXPECT_NE(reason.find("beyond the 4 bytes"), std::string::npos) << reason;
#if defined(__linux__)
  EXPECT_LT(peakKilobytes() - before, 64 * 1024);
#endif
}

TEST(InspectPicture, MarksCellsPairsAndTilesLeft) {
  DibImage window;
  window.LoadData(boardgen::RenderBoardBmp(CrossedDeadEnd()));
  PictureMarks marks;
  marks.classes = GridOf(CrossedDeadEnd());
  marks.left = marks.classes;
  marks.left[CellIndex(5, 5)] = marks.left[CellIndex(9, 5)] = 0;
  marks.pairs = {{{5, 5}, {9, 5}}};
  marks.legend = "CLASSES 3   PAIRS CLEARED 1   TILES LEFT 4";
  ByteSet bmp;
  std::string reason;
  ASSERT_TRUE(PngToBmp(DrawPicture(window, marks), bmp, reason)) << reason;
  DibImage picture;
  ASSERT_TRUE(picture.LoadData(bmp));
  EXPECT_EQ(picture.Width(), 800);
  EXPECT_GT(picture.Height(), 600);  // the legend line below the snapshot
  const PixelPoint tileLeft = CellSampleOrigin(1, 1), cleared = CellSampleOrigin(5, 5), empty = CellSampleOrigin(3, 3);
  EXPECT_EQ(picture.GetPixel(tileLeft.x + 10, tileLeft.y - 2), 0x0000FF);  // red, two pixels thick
  EXPECT_EQ(picture.GetPixel(cleared.x + 10, cleared.y - 2), window.GetPixel(cleared.x + 10, cleared.y - 2));
  EXPECT_NE(picture.GetPixel(cleared.x + 10, cleared.y - 1), window.GetPixel(cleared.x + 10, cleared.y - 1));
  EXPECT_EQ(picture.GetPixel(empty.x + 13, empty.y + 15), window.GetPixel(empty.x + 13, empty.y + 15));
  EXPECT_EQ(picture.GetPixel(empty.x, empty.y), window.GetPixel(empty.x, empty.y));  // no class box on an empty cell
  EXPECT_EQ(picture.GetPixel(tileLeft.x, tileLeft.y), 0xFFFFFF);                     // the class number's box
  // Pair 1 in the same colour on both cells (its box is centred at the foot
  // of the sample rectangle); the snapshot elsewhere untouched.
  const PixelPoint other = CellSampleOrigin(9, 5);
  EXPECT_EQ(picture.GetPixel(cleared.x + 13, cleared.y + 29), picture.GetPixel(other.x + 13, other.y + 29));
  EXPECT_NE(picture.GetPixel(cleared.x + 13, cleared.y + 29), window.GetPixel(cleared.x + 13, cleared.y + 29));
  EXPECT_EQ(picture.GetPixel(400, 100), window.GetPixel(400, 100));
}

// A very wide or tall image (a few KB as PNG) once made a picture as large as
// itself, past the PNG writer's int sizes. Now the picture shows the snapshot
// only up to kPictureMaxSide each way.
TEST(InspectPicture, AVeryWideOrTallImageGivesABoundedPicture) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavi_inspect_bounded";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  constexpr int32_t kLong = 2'500'000;
  constexpr int32_t kColour = 0x302010;  // red 0x10, green 0x20, blue 0x30
  std::vector<uint8_t> rgb;
  for (int32_t i = 0; i < kLong; ++i) rgb.insert(rgb.end(), {0x10, 0x20, 0x30});
  WriteBytes(dir / "wide.png", HandPng(kLong, 1, rgb, 3));
  DibImage tall;
  ASSERT_TRUE(tall.Create(1, kLong, 24, kColour));
  WriteBytes(dir / "tall.bmp", tall.GetData());
  struct Case {
    const char* file;
    PixelPoint lastShown;  // the snapshot's last pixel drawn
    PixelPoint beside;     // inside the picture, outside the snapshot: black
  };
  for (const Case& c : {Case{"wide.png", {kPictureMaxSide - 1, 0}, {kPictureMaxSide - 1, 1}},
                        Case{"tall.bmp", {0, kPictureMaxSide - 1}, {1, kPictureMaxSide - 1}}}) {
    SCOPED_TRACE(c.file);
    // Given twice: alone, a picture that holds no board gets no picture.
    const std::string file = (dir / c.file).string();
    std::string out, err;
    ASSERT_EQ(RunInspect({"--picture", (dir / "pic.png").string(), file, file}, out, err), 0) << err;
    std::ifstream in(dir / "pic-1.png", std::ios::binary);
    const ByteSet png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ByteSet bmp;
    std::string reason;
    ASSERT_TRUE(PngToBmp(png, bmp, reason)) << reason;
    DibImage drawn;
    ASSERT_TRUE(drawn.LoadData(bmp));
    EXPECT_LE(drawn.Width(), kPictureMaxSide);
    EXPECT_GT(drawn.Height(), c.lastShown.y + 1);  // the legend below
    EXPECT_LE(drawn.Height(), kPictureMaxSide + 32);
    EXPECT_EQ(drawn.GetPixel(c.lastShown.x, c.lastShown.y), kColour);
    EXPECT_EQ(drawn.GetPixel(c.beside.x, c.beside.y), 0);
    EXPECT_TRUE(drawn.lastError().empty());
  }
}

// Whether some order clears `grid`, tried every way with the engine's own
// CanLink: the reference for small boards.
bool ClearableByBruteForce(BoardCells& grid) {
  bool any = false;
  for (int32_t a = 1; a <= kBoardCells; ++a) {
    const int32_t c = grid.At(a).tileClass;
    if (c == 0) continue;
    any = true;
    for (int32_t b = a + 1; b <= kBoardCells; ++b) {
      if (grid.At(b).tileClass != c || !CanLink(grid, boardgen::CellPoint(a), boardgen::CellPoint(b))) continue;
      grid.At(a).tileClass = grid.At(b).tileClass = 0;
      const bool cleared = ClearableByBruteForce(grid);
      grid.At(a).tileClass = grid.At(b).tileClass = c;
      if (cleared) return true;
    }
  }
  return !any;
}

// Replays a plan with the engine's path tests: every pair one class, linked
// when taken, and the board empty at the end.
bool PlanClears(const ClassGrid& classes, const std::vector<TilePair>& pairs) {
  BoardCells grid = CellsOf(classes);
  for (const TilePair& p : pairs) {
    const int32_t c = CellAt(grid, p.first).tileClass;
    if (c == 0 || CellAt(grid, p.second).tileClass != c || !CanLink(grid, p.first, p.second)) return false;
    CellAt(grid, p.first).tileClass = CellAt(grid, p.second).tileClass = 0;
  }
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    if (grid.At(k).tileClass != 0) return false;
  }
  return true;
}

TEST(InspectPlan, LinksExactlyAsTheEngine) {
  testing::TestRandom random(19);
  for (int trial = 0; trial < 60; ++trial) {
    ClassGrid classes{};
    const int32_t density = 20 + random.Below(70);
    for (int32_t& c : classes) c = random.Below(100) < density ? 1 + random.Below(3) : 0;
    const BoardCells cells = CellsOf(classes);
    for (const CellIndex a : kEveryCell) {
      for (const CellIndex b : kEveryCell) {
        if (b <= a || classes[a] == 0 || classes[b] == 0) continue;
        const BoardPoint p = PointOfCell(a), q = PointOfCell(b);
        ASSERT_EQ(PlanLinks(classes, p, q), CanLink(cells, p, q)) << "trial " << trial << " cells " << a << " " << b;
      }
    }
  }
}

TEST(InspectPlan, PairsOnlyWhatTheClearLoopMayPair) {
  // Two grey cells of a dialog are tiles of one class side by side, never
  // paired: once the loop has taken the real pair, nothing is left to plan.
  DibImage window = testing::NewWindowImage();
  testing::PaintTiles(window, {{1, 1, 3}, {2, 1, 3}});
  testing::PaintFlat(window, 5, 5, 0x808080);
  testing::PaintFlat(window, 6, 5, 0x808080);
  const std::string report = Inspect({{"dialog.bmp", window.GetData()}}, {.plan = true}).report;
  EXPECT_EQ(PairLines(report), std::vector<std::string>{"pair 1 1 2 1"});
  EXPECT_EQ(report.substr(report.size() - 7), "left 2\n");
}

TEST(InspectPlan, DecidesExactlyOnSmallBoards) {
  // Up to 10 tiles packed into the top-left 4 x 3 corner, where tiles wall
  // each other in: many dead ends, some that another order clears.
  testing::TestRandom random(7);
  int cleared = 0, none = 0;
  for (int trial = 0; trial < 400; ++trial) {
    ClassGrid classes{};
    const int32_t pairs = 2 + random.Below(4);
    for (int32_t i = 0; i < 2 * pairs; ++i) {
      CellIndex k;
      do {
        k = CellIndex(1 + random.Below(4), 1 + random.Below(3));
      } while (classes[k] != 0);
      classes[k] = 1 + (i / 2) % (1 + random.Below(3));
    }
    BoardCells grid = CellsOf(classes);
    const bool clearable = ClearableByBruteForce(grid);
    const Plan plan = SearchPlan(classes);
    ASSERT_NE(plan.outcome, Plan::Outcome::kUndecided);
    ASSERT_EQ(plan.outcome == Plan::Outcome::kClears, clearable) << "trial " << trial;
    if (clearable) {
      EXPECT_TRUE(PlanClears(classes, plan.pairs)) << "trial " << trial;
      ++cleared;
    } else {
      EXPECT_TRUE(plan.pairs.empty());
      ++none;
    }
  }
  EXPECT_GT(cleared, 50);
  EXPECT_GT(none, 50);
}

TEST(InspectPlan, FixturesAndBudget) {
  const ClassGrid reordered = GridOf(ReorderedDeadEnd());
  const Plan plan = SearchPlan(reordered);
  ASSERT_EQ(plan.outcome, Plan::Outcome::kClears);
  EXPECT_EQ(plan.pairs.size(), 4u);
  EXPECT_TRUE(PlanClears(reordered, plan.pairs));
  EXPECT_EQ(SearchPlan(GridOf(CrossedDeadEnd())).outcome, Plan::Outcome::kNone);

  const Plan cut = SearchPlan(reordered, 1);
  EXPECT_EQ(cut.outcome, Plan::Outcome::kUndecided);
  EXPECT_EQ(cut.nodes, 1);
  EXPECT_TRUE(cut.pairs.empty());

  // An odd class is hopeless without any search.
  ClassGrid odd{};
  odd[CellIndex(1, 1)] = odd[CellIndex(2, 1)] = odd[CellIndex(3, 1)] = 5;
  const Plan oddPlan = SearchPlan(odd);
  EXPECT_EQ(oddPlan.outcome, Plan::Outcome::kNone);
  EXPECT_EQ(oddPlan.nodes, 0);

  // A full generated board that the clear loop's own order empties.
  const ClassGrid full = GridOf(boardgen::GenerateBoard({.seed = 5, .kinds = 26, .pairs = 104, .clearable = true}));
  const Plan fullPlan = SearchPlan(full);
  ASSERT_EQ(fullPlan.outcome, Plan::Outcome::kClears);
  EXPECT_TRUE(PlanClears(full, fullPlan.pairs));
}

}  // namespace
}  // namespace tavi::inspect
