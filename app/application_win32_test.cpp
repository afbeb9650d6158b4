// The tool as a whole process: a child runs the real entry routine, and the
// test looks at its window, its boxes and the clicks a fake game window of
// its own receives.
// ctest: desktop
#include "app/application_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_texts.h"
#include "boardgen/board_generator.h"
#include "host/gbk_win32.h"
#include "host/host_win32.h"
#include "host/unique_handle_win32.h"
#include "host/window_procedure_win32.h"
#include "testing/child_roles_win32.h"
#include "testing/keyboard_win32.h"

namespace tavi {
namespace {

// The child: exactly what tavi.exe does, plus a record of the state the
// message loop left, written to the file named by the first argument. The
// exit sequence that follows runs the registered routine once (the host's
// own tests prove that); the record says which routine it will be.
TAVI_CHILD_ROLE(tavi_app) {
  const int32_t code = ProgramEntry();
  if (argc >= 1) {
    std::ofstream state(argv[0]);
    const ClearControl& control = App().control;
    state << "GameWindow " << control.GameWindow().value << "\nHotKeyId " << control.HotKeyId() << "\nTileClassCount "
          << control.Engine().classifier.TileClassCount() << "\nTilesLeft " << control.Engine().TilesLeft()
          << "\nReleasesBoardAtExit " << (RegisteredExitRoutine() == &ReleaseApplication ? 1 : 0) << "\nPlanMode "
          << control.Engine().order.PlanMode() << "\nAutoClear " << control.Auto().On() << "\nPace "
          << static_cast<int>(control.Session().ChosenPace()) << "\n";
  }
  EndProgram(code);
}

// Runs this thread's messages for a while, so the test's own windows answer.
void Pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

template <typename Found>
HWND WaitFor(Found found, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (HWND window = found()) return window;
    Pump(std::chrono::milliseconds(50));
  }
  return nullptr;
}

HWND FindBox(const char* gbkCaption) { return FindWindowW(L"#32770", GbkToWide(gbkCaption).c_str()); }
HWND FindMainWindow() { return FindWindowW(nullptr, GbkToWide(texts::kMainWindowCaption).c_str()); }

// WM_GETTEXT, not GetWindowText: across processes only the message reads
// what a control holds (an edit box's contents included).
std::string WindowTextGbk(HWND window) {
  wchar_t buffer[1024] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 5000, &length);
  return WideToGbk(buffer);
}

// The static text of a message box.
std::string BoxText(HWND box) {
  wchar_t buffer[1024] = {};
  GetDlgItemTextW(box, 0xFFFF, buffer, 1024);
  return WideToGbk(buffer);
}

void PressHome() { testing::PressKeys({VK_HOME}); }

// The child control of `parent` that shows `gbkText`, or null.
HWND FindChildWithText(HWND parent, const char* gbkText) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (WindowTextGbk(child) == gbkText) return child;
  }
  return nullptr;
}

// A stand-in for the game: a frameless window titled with the game's title
// fragment that shows a generated board in its top-left 800 x 600 pixels,
// black beyond them, and counts the clicks it receives.
class FakeGame {
 public:
  explicit FakeGame(int width = boardgen::kWindowWidth, int height = boardgen::kWindowHeight) {
    boardgen::DealRequest request;
    request.seed = 5;
    request.kinds = 12;
    request.pairs = 20;
    request.clearable = true;
    picture_ = boardgen::RenderBoardBmp(boardgen::GenerateBoard(request));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &ObjectWindowProcedure<FakeGame, &FakeGame::Handle>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TaviTestFakeGame";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&windowClass);
    const std::wstring title = GbkToWide(texts::kGameTitleFragment) + L" test";
    window_.reset(CreateWindowExW(0, L"TaviTestFakeGame", title.c_str(), WS_POPUP | WS_VISIBLE, 1500, 100, width,
                                  height, nullptr, nullptr, GetModuleHandleW(nullptr), this));
    Pump(std::chrono::milliseconds(200));
  }
  HWND get() const { return window_.get(); }
  HWND hwnd = nullptr;
  const ByteSet& picture() const { return picture_; }
  int clicks = 0;

