// The tool itself: its state from start-up to exit, the main window's
// description, the event handlers and the entry routine.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "board/board_engine.h"
#include "forms/forms_win32.h"
#include "gamewin/click_injection_win32.h"

namespace tavi {

inline constexpr std::string_view kMainWindowName = "MainWindow";

// The command id of the main window's system-menu item that ticks and
// unticks plan mode (按计划清空整盘). A script ticks it by posting
// WM_SYSCOMMAND with this wParam to the main window; README names it.
inline constexpr uint32_t kPlanModeCommand = 0x0100;

// The program's state, on the user-interface thread only. The board engine
// reaches the game through this object: clicks go to GameWindow, and the
// timer's interval is the one of the clear timer on the main window.
class Application final : public BoardOutput {
 public:
  Application() : board(*this) {}

  // The game's top-level window: 0 until the first Home press, -1 after a
  // search that found nothing. Kept between presses.
  int32_t GameWindow = 0;
  // The id the Home hot key was registered with; 0 when the system refused it.
  int32_t HotKeyId = 0;
  BoardEngine board;
  // Where the clicks of the running tick go: GameWindow, asked after once
  // per tick.
  ClickTarget clicks{-1};

  void ClickTilePair(const BoardPoint& first, const BoardPoint& second) override;
  void WriteClearTimerInterval(int32_t interval) override;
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

// The board corner of GameWindow's snapshot into the board, classified.
void CaptureGameWindow();

void OnMainWindowCreated();
void OnUsageButtonClicked();
void OnHotKeyFeedback(int32_t hotKeyId, int32_t unused);
void OnClearTimerTick();
// The main window's system-menu items: plan mode on when its item is ticked.
void OnSystemMenuItem(int32_t commandId, int32_t ticked);

// The main window as data, and the handlers it binds by name.
std::span<const WindowDescription> ProgramWindows();
std::span<const HandlerBinding> ProgramHandlers();

}  // namespace tavi
