// The board simulator as the tool meets it: its window, its picture, its
// play under posted clicks, its log, its key N, its game that changes under
// a clear (round's end, dialog, deaf time, hang, close), what it draws over
// its board (a removed pair's line and frames, lingering tiles, the marked
// selection, the lit tile under the mouse, lengths that change from board to
// board) and its bad arguments.
// ctest: desktop
#include <gtest/gtest.h>

#include <algorithm>

#include "boardgen/board_generator.h"
#include "host/unique_handle_win32.h"
#include "tests/e2e/e2e_harness_win32.h"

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

  // Starts the simulator on `board` from a file.
  HWND StartWithBoard(const BoardLayout& board, std::vector<std::wstring> args) {
    const std::filesystem::path file = dir_.File("board.txt");
    const std::string text = boardgen::FormatBoardText(board);
    UniqueFileHandle out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (!WriteFile(out.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return nullptr;
    out.reset();
    args.insert(args.begin(), {L"--board", file.wstring()});
    return Start(args);
  }

  bool WaitForWord(const std::string& word, size_t count = 1) {
    return WaitUntil([&] { return CountWord(ReadLog(log_), word) >= count; }, Patience(20000));
  }

  // The outcomes of the presses logged so far, one word each ("-" for none).
  std::string Outcomes() const {
    std::string words;
    for (const PressOutcome& press : PressOutcomes(ReadLog(log_)))
      words += (words.empty() ? "" : " ") + (press.word.empty() ? std::string("-") : press.word);
    return words;
  }

  // Whether the window showed `expected` before the log had `endWord`
  // `count` times.
  bool ShownBefore(HWND window, const ByteSet& expected, const std::string& endWord, size_t count = 1) {
    bool shown = false;
    WaitUntil(
        [&] {
          shown = SnapshotBmp(window) == expected;
          return shown || CountWord(ReadLog(log_), endWord) >= count;
        },
        Patience(20000));
    return shown;
  }

  // Waits until the simulator has logged `presses` button presses in all.
  bool WaitForPresses(size_t presses) {
    return WaitUntil([&] { return PressOutcomes(ReadLog(log_)).size() >= presses; }, Patience(20000));
  }

  TempDir dir_;
  std::filesystem::path log_ = dir_.File("sim.log");
  std::filesystem::path bmp_ = dir_.File("board.bmp");
  Process sim_;
};

// The lines of the log with one of `words`, without their times.
std::string Lines(const std::vector<LogLine>& log, std::initializer_list<const char*> words) {
  std::string text;
  for (const LogLine& line : log) {
    if (std::find(words.begin(), words.end(), line.word) == words.end()) continue;
    text += line.word;
    // Appended piece by piece: GCC 12's -Wrestrict misreads a
    // `const char* + std::string&&` in an optimised 32-bit build.
    for (int64_t n : line.numbers) {
      text += ' ';
      text += std::to_string(n);
    }
    text += "; ";
  }
  return text;
}

// Two pairs, each of two neighbours: kind 1 at the top left, kind 2 apart.
BoardLayout TwoPairs() {
  BoardLayout board;
  board.At(1, 1) = 1;
  board.At(2, 1) = 1;
  board.At(5, 5) = 2;
  board.At(6, 5) = 2;
  return board;
}

TEST_F(BoardSim, ShowsAFramelessGameWindowThatSnapshotsAsItsBmp) {
  const boardgen::DealRequest request{.seed = 11, .kinds = 26, .pairs = 104};
  HWND window = Start({L"--seed", L"11", L"--save-bmp", bmp_.wstring()});
  ASSERT_NE(window, nullptr);
  EXPECT_NE(WindowTitle(window).find(L"\u8FDE\u8FDE\u770B\u89D2\u8272"), std::wstring::npos);  // 连连看角色
  EXPECT_NE(WindowTitle(window).find(L"N: deal again"), std::wstring::npos) << "the window's one word on its key";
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
  for (BoardPoint wall : {BoardPoint{9, 3}, BoardPoint{11, 3}, BoardPoint{10, 2}, BoardPoint{10, 4}})
    board.At(wall) = 7;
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
  const std::vector<CellPair> pairs = {
      {{1, 1}, {3, 1}}, {{3, 2}, {1, 2}}, {{8, 9}, {8, 7}}, {{9, 7}, {7, 7}}, {{2, 1}, {2, 1}}};
  for (const CellPair& pair : pairs) {
    PostClick(window, pair.first);
    PostClick(window, pair.second);
  }
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "mouse") >= 3 * 15; }, 20000));
  std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(Describe(LoggedPairs(log)), Describe({pairs.begin(), pairs.end() - 1}));
  EXPECT_EQ(CountWord(log, "empty"), 0u);
  EXPECT_EQ(CountWord(log, "mouse"), 45u);
  // Each refused second tile is told apart by its reason, and only those.
  EXPECT_EQ(Outcomes(), "- mismatch mismatch blocked on-empty - pair - pair - pair - pair - -");
  EXPECT_EQ(PressesOnEmpty(log), 1u);
  EXPECT_EQ(Lines(log, {"on-empty"}), "on-empty 5 5; ");
  EXPECT_EQ(RefusedPresses(log), 3u);
  // The selected tile, then the one pressed.
  EXPECT_EQ(Lines(log, {"mismatch", "blocked"}), "mismatch 1 1 2 1; mismatch 2 1 15 9; blocked 15 9 10 3; ");

  BoardLayout rest = board;
  for (const CellPair& pair : pairs) rest.At(pair.first) = rest.At(pair.second) = 0;
  rest.At(2, 1) = 2;
  const ByteSet expected = boardgen::RenderBoardBmp(rest);
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == expected; }, 10000))
      << "the window shows the cleared board";
}

