// boardsim.exe: a window that plays like the game for the tool, to test it
// and to try it without the game. It draws the generator's pixels unchanged,
// so a snapshot of the window is byte for byte the board's BMP.
#include <windows.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boardgen/board_game.h"
#include "boardgen/board_random.h"
#include "boardgen/lit_tile.h"
#include "boardgen/pair_drawings.h"
#include "host/gbk_win32.h"
#include "host/qpc_clock_win32.h"
#include "host/unique_handle_win32.h"
#include "host/window_procedure_win32.h"
#include "services/bmp_format.h"
#include "tools/boardsim/boardsim_options.h"
#include "tools/boardsim/game_clock.h"

namespace tavi::boardgen {
namespace {

constexpr wchar_t kClassName[] = L"TaviBoardSim";
// "连连看角色 模拟棋盘 - N: deal again": the tool looks for the first five
// characters in titles. The window draws nothing but the board's pixels, so
// its title, shown by Alt+Tab and the taskbar, is where the player learns
// the key that deals again.
constexpr wchar_t kTitle[] = L"\u8FDE\u8FDE\u770B\u89D2\u8272 \u6A21\u62DF\u68CB\u76D8 - N: deal again";
constexpr int kExitBadArguments = 2;
constexpr UINT_PTR kDealTimerId = 1;
// Wakes the message loop when the clock's next change is due; the loop, not
// the timer's handler, acts on it.
constexpr UINT_PTR kClockTimerId = 2;
constexpr DWORD kMaxBoardFileBytes = 1 << 20;
// Mixed into --seed for the lengths of drawings, so that they do not follow
// the numbers the boards are dealt by.
constexpr uint64_t kDrawingSeedSalt = 0x6C656E67746873ull;

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(WideToUtf8(argv[i]));
  LocalFree(argv);
  return args;
}

// A GUI program has no console of its own: write to the inherited standard
// handle, else to the console of the parent, else show a message box.
void Tell(const std::string& text, DWORD stdHandle) {
  HANDLE out = GetStdHandle(stdHandle);
  if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) == FILE_TYPE_UNKNOWN) {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
      // Attaching leaves the standard handles as they were: open the console itself.
      UniqueFileHandle console(
          CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
      std::wstring wide = Utf8ToWide(text);
      DWORD written = 0;
      if (console && WriteConsoleW(console.get(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
        return;
    }
    // Not the game's title: the tool must never take this box for the game.
    MessageBoxW(nullptr, Utf8ToWide(text).c_str(), L"boardsim", MB_OK);
    return;
  }
  DWORD written = 0;
  WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool WriteWholeFile(const std::string& path, const ByteSet& bytes) {
  UniqueFileHandle file(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::optional<BoardLayout> ReadBoardFile(const std::string& path, std::string& error) {
  UniqueFileHandle file(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.get(), &size)) {
    error = path + ": cannot open the file";
    return std::nullopt;
  }
  if (size.QuadPart > kMaxBoardFileBytes) {
    error = path + ": too large for a board file";
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!text.empty() &&
      (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) || read != text.size())) {
    error = path + ": cannot read the file";
    return std::nullopt;
  }
  std::optional<BoardLayout> layout = ParseBoardText(text, error);
  if (!layout) error = path + ": " + error;
  return layout;
}

// One line per event, each written through at once, so that a test reading
// the file while the simulator runs sees every line as soon as it happened.
class EventLog {
 public:
  bool Open(const std::string& path) {
    file_.reset(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file_);
  }

  void Line(const std::string& text) {
    if (!file_) return;
    std::string line = std::to_string(QpcMicroseconds()) + " " + text + "\n";
    DWORD written = 0;
    WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }

 private:
  UniqueFileHandle file_;
};

std::string CellsText(const char* word, const CellPair& pair) {
  return std::string(word) + " " + std::to_string(pair.first.x) + " " + std::to_string(pair.first.y) + " " +
         std::to_string(pair.second.x) + " " + std::to_string(pair.second.y);
}

std::string PointText(const char* word, LPARAM lParam) {
  return std::string(word) + " " + std::to_string(GET_X_LPARAM(lParam)) + " " + std::to_string(GET_Y_LPARAM(lParam));
}

bool IsButtonPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK: return true;
    default: return false;
  }
}

class BoardSimWindow {
 public:
  BoardSimWindow(const BoardSimOptions& options, std::optional<BoardLayout> fileBoard, EventLog& log)
      : options_(options),
        fileBoard_(std::move(fileBoard)),
        log_(log),
        game_(BoardLayout{}),
        clock_(options),
        drawings_(std::nullopt, std::nullopt) {
    if (options.litTile) lit_.emplace(CellIndex(options.litTile->x, options.litTile->y));
  }

  // Shows the lobby, or deals the first board, and saves the picture; false
  // when the picture cannot be written.
  bool DealFirst() { return options_.lobby ? ShowLobby() : Deal(); }

  // A session on a schedule deals from the moment the window is up, and so
  // do the times of the first board, which was dealt before the window was.
  void StartSession() {
    if (options_.dealEveryMs) SetTimer(hwnd, kDealTimerId, static_cast<UINT>(*options_.dealEveryMs), nullptr);
    if (deal_ > 0) clock_.Dealt(QpcMicroseconds());
    RunClock();
  }

  // Called by the message loop after every message, outside every handler:
  // acts on what the clock has due (the hang and the close only here, as
  // they take over the thread) and sets the timer for what comes next.
  // Starved of WM_TIMER by a stream of posted clicks, the clock still runs.
  void RunClock() {
    if (destroyed_ || !NextDueUs()) return;
    for (;;) {
      const int64_t now = QpcMicroseconds();
      // A drawing's end first when it is due no later than the clock's next
      // change: a change that redraws the board would only drop it.
      const std::optional<int64_t> drawingDue = drawings_.NextDueUs(), clockDue = clock_.NextDueUs();
      if (drawingDue && *drawingDue <= now && (!clockDue || *drawingDue <= *clockDue)) {
        OnDrawingEnd(*drawings_.TakeDue(now));
        continue;
      }
      const std::optional<ClockEvent> event = clock_.TakeDue(now);
      if (!event) break;
      if (*event == ClockEvent::kHang) {
        Hang();
      } else if (*event == ClockEvent::kClose) {
        log_.Line("closed");
        DestroyWindow(hwnd);
      } else {
        OnBoardEvent(*event);
      }
      if (destroyed_) return;
    }
    ArmClockTimer();
  }

  HWND hwnd = nullptr;  // set by the window procedure at WM_NCCREATE

  HWND Create(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &ObjectWindowProcedure<BoardSimWindow, &Dispatch, &KeepObject<BoardSimWindow>, &OnFailure>;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return nullptr;
    // A frameless popup: its outer rectangle is its client area, so the
    // tool's sample rectangles (outer) and click points (client) agree.
    return CreateWindowExW(0, kClassName, kTitle, WS_POPUP | WS_VISIBLE, options_.x, options_.y, kWindowWidth,
                           kWindowHeight, nullptr, nullptr, instance, this);
  }

 private:
  static LRESULT Dispatch(BoardSimWindow& self, UINT message, WPARAM wParam, LPARAM lParam) {
    return self.Handle(message, wParam, lParam);
  }

  // A failed handler ends the simulator with its reason in the log.
  static LRESULT OnFailure(BoardSimWindow& self) {
    try {
      throw;
    } catch (const std::exception& e) {
      self.log_.Line(std::string("error ") + e.what());
    } catch (...) {
      self.log_.Line("error");
    }
    PostQuitMessage(1);
    return 0;
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return OnMouse(message, wParam, lParam);
    switch (message) {
      case WM_PAINT: return OnPaint();
      case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
      case WM_KEYDOWN: return OnKeyDown(wParam);
      case WM_TIMER: return OnTimer(wParam);
      case WM_DESTROY: return OnDestroy();
      default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }

  LRESULT OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    log_.Line("mouse " + std::to_string(message) + " " + std::to_string(static_cast<unsigned long long>(wParam)) + " " +
              std::to_string(static_cast<long long>(lParam)));
    const bool moves = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
    if (lit_ && moves) lit_->PointAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (message == WM_LBUTTONDOWN) OnPress(lParam);
    // After the press: its outcome follows its mouse line, and a tile it
    // removed from under the mouse is lit no more.
    if (moves) MoveLit();
    return 0;
  }

  void OnPress(LPARAM lParam) {
    const int64_t now = QpcMicroseconds();
    // What the press meets agrees with what the window shows by now.
    while (std::optional<ClockEvent> event = clock_.TakeDue(now, true)) OnBoardEvent(*event);
    switch (clock_.Judge(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), now)) {
      case PressFate::kLate: log_.Line(PointText("late", lParam)); return;
      case PressFate::kSwallowed: log_.Line(PointText("swallowed", lParam)); return;
      case PressFate::kIgnored: log_.Line(PointText("ignored", lParam)); return;
      case PressFate::kPlay: break;
    }
    if (TooSoon(now)) {
      log_.Line(PointText("dropped", lParam));
      return;
    }
    const int32_t selectedBefore = game_.Selected();
    const int32_t cell = CellAtClientPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    BoardGame::Outcome outcome = game_.Click(cell);
    if (outcome.onEmpty) {
      const BoardPoint at = CellPoint(cell);
      log_.Line("on-empty " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    if (outcome.refused != BoardGame::Refusal::kNone) {
      const CellPair cells{CellPoint(selectedBefore), CellPoint(game_.Selected())};
      log_.Line(CellsText(outcome.refused == BoardGame::Refusal::kOtherKind ? "mismatch" : "blocked", cells));
    }
    if (outcome.removed) log_.Line(CellsText("pair", *outcome.removed));
    const PairDrawing* drawing = nullptr;
    if (outcome.removed) {
      drawing = drawings_.Start(*outcome.removed, outcome.removedKind, outcome.path, now);
      if (drawing && drawing->lineEndsUs) log_.Line(CellsText("drawing", *outcome.removed));
      if (drawing && drawing->lingerEndsUs) log_.Line(CellsText("linger", *outcome.removed));
    }
    if (outcome.emptied) {
      log_.Line("empty");
      clock_.Emptied();
      DealAfter();
    }
    // Only the boxes that changed are drawn again: a whole picture per click
    // would make the simulator fall behind a burst of posted clicks.
    const int32_t lit = lit_ ? lit_->LitOn(&game_.Layout()) : 0;
    const std::vector<PixelRect> boxes =
        DrawClick(picture_, game_, selectedBefore, outcome, drawings_, drawing, options_.markSelected, lit);
    if (boxes.empty()) return;
    if (!whole_.empty())
      DrawClick(whole_, game_, selectedBefore, outcome, drawings_, drawing, options_.markSelected, lit);
    for (const PixelRect& r : boxes) InvalidateArea(r);
    // A box next to the cover or the dialog reaches under it: they stay on top.
    PaintCovers();
  }

  // The lit tile brought up to date with the last mouse point and the board
  // on screen (none behind a lobby or a round's result): when it moved, the
  // log says where to, and the two boxes are drawn again.
  void MoveLit() {
    const bool boardShown = deal_ > 0 && !clock_.RoundOver();
    int32_t before = 0;
    if (!UpdateLit(boardShown, before) || !boardShown) return;  // no tile on screen to draw
    const std::vector<PixelRect> boxes = DrawLitMove(picture_, game_.Layout(), Marks(), before, drawings_.UnderWay());
    if (!whole_.empty()) DrawLitMove(whole_, game_.Layout(), Marks(), before, drawings_.UnderWay());
    for (const PixelRect& r : boxes) InvalidateArea(r);
    PaintCovers();
  }

  // The lit cell as the board on screen (if any) and the mouse have it;
  // returns whether it changed, logged, with the cell lit before.
  bool UpdateLit(bool boardShown, int32_t& before) {
    if (!lit_ || !lit_->Update(boardShown ? &game_.Layout() : nullptr, before)) return false;
    const BoardPoint at = lit_->Shown() != 0 ? CellPoint(lit_->Shown()) : BoardPoint{0, 0};
    log_.Line("lit " + std::to_string(at.x) + " " + std::to_string(at.y));
    return true;
  }

  // What the board's picture shows of the player beside the tiles.
  BoardMarks Marks() const { return {game_.Selected(), options_.markSelected, lit_ ? lit_->Shown() : 0}; }

  LRESULT OnKeyDown(WPARAM key) {
    if (key == 'N' && Deal()) Invalidate();
    return 0;
  }

  LRESULT OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The BMP's own information header describes its pixel rows; its rows
    // run bottom-up, so the source rectangle is measured from the bottom.
    if (const std::optional<bmp::Image> image = bmp::ReadImage(picture_.data(), picture_.size())) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = image->info.width;
      info.bmiHeader.biHeight = image->info.height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = image->info.bitDepth;
      info.bmiHeader.biCompression = BI_RGB;
      const RECT& r = ps.rcPaint;
      SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.right - r.left), static_cast<DWORD>(r.bottom - r.top),
                        r.left, kWindowHeight - r.bottom, 0, kWindowHeight, image->rows.bottomRow, &info,
                        DIB_RGB_COLORS);
    }
    EndPaint(hwnd, &ps);
    // "board" tells a reader of the log that the dealt board is on screen.
    // A round so short that it ended before its board was painted still
    // gets both lines, in their order.
    if (announcePart_ != 0) log_.Line("part " + std::to_string(deal_ - 1) + " " + std::to_string(announcePart_));
    if (announceScreen_) {
      log_.Line(deal_ == 0 ? std::string("lobby")
                           : "board " + std::to_string(deal_ - 1) + " " + std::to_string(game_.Layout().TileCount()));
    }
    if (announceOver_) log_.Line("over " + std::to_string(deal_ - 1));
    announceScreen_ = announceOver_ = false;
    announcePart_ = 0;
    return 0;
  }

  LRESULT OnTimer(WPARAM id) {
    if (id == kClockTimerId) {
      // A timer may fire a little before the QueryPerformanceCounter moment
      // it was set for: the loop sets it again for what is still to come.
      KillTimer(hwnd, kClockTimerId);
      armedForUs_.reset();
      return 0;
    }
    if (id != kDealTimerId) return 0;
    if (options_.dealAfterMs || !MoreBoards()) KillTimer(hwnd, kDealTimerId);
    if (MoreBoards() && Deal()) Invalidate();
    return 0;
  }

  LRESULT OnDestroy() {
    destroyed_ = true;
    LogResult();
    PostQuitMessage(0);
    return 0;
  }

  // A drawing over the board ended: the areas it covered are drawn again as
  // the board stands, under what other drawings still show there.
  void OnDrawingEnd(const PairDrawings::Ended& ended) {
    log_.Line(CellsText(ended.what == DrawingEnd::kDrawn ? "drawn" : "lingered", ended.drawing.pair));
    const std::vector<PixelRect> areas = DrawingRects(ended.drawing);
    RedrawUnderDrawings(picture_, game_.Layout(), Marks(), drawings_.UnderWay(), areas);
    if (!whole_.empty()) RedrawUnderDrawings(whole_, game_.Layout(), Marks(), drawings_.UnderWay(), areas);
    for (const PixelRect& r : areas) InvalidateArea(r);
    // The boxes drawn again may reach under the cover or the dialog.
    PaintCovers();
  }

  // A deal's strokes, the round's end and the dialog: what the window shows
  // changes, and the log says so at the moment presses start to meet it.
  void OnBoardEvent(ClockEvent event) {
    switch (event) {
      case ClockEvent::kDealStep:
        if (whole_.empty()) break;  // the first board, dealt whole before the window was up
        if (clock_.DealStepsLeft() > 0) {
          strokeRows_ = kSecondStepRows;
          announcePart_ = strokeRows_;
        } else {
          strokeRows_ = kBoardRows;
          announceScreen_ = true;
        }
        DrawRowsOver(picture_, whole_, strokeRows_);
        if (strokeRows_ == kBoardRows) whole_.clear();
        PaintCovers();
        Invalidate();
        break;
      case ClockEvent::kRoundEnd:
        // The board leaves the screen with its tiles as they were.
        LogResult();
        whole_.clear();
        drawings_.Drop();
        picture_ = RenderLobbyBmp();
        if (options_.cover) PaintCover(picture_, *options_.cover);
        announceOver_ = true;
        Invalidate();
        MoveLit();
        DealAfter();
        break;
      case ClockEvent::kDialogUp: {
        const PixelRect& r = options_.dialog->rect;
        log_.Line("dialog-up " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.width) +
                  " " + std::to_string(r.height));
        PaintCover(picture_, r);
        RECT box{r.left, r.top, r.left + r.width, r.top + r.height};
        if (hwnd != nullptr) InvalidateRect(hwnd, &box, FALSE);
        break;
      }
      case ClockEvent::kDialogDown:
        log_.Line("dialog-down");
        // The board drawn whole: what was drawn over it goes too.
        drawings_.Drop();
        if (whole_.empty()) {
          picture_ = RenderBoardBmp(game_.Layout(), Marks());
        } else {  // the rows still to be drawn stay as the dialog left them
          whole_ = RenderBoardBmp(game_.Layout(), Marks());
          DrawRowsOver(picture_, whole_, strokeRows_);
        }
        PaintCovers();
        Invalidate();
        break;
      case ClockEvent::kHang:
      case ClockEvent::kClose: break;  // the message loop's own
    }
  }

  // The thread sleeps with the window's messages queueing up, as a game
  // stuck in a long computation; a system that asks sees the window hung.
  // Then the messages that waited are taken off the queue, counted, and
  // handled in the order they came, as the game would on waking.
  void Hang() {
    log_.Line("hang " + std::to_string(options_.hang->forMs));
    Sleep(static_cast<DWORD>(options_.hang->forMs));
    // Posted and input messages only: WM_PAINT is never removed by a peek,
    // so asking for it would return it for ever.
    std::vector<MSG> waiting;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE)) {
      waiting.push_back(msg);
      if (msg.message == WM_QUIT) break;
    }
    size_t presses = 0, mouse = 0;
    for (const MSG& m : waiting) {
      presses += IsButtonPress(m.message);
      mouse += m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
    }
    log_.Line("woke " + std::to_string(presses) + " " + std::to_string(mouse));
    for (const MSG& m : waiting) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

  // One timer for the clock's next change, set again only when that moment
  // moved or passed: a timer call per message would slow a burst of clicks.
  void ArmClockTimer() {
    const std::optional<int64_t> next = NextDueUs();
    const int64_t now = QpcMicroseconds();
    if (next == armedForUs_ && (!next || *next > now)) return;
    armedForUs_ = next;
    if (!next) {
      KillTimer(hwnd, kClockTimerId);
      return;
    }
    const int64_t ms = std::max<int64_t>(1, (*next - now + 999) / 1000);
    SetTimer(hwnd, kClockTimerId, static_cast<UINT>(std::min<int64_t>(ms, 0x7FFFFFFF)), nullptr);
  }

  // The clock's next change or a drawing's end, whichever comes first.
  std::optional<int64_t> NextDueUs() const {
    const std::optional<int64_t> clock = clock_.NextDueUs(), drawing = drawings_.NextDueUs();
    if (clock && drawing) return std::min(*clock, *drawing);
    return clock ? clock : drawing;
  }

  // An emptied board, or one whose round ended, is followed by the next
  // after --deal-after.
  void DealAfter() {
    if (options_.dealAfterMs && MoreBoards() && hwnd != nullptr) {
      SetTimer(hwnd, kDealTimerId, static_cast<UINT>(*options_.dealAfterMs), nullptr);
    }
  }

  void PaintCovers() {
    if (options_.cover) PaintCover(picture_, *options_.cover);
    if (clock_.DialogShown()) PaintCover(picture_, options_.dialog->rect);
  }

  // A press within the minimum gap after the last one taken is ignored.
  bool TooSoon(int64_t now) {
    if (options_.minClickGapMs <= 0) return false;
    if (lastTakenUs_ && now - *lastTakenUs_ < int64_t{options_.minClickGapMs} * 1000) return true;
    lastTakenUs_ = now;
    return false;
  }

  bool MoreBoards() const { return options_.boards == 0 || deal_ < options_.boards; }

  // Once per board: at the next deal, its round's end or the program's end.
  void LogResult() {
    if (deal_ > 0 && !resultLogged_) {
      log_.Line("result " + std::to_string(deal_ - 1) + " " + std::to_string(game_.Layout().TileCount()));
    }
    resultLogged_ = true;
  }

  void Invalidate() {
    if (hwnd != nullptr) InvalidateRect(hwnd, nullptr, FALSE);
  }

  void InvalidateArea(const PixelRect& r) {
    RECT box{r.left, r.top, r.left + r.width, r.top + r.height};
    if (hwnd != nullptr) InvalidateRect(hwnd, &box, FALSE);
  }

  // A file board is dealt again on every N; a seed deals its next board.
  bool Deal() {
    LogResult();
    const BoardLayout layout = fileBoard_ ? *fileBoard_ : GenerateBoard(options_.request, deal_);
    game_ = BoardGame(layout);
    drawings_.Drop();
    drawings_.SetLengths(LengthForDeal(options_.pairDrawing, deal_), LengthForDeal(options_.linger, deal_),
                         Random(options_.request.seed ^ kDrawingSeedSalt, static_cast<uint64_t>(deal_)));
    // The mouse stays where it was: the new board's tile there is lit.
    int32_t litBefore = 0;
    UpdateLit(true, litBefore);
    whole_ = RenderBoardBmp(layout, Marks());
    // In steps, the first stroke over whatever is on screen; else all at once.
    if (options_.dealStepsMs && hwnd != nullptr) {
      strokeRows_ = kFirstStepRows;
      DrawRowsOver(picture_, whole_, strokeRows_);
    } else {
      picture_ = std::move(whole_);
      whole_.clear();
    }
    ++deal_;
    resultLogged_ = false;
    if (hwnd != nullptr && clock_.Dealt(QpcMicroseconds())) log_.Line("dialog-down");
    return Show();
  }

  // No tile anywhere: a click on the lobby changes nothing.
  bool ShowLobby() {
    game_ = BoardGame(BoardLayout{});
    picture_ = RenderLobbyBmp();
    whole_.clear();
    return Show();
  }

  // The saved picture is the whole board, even one still being drawn.
  bool Show() {
    if (options_.cover) PaintCover(picture_, *options_.cover);
    ByteSet whole = whole_.empty() ? picture_ : whole_;
    if (!whole_.empty() && options_.cover) PaintCover(whole, *options_.cover);
    bool saved = options_.saveBmpFile.empty() || WriteWholeFile(options_.saveBmpFile, whole);
    if (!saved) log_.Line("error cannot write " + options_.saveBmpFile);
    announceScreen_ = whole_.empty();
    announcePart_ = whole_.empty() ? 0 : strokeRows_;
    announceOver_ = false;
    return saved;
  }

  BoardSimOptions options_;
  std::optional<BoardLayout> fileBoard_;
  EventLog& log_;
  BoardGame game_;
  int32_t deal_ = 0;
  ByteSet picture_;  // what the window shows, kept up to date cell by cell
  // What the next paint tells the log is on screen: the lobby or the dealt
  // board, then the result screen of a round that ended.
  bool announceScreen_ = false;
  bool announceOver_ = false;
  int32_t announcePart_ = 0;  // the rows of a stroke of a deal in steps
  // A deal in steps: the whole board's picture until its last stroke (empty
  // otherwise), and the board rows drawn so far.
  ByteSet whole_;
  int32_t strokeRows_ = 0;
  std::optional<int64_t> lastTakenUs_;  // the last button press the game took
  GameClock clock_;
  PairDrawings drawings_;              // what removed pairs left drawn over the board, while it shows
  std::optional<LitTile> lit_;         // with --lit-tile: the tile under the mouse
  std::optional<int64_t> armedForUs_;  // the moment the clock's timer is set for
  bool resultLogged_ = false;
  bool destroyed_ = false;
};

