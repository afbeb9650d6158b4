// The whole chain: a Home press anywhere, the tool finding the simulator by
// its title, one real snapshot, real posted clicks, and a game that takes
// them. Every pair is judged here, from the board given to the simulator.
// ctest: desktop
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/app_texts.h"
#include "boardgen/board_generator.h"
#include "host/gbk_win32.h"
#include "host/unique_handle_win32.h"
#include "testing/save_dialog_probe_win32.h"
#include "tests/e2e/e2e_harness_win32.h"

namespace tavi::e2e {
namespace {

using boardgen::BoardLayout;
using boardgen::CellPair;
using boardgen::DealRequest;

constexpr wchar_t kNoticeCaption[] = L"\u8FDC\u821F\u63D0\u793A";  // 远舟提示
// The command id of the plan-mode item of the tool's system menu, as the
// README gives it to scripts.
constexpr WPARAM kPlanModeCommand = 0x0100;
// Auto clear's item and the pace of five pairs a second, as the README gives them.
constexpr WPARAM kAutoClearCommand = 0x0110;
constexpr WPARAM kPaceFivePairsCommand = 0x0130;
const DWORD kWait = Patience(30000);

class TaviE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TaviExe().empty()) GTEST_SKIP() << "tavi.exe is not part of this build";
  }

  static std::vector<std::wstring> DealArgs(const DealRequest& request) {
    std::vector<std::wstring> args = {L"--seed",  std::to_wstring(request.seed),
                                      L"--kinds", std::to_wstring(request.kinds),
                                      L"--fill",  std::to_wstring(request.pairs)};
    if (request.clearable) args.push_back(L"--clearable");
    return args;
  }

  // Starts the simulator and waits until its board (or, with --lobby, its
  // lobby) is on screen; keeps a copy of the dealt picture for the prediction.
  void StartSim(const DealRequest& request, const std::vector<std::wstring>& more = {}) {
    std::vector<std::wstring> args = DealArgs(request);
    args.insert(args.end(), more.begin(), more.end());
    StartSim(std::move(args));
  }
  void StartSim(std::vector<std::wstring> args) {
    args.insert(args.end(), {L"--pos", std::to_wstring(kSimX), std::to_wstring(kSimY), L"--log", log_.wstring(),
                             L"--save-bmp", bmp_.wstring()});
    const auto start = [&] {
      Process sim;
      sim.Start(BoardSimExe(), args);
      return sim;
    };
    const bool lobby = std::find(args.begin(), args.end(), L"--lobby") != args.end();
    const auto shown = [&] { return lobby ? CountWord(ReadLog(log_), "lobby") == 1 : BoardsShown(1); };
    ASSERT_TRUE(StartUntilReady(sim_, start, shown, kWait, "the simulator"));
    if (!lobby) {
      ASSERT_TRUE(WaitForBoards(1));
    }
    simWindow_ = FindProcessWindow(sim_.Id());
    ASSERT_NE(simWindow_, nullptr);
  }

  bool BoardsShown(size_t count) const { return CountWord(ReadLog(log_), "board") >= count; }

  bool WaitForBoards(size_t count) {
    if (!WaitUntil([&] { return BoardsShown(count); }, kWait)) return false;
    return CopyFileW(bmp_.c_str(), DealtBmp(count - 1).c_str(), FALSE) != FALSE;
  }

  std::filesystem::path DealtBmp(size_t deal) const { return dir_.File("deal-" + std::to_string(deal) + ".bmp"); }

  // Starts the tool and waits for its opening notice, which shows once the
  // hot key is registered.
  void StartTavi() {
    ASSERT_TRUE(tavi_.Start(TaviExe(), {}));
    ASSERT_TRUE(WaitUntil([&] { return (notice_ = FindProcessWindow(tavi_.Id(), kNoticeCaption)) != nullptr; }, kWait))
        << "no opening notice";
  }

  void DismissNotice() {
    PostMessageW(notice_, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(notice_); }, kWait));
    ASSERT_TRUE(WaitUntil([&] { return (taviWindow_ = FindProcessWindow(tavi_.Id())) != nullptr; }, kWait));
  }

  void StartBystanderWindow() {
    bystander_ = StartBystander(bystanderLog_);
    ASSERT_TRUE(bystander_.Running());
  }

  // Gives the tool time to take the pressed key, its snapshot and its clear
  // loop: a message sent to its window is answered only between handlers.
  void SettleTool() {
    for (int round = 0; round < 3; ++round) {
      Sleep(1000);
      DWORD_PTR result = 0;
      SendMessageTimeoutW(taviWindow_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
    }
  }

  // The first seed from 1 up whose board, dealt as `request` says
  // otherwise, the tool's order clears in part only: `cleared` pairs, and
  // `rest` left.
  static DealRequest FirstDeadEnd(DealRequest request, BoardLayout& rest, size_t& cleared) {
    request.seed = 0;
    do {
      ++request.seed;
      rest = boardgen::GenerateBoard(request);
      cleared = boardgen::ClearInScanOrder(rest).size();
    } while (rest.IsEmpty() || cleared == 0);
    return request;
  }

  // Deals `board` from a file, the same board again on every N.
  void StartSimWithBoard(const BoardLayout& board) {
    const std::filesystem::path file = dir_.File("board.txt");
    std::ofstream(file, std::ios::binary) << boardgen::FormatBoardText(board);
    StartSim({L"--board", file.wstring()});
  }

  // Ticks or unticks the plan-mode item as a script would, and waits until
  // the tool has taken the message.
  void TogglePlanMode() {
    ASSERT_TRUE(PostMessageW(taviWindow_, WM_SYSCOMMAND, kPlanModeCommand, 0));
    SettleTool();
  }

  size_t BystanderMessages() const { return CountWord(ReadLog(bystanderLog_), "mouse"); }

  // The log from the n-th dealt board on (0-based).
  std::vector<LogLine> LogOfDeal(size_t deal) const {
    std::vector<LogLine> log = ReadLog(log_), part;
    size_t boards = 0;
    for (const LogLine& line : log) {
      if (line.word == "board") ++boards;
      if (boards == deal + 1) part.push_back(line);
    }
    return part;
  }

  // The clicks received after the n-th deal are the predicted pairs, each
  // legal on the board given; returns the board that is left.
  BoardLayout CheckClear(const BoardLayout& given, const Prediction& prediction, size_t deal) {
    std::vector<LogLine> log = LogOfDeal(deal);
    const std::vector<CellPair> clicked = ClickedPairs(log);
    EXPECT_EQ(Describe(clicked), Describe(prediction.pairs));
    BoardLayout board = given;
    EXPECT_EQ(ReplayLegally(board, clicked), "");
    EXPECT_EQ(Describe(LoggedPairs(log)), Describe(clicked)) << "the simulator took every pair";
    EXPECT_EQ(board.TileCount(), prediction.left);
    return board;
  }

  void PrintHomeToLastClick(const char* what, int64_t home, size_t deal) {
    const std::vector<LogLine> log = LogOfDeal(deal);
    int64_t first = 0;
    for (const LogLine& line : log)
      if (first == 0 && line.word == "mouse") first = line.time;
    const double ms = static_cast<double>(LastClickTime(log) - home) / 1000.0;
    std::printf("%s: %.1f ms from Home to the last click received (%.1f ms to the first message)\n", what, ms,
                static_cast<double>(first - home) / 1000.0);
    RecordProperty("home_to_last_click_us", std::to_string(static_cast<long long>(ms * 1000)));
  }

  TempDir dir_;
  std::filesystem::path log_ = dir_.File("sim.log");
  std::filesystem::path bmp_ = dir_.File("board.bmp");
  std::filesystem::path bystanderLog_ = dir_.File("bystander.log");
  // Ended in reverse order: the tool first, so it never sees a half-gone world.
  Process bystander_;
  Process sim_;
  Process tavi_;
  HWND simWindow_ = nullptr;
  HWND notice_ = nullptr;
  HWND taviWindow_ = nullptr;
};