TEST_F(BoardSim, LogsTheEmptiedBoardAndDealsTheNextOnKeyN) {
  const boardgen::DealRequest request{.seed = 4, .kinds = 3, .pairs = 6, .clearable = true};
  HWND window =
      Start({L"--seed", L"4", L"--kinds", L"3", L"--fill", L"6", L"--clearable", L"--save-bmp", bmp_.wstring()});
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

TEST_F(BoardSim, IgnoresPressesInTheDeafTimeThenEndsTheRoundOnAResultScreenWherePressesAreLate) {
  const int32_t deafMs = static_cast<int32_t>(Patience(1500));
  HWND window = StartWithBoard(TwoPairs(),
                               {L"--deaf-ms", std::to_wstring(deafMs), L"--round-ms", std::to_wstring(Patience(4000))});
  ASSERT_NE(window, nullptr);
  const int64_t shown = *TimeOf(ReadLog(log_), "board");
  PostClick(window, {1, 1});
  ASSERT_TRUE(WaitForPresses(1));
  // The board was dealt before it was shown: past this the deaf time is over.
  ASSERT_TRUE(WaitUntil([&] { return NowMicroseconds() > shown + deafMs * int64_t{1000}; }, Patience(20000)));
  PostClick(window, {5, 5});
  PostClick(window, {6, 5});
  ASSERT_TRUE(WaitForWord("over")) << ReadText(log_);
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == boardgen::RenderLobbyBmp(); }, 10000))
      << "the result screen shows no board";
  PostClick(window, {1, 1});
  PostClick(window, {2, 1});
  ASSERT_TRUE(WaitForPresses(5));
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(Outcomes(), "ignored - pair late late") << ReadText(log_);
  EXPECT_EQ(CountWord(log, "ignored"), 1u);
  EXPECT_EQ(CountWord(log, "late"), 2u);
  EXPECT_EQ(CountWord(log, "empty"), 0u) << "the late pair was not taken";
  EXPECT_EQ(Lines(log, {"result"}), "result 0 2; ") << "once, with the tiles as they were";
  EXPECT_LT(*TimeOf(log, "result"), *TimeOf(log, "late")) << "a press is late only once the round has ended";
}

