// The board simulator as the tool meets it: its window, its picture, its
// play under posted clicks, its log, its key N and its bad arguments.
// ctest: desktop
#include <gtest/gtest.h>

#include "host/unique_handle_win32.h"
#include "tests/e2e/e2e_harness_win32.h"
#include "boardgen/board_generator.h"

namespace tavi::e2e {
namespace {

using boardgen::BoardLayout;
using boardgen::CellPair;

// What the tool's snapshot gives: the window's outer rectangle through its
// window DC, as a 24-bit bottom-up BMP with the generator's header.
ByteSet SnapshotBmp(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width != boardgen::kWindowWidth || height != boardgen::kWindowHeight) return {};
  HDC windowDc = GetWindowDC(window);
  UniqueHdc memory(CreateCompatibleDC(windowDc));
  UniqueHbitmap bitmap(CreateCompatibleBitmap(windowDc, width, height));
  HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
  BitBlt(memory.get(), 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
  SelectObject(memory.get(), old);
  ReleaseDC(window, windowDc);
  ByteSet bmp = boardgen::RenderBoardBmp(BoardLayout{});  // for its header
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  if (GetDIBits(memory.get(), bitmap.get(), 0, height, bmp.data() + boardgen::kBmpHeaderSize, &info, DIB_RGB_COLORS) !=
      height)
    return {};
  return bmp;
}

ByteSet FileBytes(const std::filesystem::path& file) {
  std::string text = ReadText(file);
  return ByteSet(text.begin(), text.end());
}

void PostClick(HWND window, BoardPoint cell) {
  const PixelPoint p = CellClickPoint(cell.x, cell.y);
  const LPARAM at = MAKELPARAM(p.x, p.y);
  PostMessageW(window, WM_MOUSEMOVE, 2, at);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

class BoardSim : public ::testing::Test {
 protected:
  // Starts the simulator and waits until its first board is on screen.
  HWND Start(std::vector<std::wstring> args) {
    args.insert(args.end(), {L"--pos", std::to_wstring(kSimX), std::to_wstring(kSimY), L"--log", log_.wstring()});
    if (!sim_.Start(BoardSimExe(), args)) return nullptr;
    if (!WaitUntil([&] { return CountWord(ReadLog(log_), "board") > 0; }, 20000)) return nullptr;
    return FindProcessWindow(sim_.Id());
  }

  TempDir dir_;
  std::filesystem::path log_ = dir_.File("sim.log");
  std::filesystem::path bmp_ = dir_.File("board.bmp");
  Process sim_;
};

TEST_F(BoardSim, ShowsAFramelessGameWindowThatSnapshotsAsItsBmp) {
  const boardgen::DealRequest request{.seed = 11, .kinds = 26, .pairs = 104};
  HWND window = Start({L"--seed", L"11", L"--save-bmp", bmp_.wstring()});
  ASSERT_NE(window, nullptr);
  EXPECT_NE(WindowTitle(window).find(L"\u8FDE\u8FDE\u770B\u89D2\u8272"), std::wstring::npos);  // 连连看角色
  RECT outer{}, client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  EXPECT_EQ(outer.left, kSimX);
  EXPECT_EQ(outer.top, kSimY);
  EXPECT_EQ(outer.right - outer.left, 800);
  EXPECT_EQ(outer.bottom - outer.top, 600);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  EXPECT_EQ(origin.x, outer.left);
  EXPECT_EQ(origin.y, outer.top);

  const ByteSet expected = boardgen::RenderBoardBmp(boardgen::GenerateBoard(request));
  EXPECT_TRUE(FileBytes(bmp_) == expected);
  EXPECT_TRUE(SnapshotBmp(window) == expected);
}

TEST_F(BoardSim, PlaysPostedClicksByTheGamesRules) {
  BoardLayout board;
  board.At(1, 1) = 1;  // (1,1) and (3,1) meet only over the top edge
  board.At(3, 1) = 1;
  board.At(2, 1) = 2;
  board.At(1, 2) = 3;
  board.At(3, 2) = 3;
  board.At(7, 7) = 4;
  board.At(9, 7) = 4;
  board.At(8, 7) = 5;
  board.At(8, 9) = 5;
  board.At(10, 3) = 6;  // walled in by kind 7: its partner cannot reach it
  board.At(15, 9) = 6;
  for (BoardPoint wall : {BoardPoint{9, 3}, BoardPoint{11, 3}, BoardPoint{10, 2}, BoardPoint{10, 4}}) board.At(wall) = 7;
  const std::filesystem::path file = dir_.File("board.txt");
  {
    std::string text = boardgen::FormatBoardText(board);
    UniqueFileHandle out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(out.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  }
  HWND window = Start({L"--board", file.wstring()});
  ASSERT_NE(window, nullptr);

  // A wrong kind, an unjoined pair and an empty cell remove nothing.
  PostClick(window, {1, 1});
  PostClick(window, {2, 1});
  PostClick(window, {15, 9});
  PostClick(window, {10, 3});
  PostClick(window, {5, 5});
  // Then pairs in an order the game accepts (the ring joins the first), and
  // a tile clicked twice, which only drops the selection.
  const std::vector<CellPair> pairs = {{{1, 1}, {3, 1}}, {{3, 2}, {1, 2}}, {{8, 9}, {8, 7}}, {{9, 7}, {7, 7}},
                                       {{2, 1}, {2, 1}}};
  for (const CellPair& pair : pairs) {
    PostClick(window, pair.first);
    PostClick(window, pair.second);
  }
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "mouse") >= 3 * 15; }, 20000));
  std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(Describe(LoggedPairs(log)), Describe({pairs.begin(), pairs.end() - 1}));
  EXPECT_EQ(CountWord(log, "empty"), 0u);
  EXPECT_EQ(CountWord(log, "mouse"), 45u);