 private:
  static LRESULT Handle(FakeGame& self, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_LBUTTONDOWN: ++self.clicks; return 0;
      case WM_PAINT: self.Paint(); return 0;
      default: return DefWindowProcW(self.hwnd, message, wParam, lParam);
    }
  }
  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(picture_.data() + 14);
    SetDIBitsToDevice(dc, 0, 0, boardgen::kWindowWidth, boardgen::kWindowHeight, 0, 0, 0, boardgen::kWindowHeight,
                      picture_.data() + boardgen::kBmpHeaderSize, info, DIB_RGB_COLORS);
    EndPaint(hwnd, &paint);
  }
  ByteSet picture_;
  UniqueHwnd window_;
};

// The top-left width x height pixels of a picture (black where it has none),
// as a 24-bit BMP file.
ByteSet CutPicture(const ByteSet& bmp, int32_t width, int32_t height) {
  DibImage from, to;
  from.LoadData(bmp);
  to.Create(width, height, 24, 0);
  for (int32_t y = 0; y < height && y < from.Height(); ++y) {
    for (int32_t x = 0; x < width && x < from.Width(); ++x) to.SetPixel(x, y, from.GetPixel(x, y));
  }
  return to.GetData();
}

// The board is read from the window's top-left 598 x 565 pixels only, so a
// game window of any size costs one Home no more than a normal board does,
// and every cell image is the one the window's whole snapshot would give.
TEST(CaptureBoard, CopiesOnlyTheBoardCornerOfTheWindow) {
  const struct { int width, height; } sizes[] = {{16000, 16000}, {800, 600}, {599, 566}, {300, 200}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    FakeGame game(size.width, size.height);
    RECT rect{};
    GetWindowRect(game.get(), &rect);
    ASSERT_EQ(rect.right - rect.left, size.width);
    ASSERT_EQ(rect.bottom - rect.top, size.height);
    CreateApplication();
    BoardEngine& board = App().control.Engine();
    board.CaptureBoard(App().SnapshotBoard(GameWindowHandle{HandleToInt(game.get())}));
    const int32_t width = std::min(size.width, 598), height = std::min(size.height, 565);
    EXPECT_EQ(board.classifier.BoardBitmap().Width(), width);
    EXPECT_EQ(board.classifier.BoardBitmap().Height(), height);

    BoardEngine whole;
    whole.InitBoardState();
    whole.CaptureBoard(CutPicture(game.picture(), std::min(size.width, 800), std::min(size.height, 600)));
    EXPECT_EQ(board.classifier.EmptyCellImage(), whole.classifier.EmptyCellImage());
    EXPECT_EQ(board.classifier.TileClassCount(), whole.classifier.TileClassCount());
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      ASSERT_EQ(board.CellImage(k), whole.CellImage(k)) << "cell " << k;
      ASSERT_EQ(board.Cell(k).tileClass, whole.Cell(k).tileClass) << "cell " << k;
    }
    ReleaseApplication();
  }
}

std::map<std::string, int32_t> ReadState(const std::wstring& path) {
  std::map<std::string, int32_t> state;
  std::ifstream in(path.c_str());
  std::string key;
  int32_t value = 0;
  while (in >> key >> value) state[key] = value;
  return state;
}

class ToolProcess {
 public:
  ToolProcess() {
    wchar_t directory[MAX_PATH];
    GetTempPathW(MAX_PATH, directory);
    wchar_t file[MAX_PATH];
    GetTempFileNameW(directory, L"tav", 0, file);
    statePath = file;
    child = testing::StartChildRole("tavi_app", {statePath});
  }
  ~ToolProcess() { DeleteFileW(statePath.c_str()); }
  // Closes the main window the way its close button does and waits for the end.
  DWORD Close() {
    if (HWND main = FindMainWindow()) PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    return child.Wait(15000);
  }
  std::wstring statePath;
  StartedProcess child;
};

HWND DismissOpeningNotice() {
  HWND box = WaitFor([] { return FindBox(texts::kOpeningCaption); });
  if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
  // Under Xvfb without a window manager, Wine takes a moment to take a box down.
  WaitFor([] { return FindBox(texts::kOpeningCaption) ? nullptr : HWND(1); }, std::chrono::seconds(10));
  return box;
}