TEST_F(BoardSim, SwallowsPressesOnItsDialogAndDrawsTheBoardAsItStandsWhenTheDialogGoes) {
  // The dialog lies over the click point of (1,1) only.
  const PixelPoint under = CellClickPoint(1, 1);
  const PixelRect rect{under.x - 8, under.y - 8, 16, 16};
  HWND window = StartWithBoard(
      TwoPairs(), {L"--dialog", std::to_wstring(rect.left), std::to_wstring(rect.top), std::to_wstring(rect.width),
                   std::to_wstring(rect.height), L"300", std::to_wstring(Patience(2500))});
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForWord("dialog-up")) << ReadText(log_);
  ByteSet withDialog = boardgen::RenderBoardBmp(TwoPairs());
  boardgen::PaintCover(withDialog, rect);
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == withDialog; }, 10000)) << "the dialog is on screen";
  PostClick(window, {1, 1});
  PostClick(window, {5, 5});
  PostClick(window, {6, 5});
  ASSERT_TRUE(WaitForWord("dialog-down")) << ReadText(log_);
  BoardLayout rest = TwoPairs();
  rest.At(5, 5) = rest.At(6, 5) = 0;
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == boardgen::RenderBoardBmp(rest); }, 10000))
      << "the board as it stands, without the dialog";
  PostClick(window, {1, 1});
  PostClick(window, {2, 1});
  ASSERT_TRUE(WaitForWord("empty"));
  EXPECT_EQ(Outcomes(), "swallowed - pair - pair") << ReadText(log_);
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(CountWord(log, "swallowed"), 1u);
  const std::vector<PressOutcome> presses = PressOutcomes(log);
  EXPECT_LT(*TimeOf(log, "dialog-up"), presses.front().time);
  EXPECT_LT(presses[2].time, *TimeOf(log, "dialog-down")) << "the pair beside the dialog played while it was up";
}

TEST_F(BoardSim, HangsSeenAsHungThenHandlesEveryPressThatWaitedThenClosesAsScheduled) {
  // The close falls due during the hang and comes once what waited is handled.
  HWND window = StartWithBoard(TwoPairs(), {L"--hang", L"200", L"6000", L"--close-ms", L"1000"});
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForWord("hang")) << ReadText(log_);
  PostClick(window, {5, 5});
  PostClick(window, {6, 5});
  PostClick(window, {1, 1});
  // Wine counts a window hung once its thread has taken no message for 5 s.
  bool hung = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        hung = hung || IsHungAppWindow(window);
        return WokeCounts(ReadLog(log_)).has_value();
      },
      Patience(30000)))
      << ReadText(log_);
  EXPECT_TRUE(hung) << "the window never counted as hung";
  EXPECT_EQ(sim_.Wait(Patience(20000)), 0u) << "the program ended";
  const std::vector<LogLine> log = ReadLog(log_);
  const std::optional<Woke> woke = WokeCounts(log);
  ASSERT_TRUE(woke);
  EXPECT_EQ(woke->presses, 3);
  EXPECT_EQ(woke->mouseMessages, 9);
  EXPECT_EQ(Outcomes(), "- pair -") << ReadText(log_);
  EXPECT_GT(PressOutcomes(log).front().time, woke->time) << "handled only after the hang";
  ASSERT_TRUE(TimeOf(log, "closed")) << ReadText(log_);
  EXPECT_GT(*TimeOf(log, "closed"), PressOutcomes(log).back().time);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().word, "result");
  EXPECT_EQ(log.back().numbers, (std::vector<int64_t>{0, 2}));
  EXPECT_FALSE(IsWindow(window));
}

// How long a drawing's log lines say it lasted: from the nth `start` line to
// the nth `end` line, in microseconds (-1 when either is missing).
int64_t Lasted(const std::vector<LogLine>& log, const char* start, const char* end, size_t nth = 0) {
  const std::optional<int64_t> from = TimeOf(log, start, nth), to = TimeOf(log, end, nth);
  return from && to ? *to - *from : -1;
}

// Generous bounds for a drawing of `ms` milliseconds, judged by the log's own
// times: never short (but for the moment between the press's reading of the
// clock and its log line), never far late.
void ExpectLasted(int64_t lastedUs, int32_t ms, const char* what) {
  EXPECT_GE(lastedUs, ms * int64_t{1000} - 2000) << what;
  EXPECT_LE(lastedUs, (ms + static_cast<int64_t>(Patience(500))) * 1000) << what;
}