TEST_F(TaviE2e, HomeWithTheNoticeOpenClearsTheBoardInThePredictedOrder) {
  const DealRequest request{.seed = 21, .kinds = 26, .pairs = 104, .clearable = true};
  StartSim(request);
  StartTavi();
  const int64_t home = PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, kWait)) << "the board was not emptied";
  const std::vector<Prediction> predicted = Predict({DealtBmp(0)});
  ASSERT_EQ(predicted.size(), 1u);
  EXPECT_EQ(predicted[0].pairs.size(), 104u);
  EXPECT_TRUE(CheckClear(boardgen::GenerateBoard(request), predicted[0], 0).IsEmpty());
  PrintHomeToLastClick("full board, notice open", home, 0);
  EXPECT_TRUE(IsWindow(notice_));
}

TEST_F(TaviE2e, SecondHomeClearsTheNextBoardWithTheLearnedEmptyCell) {
  const DealRequest request{.seed = 22, .kinds = 30, .pairs = 104, .clearable = true};
  StartSim(request);
  StartTavi();
  DismissNotice();
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, kWait));
  PostMessageW(simWindow_, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForBoards(2));
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 2; }, kWait)) << "the next board stayed";

  // One engine for both pictures: the second classification uses the empty
  // cell learned from the first.
  const std::vector<Prediction> predicted = Predict({DealtBmp(0), DealtBmp(1)});
  ASSERT_EQ(predicted.size(), 2u);
  EXPECT_TRUE(CheckClear(boardgen::GenerateBoard(request, 0), predicted[0], 0).IsEmpty());
  EXPECT_TRUE(CheckClear(boardgen::GenerateBoard(request, 1), predicted[1], 1).IsEmpty());
}

// Home on a screen of the game that is no board (the lobby: a picture in
// every cell and one plain grey button), then on a board whose empty cells
// are another colour: the lobby gets no click and teaches nothing, and the
// board is cleared as by a tool that never saw the lobby.
TEST_F(TaviE2e, HomeOnALobbyThenOnABoardClearsTheBoard) {
  const DealRequest request{.seed = 23, .kinds = 26, .pairs = 88, .clearable = true};
  std::vector<std::wstring> args = DealArgs(request);
  args.push_back(L"--lobby");
  StartSim(std::move(args));
  const std::filesystem::path lobby = dir_.File("lobby.bmp");
  ASSERT_TRUE(CopyFileW(bmp_.c_str(), lobby.c_str(), FALSE));
  StartTavi();
  DismissNotice();
  PressKey(VK_HOME);
  SettleTool();
  EXPECT_EQ(CountWord(ReadLog(log_), "mouse"), 0u) << "a click reached the lobby";

  PostMessageW(simWindow_, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForBoards(1));
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, kWait)) << "the board was not emptied";
  const std::vector<Prediction> fresh = Predict({DealtBmp(0)});
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].pairs.size(), 88u);
  EXPECT_TRUE(CheckClear(boardgen::GenerateBoard(request), fresh[0], 0).IsEmpty());
  const std::vector<Prediction> afterLobby = Predict({lobby, DealtBmp(0)});
  ASSERT_EQ(afterLobby.size(), 2u);
  EXPECT_TRUE(afterLobby[0].pairs.empty());
  EXPECT_EQ(Describe(afterLobby[1].pairs), Describe(fresh[0].pairs)) << "tavi-inspect sees the lobby as the tool does";
}

TEST_F(TaviE2e, DeadEndBoardKeepsThePredictedTiles) {
  BoardLayout rest;
  size_t cleared = 0;
  const DealRequest request = FirstDeadEnd({.kinds = 26, .pairs = 90}, rest, cleared);

  StartSim(request);
  StartTavi();
  DismissNotice();
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return LoggedPairs(ReadLog(log_)).size() >= cleared; }, kWait));
  Sleep(1000);  // nothing more may come
  const std::vector<Prediction> predicted = Predict({DealtBmp(0)});
  ASSERT_EQ(predicted.size(), 1u);
  EXPECT_EQ(predicted[0].pairs.size(), cleared);
  EXPECT_EQ(CheckClear(boardgen::GenerateBoard(request), predicted[0], 0), rest);
  EXPECT_EQ(CountWord(ReadLog(log_), "empty"), 0u);
}

// A grey dialog of 185 x 104 pixels over the cells of columns 5 to 10, rows
// 6 to 8, its edges in the gaps between cells. The game plays on under it.
// The tool takes the covered cells for tiles that block: its clicks are the
// scan order of the board with those cells blocked, and the game takes them
// all.
TEST_F(TaviE2e, APlainRectangleOverTheBoardBlocksAndTheGameTakesEveryPair) {
  const BoardPoint from{5, 6}, to{10, 8};
  const PixelPoint topLeft = CellSampleOrigin(from.x, from.y), last = CellSampleOrigin(to.x, to.y);
  const int32_t left = topLeft.x - 2, top = topLeft.y - 2;
  const int32_t right = last.x + kCellSampleWidth + 2, bottom = last.y + kCellSampleHeight + 2;
  const DealRequest request{.seed = 25, .kinds = 26, .pairs = 90, .clearable = true};
  const BoardLayout given = boardgen::GenerateBoard(request);
  BoardLayout blocked = given;
  for (int32_t row = from.y; row <= to.y; ++row) {
    for (int32_t column = from.x; column <= to.x; ++column) blocked.At(column, row) = -CellIndex(column, row);
  }
  // The empty cell is learned from the first near-uniform cell: it must be a
  // real one, before the dialog in scan order.
  ASSERT_NE(std::find(given.kinds.begin(), given.kinds.begin() + CellIndex(from.x, from.y) - 1, 0),
            given.kinds.begin() + CellIndex(from.x, from.y) - 1);
  const std::vector<CellPair> expected = boardgen::ClearInScanOrder(blocked);
  ASSERT_GT(expected.size(), 0u);

  StartSim(request, {L"--cover", std::to_wstring(left), std::to_wstring(top), std::to_wstring(right - left),
                     std::to_wstring(bottom - top)});
  StartTavi();
  DismissNotice();
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return ClickedPairs(LogOfDeal(0)).size() >= expected.size(); }, kWait));
  Sleep(1000);  // nothing more may come

  const std::vector<CellPair> clicked = ClickedPairs(LogOfDeal(0));
  EXPECT_EQ(Describe(clicked), Describe(expected));
  const std::vector<Prediction> predicted = Predict({DealtBmp(0)});
  ASSERT_EQ(predicted.size(), 1u);
  EXPECT_EQ(Describe(predicted[0].pairs), Describe(expected)) << "tavi-inspect sees the dialog as the tool does";
  BoardLayout game = given;
  EXPECT_EQ(ReplayLegally(game, clicked), "");
  EXPECT_EQ(Describe(LoggedPairs(LogOfDeal(0))), Describe(clicked)) << "the game took every pair";
}

// One board, dealt three times: unticked, ticked, unticked again. The
// plan's order is found within a few dozen positions, so it is fast in any
// build.
TEST_F(TaviE2e, PlanModeTickedClearsABoardThatTheScanOrderLeaves) {
  const BoardLayout board = boardgen::GenerateBoard({.seed = 26, .kinds = 40, .pairs = 50});
  BoardLayout rest = board;
  const size_t scanPairs = boardgen::ClearInScanOrder(rest).size();
  ASSERT_EQ(rest.TileCount(), 80) << "the scan order leaves most of the board";
  StartSimWithBoard(board);
  StartTavi();
  DismissNotice();
  const auto homeAndWait = [&](size_t deal, bool toEmpty) {
    PressKey(VK_HOME);
    if (toEmpty) return WaitUntil([&] { return CountWord(LogOfDeal(deal), "empty") == 1; }, kWait);
    const bool clicked = WaitUntil([&] { return LoggedPairs(LogOfDeal(deal)).size() >= scanPairs; }, kWait);
    Sleep(1000);  // nothing more may come
    return clicked;
  };

  ASSERT_TRUE(homeAndWait(0, false));
  TogglePlanMode();
  PostMessageW(simWindow_, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForBoards(2));
  ASSERT_TRUE(homeAndWait(1, true)) << "the ticked tool left tiles";
  TogglePlanMode();
  PostMessageW(simWindow_, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForBoards(3));
  ASSERT_TRUE(homeAndWait(2, false));

  const std::vector<Prediction> scanOrder = Predict({DealtBmp(0), DealtBmp(1), DealtBmp(2)});
  const std::vector<Prediction> planned = Predict({DealtBmp(0), DealtBmp(1), DealtBmp(2)}, true);
  ASSERT_EQ(scanOrder.size(), 3u);
  ASSERT_EQ(planned.size(), 3u);
  EXPECT_EQ(scanOrder[0].pairs.size(), scanPairs);
  EXPECT_EQ(CheckClear(board, scanOrder[0], 0), rest);
  // Every click accepted by the game's own rule, and the board empty.
  EXPECT_EQ(planned[1].left, 0);
  EXPECT_TRUE(CheckClear(board, planned[1], 1).IsEmpty());
  EXPECT_EQ(CheckClear(board, scanOrder[2], 2), rest);
  EXPECT_EQ(CountWord(ReadLog(log_), "empty"), 1u);
}