// The next box the tool tells the player something in (captioned 提示), which
// must say `gbkText`, taken down with OK.
void DismissToldBox(const char* gbkText) {
  HWND box = WaitFor([] { return FindBox(texts::kUsageCaption); });
  EXPECT_NE(box, nullptr) << gbkText;
  if (!box) return;
  EXPECT_EQ(BoxText(box), gbkText);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  WaitFor([] { return FindBox(texts::kUsageCaption) ? nullptr : HWND(1); }, std::chrono::seconds(10));
}

TEST(MainWindow, IsTheDescribedPanelAtTwentyTwenty) {
  ToolProcess tool;
  ASSERT_TRUE(tool.child.Started());
  HWND box = WaitFor([] { return FindBox(texts::kOpeningCaption); });
  ASSERT_NE(box, nullptr);
  HWND main = FindMainWindow();
  ASSERT_NE(main, nullptr);

  // The notice appears after the move, with its text and the information icon.
  RECT outer{};
  GetWindowRect(main, &outer);
  EXPECT_EQ(outer.left, 20);
  EXPECT_EQ(outer.top, 20);
  EXPECT_EQ(outer.right - outer.left, 320);
  EXPECT_EQ(outer.bottom - outer.top, 176);
  EXPECT_EQ(BoxText(box), texts::kOpeningNotice);

  EXPECT_EQ(WindowTextGbk(main), texts::kMainWindowCaption);
  const LONG_PTR style = GetWindowLongPtrW(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);

  struct Expected {
    const char* text;
    RECT rect;
  };
  const Expected controls[] = {
      {texts::kAuthorLinkCaption, {104, 128, 184, 144}},
      {texts::kGamesLinkCaption, {8, 128, 88, 144}},
      {texts::kUsageButtonCaption, {197, 128, 301, 147}},
      {texts::kHintLabelCaption, {28, 3, 285, 27}},
      {texts::kNotes, {8, 29, 304, 128}},
  };
  for (const Expected& expected : controls) {
    HWND found = FindChildWithText(main, expected.text);
    ASSERT_NE(found, nullptr) << expected.text;
    RECT rect{};
    GetWindowRect(found, &rect);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, expected.rect.left) << expected.text;
    EXPECT_EQ(rect.top, expected.rect.top) << expected.text;
    EXPECT_EQ(rect.right, expected.rect.right) << expected.text;
    EXPECT_EQ(rect.bottom, expected.rect.bottom) << expected.text;
    EXPECT_TRUE(IsWindowVisible(found)) << expected.text;
  }

  // Five note lines separated by CR LF, the first of 27 spaces.
  std::vector<std::string> lines;
  std::string notes = texts::kNotes;
  for (size_t start = 0;;) {
    const size_t end = notes.find("\r\n", start);
    lines.push_back(notes.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(27, ' '));
  EXPECT_EQ(lines[2], "");

  EXPECT_EQ(DismissOpeningNotice(), box);
  Pump(std::chrono::milliseconds(1000));
  EXPECT_EQ(FindBox(texts::kOpeningCaption), nullptr) << "the notice is shown once";
  EXPECT_EQ(tool.Close(), 0u);
}

// The tool started beside a fake game, and what it wrote at its end.
class ToolBesideGame : public ::testing::Test {
 protected:
  std::map<std::string, int32_t> CloseAndReadState() {
    EXPECT_EQ(tool.Close(), 0u);
    return ReadState(tool.statePath);
  }
  HWND MainWindowChild(const char* text) {
    HWND main = FindMainWindow();
    return main ? FindChildWithText(main, text) : nullptr;
  }

  FakeGame game;
  ToolProcess tool;
};

TEST_F(ToolBesideGame, HomeWhileTheNoticeIsOpenClearsTheGame) {
  ASSERT_NE(WaitFor([] { return FindBox(texts::kOpeningCaption); }), nullptr);
  PressHome();
  // 20 pairs: 40 button-downs reach the game while the notice is still open.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (game.clicks < 40 && std::chrono::steady_clock::now() < end) Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(game.clicks, 40);
  EXPECT_NE(FindBox(texts::kOpeningCaption), nullptr);
  DismissOpeningNotice();
  const auto state = CloseAndReadState();
  EXPECT_EQ(state.at("GameWindow"), HandleToInt(game.get()));
  EXPECT_EQ(state.at("HotKeyId"), 33001);
  EXPECT_EQ(state.at("TilesLeft"), 0);
  EXPECT_EQ(state.at("ReleasesBoardAtExit"), 1);
}