// The board's cells a path of corners runs through, its ends included.
std::vector<BoardPoint> CellsOn(const std::vector<BoardPoint>& corners) {
  std::vector<BoardPoint> cells;
  for (size_t i = 1; i < corners.size(); ++i) {
    const BoardPoint from = corners[i - 1], to = corners[i];
    const int32_t dx = (to.x > from.x) - (to.x < from.x), dy = (to.y > from.y) - (to.y < from.y);
    for (BoardPoint p = from; p != to; p = {p.x + dx, p.y + dy})
      if (p.x >= 1 && p.x <= kBoardColumns && p.y >= 1 && p.y <= kBoardRows) cells.push_back(p);
  }
  if (!corners.empty()) cells.push_back(corners.back());
  return cells;
}

PixelRect SampleRect(BoardPoint cell) {
  const PixelPoint o = CellSampleOrigin(cell.x, cell.y);
  return {o.x, o.y, kCellSampleWidth, kCellSampleHeight};
}

// Pixels of `colour` in the rectangle of a window picture.
size_t CountColour(const ByteSet& bmp, const PixelRect& r, uint32_t colour) {
  size_t count = 0;
  if (bmp.size() != static_cast<size_t>(boardgen::kBmpFileSize)) return 0;
  for (int32_t y = r.top; y < r.top + r.height; ++y) {
    for (int32_t x = r.left; x < r.left + r.width; ++x) {
      const uint8_t* p =
          bmp.data() + boardgen::kBmpHeaderSize + (boardgen::kWindowHeight - 1 - y) * boardgen::kBmpRowBytes + x * 3;
      count += static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]) == colour ? 1 : 0;
    }
  }
  return count;
}

TEST_F(BoardSim, DrawsEachRemovedPairsLineAndFramesForTheirTimeThenTheBoardAsItStands) {
  // Pair A over the top edge (through the ring), then pair B with a turn,
  // removed within each other's drawing time.
  const BoardLayout board = boardgen::LayoutWithTiles(
      {{{1, 1}, 1}, {{3, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 3}, {{3, 2}, 3}, {{5, 5}, 4}, {{8, 7}, 4}});
  const CellPair a{{1, 1}, {3, 1}}, b{{5, 5}, {8, 7}};
  const int32_t ms = static_cast<int32_t>(std::min<DWORD>(Patience(1500), 2000));
  HWND window = StartWithBoard(board, {L"--pair-drawing", std::to_wstring(ms)});
  ASSERT_NE(window, nullptr);
  BoardLayout rest = board;
  const std::optional<std::vector<BoardPoint>> pathA = boardgen::PathCorners(rest, a.first, a.second, true);
  rest.At(a.first) = rest.At(a.second) = 0;
  const std::optional<std::vector<BoardPoint>> pathB = boardgen::PathCorners(rest, b.first, b.second, true);
  rest.At(b.first) = rest.At(b.second) = 0;
  ASSERT_TRUE(pathA && pathB);
  ASSERT_EQ(pathA->size(), 4u) << "A goes round through the ring";
  ByteSet drawn = boardgen::RenderBoardBmp(rest);
  for (BoardPoint cell : {a.first, a.second}) boardgen::DrawTile(drawn, cell, 1, true);
  for (BoardPoint cell : {b.first, b.second}) boardgen::DrawTile(drawn, cell, 4, true);
  boardgen::DrawPathLine(drawn, *pathA);
  boardgen::DrawPathLine(drawn, *pathB);

  for (const CellPair& pair : {a, b}) {
    PostClick(window, pair.first);
    PostClick(window, pair.second);
  }
  ASSERT_TRUE(WaitForWord("drawing", 2)) << ReadText(log_);
  ByteSet seen;
  EXPECT_TRUE(WaitUntil(
                  [&] {
                    seen = SnapshotBmp(window);
                    return seen == drawn || CountWord(ReadLog(log_), "drawn") > 0;
                  },
                  Patience(20000)) &&
              seen == drawn)
      << "both lines and all four tiles framed, at once";
  // What the tool reads: the line across the sample rectangle of every cell
  // of B's path in the board, and the framed tiles unlike tile and empty cell.
  for (BoardPoint cell : CellsOn(*pathB))
    EXPECT_GE(CountColour(seen, SampleRect(cell), boardgen::kPathLineColour), 40u) << cell.x << "," << cell.y;
  for (BoardPoint cell : {a.first, a.second, BoardPoint{2, 1}}) {
    const size_t lineColoured = CountColour(seen, SampleRect(cell), boardgen::kPathLineColour);
    if (cell == BoardPoint{2, 1}) {
      EXPECT_EQ(lineColoured, 0u) << "the line runs over the board, not across the tile between";
    } else {
      EXPECT_GE(lineColoured, 2u * boardgen::kMarkWidth * kCellSampleHeight);
    }
  }

  ASSERT_TRUE(WaitForWord("drawn", 2)) << ReadText(log_);
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == boardgen::RenderBoardBmp(rest); }, 10000))
      << "the cells drawn again as they stand";
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(Lines(log, {"pair", "drawing", "drawn", "linger", "lingered"}),
            "pair 1 1 3 1; drawing 1 1 3 1; pair 5 5 8 7; drawing 5 5 8 7; drawn 1 1 3 1; drawn 5 5 8 7; ");
  ExpectLasted(Lasted(log, "drawing", "drawn", 0), ms, "A");
  ExpectLasted(Lasted(log, "drawing", "drawn", 1), ms, "B");
  EXPECT_EQ(Outcomes(), "- pair - pair");
}

