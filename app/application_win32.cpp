// The entry routine, the application state and the handlers that tie the
// hot key, the board engine and the game window together.
#include "app/application_win32.h"

#include <memory>

#include "app/app_texts.h"
#include "gamewin/click_injection_win32.h"
#include "gamewin/window_discovery_win32.h"
#include "host/host_win32.h"
#include "services/hot_key_win32.h"
#include "services/message_box_win32.h"
#include "services/visual_style_win32.h"
#include "services/window_snapshot_win32.h"

namespace tavi {
namespace {

constexpr int32_t kNoModifier = 0;
constexpr int32_t kHomeKey = 36;  // VK_HOME
constexpr int32_t kInformationOk = 64;

std::unique_ptr<Application>& ApplicationSlot() {
  static std::unique_ptr<Application> application;
  return application;
}

constexpr UnitReference kMainWindow{kMainWindowName, ""};
constexpr UnitReference kHintLabel{kMainWindowName, texts::kHintLabelName};
constexpr UnitReference kClearTimer{kMainWindowName, texts::kClearTimerName};

}  // namespace

Application& App() { return *ApplicationSlot(); }

void Application::ClickTilePair(const BoardPoint& first, const BoardPoint& second) {
  clicks.ClickTilePair(first, second);
}

void Application::WriteClearTimerInterval(int32_t interval) {
  WriteProperty(kClearTimer, UnitProperty::kInterval, interval);
}

void InitBoardState() {
  ApplicationSlot() = std::make_unique<Application>();
  App().board.InitBoardState();
}

void ReleaseBoardState() {
  if (ApplicationSlot()) App().board.ReleaseBoardState();
}

int32_t ProgramEntry() {
  SetProgramWindows(ProgramWindows(), ProgramHandlers());
  InitializeHost();
  InitBoardState();
  SetExitRoutine(&ReleaseBoardState);
  LoadStartWindow(kMainWindowName);
  RunMessageLoop();
  return 0;
}

void CaptureBoard() { App().board.CaptureBoard(WindowSnapshot(App().GameWindow)); }

void OnMainWindowCreated() {
  SetVisualStyle(1);
  WriteProperty(kMainWindow, UnitProperty::kLeft, 20);
  WriteProperty(kMainWindow, UnitProperty::kTop, 20);
  const int32_t mainWindow = GetUnitHandle(kMainWindow);
  const int32_t hintLabel = GetUnitHandle(kHintLabel);
  App().HotKeyId = RegisterHotKeyEvent(mainWindow, hintLabel, kNoModifier, kHomeKey);
  // Shown after the hot key exists, so Home already works while it is open.
  ShowMessageBox(texts::kOpeningNotice, kInformationOk, texts::kOpeningCaption);
}

void OnUsageButtonClicked() { ShowMessageBox(texts::kUsageHint, kInformationOk, texts::kUsageCaption); }

void OnHotKeyFeedback(int32_t hotKeyId, int32_t) {
  App().GameWindow = FindTopLevelWindow("", "", texts::kGameTitleFragment);
  CaptureBoard();
  if (hotKeyId == App().HotKeyId) WriteProperty(kClearTimer, UnitProperty::kInterval, 1);
}

void OnClearTimerTick() {
  App().clicks = ClickTarget(App().GameWindow);
  App().board.OnClearTimerTick();
}

}  // namespace tavi