TEST_F(ToolBesideGame, FeedbackWithAnotherIdCapturesWithoutClearing) {
  DismissOpeningNotice();
  HWND label = MainWindowChild(texts::kHintLabelCaption);
  ASSERT_NE(label, nullptr);
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(label, 0x8075, 33005, 0, SMTO_NORMAL, 10000, &answer);
  Pump(std::chrono::milliseconds(1000));
  EXPECT_EQ(game.clicks, 0);
  const auto state = CloseAndReadState();
  EXPECT_EQ(state.at("GameWindow"), HandleToInt(game.get()));
  EXPECT_GT(state.at("TileClassCount"), 0) << "the board was captured";
  EXPECT_EQ(state.at("TilesLeft"), 40) << "but nothing was cleared";
}

TEST_F(ToolBesideGame, UsageButtonShowsTheSameHintEveryTime) {
  DismissOpeningNotice();
  HWND button = MainWindowChild(texts::kUsageButtonCaption);
  ASSERT_NE(button, nullptr);
  for (int round = 0; round < 2; ++round) {
    PostMessageW(button, BM_CLICK, 0, 0);
    HWND hint = WaitFor([] { return FindBox(texts::kUsageCaption); });
    ASSERT_NE(hint, nullptr) << round;
    EXPECT_EQ(BoxText(hint), texts::kUsageHint);
    PostMessageW(hint, WM_COMMAND, IDOK, 0);
    WaitFor([] { return FindBox(texts::kUsageCaption) ? nullptr : HWND(1); }, std::chrono::seconds(5));
  }
  EXPECT_EQ(game.clicks, 0);
  const auto state = CloseAndReadState();
  EXPECT_EQ(state.at("GameWindow"), kNotSearchedYet.value) << "no discovery ran";
  EXPECT_EQ(state.at("TileClassCount"), 0);
}

// A fake game on a thread of its own that takes no message until Resume:
// after 5 s the system reports it hung. Resume lets it take what was posted
// meanwhile and gives the button-downs it received.
class StalledGame {
 public:
  StalledGame() : thread_([this] { Run(); }) { WaitForSingleObject(ready_.get(), 15000); }
  ~StalledGame() { Resume(); }
  StalledGame(const StalledGame&) = delete;
  StalledGame& operator=(const StalledGame&) = delete;

  HWND get() const { return window_; }
  int Resume() {
    if (thread_.joinable()) {
      SetEvent(resume_.get());
      thread_.join();
    }
    return clicks_;
  }

 private:
  void Run() {
    FakeGame game;
    window_ = game.get();
    SetEvent(ready_.get());
    WaitForSingleObject(resume_.get(), INFINITE);  // no message wait: nothing is taken
    Pump(std::chrono::milliseconds(1000));
    clicks_ = game.clicks;
  }

  UniqueHandle ready_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueHandle resume_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<HWND> window_{nullptr};
  int clicks_ = 0;
  std::thread thread_;
};

// Every press on a hung game would queue another full clear behind the
// ones before, past what its queue holds: none is posted, and the board is
// not even read.
TEST(MainWindow, HomeOnAHungGamePostsNothing) {
  StalledGame game;
  ASSERT_NE(game.get(), nullptr);
  ToolProcess tool;
  DismissOpeningNotice();
  ASSERT_NE(WaitFor([&] { return IsHungAppWindow(game.get()) ? game.get() : nullptr; }), nullptr);
  for (int press = 0; press < 3; ++press) {
    PressHome();
    Pump(std::chrono::milliseconds(700));
  }
  EXPECT_EQ(tool.Close(), 0u);
  EXPECT_EQ(game.Resume(), 0);
  const auto state = ReadState(tool.statePath);
  EXPECT_EQ(state.at("GameWindow"), HandleToInt(game.get()));
  EXPECT_EQ(state.at("TileClassCount"), 0) << "the board was not read";
}