TEST_F(BoardSim, LeavesRemovedTilesAsTheyWereForTheLingerTimeWhileTheRulesHaveRemovedThem) {
  const int32_t ms = static_cast<int32_t>(std::min<DWORD>(Patience(1500), 2000));
  HWND window = StartWithBoard(TwoPairs(), {L"--linger", std::to_wstring(ms)});
  ASSERT_NE(window, nullptr);
  // Without --mark-selected the selection shows outside the samples, as ever.
  PostClick(window, {5, 5});
  EXPECT_TRUE(
      WaitUntil([&] { return SnapshotBmp(window) == boardgen::RenderBoardBmp(TwoPairs(), CellIndex(5, 5)); }, 10000));
  PostClick(window, {1, 1});
  PostClick(window, {2, 1});
  ASSERT_TRUE(WaitForWord("linger")) << ReadText(log_);
  EXPECT_TRUE(ShownBefore(window, boardgen::RenderBoardBmp(TwoPairs()), "lingered"))
      << "the removed tiles as they were, the selection gone";
  // A press on a lingering tile is a press on an empty cell.
  PostClick(window, {1, 1});
  PostClick(window, {2, 1});
  ASSERT_TRUE(WaitForPresses(5));
  ASSERT_TRUE(WaitForWord("lingered")) << ReadText(log_);
  BoardLayout rest = TwoPairs();
  rest.At(1, 1) = rest.At(2, 1) = 0;
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == boardgen::RenderBoardBmp(rest); }, 10000));
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(Outcomes(), "- mismatch pair on-empty on-empty") << ReadText(log_);
  EXPECT_EQ(Lines(log, {"on-empty"}), "on-empty 1 1; on-empty 2 1; ") << "the cells the rules had emptied";
  EXPECT_EQ(Lines(log, {"pair", "drawing", "drawn", "linger", "lingered"}),
            "pair 1 1 2 1; linger 1 1 2 1; lingered 1 1 2 1; ");
  EXPECT_LT(PressOutcomes(log).back().time, *TimeOf(log, "lingered")) << "the presses met the lingering tiles";
  ExpectLasted(Lasted(log, "linger", "lingered"), ms, "linger");
}