int Run(HINSTANCE instance) {
  std::string error;
  std::optional<BoardSimOptions> options = ParseBoardSimArgs(CommandLineArguments(), error);
  if (!options) {
    Tell("boardsim: " + error + "\n" + kBoardSimUsage, STD_ERROR_HANDLE);
    return kExitBadArguments;
  }
  if (options->help) {
    Tell(kBoardSimUsage, STD_OUTPUT_HANDLE);
    return 0;
  }
  std::optional<BoardLayout> fileBoard;
  if (!options->boardFile.empty()) {
    fileBoard = ReadBoardFile(options->boardFile, error);
    if (!fileBoard) {
      Tell("boardsim: " + error + "\n", STD_ERROR_HANDLE);
      return kExitBadArguments;
    }
  }
  EventLog log;
  if (!options->logFile.empty() && !log.Open(options->logFile)) {
    Tell("boardsim: " + options->logFile + ": cannot write the log\n", STD_ERROR_HANDLE);
    return kExitBadArguments;
  }
  BoardSimWindow window(*options, fileBoard, log);
  if (!window.DealFirst()) {
    Tell("boardsim: " + options->saveBmpFile + ": cannot write the picture\n", STD_ERROR_HANDLE);
    return kExitBadArguments;
  }
  if (window.Create(instance) == nullptr) {
    Tell("boardsim: cannot create the window\n", STD_ERROR_HANDLE);
    return 1;
  }
  window.StartSession();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    window.RunClock();
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace
}  // namespace tavi::boardgen

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    return tavi::boardgen::Run(instance);
  } catch (const std::exception& e) {
    tavi::boardgen::Tell(std::string("boardsim: ") + e.what() + "\n", STD_ERROR_HANDLE);
    return 1;
  }
}
