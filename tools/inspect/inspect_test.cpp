#include "tools/inspect/inspect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "board/board_test_support.h"
#include "boardgen/board_generator.h"

namespace tavi::inspect {
namespace {

// The report's pair lines, in order.
std::vector<std::string> PairLines(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("pair ", 0) == 0) lines.push_back(line);
  }
  return lines;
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
}

TEST(InspectReport, CapturesShareTheLearnedEmptyCell) {
  // Unreadable bytes before anything was learned: every cell empty; after a
  // real capture taught the empty cell: every cell one class, and the clear
  // loop pairs them all but the last.
  const ByteSet flat = testing::NewWindowImage().GetData();
  const std::string report = InspectCaptures({{"a", {'x'}}, {"b", flat}, {"c", {'x'}}}, false);
  EXPECT_NE(report.find("capture 1 a\n"), std::string::npos);
  EXPECT_NE(report.find("classes 0\nleft 0\ncapture 2 b\n"), std::string::npos);
  EXPECT_NE(report.find("capture 3 c\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"), std::string::npos);
  EXPECT_NE(report.find("classes 1\npair 1 1 2 1\n"), std::string::npos);
  EXPECT_EQ(PairLines(report).size(), 104u);
  EXPECT_EQ(report.substr(report.size() - 7), "left 1\n");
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

TEST(InspectCommand, UsageAndUnreadableFilesGiveStatusTwoAndNoReport) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavi_inspect_test";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.bmp").string();
  {
    std::FILE* f = std::fopen(good.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("BM", f);
    std::fclose(f);
  }
  const std::string missing = (dir / "missing.bmp").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errStart;
  };
  const Case cases[] = {
      {{}, 2, "usage: tavi-inspect"},
      {{"--ticks"}, 2, "usage: tavi-inspect"},
      {{"--colour", good}, 2, "tavi-inspect: unknown option --colour"},
      {{good, missing, good}, 2, "tavi-inspect: cannot read " + missing + ": "},
      {{dir.string()}, 2, "tavi-inspect: cannot read " + dir.string()},
      {{"--ticks", good}, 0, ""},
      {{"--", good}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string out = "stale", err;
    EXPECT_EQ(RunInspect(c.args, out, err), c.status) << err;
    EXPECT_EQ(err.substr(0, c.errStart.size()), c.errStart);
    if (c.status != 0) {
      EXPECT_EQ(out, "");
      EXPECT_EQ(err.back(), '\n');
    } else {
      EXPECT_EQ(out.substr(0, 10), "capture 1 ");
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavi::inspect