TEST_F(BoardSim, MarksTheSelectionInsideItsSampleAndDrawsThenLingersTogether) {
  const int32_t lineMs = 300, lingerMs = static_cast<int32_t>(std::min<DWORD>(Patience(1500), 2000));
  HWND window = StartWithBoard(TwoPairs(), {L"--pair-drawing", std::to_wstring(lineMs), L"--linger",
                                            std::to_wstring(lingerMs), L"--mark-selected"});
  ASSERT_NE(window, nullptr);
  PostClick(window, {5, 5});
  const ByteSet marked = boardgen::RenderBoardBmp(TwoPairs(), CellIndex(5, 5), true);
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == marked; }, 10000));
  EXPECT_GE(CountColour(marked, SampleRect({5, 5}), boardgen::kSelectionColour),
            2u * boardgen::kMarkWidth * kCellSampleHeight);
  PostClick(window, {6, 5});
  ASSERT_TRUE(WaitForWord("drawn")) << ReadText(log_);
  // The line and the frames gone, the tiles linger as they were.
  EXPECT_TRUE(ShownBefore(window, boardgen::RenderBoardBmp(TwoPairs()), "lingered"));
  ASSERT_TRUE(WaitForWord("lingered")) << ReadText(log_);
  BoardLayout rest = TwoPairs();
  rest.At(5, 5) = rest.At(6, 5) = 0;
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == boardgen::RenderBoardBmp(rest); }, 10000));
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(Lines(log, {"pair", "drawing", "drawn", "linger", "lingered"}),
            "pair 5 5 6 5; drawing 5 5 6 5; linger 5 5 6 5; drawn 5 5 6 5; lingered 5 5 6 5; ");
  ExpectLasted(Lasted(log, "drawing", "drawn"), lineMs, "line");
  ExpectLasted(Lasted(log, "linger", "lingered"), lingerMs, "linger");
}

TEST_F(BoardSim, EndsEachOfTheOverlappingDrawingsOfAFastClearAtItsOwnTime) {
  // A whole board's pairs posted at once: drawings start within milliseconds
  // of each other, many under way together, and each ends after its own time.
  const boardgen::DealRequest request{.seed = 7, .kinds = 26, .pairs = 104, .clearable = true};
  HWND window = Start({L"--seed", L"7", L"--clearable", L"--pair-drawing", L"200", L"--linger", L"350"});
  ASSERT_NE(window, nullptr);
  BoardLayout board = boardgen::GenerateBoard(request);
  const std::vector<CellPair> pairs = boardgen::ClearInScanOrder(board);
  ASSERT_TRUE(board.IsEmpty());
  for (const CellPair& pair : pairs) {
    PostClick(window, pair.first);
    PostClick(window, pair.second);
  }
  ASSERT_TRUE(WaitForWord("lingered", pairs.size())) << ReadText(log_);
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == boardgen::RenderBoardBmp(BoardLayout{}); }, 10000))
      << "nothing left of any drawing";
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(CountWord(log, "empty"), 1u);
  ASSERT_EQ(CountWord(log, "drawing"), pairs.size());
  EXPECT_EQ(CountWord(log, "drawn"), pairs.size());
  // Each end names its own pair, in the order the pairs were removed.
  std::vector<std::vector<int64_t>> started, ended;
  for (const LogLine& line : log) {
    if (line.word == "drawing") started.push_back(line.numbers);
    if (line.word == "drawn") ended.push_back(line.numbers);
  }
  EXPECT_EQ(ended, started);
  for (size_t i = 0; i < pairs.size(); ++i) {
    ExpectLasted(Lasted(log, "drawing", "drawn", i), 200, "line");
    ExpectLasted(Lasted(log, "linger", "lingered", i), 350, "linger");
  }
}