// The save item as a user meets it: greyed before the first Home, then
// chosen while the clear runs, cancelled, saved, and saved again to a file
// that cannot be replaced.
class TaviSaveCapture : public TaviE2e {
 protected:
  static constexpr WPARAM kSaveCaptureCommand = 0x0160;

  // Chooses the item as a script would; the Save As dialog, or null when
  // none came within `milliseconds`.
  HWND ChooseSaveItem(DWORD milliseconds) {
    PostMessageW(taviWindow_, WM_SYSCOMMAND, kSaveCaptureCommand, 0);
    return testing::WaitForMessageBox(tavi_.Id(), kSaveTitle, milliseconds).box;
  }

  // A visible dialog box of the tool's that has a button with this id, and
  // how many there are.
  HWND BoxWithButton(int id, int* count = nullptr) {
    ButtonSearch search{tavi_.Id(), id};
    EnumWindows(&MatchBoxWithButton, reinterpret_cast<LPARAM>(&search));
    if (count) *count = search.count;
    return search.found;
  }
  struct ButtonSearch {
    DWORD process;
    int id;
    HWND found = nullptr;
    int count = 0;
  };
  static BOOL CALLBACK MatchBoxWithButton(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<ButtonSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window) && GetDlgItem(window, search->id)) {
      search->found = window;
      ++search->count;
    }
    return TRUE;
  }

  bool Closed(HWND window) {
    return WaitUntil([&] { return !IsWindow(window); }, kWait);
  }

  // What tavi-inspect.exe prints for one file.
  std::vector<Prediction> Inspect(const std::filesystem::path& file) {
    const std::filesystem::path report = dir_.File("inspect.txt");
    Process inspect;
    if (!inspect.Start(InspectExe(), {file.wstring()}, report.wstring())) return {};
    EXPECT_EQ(inspect.Wait(kWait), 0u) << ReadText(report);
    return ReadInspectReport(ReadText(report));
  }

  std::vector<std::wstring> Files() const {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(saveDir_)) {
      names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static constexpr wchar_t kSaveTitle[] = L"\u4FDD\u5B58\u622A\u56FE";                // 保存截图
  static constexpr wchar_t kFailedTitle[] = L"\u4FDD\u5B58\u622A\u56FE\u5931\u8D25";  // 保存截图失败
  std::filesystem::path saveDir_ = [this] {
    std::filesystem::create_directory(dir_.File("saved"));
    return dir_.File("saved");
  }();
};

// "tavi-capture-YYYYMMDD-HHMMSS.bmp".
bool IsCaptureName(const std::wstring& name) {
  const std::wstring head = L"tavi-capture-", tail = L".bmp";
  if (name.size() != head.size() + 15 + tail.size() || name.rfind(head, 0) != 0 || !name.ends_with(tail)) return false;
  const std::wstring stamp = name.substr(head.size(), 15);
  for (size_t i = 0; i < stamp.size(); ++i) {
    if (i == 8 ? stamp[i] != L'-' : !iswdigit(stamp[i])) return false;
  }
  return true;
}

TEST_F(TaviSaveCapture, SavesWhatTheClearStartedFromForTaviInspectAndNeverAPartialFile) {
  const DealRequest request{.seed = 27, .kinds = 26, .pairs = 104, .clearable = true};
  StartSim(request);
  StartTavi();
  DismissNotice();
  EXPECT_EQ(ChooseSaveItem(1500), nullptr) << "greyed before any capture";

  // Chosen while the clear runs: the clear goes on behind the open dialog.
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "mouse") > 0; }, kWait));
  HWND dialog = ChooseSaveItem(kWait);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsCaptureName(testing::OfferedFileName(dialog))) << WideToUtf8(testing::OfferedFileName(dialog));
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, kWait)) << "the clear stalled";
  // Chosen again (posted) while its dialog is open: still one dialog.
  PostMessageW(taviWindow_, WM_SYSCOMMAND, kSaveCaptureCommand, 0);
  Sleep(1000);
  int dialogs = 0;
  BoxWithButton(IDCANCEL, &dialogs);
  EXPECT_EQ(dialogs, 1);
  ASSERT_TRUE(testing::PressMessageBoxButton(dialog, IDCANCEL));
  ASSERT_TRUE(Closed(dialog));

  // Saved: tavi-inspect reads the pairs the tool clicked, in order. A Home
  // on the next board while the dialog is open clears that board behind it
  // and leaves this save the capture of the moment it was chosen.
  dialog = ChooseSaveItem(kWait);
  ASSERT_NE(dialog, nullptr);
  PostMessageW(simWindow_, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForBoards(2));
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 2; }, kWait)) << "no clear behind the dialog";
  const std::filesystem::path saved = saveDir_ / "board.bmp";
  ASSERT_TRUE(testing::ChooseFileName(dialog, saved.wstring()));
  ASSERT_TRUE(Closed(dialog));
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(saved); }, kWait));
  const std::vector<Prediction> inspected = Inspect(saved);
  ASSERT_EQ(inspected.size(), 1u);
  EXPECT_EQ(inspected[0].left, 0);
  EXPECT_EQ(Describe(inspected[0].pairs), Describe(ClickedPairs(LogOfDeal(0))));
  EXPECT_NE(Describe(ClickedPairs(LogOfDeal(1))), Describe(ClickedPairs(LogOfDeal(0))));
  EXPECT_EQ(Files(), std::vector<std::wstring>{L"board.bmp"}) << "cancel wrote nothing";

  // A file that another program holds open, chosen and its replacement
  // confirmed: the error names the file, which stays as it was, with
  // nothing beside it.
  const std::filesystem::path held = saveDir_ / "held.bmp";
  std::ofstream(held) << "old";
  UniqueFileHandle holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);
  dialog = ChooseSaveItem(kWait);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(testing::ChooseFileName(dialog, held.filename().wstring())) << "offered in the folder used last";
  // The dialog's own question before it lets an existing file be chosen:
  // a box of the tool's with a Yes button.
  HWND confirm = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (confirm = BoxWithButton(IDYES)) != nullptr; }, kWait));
  ASSERT_TRUE(testing::PressMessageBoxButton(confirm, IDYES));
  const testing::MessageBoxView failure = testing::WaitForMessageBox(tavi_.Id(), kFailedTitle, kWait);
  ASSERT_NE(failure.box, nullptr);
  EXPECT_NE(failure.text.find(held.wstring()), std::wstring::npos) << WideToUtf8(failure.text);
  ASSERT_TRUE(testing::PressMessageBoxButton(failure.box, IDOK));
  ASSERT_TRUE(Closed(failure.box));
  holder.reset();
  EXPECT_EQ(ReadText(held), "old");
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"board.bmp", L"held.bmp"}));

  EXPECT_EQ(CountWord(LogOfDeal(0), "empty"), 1u);
  PostMessageW(taviWindow_, WM_CLOSE, 0, 0);
  EXPECT_EQ(tavi_.Wait(kWait), 0u);
}

