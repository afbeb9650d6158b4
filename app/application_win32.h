// The tool itself: its state from start-up to exit, the main window's
// description, the event handlers and the entry routine.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/clear/clear_control.h"
#include "forms/forms_win32.h"
#include "gamewin/click_injection_win32.h"
#include "services/capture_file.h"
#include "services/window_probe_win32.h"
#include "services/window_snapshot_win32.h"

namespace tavi {

inline constexpr std::string_view kMainWindowName = "MainWindow";

// The command id of the main window's system-menu item that ticks and
// unticks plan mode (按计划清空整盘). A script ticks it by posting
// WM_SYSCOMMAND with this wParam to the main window; README names it.
inline constexpr uint32_t kPlanModeCommand = 0x0100;
// Auto clear (自动清空新盘): ticked, the tool watches the game and clears
// each new board once it has settled.
inline constexpr uint32_t kAutoClearCommand = 0x0110;
// The pace (节奏) submenu's choices: full speed (全速, chosen at start),
// 5, 2 and 1 pairs a second (每秒5对, 每秒2对, 每秒1对).
inline constexpr uint32_t kPaceFullSpeedCommand = 0x0120;
inline constexpr uint32_t kPaceFivePairsCommand = 0x0130;
inline constexpr uint32_t kPaceTwoPairsCommand = 0x0140;
inline constexpr uint32_t kPaceOnePairCommand = 0x0150;
// The command id of the item 保存截图… that saves the last capture to a
// file; greyed until a capture holds a picture. README names it.
inline constexpr uint32_t kSaveCaptureCommand = 0x0160;

// The program's state, on the user-interface thread only: the clear
// control, which decides everything, and the game as the control sees it
// (discovery, snapshots, the bands readers, the probe and the clicks), which
// this object carries out on the real windows.
class Application final : public GamePort {
 public:
  Application();

  ClearControl control;
  // Where the clicks of the running tick go: the control's game window,
  // asked after once per tick.
  ClickTarget clicks{-1};
  // What auto clear's looks and a paced clear's checks read the game window
  // with; each keeps its memory from one read to the next.
  WindowBandsReader lookReader;
  WindowBandsReader checkReader;
  // While auto clear is ticked: a few pixels of the game window read on a
  // thread of its own, and a tick of auto clear's timer as soon as they
  // change; it reads the window the last look found.
  std::unique_ptr<WindowProbe> probe;
  // The local time the control's last capture was taken.
  CaptureTime lastCaptureTime;
  // The folder of the last file saved in this run, offered next; empty before.
  std::wstring lastSaveFolder;
  bool saving = false;  // the Save As dialog or its error box is open
  // The window read the second way (kNoGameWindow: none), and what the
  // player is still to be told, shown once the control's entry has returned.
  GameWindowHandle printedWindow = kNoGameWindow;
  std::vector<UnreadableGame> toTell;

  // The game, for the control.
  double NowMs() override;
  GameWindowHandle FindGameWindow() override;
  bool IsHung(GameWindowHandle window) override;
  GameReply Answers(GameWindowHandle window) override;
  ByteSet SnapshotBoard(GameWindowHandle window) override;
  bool ReadAllBands(GameWindowHandle window, ByteSet& bands) override;
  bool ReadRows(GameWindowHandle window, std::span<const int32_t> rows, ByteSet& bands) override;
  void AimClicks(GameWindowHandle window) override;
  PostResult ClickTile(const BoardPoint& tile) override;
  PostResult ClickPair(const BoardPoint& first, const BoardPoint& second) override;
  void RunProbe(bool on) override;
  void WatchProbe(GameWindowHandle window) override;
  void HoldFineTimers(bool on) override;
  bool Shown(GameWindowHandle window) override;
  bool ReadByPrinting(GameWindowHandle window) override;
  void TellUnreadable(UnreadableGame what) override;
};

// The one application object; created by CreateApplication.
Application& App();

// The entry routine: host, board state, exit routine, main window, message
// loop; returns 0 when the main window has been closed.
int32_t ProgramEntry();

// Creates the application object and its board state.
void CreateApplication();
// The exit routine: releases the board state.
void ReleaseApplication();

// Asks for a file name and writes the last capture to it (the save item).
void SaveLastCapture();

void OnMainWindowCreated();
void OnUsageButtonClicked();
void OnHotKeyFeedback(int32_t hotKeyId, int32_t unused);
void OnClearTimerTick();
// One look of auto clear, each tick of its timer while its item is ticked
// (the tick the probe asks for included); the timer's interval is then when
// the next look is due.
void OnAutoClearLook();
// While another program holds Home, each tick of Home's retry timer tries to
// register it again.
void OnHomeRetryTick();
// The main window's system-menu items: plan mode and auto clear on when
// their items are ticked, the pace chosen; the save item saves the last
// capture.
void OnSystemMenuItem(int32_t commandId, int32_t ticked);

// The main window as data, and the handlers it binds by name.
std::span<const WindowDescription> ProgramWindows();
std::span<const HandlerBinding> ProgramHandlers();

}  // namespace tavi