TEST_F(BoardSim, DropsWhatIsDrawnWhenTheNextBoardIsDealt) {
  const boardgen::DealRequest request{.seed = 4, .kinds = 3, .pairs = 6, .clearable = true};
  HWND window = Start({L"--seed", L"4", L"--kinds", L"3", L"--fill", L"6", L"--clearable", L"--pair-drawing", L"2000",
                       L"--linger", L"2000"});
  ASSERT_NE(window, nullptr);
  BoardLayout board = boardgen::GenerateBoard(request);
  const CellPair first = boardgen::ClearInScanOrder(board).front();
  PostClick(window, first.first);
  PostClick(window, first.second);
  ASSERT_TRUE(WaitForWord("linger")) << ReadText(log_);
  PostMessageW(window, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForWord("board", 2)) << ReadText(log_);
  const ByteSet next = boardgen::RenderBoardBmp(boardgen::GenerateBoard(request, 1));
  EXPECT_TRUE(WaitUntil([&] { return SnapshotBmp(window) == next; }, 10000)) << "the next board whole";
  // Past the drawings' time nothing of them comes back, nor ends in the log.
  Sleep(2500);
  EXPECT_TRUE(SnapshotBmp(window) == next);
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(CountWord(log, "drawn") + CountWord(log, "lingered"), 0u) << ReadText(log_);
}

TEST_F(BoardSim, DrawsEachBoardsOwnLengthsAndEachPairsOwnWithinItsRange) {
  // The first board's pairs linger not at all, the second's 300 ms; every
  // pair's line lasts its own time from 50 to 400 ms.
  const boardgen::DealRequest request{.seed = 4, .kinds = 3, .pairs = 6, .clearable = true};
  HWND window = Start({L"--seed", L"4", L"--kinds", L"3", L"--fill", L"6", L"--clearable", L"--linger", L"0,300",
                       L"--pair-drawing", L"50-400"});
  ASSERT_NE(window, nullptr);
  auto clearBoard = [&](int32_t deal, size_t drawnBefore) {
    BoardLayout board = boardgen::GenerateBoard(request, deal);
    for (const CellPair& pair : boardgen::ClearInScanOrder(board)) {
      PostClick(window, pair.first);
      PostClick(window, pair.second);
    }
    return WaitForWord("drawn", drawnBefore + 6);
  };
  ASSERT_TRUE(clearBoard(0, 0)) << ReadText(log_);
  EXPECT_EQ(CountWord(ReadLog(log_), "linger"), 0u) << "the first board's tiles go at once";
  PostMessageW(window, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForWord("board", 2)) << ReadText(log_);
  ASSERT_TRUE(clearBoard(1, 6)) << ReadText(log_);
  ASSERT_TRUE(WaitForWord("lingered", 6)) << ReadText(log_);
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(CountWord(log, "linger"), 6u) << "the second board's tiles linger";
  // Lines of their own lengths end out of order: each end is the first one
  // after its start that names the same pair.
  std::vector<int64_t> lasted;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].word != "drawing") continue;
    const auto end = std::find_if(log.begin() + static_cast<std::ptrdiff_t>(i), log.end(), [&](const LogLine& line) {
      return line.word == "drawn" && line.numbers == log[i].numbers;
    });
    ASSERT_NE(end, log.end()) << ReadText(log_);
    lasted.push_back(end->time - log[i].time);
    EXPECT_GE(lasted.back(), 50'000 - 2000) << i;
    EXPECT_LE(lasted.back(), (400 + static_cast<int64_t>(Patience(500))) * 1000) << i;
  }
  ASSERT_EQ(lasted.size(), 12u);
  for (size_t i = 0; i < 6; ++i) ExpectLasted(Lasted(log, "linger", "lingered", i), 300, "linger");
  EXPECT_GT(*std::max_element(lasted.begin(), lasted.end()) - *std::min_element(lasted.begin(), lasted.end()), 20'000)
      << "the lines' lengths vary from pair to pair";
}