  BoardLayout rest = board;
  for (const CellPair& pair : pairs) rest.At(pair.first) = rest.At(pair.second) = 0;
  rest.At(2, 1) = 2;
  const ByteSet expected = boardgen::RenderBoardBmp(rest);
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == expected; }, 10000)) << "the window shows the cleared board";
}

TEST_F(BoardSim, LogsTheEmptiedBoardAndDealsTheNextOnKeyN) {
  const boardgen::DealRequest request{.seed = 4, .kinds = 3, .pairs = 6, .clearable = true};
  HWND window = Start({L"--seed", L"4", L"--kinds", L"3", L"--fill", L"6", L"--clearable", L"--save-bmp", bmp_.wstring()});
  ASSERT_NE(window, nullptr);
  BoardLayout board = boardgen::GenerateBoard(request);
  EXPECT_TRUE(FileBytes(bmp_) == boardgen::RenderBoardBmp(board));
  for (const CellPair& pair : boardgen::ClearInScanOrder(board)) {
    PostClick(window, pair.first);
    PostClick(window, pair.second);
  }
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, 20000));
  EXPECT_EQ(LoggedPairs(ReadLog(log_)).size(), 6u);

  PostMessageW(window, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "board") == 2; }, 20000));
  const ByteSet next = boardgen::RenderBoardBmp(boardgen::GenerateBoard(request, 1));
  EXPECT_TRUE(FileBytes(bmp_) == next);
  EXPECT_TRUE(SnapshotBmp(window) == next);
  EXPECT_NE(boardgen::GenerateBoard(request, 1), boardgen::GenerateBoard(request, 0));
}

TEST_F(BoardSim, RefusesBadArgumentsWithUsageAndStatusTwo) {
  const std::filesystem::path badBoard = dir_.File("bad.txt");
  {
    UniqueFileHandle out(CreateFileW(badBoard.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(out.get(), "1 2 3\n", 6, &written, nullptr);
  }
  struct Case {
    std::vector<std::wstring> args;
    std::string message;
  } cases[] = {
      {{L"--bogus"}, "usage: boardsim"},
      {{L"--kinds", L"0"}, "--kinds"},
      {{L"--pos", L"1"}, "--pos needs two values"},
      {{L"--board", dir_.File("missing.txt").wstring()}, "cannot open the file"},
      {{L"--board", badBoard.wstring()}, "has 1 lines, expected 11"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path errors = dir_.File("errors.txt");
    Process sim;
    ASSERT_TRUE(sim.Start(BoardSimExe(), c.args, errors));
    EXPECT_EQ(sim.Wait(20000), 2u) << c.message;
    EXPECT_NE(ReadText(errors).find(c.message), std::string::npos) << ReadText(errors);
  }
  Process help;
  const std::filesystem::path out = dir_.File("help.txt");
  ASSERT_TRUE(help.Start(BoardSimExe(), {L"--help"}, out));
  EXPECT_EQ(help.Wait(20000), 0u);
  EXPECT_NE(ReadText(out).find("--save-bmp FILE"), std::string::npos);
}

}  // namespace
}  // namespace tavi::e2e