TEST_F(TaviE2e, HomeAfterTheGameClosedReachesNoOtherWindow) {
  StartBystanderWindow();
  StartSim({.seed = 23, .kinds = 10, .pairs = 20, .clearable = true});
  StartTavi();
  DismissNotice();
  PressKey(VK_HOME);  // learns the empty cell
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, kWait));
  PostMessageW(simWindow_, WM_CLOSE, 0, 0);
  ASSERT_EQ(sim_.Wait(kWait), 0u);

  // Now the tool reads 209 cells of one class, the same image in every cell:
  // no board, so no pair, and no game window to send one to anyway.
  PressKey(VK_HOME);
  SettleTool();
  EXPECT_EQ(BystanderMessages(), 0u) << ReadText(bystanderLog_);
  EXPECT_TRUE(tavi_.Running());
  EXPECT_TRUE(bystander_.Running());
}

TEST_F(TaviE2e, TwentyHomesDuringAClearLeaveTheToolAlive) {
  StartBystanderWindow();
  StartSim({.seed = 24, .kinds = 26, .pairs = 104, .clearable = true});
  StartTavi();
  DismissNotice();
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "mouse") > 0; }, kWait));
  for (int i = 1; i < 20; ++i) PressKey(VK_HOME);
  // Each press takes a new snapshot (hundreds of milliseconds under Wine)
  // and starts the clear again: wait until the clicks have stopped for
  // longer than one snapshot takes.
  size_t lines = 0;
  ULONGLONG quietSince = GetTickCount64();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const size_t now = ReadLog(log_).size();
        if (now != lines) quietSince = GetTickCount64();
        lines = now;
        return GetTickCount64() - quietSince >= 5000;
      },
      Patience(180000)));
  EXPECT_TRUE(tavi_.Running());
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutW(taviWindow_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result), 0)
      << "the tool stopped answering";
  EXPECT_EQ(BystanderMessages(), 0u) << ReadText(bystanderLog_);
  EXPECT_GT(LoggedPairs(ReadLog(log_)).size(), 0u);
}

TEST_F(TaviE2e, ClosingTheMainWindowEndsTheToolWithCodeZero) {
  StartTavi();
  DismissNotice();
  PostMessageW(taviWindow_, WM_CLOSE, 0, 0);
  EXPECT_EQ(tavi_.Wait(kWait), 0u);
}

// Home held by another program before the tool starts (this test holds it):
// the tool opens, and after its notice a box of its own says Home is taken;
// once the test lets go, Home works in the running tool without a restart. A
// second tool started then says Home is held by another program, the first.
class TaviHomeE2e : public TaviE2e {
 protected:
  static constexpr wchar_t kBoxCaption[] = L"\u63D0\u793A";  // 提示
  static constexpr int kHeldId = 0x3FF0;

  // The text of the tool's next box captioned 提示, once it has been taken
  // down with OK; empty when none came.
  static std::string TakeBox(const Process& tool) {
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = FindProcessWindow(tool.Id(), kBoxCaption)) != nullptr; }, kWait)) return {};
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    return WideToGbk(text);
  }

  void TearDown() override { UnregisterHotKey(nullptr, kHeldId); }
};

TEST_F(TaviHomeE2e, HomeHeldAtStartIsToldWorksOnceLetGoAndASecondToolSaysItIsHeld) {
  const DealRequest request{.seed = 27, .kinds = 20, .pairs = 40, .clearable = true};
  StartSim(request);
  ASSERT_TRUE(RegisterHotKey(nullptr, kHeldId, 0, VK_HOME));
  StartTavi();
  DismissNotice();
  ASSERT_NE(taviWindow_, nullptr) << "the main window opens";
  EXPECT_EQ(TakeBox(tavi_), texts::kHomeTakenNotice);
  PressKey(VK_HOME);  // reaches this test, not the tool
  SettleTool();
  EXPECT_EQ(CountWord(ReadLog(log_), "mouse"), 0u);

  ASSERT_TRUE(UnregisterHotKey(nullptr, kHeldId));
  EXPECT_EQ(TakeBox(tavi_), texts::kHomeGotNotice);
  PressKey(VK_HOME);
  EXPECT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, kWait))
      << "Home works without a restart";

  Process second;
  ASSERT_TRUE(second.Start(TaviExe(), {}));
  HWND notice = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (notice = FindProcessWindow(second.Id(), kNoticeCaption)) != nullptr; }, kWait));
  PostMessageW(notice, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(TakeBox(second), texts::kHomeTakenNotice) << "the second tool says Home is held";
  EXPECT_TRUE(tavi_.Running());
}

// The one run that also plays the 32-bit tool where it is only emulated
// (scripts/test.sh): a cleared board, then a clean end.
TEST_F(TaviE2e, FullBoardTimeFromHomeToTheLastClickThenCloseWithCodeZero) {
  const DealRequest request{.seed = 1, .kinds = 26, .pairs = 104, .clearable = true};
  StartSim(request);
  StartTavi();
  DismissNotice();
  const int64_t home = PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, kWait));
  const std::vector<Prediction> predicted = Predict({DealtBmp(0)});
  ASSERT_EQ(predicted.size(), 1u);
  EXPECT_TRUE(CheckClear(boardgen::GenerateBoard(request), predicted[0], 0).IsEmpty());
  PrintHomeToLastClick("full board of 104 pairs", home, 0);
  PostMessageW(taviWindow_, WM_CLOSE, 0, 0);
  EXPECT_EQ(tavi_.Wait(kWait), 0u) << "STILL_ACTIVE (259) if it did not end";
}

// A whole session with nothing but the menu: boards dealt one after
// another by the simulator, and the tool's own looks.
class TaviSessionE2e : public TaviE2e {
 protected:
  // Posts a system-menu command as a script would, and lets the tool take it.
  void Choose(WPARAM command) {
    ASSERT_TRUE(PostMessageW(taviWindow_, WM_SYSCOMMAND, command, 0));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(taviWindow_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
  }

  // The picture of each board the session deals, as the simulator draws it,
  // for the prediction.
  std::vector<std::filesystem::path> SessionPictures(const DealRequest& request, int32_t boards) {
    std::vector<std::filesystem::path> files;
    for (int32_t deal = 0; deal < boards; ++deal) {
      files.push_back(dir_.File("session-" + std::to_string(deal) + ".bmp"));
      const ByteSet picture = boardgen::RenderBoardBmp(boardgen::GenerateBoard(request, deal));
      std::ofstream(files.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    }
    return files;
  }

  // The times of the button presses received, in microseconds.
  static std::vector<int64_t> PressTimes(const std::vector<LogLine>& log) {
    std::vector<int64_t> times;
    for (const LogLine& line : log) {
      if (line.word == "mouse" && line.numbers.size() == 3 && line.numbers[0] == WM_LBUTTONDOWN) {
        times.push_back(line.time);
      }
    }
    return times;
  }

  size_t Presses() const { return PressTimes(ReadLog(log_)).size(); }
};

// Unticked, the tool clicks nothing on a board in front of it; ticked by
// WM_SYSCOMMAND, with no key pressed at all, it clears each board as it is
// dealt, every click taken by the game's rule.
TEST_F(TaviSessionE2e, AutoClearTickedClearsThreeDealtBoardsWithoutAKeyAndUntickedNothing) {
  const DealRequest request{.seed = 31, .kinds = 12, .pairs = 24, .clearable = true};
  StartSim(request, {L"--deal-after", L"300", L"--boards", L"3"});
  StartTavi();
  DismissNotice();
  SettleTool();
  EXPECT_EQ(Presses(), 0u) << "unticked: nothing is clicked";

  Choose(kAutoClearCommand);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 3; }, Patience(60000))) << ReadText(log_);
  const std::vector<Prediction> predicted = Predict(SessionPictures(request, 3));
  ASSERT_EQ(predicted.size(), 3u);
  for (size_t deal = 0; deal < 3; ++deal) {
    SCOPED_TRACE(deal);
    EXPECT_EQ(predicted[deal].pairs.size(), 24u);
    EXPECT_TRUE(
        CheckClear(boardgen::GenerateBoard(request, static_cast<int32_t>(deal)), predicted[deal], deal).IsEmpty());
  }
  EXPECT_EQ(CountWord(ReadLog(log_), "board"), 3u) << "the session has three boards";
  EXPECT_TRUE(tavi_.Running());
}