TEST_F(BoardSim, LightsTheTileUnderTheMouseAsPostedMessagesMoveItAndNoneOverAnEmptyCell) {
  // Kind 8 at (1,1) is kind 7's twin at (9,9): lit, its sample differs.
  BoardLayout board = TwoPairs();
  board.At(8, 9) = 8;
  board.At(9, 9) = 7;
  board.At(8, 10) = 7;
  board.At(9, 10) = 8;
  auto lit = [&](const BoardLayout& layout, BoardPoint cell, int32_t selected = 0) {
    return boardgen::RenderBoardBmp(layout, boardgen::BoardMarks{selected, false, CellIndex(cell.x, cell.y)});
  };
  HWND window = StartWithBoard(board, {L"--lit-tile", L"8", L"9", L"--save-bmp", bmp_.wstring()});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(FileBytes(bmp_) == lit(board, {8, 9})) << "lit from the first picture";
  EXPECT_TRUE(SnapshotBmp(window) == lit(board, {8, 9}));
  EXPECT_NE(lit(board, {8, 9}), boardgen::RenderBoardBmp(board));

  auto moveTo = [&](PixelPoint p) { PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y)); };
  auto shows = [&](const ByteSet& expected) {
    return WaitUntil([&] { return SnapshotBmp(window) == expected; }, 10000);
  };
  moveTo(CellClickPoint(9, 9));
  ASSERT_TRUE(WaitForWord("lit", 2)) << ReadText(log_);
  EXPECT_TRUE(shows(lit(board, {9, 9}))) << "the light followed the mouse";
  moveTo(CellClickPoint(12, 6));  // an empty cell
  ASSERT_TRUE(WaitForWord("lit", 3)) << ReadText(log_);
  EXPECT_TRUE(shows(boardgen::RenderBoardBmp(board))) << "nothing lit over an empty cell";
  moveTo({2, 2});  // off the cells: still nothing, and no line
  moveTo(CellClickPoint(9, 10));
  ASSERT_TRUE(WaitForWord("lit", 4)) << ReadText(log_);
  EXPECT_TRUE(shows(lit(board, {9, 10})));
  // A pair removed from under the mouse leaves nothing lit; a press on an
  // empty cell is told apart.
  PostClick(window, {5, 5});
  PostClick(window, {6, 5});
  PostClick(window, {12, 6});
  ASSERT_TRUE(WaitForPresses(3));
  BoardLayout rest = board;
  rest.At(5, 5) = rest.At(6, 5) = 0;
  EXPECT_TRUE(shows(boardgen::RenderBoardBmp(rest)));
  std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(Outcomes(), "- pair on-empty") << ReadText(log_);
  EXPECT_EQ(PressesOnEmpty(log), 1u);
  EXPECT_EQ(Lines(log, {"lit", "pair", "on-empty"}),
            "lit 8 9; lit 9 9; lit 0 0; lit 9 10; lit 5 5; lit 6 5; pair 5 5 6 5; lit 0 0; on-empty 12 6; ");
  // The next board keeps the lit cell where the mouse is.
  moveTo(CellClickPoint(1, 1));
  ASSERT_TRUE(WaitForWord("lit", 8)) << ReadText(log_);
  EXPECT_TRUE(shows(lit(rest, {1, 1})));
  PostMessageW(window, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForWord("board", 2)) << ReadText(log_);
  EXPECT_TRUE(shows(lit(board, {1, 1})));
  log = ReadLog(log_);
  EXPECT_EQ(CountWord(log, "lit"), 8u) << "unmoved, no new line";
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
      {{L"--hang", L"0", L"60001"}, "--hang: \"60001\" is not a number of milliseconds from 1 to 60000"},
      {{L"--dialog", L"0", L"0", L"10", L"10", L"5"}, "--dialog needs six values"},
      {{L"--pair-drawing", L"2001"}, "--pair-drawing: \"2001\" is not a number of milliseconds from 1 to 2000"},
      {{L"--linger", L"0"}, "--linger: \"0\" is not a number of milliseconds from 1 to 2000"},
      {{L"--linger", L"0,9-3"}, "--linger: \"0,9-3\": \"9-3\" is not MS or MIN-MAX"},
      {{L"--lit-tile", L"20", L"1"}, "--lit-tile: \"20 1\" is not a cell"},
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
  for (const char* text :
       {"--pair-drawing MS", "--linger MS", "--mark-selected", "TIME drawing C1 R1 C2 R2", "TIME drawn C1 R1 C2 R2",
        "TIME linger C1 R1 C2 R2", "TIME lingered C1 R1 C2 R2", "LENGTH[,LENGTH...]", "MIN-MAX", "--lit-tile COL ROW",
        "TIME lit C R", "TIME on-empty C R", "AT 0 puts it up with the deal"})
    EXPECT_NE(ReadText(out).find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace tavi::e2e