// The item starts unticked in every run, and each WM_SYSCOMMAND with its id
// ticks or unticks plan mode.
TEST(MainWindow, SystemMenuItemTogglesPlanModeAndIsNotRemembered) {
  for (const int posts : {3, 0}) {
    SCOPED_TRACE(posts);
    ToolProcess tool;
    DismissOpeningNotice();
    HWND main = FindMainWindow();
    ASSERT_NE(main, nullptr);
    for (int i = 0; i < posts; ++i) PostMessageW(main, WM_SYSCOMMAND, kPlanModeCommand, 0);
    Pump(std::chrono::milliseconds(500));
    EXPECT_EQ(tool.Close(), 0u);
    EXPECT_EQ(ReadState(tool.statePath).at("PlanMode"), posts % 2);
  }
}

// Auto clear starts unticked and the pace at full speed in every run; a
// script ticks the one and chooses the other by their ids.
TEST(MainWindow, AutoClearAndPaceItemsStartUntickedAtFullSpeedAndFollowTheirCommands) {
  const struct {
    std::vector<uint32_t> commands;
    int autoClear;
    ClearPace pace;
  } cases[] = {
      {{}, 0, ClearPace::kFullSpeed},
      {{kAutoClearCommand, kPaceFivePairsCommand, kPaceTwoPairsCommand, kAutoClearCommand, kPaceOnePairCommand,
        kAutoClearCommand},
       1,
       ClearPace::kOnePair},
      {{kPaceFivePairsCommand, kPaceFullSpeedCommand}, 0, ClearPace::kFullSpeed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands.size());
    ToolProcess tool;
    DismissOpeningNotice();
    HWND main = FindMainWindow();
    ASSERT_NE(main, nullptr);
    for (uint32_t command : c.commands) PostMessageW(main, WM_SYSCOMMAND, command, 0);
    Pump(std::chrono::milliseconds(500));
    EXPECT_EQ(tool.Close(), 0u);
    const auto state = ReadState(tool.statePath);
    EXPECT_EQ(state.at("AutoClear"), c.autoClear);
    EXPECT_EQ(state.at("Pace"), static_cast<int>(c.pace));
  }
}

TEST(MainWindow, HomeTakenElsewhereLeavesTheToolWithoutHotKey) {
  // This test process holds Home, as another program would.
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x3FFF, 0, VK_HOME));
  FakeGame game;
  ToolProcess tool;
  EXPECT_NE(DismissOpeningNotice(), nullptr) << "the notice is shown anyway";
  EXPECT_NE(FindMainWindow(), nullptr);
  // Then the box that says Home is taken: modal, it must go before the main
  // window can be closed.
  DismissToldBox(texts::kHomeTakenNotice);
  PressHome();
  Pump(std::chrono::milliseconds(1000));
  EXPECT_EQ(game.clicks, 0);
  EXPECT_EQ(tool.Close(), 0u);
  UnregisterHotKey(nullptr, 0x3FFF);
  const auto state = ReadState(tool.statePath);
  EXPECT_EQ(state.at("HotKeyId"), 0);
  EXPECT_EQ(state.at("GameWindow"), kNotSearchedYet.value);
}

// Home held by another program: the player is told after the notice, once
// however many tries fail; once the other program lets go, the next try gets
// it, the player is told so, and Home clears the game without a restart.
TEST(MainWindow, HomeTakenElsewhereIsToldAndGotOnceLetGo) {
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x3FFE, 0, VK_HOME));
  FakeGame game;
  ToolProcess tool;
  EXPECT_NE(DismissOpeningNotice(), nullptr);
  DismissToldBox(texts::kHomeTakenNotice);
  Pump(std::chrono::milliseconds(kHomeRetryMs + 1500));
  EXPECT_EQ(FindBox(texts::kUsageCaption), nullptr) << "told once, while the retries fail";
  UnregisterHotKey(nullptr, 0x3FFE);
  DismissToldBox(texts::kHomeGotNotice);
  PressHome();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (game.clicks < 40 && std::chrono::steady_clock::now() < end) Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(game.clicks, 40) << "20 pairs";
  EXPECT_EQ(tool.Close(), 0u);
  EXPECT_NE(ReadState(tool.statePath).at("HotKeyId"), 0);
}

}  // namespace
}  // namespace tavi