// A screen without a board gets no click; a board on which the clear gets
// stuck is cleared as far as it goes, once, and then left alone.
TEST_F(TaviSessionE2e, AutoClearClicksNeitherAScreenWithoutBoardNorAStuckBoardAgain) {
  BoardLayout rest;
  size_t cleared = 0;
  const DealRequest request = FirstDeadEnd({.kinds = 26, .pairs = 60}, rest, cleared);

  // A plain grey window, as a loading screen: nothing to click.
  StartSim({L"--cover", L"0", L"0", L"800", L"600"});
  StartTavi();
  DismissNotice();
  Choose(kAutoClearCommand);
  SettleTool();
  EXPECT_EQ(Presses(), 0u) << ReadText(log_);
  PostMessageW(simWindow_, WM_CLOSE, 0, 0);
  ASSERT_EQ(sim_.Wait(kWait), 0u);

  const std::filesystem::path screenLog = dir_.File("screen.log");
  std::filesystem::rename(log_, screenLog);
  StartSim(request);
  ASSERT_TRUE(WaitUntil([&] { return LoggedPairs(ReadLog(log_)).size() >= cleared; }, kWait)) << ReadText(log_);
  SettleTool();  // a dozen looks at the stuck board
  const std::vector<Prediction> predicted = Predict({DealtBmp(0)});
  ASSERT_EQ(predicted.size(), 1u);
  EXPECT_EQ(CheckClear(boardgen::GenerateBoard(request), predicted[0], 0), rest);
  EXPECT_EQ(Presses(), 2 * cleared) << "the stuck board was clicked once\n" << ReadText(log_);
  EXPECT_EQ(CountWord(ReadLog(screenLog), "mouse"), 0u) << "nor the plain screen later";
}

// With a pace chosen, Home stops a running clear once its pair is whole and
// holds auto clear off the half-cleared board; the next Home clears the
// rest from a fresh capture and lets auto clear go on.
TEST_F(TaviSessionE2e, HomeStopsAPacedClearAndPausesAutoClearUntilTheNextHome) {
  const DealRequest request{.seed = 33, .kinds = 10, .pairs = 12, .clearable = true};
  StartSim(request);
  StartTavi();
  DismissNotice();
  Choose(kPaceFivePairsCommand);
  Choose(kAutoClearCommand);
  ASSERT_TRUE(WaitUntil([&] { return Presses() >= 6; }, kWait)) << "auto clear started no clear";
  PressKey(VK_HOME);
  SettleTool();  // a dozen looks
  const size_t stopped = Presses();
  EXPECT_LT(stopped, 24u) << "the clear stopped";
  EXPECT_EQ(stopped % 2, 0u) << "on a whole pair";
  SettleTool();
  EXPECT_EQ(Presses(), stopped) << "auto clear waits for the next Home";

  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, Patience(20000))) << ReadText(log_);
  const std::vector<CellPair> clicked = ClickedPairs(ReadLog(log_));
  BoardLayout board = boardgen::GenerateBoard(request);
  EXPECT_EQ(ReplayLegally(board, clicked), "");
  EXPECT_TRUE(board.IsEmpty());
  EXPECT_EQ(Describe(LoggedPairs(ReadLog(log_))), Describe(clicked)) << "the game took every pair";
}

// A game that drops a click coming within 40 ms of the last it took: the
// full-speed clear loses clicks; at five pairs a second every click is
// taken and the board ends empty, the clicks' gaps within half and one and
// a half times the mean of 100 ms, as the simulator's own clock saw them.
// The tool never clicks before a gap is over, so the lower bound holds but
// for the moment the game takes to read a click from its queue (1 ms
// allowed); a tick of a timer can come late on a busy machine, as on this
// one shared by several builds, so the upper bound allows 50 ms more, and
// one gap of the 23 may pass even that (seen once: 314 ms at load 6 on 2
// cores).
TEST_F(TaviSessionE2e, AFortyMillisecondGameDropsFullSpeedClicksAndTakesEveryPacedOne) {
  const DealRequest request{.seed = 32, .kinds = 10, .pairs = 12, .clearable = true};
  StartSim(request, {L"--min-click-gap", L"40"});
  StartTavi();
  DismissNotice();
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "dropped") > 0; }, kWait)) << ReadText(log_);
  SettleTool();
  EXPECT_EQ(CountWord(LogOfDeal(0), "empty"), 0u) << "clicks were lost";

  Choose(kPaceFivePairsCommand);
  PostMessageW(simWindow_, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForBoards(2));
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(LogOfDeal(1), "empty") == 1; }, Patience(20000))) << ReadText(log_);
  const std::vector<LogLine> paced = LogOfDeal(1);
  EXPECT_EQ(CountWord(paced, "dropped"), 0u);
  const std::vector<Prediction> predicted = Predict({DealtBmp(0), DealtBmp(1)});
  ASSERT_EQ(predicted.size(), 2u);
  EXPECT_TRUE(CheckClear(boardgen::GenerateBoard(request, 1), predicted[1], 1).IsEmpty());

  const std::vector<int64_t> times = PressTimes(paced);
  ASSERT_EQ(times.size(), 24u);
  int64_t shortest = INT64_MAX, longest = 0;
  size_t late = 0;
  for (size_t i = 1; i < times.size(); ++i) {
    shortest = std::min(shortest, times[i] - times[i - 1]);
    longest = std::max(longest, times[i] - times[i - 1]);
    late += times[i] - times[i - 1] > 150000 + 50000 ? 1 : 0;
  }
  std::printf("paced gaps: shortest %.1f ms, longest %.1f ms, mean %.1f ms\n", shortest / 1000.0, longest / 1000.0,
              static_cast<double>(times.back() - times.front()) / 23000.0);
  EXPECT_GE(shortest, 50000 - 1000);
  EXPECT_LE(late, 1u);
}

// A game that changes under a clear, played hands-free: auto clear and five
// pairs a second ticked, no key pressed. Each press is judged by what the
// simulator did with it.
class TaviWatchE2e : public TaviSessionE2e {
 protected:
  // The tool with auto clear at five pairs a second (or at full speed),
  // then the simulator with `more`, so that the game's times after its deal
  // find the tool looking.
  void StartHandsFree(const DealRequest& request, const std::vector<std::wstring>& more, bool paced = true) {
    StartTavi();
    DismissNotice();
    if (paced) Choose(kPaceFivePairsCommand);
    Choose(kAutoClearCommand);
    StartDrawingSim(request, more);
  }
  // The simulator, drawing over its board as the fixture's game does.
  void StartDrawingSim(const DealRequest& request, std::vector<std::wstring> more = {}) {
    more.insert(more.end(), drawing_.begin(), drawing_.end());
    StartSim(request, more);
  }
  bool WaitForEmpty(DWORD milliseconds) {
    return WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == 1; }, Patience(milliseconds));
  }
  // Presses logged after the first line with `word`.
  size_t PressesAfter(const std::string& word) const {
    const std::vector<LogLine> log = ReadLog(log_);
    const std::optional<int64_t> from = TimeOf(log, word);
    if (!from) return 0;
    size_t presses = 0;
    for (const int64_t time : PressTimes(log)) presses += time > *from ? 1 : 0;
    return presses;
  }

  // The cases of a game that changes under a clear, each played by this
  // fixture and by the one whose game draws over its board.
  void RoundEndsMidClear();
  void DialogOverThePartBeingCleared();
  void DroppedPresses();
  void GameStopsAnswering();
  void GameClosedAndOpenedAgain();
  void IgnoredClearTriedAgain();

  // The simulator's options for the game's own drawing; none here.
  std::vector<std::wstring> drawing_;
};

// The same game drawing as games do: after each pair it removes, its line
// and the two tiles framed for 250 ms; the selected tile framed.
class TaviDrawingWatchE2e : public TaviWatchE2e {
 protected:
  TaviDrawingWatchE2e() { drawing_ = {L"--pair-drawing", L"250", L"--mark-selected"}; }
};

// The round ends 2.5 s after the deal, mid-clear: the clear sees the result
// screen at its next look and stops.
void TaviWatchE2e::RoundEndsMidClear() {
  StartHandsFree({.seed = 41, .kinds = 12, .pairs = 40, .clearable = true}, {L"--round-ms", L"2500"});
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "over") == 1; }, kWait)) << ReadText(log_);
  SettleTool();
  SettleTool();
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_GT(LoggedPairs(log).size(), 0u) << "the clear had started";
  std::printf("round over: %zu presses after it, %zu late, %zu pairs before it\n", PressesAfter("over"),
              CountWord(log, "late"), LoggedPairs(log).size());
  EXPECT_LE(PressesAfter("over"), 2u) << ReadText(log_);
  EXPECT_LE(CountWord(log, "late"), 2u);
  EXPECT_EQ(RefusedPresses(log), 0u);
  EXPECT_TRUE(tavi_.Running());
}

// A dialog over the top half of the board from 1.5 s after the deal for
// 4 s: at most one press meets it, the rule refuses at most two, and once
// it goes the board is emptied.
void TaviWatchE2e::DialogOverThePartBeingCleared() {
  const PixelPoint corner = CellSampleOrigin(kBoardColumns, 6);
  StartHandsFree({.seed = 42, .kinds = 12, .pairs = 30, .clearable = true},
                 {L"--dialog", L"0", L"0", std::to_wstring(corner.x + kCellSampleWidth + 10),
                  std::to_wstring(corner.y + kCellSampleHeight), L"1500", L"4000"});
  ASSERT_TRUE(WaitForEmpty(40000)) << ReadText(log_);
  const std::vector<LogLine> log = ReadLog(log_);
  std::printf("dialog: %zu presses swallowed, %zu refused, %zu presses in all\n", CountWord(log, "swallowed"),
              RefusedPresses(log), PressTimes(log).size());
  EXPECT_LE(CountWord(log, "swallowed"), 1u) << ReadText(log_);
  EXPECT_LE(RefusedPresses(log), 2u) << ReadText(log_);
  EXPECT_EQ(CountWord(log, "dialog-down"), 1u);
}

// A game that drops a press coming sooner than 80 ms after the last one it
// took: dropped pairs are seen and clicked again, and the board is emptied.
void TaviWatchE2e::DroppedPresses() {
  StartHandsFree({.seed = 43, .kinds = 12, .pairs = 30, .clearable = true}, {L"--min-click-gap", L"80"});
  ASSERT_TRUE(WaitForEmpty(60000)) << ReadText(log_);
  const std::vector<LogLine> log = ReadLog(log_);
  std::printf("dropping game: %zu dropped, %zu refused, %zu presses for 30 pairs\n", CountWord(log, "dropped"),
              RefusedPresses(log), PressTimes(log).size());
  EXPECT_GT(CountWord(log, "dropped"), 0u) << "the game dropped presses";
  EXPECT_LE(RefusedPresses(log), 10u) << ReadText(log_);
  EXPECT_LE(CountWord(log, "on-empty"), 2u) << "presses on cells the game had emptied";
}

// The game stops answering for 8 s, 2 s into the clear: at most a pair and
// its one retry wait in its queue when it wakes, and the board is emptied.
void TaviWatchE2e::GameStopsAnswering() {
  StartHandsFree({.seed = 44, .kinds = 12, .pairs = 30, .clearable = true}, {L"--hang", L"2000", L"8000"});
  ASSERT_TRUE(WaitForEmpty(60000)) << ReadText(log_);
  const std::vector<LogLine> log = ReadLog(log_);
  const std::optional<Woke> woke = WokeCounts(log);
  ASSERT_TRUE(woke) << ReadText(log_);
  std::printf("hang: %lld presses and %lld mouse messages waited\n", static_cast<long long>(woke->presses),
              static_cast<long long>(woke->mouseMessages));
  EXPECT_LE(woke->mouseMessages, 12) << ReadText(log_);
  EXPECT_EQ(RefusedPresses(log), 0u);
}

// The game closes mid-clear and opens again with a new board: that board is
// emptied too.
void TaviWatchE2e::GameClosedAndOpenedAgain() {
  StartHandsFree({.seed = 45, .kinds = 12, .pairs = 30, .clearable = true}, {L"--close-ms", L"2500"});
  ASSERT_EQ(sim_.Wait(kWait), 0u) << ReadText(log_);
  EXPECT_GT(LoggedPairs(ReadLog(log_)).size(), 0u) << "the clear had started";
  const std::filesystem::path first = dir_.File("first.log");
  std::filesystem::rename(log_, first);
  StartDrawingSim({.seed = 46, .kinds = 12, .pairs = 20, .clearable = true});
  ASSERT_TRUE(WaitForEmpty(40000)) << ReadText(log_);
  EXPECT_EQ(RefusedPresses(ReadLog(log_)), 0u);
  EXPECT_TRUE(tavi_.Running());
}

// At full speed a game that ignores every press for 1.5 s after its deal
// (it plays its deal): the clear went unseen, is tried once more, and the
// board is emptied.
void TaviWatchE2e::IgnoredClearTriedAgain() {
  StartHandsFree({.seed = 47, .kinds = 12, .pairs = 24, .clearable = true}, {L"--deaf-ms", L"1500"}, false);
  ASSERT_TRUE(WaitForEmpty(30000)) << ReadText(log_);
  EXPECT_GT(CountWord(ReadLog(log_), "ignored"), 0u) << "the first clear came while the game ignored presses";
}

TEST_F(TaviWatchE2e, TheRoundEndsMidClearAndAtMostTwoPressesComeAfter) { RoundEndsMidClear(); }
TEST_F(TaviDrawingWatchE2e, TheRoundEndsMidClearAndAtMostTwoPressesComeAfter) { RoundEndsMidClear(); }
TEST_F(TaviWatchE2e, ADialogOverThePartBeingClearedStopsItAndTheBoardIsEmptiedOnceItGoes) {
  DialogOverThePartBeingCleared();
}
TEST_F(TaviDrawingWatchE2e, ADialogOverThePartBeingClearedStopsItAndTheBoardIsEmptiedOnceItGoes) {
  DialogOverThePartBeingCleared();
}
TEST_F(TaviWatchE2e, DroppedPressesAreSeenAndTheBoardIsEmptied) { DroppedPresses(); }
TEST_F(TaviDrawingWatchE2e, DroppedPressesAreSeenAndTheBoardIsEmptied) { DroppedPresses(); }
TEST_F(TaviWatchE2e, AGameThatStopsAnsweringGetsAtMostAPairAndItsRetryQueued) { GameStopsAnswering(); }
TEST_F(TaviDrawingWatchE2e, AGameThatStopsAnsweringGetsAtMostAPairAndItsRetryQueued) { GameStopsAnswering(); }
TEST_F(TaviWatchE2e, AGameClosedMidClearAndOpenedAgainHasItsNewBoardEmptied) { GameClosedAndOpenedAgain(); }
TEST_F(TaviDrawingWatchE2e, AGameClosedMidClearAndOpenedAgainHasItsNewBoardEmptied) { GameClosedAndOpenedAgain(); }
TEST_F(TaviWatchE2e, AtFullSpeedAClearTheGameIgnoredIsTriedAgain) { IgnoredClearTriedAgain(); }
TEST_F(TaviDrawingWatchE2e, AtFullSpeedAClearTheGameIgnoredIsTriedAgain) { IgnoredClearTriedAgain(); }

// Each board of a session drawn in three strokes 80 ms apart over the
// screen before it (half the board, three quarters, all): a picture that
// changes again within 100 ms is still being dealt, so no press comes
// before a board's last stroke, and every board is emptied after it.
TEST_F(TaviWatchE2e, ABoardDrawnInStepsGetsNoPressBeforeItsLastStroke) {
  constexpr int64_t kBoards = 3;
  StartHandsFree({.seed = 49, .kinds = 12, .pairs = 24, .clearable = true},
                 {L"--lobby", L"--deal-every", L"1500", L"--boards", std::to_wstring(kBoards), L"--deal-steps", L"80"},
                 false);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == kBoards; }, Patience(30000)))
      << ReadText(log_);
  const std::vector<LogLine> log = ReadLog(log_);
  const std::vector<int64_t> presses = PressTimes(log);
  for (int64_t deal = 0; deal < kBoards; ++deal) {
    SCOPED_TRACE(deal);
    std::vector<int64_t> strokes;  // when each stroke was on screen
    for (const LogLine& line : log) {
      if ((line.word == "part" || line.word == "board") && !line.numbers.empty() && line.numbers[0] == deal) {
        strokes.push_back(line.time);
      }
    }
    ASSERT_EQ(strokes.size(), 3u) << ReadText(log_);
    for (size_t i = 1; i < strokes.size(); ++i) {
      ASSERT_LT(strokes[i] - strokes[i - 1], 100000) << "the simulator drew a stroke late: the deal had rested";
    }
    const auto early = std::count_if(presses.begin(), presses.end(),
                                     [&](int64_t t) { return t >= strokes.front() && t < strokes.back(); });
    EXPECT_EQ(early, 0) << ReadText(log_);
    const auto first = std::find_if(presses.begin(), presses.end(), [&](int64_t t) { return t >= strokes.back(); });
    ASSERT_NE(first, presses.end());
    std::printf("board %lld drawn in %.0f ms, first press %.0f ms after its last stroke\n",
                static_cast<long long>(deal), static_cast<double>(strokes.back() - strokes.front()) / 1000.0,
                static_cast<double>(*first - strokes.back()) / 1000.0);
  }
  EXPECT_EQ(RefusedPresses(log), 0u);
}

// Home on a fresh board with auto clear ticked: its clicks go out exactly
// once; the looks that saw the board before Home take it for Home's.
TEST_F(TaviWatchE2e, HomeWithAutoClearTickedClicksAFreshBoardOnce) {
  const DealRequest request{.seed = 48, .kinds = 12, .pairs = 24, .clearable = true};
  StartSim(request, {L"--lobby"});
  StartTavi();
  DismissNotice();
  Choose(kAutoClearCommand);
  PostMessageW(simWindow_, WM_KEYDOWN, 'N', 0);
  ASSERT_TRUE(WaitForBoards(1));
  PressKey(VK_HOME);
  ASSERT_TRUE(WaitForEmpty(30000)) << ReadText(log_);
  SettleTool();
  SettleTool();
  const std::vector<LogLine> log = ReadLog(log_);
  EXPECT_EQ(LoggedPairs(log).size(), 24u);
  EXPECT_EQ(PressTimes(log).size(), 48u) << "every pair clicked once, by Home or by a look, not both";
}

// A game that draws over its board as games do, against the same game
// drawing nothing: the clear goes on through the drawing at the pace chosen.
// Each case plays a fresh tool, so that none starts with what another
// learned of its game.
class TaviDrawingE2e : public TaviWatchE2e {
 protected:
  struct Played {
    std::vector<CellPair> pairs;  // removed, in order
    double seconds = 0;           // from the first press to the board's last pair
    size_t refused = 0;
    size_t presses = 0;
  };
  // The board cleared by the tool, with Home or hands-free, in a game with
  // `options`; the tool and the simulator end after it.
  Played Play(const DealRequest& request, const std::vector<std::wstring>& options, bool home, bool paced = true) {
    Played played;
    StartTavi();
    DismissNotice();
    if (paced) Choose(kPaceFivePairsCommand);
    if (!home) Choose(kAutoClearCommand);
    StartSim(request, options);
    if (home) PressKey(VK_HOME);
    EXPECT_TRUE(WaitForEmpty(60000)) << ReadText(log_);
    SettleTool();
    const std::vector<LogLine> log = ReadLog(log_);
    played.pairs = LoggedPairs(log);
    played.refused = RefusedPresses(log);
    const std::vector<int64_t> presses = PressTimes(log);
    played.presses = presses.size();
    const std::optional<int64_t> empty = TimeOf(log, "empty");
    if (!presses.empty() && empty) played.seconds = static_cast<double>(*empty - presses.front()) / 1e6;
    EXPECT_EQ(PressesAfter("empty"), 0u) << "nothing clicked on the emptied board";
    // Closed as a user closes them, so that the next tool finds Home free.
    PostMessageW(taviWindow_, WM_CLOSE, 0, 0);
    EXPECT_EQ(tavi_.Wait(kWait), 0u);
    PostMessageW(simWindow_, WM_CLOSE, 0, 0);
    EXPECT_EQ(sim_.Wait(kWait), 0u);
    std::filesystem::remove(log_);
    return played;
  }
  static void Print(const char* what, const Played& played) {
    std::printf("%s: %zu pairs in %.2f s (%.2f a second), %zu presses, %zu refused\n", what, played.pairs.size(),
                played.seconds, static_cast<double>(played.pairs.size()) / played.seconds, played.presses,
                played.refused);
  }
};

const std::vector<std::wstring> kLineAndFrames = {L"--pair-drawing", L"250", L"--mark-selected"};

// Home at five pairs a second, auto clear unticked, on a fresh board: the
// same pairs removed as when the game draws nothing, in at most 1.25 times
// the time.
TEST_F(TaviDrawingE2e, HomeAtFivePairsASecondRemovesTheSamePairsThroughTheDrawing) {
  const DealRequest request{.seed = 51, .kinds = 12, .pairs = 30, .clearable = true};
  const Played plain = Play(request, {}, true);
  const Played drawn = Play(request, kLineAndFrames, true);
  Print("nothing drawn", plain);
  Print("line and frames for 250 ms", drawn);
  EXPECT_EQ(plain.pairs.size(), 30u);
  EXPECT_EQ(Describe(drawn.pairs), Describe(plain.pairs));
  EXPECT_LE(drawn.seconds, 1.25 * plain.seconds);
  EXPECT_LE(drawn.refused, 2u);
}

// Auto clear at five pairs a second: the board emptied in at most 1.25 times
// the time it takes when the game draws nothing, whether the game draws its
// line and frames or leaves the tiles as they were for 250 ms.
TEST_F(TaviDrawingE2e, AutoClearAtFivePairsASecondKeepsItsPaceThroughTheDrawing) {
  const DealRequest request{.seed = 52, .kinds = 12, .pairs = 30, .clearable = true};
  const Played plain = Play(request, {}, false);
  Print("nothing drawn", plain);
  EXPECT_EQ(plain.pairs.size(), 30u);
  const struct {
    const char* what;
    std::vector<std::wstring> options;
  } games[] = {
      {"line and frames for 250 ms", kLineAndFrames},
      {"tiles left as they were for 250 ms", {L"--linger", L"250", L"--mark-selected"}},
  };
  for (const auto& game : games) {
    SCOPED_TRACE(game.what);
    const Played drawn = Play(request, game.options, false);
    Print(game.what, drawn);
    EXPECT_EQ(drawn.pairs.size(), 30u);
    EXPECT_LE(drawn.seconds, 1.25 * plain.seconds);
    EXPECT_EQ(drawn.refused, 0u);
  }
}

// At full speed with auto clear ticked the board is emptied, and the
// game's drawing of its end is never taken for a new board.
TEST_F(TaviDrawingE2e, AtFullSpeedAutoClearNeverClicksTheDrawingOfTheEmptiedBoard) {
  const Played played = Play({.seed = 53, .kinds = 12, .pairs = 30, .clearable = true}, kLineAndFrames, false, false);
  Print("full speed, line and frames for 250 ms", played);
  EXPECT_EQ(played.pairs.size(), 30u);
  EXPECT_EQ(played.presses, 60u);
}

// An evening of boards at five pairs a second against a game that draws and
// drops a press sooner than 80 ms after the last it took: what the tool
// learns of the game lasts from board to board, every board is emptied, at
// four pairs a second or more over the boards, with at most two presses
// refused a board.
// A suite of its own: it alone plays for more than a minute.
class TaviDrawingSessionE2e : public TaviDrawingE2e {};

TEST_F(TaviDrawingSessionE2e, ASessionOfTenBoardsAgainstAGameThatDropsKeepsThePace) {
  constexpr size_t kBoards = 10;
  StartTavi();
  DismissNotice();
  Choose(kPaceFivePairsCommand);
  Choose(kAutoClearCommand);
  std::vector<std::wstring> options = {L"--deal-after",    L"300", L"--boards", std::to_wstring(kBoards),
                                       L"--min-click-gap", L"80"};
  options.insert(options.end(), kLineAndFrames.begin(), kLineAndFrames.end());
  StartSim({.seed = 54, .kinds = 12, .pairs = 30, .clearable = true}, options);
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == kBoards; }, Patience(240000)))
      << ReadText(log_);
  const std::vector<LogLine> log = ReadLog(log_);
  double onBoards = 0;
  size_t pairs = 0;
  for (size_t deal = 0; deal < kBoards; ++deal) {
    SCOPED_TRACE(deal);
    const std::vector<LogLine> board = LogOfDeal(deal);
    const std::optional<int64_t> shown = TimeOf(board, "board");
    const std::optional<int64_t> empty = TimeOf(board, "empty");
    ASSERT_TRUE(shown && empty);
    onBoards += static_cast<double>(*empty - *shown) / 1e6;
    pairs += LoggedPairs(board).size();
    EXPECT_LE(RefusedPresses(board), 2u);
    EXPECT_LE(CountWord(board, "on-empty"), 2u) << "presses on cells the game had emptied";
    std::printf("board %zu: %.2f s, %zu dropped, %zu refused, %zu on emptied cells\n", deal,
                static_cast<double>(*empty - *shown) / 1e6, CountWord(board, "dropped"), RefusedPresses(board),
                CountWord(board, "on-empty"));
  }
  std::printf("session: %zu pairs in %.1f s on the boards, %.2f pairs a second\n", pairs, onBoards,
              static_cast<double>(pairs) / onBoards);
  EXPECT_EQ(pairs, 30u * kBoards);
  EXPECT_GE(static_cast<double>(pairs) / onBoards, 4.0);
}

// What the tool learns of the game follows the game: the empty cell from
// what removed pairs leave, how long the game shows and draws a pair, the
// tile under the mouse. Each press is judged by what the simulator did
// with it.
class TaviKnowledgeE2e : public TaviDrawingE2e {
 protected:
  size_t OnEmpty(const std::vector<LogLine>& log) const { return CountWord(log, "on-empty"); }
};

// Lines and lit tiles of 100, 250, 500 and 800 ms, and of a length drawn
// for each pair between 100 and 800 ms, at five pairs a second: one Home
// removes as many pairs as when the game draws nothing, and presses
// nothing the game emptied.
TEST_F(TaviKnowledgeE2e, OneHomeClearsAsManyPairsWhateverTheDrawingsLength) {
  const DealRequest request{.seed = 55, .kinds = 12, .pairs = 30, .clearable = true};
  const Played plain = Play(request, {}, true);
  Print("nothing drawn", plain);
  EXPECT_EQ(plain.pairs.size(), 30u);
  for (const wchar_t* length : {L"100", L"250", L"500", L"800", L"100-800"}) {
    const std::string what = "line and frames for " + std::string(length, length + std::wcslen(length)) + " ms";
    SCOPED_TRACE(what);
    const Played drawn = Play(request, {L"--pair-drawing", length, L"--mark-selected"}, true);
    Print(what.c_str(), drawn);
    EXPECT_EQ(drawn.pairs.size(), plain.pairs.size());
    EXPECT_EQ(drawn.refused, 0u);
  }
}

// A session hands-free at five pairs a second: two boards shown at once,
// then two whose tiles linger 250 ms after their pair. Every board is
// emptied, no press goes to a cell the game emptied, none after a board is
// emptied.
TEST_F(TaviKnowledgeE2e, TilesThatLingerAfterBoardsShownAtOnceAreClickedOnce) {
  constexpr size_t kBoards = 4;
  StartTavi();
  DismissNotice();
  Choose(kPaceFivePairsCommand);
  Choose(kAutoClearCommand);
  StartSim({.seed = 56, .kinds = 12, .pairs = 24, .clearable = true},
           {L"--deal-after", L"300", L"--boards", std::to_wstring(kBoards), L"--linger", L"0,0,250"});
  ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "empty") == kBoards; }, Patience(120000)))
      << ReadText(log_);
  SettleTool();
  for (size_t deal = 0; deal < kBoards; ++deal) {
    SCOPED_TRACE(deal);
    const std::vector<LogLine> board = LogOfDeal(deal);
    const std::optional<int64_t> empty = TimeOf(board, "empty");
    ASSERT_TRUE(empty);
    size_t after = 0;
    for (const int64_t time : PressTimes(board)) after += time > *empty ? 1 : 0;
    std::printf("board %zu: %zu presses, %zu on emptied cells, %zu after it was emptied\n", deal,
                PressTimes(board).size(), OnEmpty(board), after);
    EXPECT_EQ(OnEmpty(board), 0u);
    EXPECT_EQ(after, 0u);
    EXPECT_EQ(PressTimes(board).size(), 48u) << "every pair clicked once";
  }
}

// A plain box over the middle of a full board when the tool first looks,
// as a game's own notice: its colour is taken for the empty cell, and the
// clear gets only the pairs that need none. From what they leave the tool
// learns the empty cell: the next Home, once the box is gone, empties the
// board; with auto clear ticked, with no key at all.
TEST_F(TaviKnowledgeE2e, ABoxOverAFullBoardAtTheFirstLookCostsOneLook) {
  const PixelPoint from = CellSampleOrigin(5, 4);
  const PixelPoint to = CellSampleOrigin(14, 8);
  const std::vector<std::wstring> box = {L"--dialog",
                                         std::to_wstring(from.x - 4),
                                         std::to_wstring(from.y - 4),
                                         std::to_wstring(to.x - from.x + kCellSampleWidth + 8),
                                         std::to_wstring(to.y - from.y + kCellSampleHeight + 8),
                                         L"0",
                                         L"4000"};
  for (const bool home : {true, false}) {
    SCOPED_TRACE(home ? "Home" : "auto clear");
    StartTavi();
    DismissNotice();
    if (!home) Choose(kAutoClearCommand);
    StartSim({.seed = 57, .kinds = 26, .pairs = 104, .clearable = true}, box);
    if (home) {
      PressKey(VK_HOME);
      ASSERT_TRUE(WaitUntil([&] { return CountWord(ReadLog(log_), "dialog-down") == 1; }, kWait));
      SettleTool();
      std::printf("the first Home removed %zu pairs\n", LoggedPairs(ReadLog(log_)).size());
      PressKey(VK_HOME);
    }
    EXPECT_TRUE(WaitForEmpty(60000)) << LoggedPairs(ReadLog(log_)).size() << " pairs removed";
    SettleTool();
    const std::vector<LogLine> log = ReadLog(log_);
    std::printf("%s: %zu pairs, %zu presses, %zu refused, %zu swallowed\n", home ? "Home" : "auto clear",
                LoggedPairs(log).size(), PressTimes(log).size(), RefusedPresses(log), CountWord(log, "swallowed"));
    EXPECT_EQ(PressesAfter("empty"), 0u);
    PostMessageW(taviWindow_, WM_CLOSE, 0, 0);
    EXPECT_EQ(tavi_.Wait(kWait), 0u);
    PostMessageW(simWindow_, WM_CLOSE, 0, 0);
    EXPECT_EQ(sim_.Wait(kWait), 0u);
    std::filesystem::remove(log_);
  }
}

// A game that lights the tile under the mouse, the pointer resting on a
// tile when Home is pressed: one Home empties the board, at full speed and
// at five pairs a second, every pair clicked once.
TEST_F(TaviKnowledgeE2e, OneHomeEmptiesABoardWhoseTileUnderThePointerIsLit) {
  const DealRequest request{.seed = 58, .kinds = 12, .pairs = 30, .clearable = true};
  const BoardLayout layout = boardgen::GenerateBoard(request);
  BoardPoint lit{};
  for (int32_t k = 1; k <= kBoardCells && lit.x == 0; ++k) {
    if (layout.kinds[static_cast<size_t>(k - 1)] != 0) lit = boardgen::CellPoint(k);
  }
  for (const bool paced : {false, true}) {
    SCOPED_TRACE(paced ? "five pairs a second" : "full speed");
    const Played played =
        Play(request, {L"--lit-tile", std::to_wstring(lit.x), std::to_wstring(lit.y), L"--pair-drawing", L"250"}, true,
             paced);
    Print("a lit tile under the pointer", played);
    EXPECT_EQ(played.pairs.size(), 30u);
    EXPECT_EQ(played.presses, 60u);
  }
}

}  // namespace
}  // namespace tavi::e2e
