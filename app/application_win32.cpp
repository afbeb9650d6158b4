// The entry routine, the game as the clear control sees it, and the
// handlers: each hands its event to the control and carries out the answer.
#include "app/application_win32.h"

#include <windows.h>

#include <mmsystem.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/app_texts.h"
#include "forms/window_templates.h"
#include "gamewin/click_injection_win32.h"
#include "gamewin/window_discovery_win32.h"
#include "host/host_win32.h"
#include "host/qpc_clock_win32.h"
#include "host/unique_handle_win32.h"
#include "services/capture_file_win32.h"
#include "services/hot_key_win32.h"
#include "services/message_box_win32.h"
#include "services/visual_style_win32.h"
#include "services/window_snapshot_win32.h"

namespace tavi {
namespace {

constexpr int32_t kNoModifier = 0;
constexpr int32_t kHomeKey = 36;  // VK_HOME
constexpr int32_t kInformationOk = 64;
constexpr int32_t kWarningOk = 48;
// How long a paced clear waits for the game to take a message before it
// counts the game as not answering.
constexpr int32_t kAnswerTimeoutMs = 250;

// The core restates the system's smallest window-timer interval.
static_assert(kFineTickBelowMs == USER_TIMER_MINIMUM);

std::unique_ptr<Application>& ApplicationSlot() {
  static std::unique_ptr<Application> application;
  return application;
}

// The hot-key filter answers through the hint label.
static_assert(kHotKeyFeedbackMessage == kLabelFeedbackMessage);

// What the host runs for the layers above it, in this order at start-up and
// again at the end: the timers stop first, their fine ticker killed, so that
// no tick runs on the released board should a later step pump messages (ending
// the component object services may); the hot key lets go of the main window
// before the styling gives every control its own procedure back, all before
// the windows and the thread end.
constexpr HostStep kHostSteps[] = {
    {.end = &StopTimers},
    {.end = &ReleaseHotKeys},
    {.end = [] { SetVisualStyle(0); }},
    {.start = &LoadWindowTemplates},
};

constexpr UnitReference kMainWindow{kMainWindowName, ""};
constexpr UnitReference kHintLabel{kMainWindowName, texts::kHintLabelName};
constexpr UnitReference kClearTimer{kMainWindowName, texts::kClearTimerName};
constexpr UnitReference kAutoClearTimer{kMainWindowName, texts::kAutoClearTimerName};
constexpr UnitReference kHomeRetryTimer{kMainWindowName, texts::kHomeRetryTimerName};

// What the control asks to be told, in a box of its own with the usage
// hint's caption (提示). Modal: the timers, already set, tick behind it.
void Tell(PlayerNotice notice) {
  switch (notice) {
    case PlayerNotice::kHomeTaken: ShowMessageBox(texts::kHomeTakenNotice, kWarningOk, texts::kUsageCaption); break;
    case PlayerNotice::kHomeGot: ShowMessageBox(texts::kHomeGotNotice, kInformationOk, texts::kUsageCaption); break;
    case PlayerNotice::kRefused: ShowMessageBox(texts::kRefusedNotice, kWarningOk, texts::kUsageCaption); break;
  }
}

// Shown here, after the control's entry has returned, never inside it: the
// box's own message loop runs the timers' ticks, and with them the control.
void TellWhatIsUnreadable() {
  const std::vector<UnreadableGame> toTell = std::exchange(App().toTell, {});
  for (const UnreadableGame what : toTell) {
    ShowMessageBox(what == UnreadableGame::kBoard ? texts::kBoardUnreadable : texts::kAutoClearCannotWatch, kWarningOk,
                   texts::kUsageCaption);
  }
}

// What the control decided for the timers and the save item, carried out:
// the one place that writes either timer's interval.
void Apply(const ControlAnswer& answer) {
  if (answer.captured) App().lastCaptureTime = LocalCaptureTime();
  if (answer.saveItem) EnableSystemMenuItem(kMainWindowName, kSaveCaptureCommand, *answer.saveItem);
  if (answer.clearTimer) WriteProperty(kClearTimer, UnitProperty::kInterval, *answer.clearTimer);
  if (answer.lookTimer) WriteProperty(kAutoClearTimer, UnitProperty::kInterval, *answer.lookTimer);
  TellWhatIsUnreadable();
  if (answer.homeTimer) WriteProperty(kHomeRetryTimer, UnitProperty::kInterval, *answer.homeTimer);
  if (answer.notice) Tell(*answer.notice);
}

}  // namespace

Application& App() { return *ApplicationSlot(); }

Application::Application() : control(*this, static_cast<uint64_t>(QpcMicroseconds())) {}

double Application::NowMs() { return static_cast<double>(QpcMicroseconds()) / 1000.0; }

// Discovery answers -1 when it finds nothing, the value kNoGameWindow holds.
GameWindowHandle Application::FindGameWindow() {
  return GameWindowHandle{FindTopLevelWindow("", "", texts::kGameTitleFragment)};
}

bool Application::IsHung(GameWindowHandle window) { return IsWindowHung(window.value); }

GameReply Application::Answers(GameWindowHandle window) { return WindowAnswers(window.value, kAnswerTimeoutMs); }

// Only the corner the board lies in is copied: a huge window with the game's
// title would otherwise stall every Home for seconds and take hundreds of MB.
ByteSet Application::SnapshotBoard(GameWindowHandle window) {
  if (window == printedWindow) return PrintedCornerSnapshot(window.value, kBoardImageWidth, kBoardImageHeight);
  return WindowCornerSnapshot(window.value, kBoardImageWidth, kBoardImageHeight);
}

bool Application::ReadAllBands(GameWindowHandle window, ByteSet& bands) {
  lookReader.ReadByPrinting(window == printedWindow);
  return lookReader.Read(window.value, kBoardImageWidth, kCellSampleHeight, SampleBandTops(), bands);
}

bool Application::ReadRows(GameWindowHandle window, std::span<const int32_t> rows, ByteSet& bands) {
  std::vector<int32_t> tops;
  tops.reserve(rows.size());
  for (const int32_t row : rows) tops.push_back(SampleBandTop(row));
  checkReader.ReadByPrinting(window == printedWindow);
  return checkReader.Read(window.value, kBoardImageWidth, kCellSampleHeight, tops, bands);
}

void Application::AimClicks(GameWindowHandle window) { clicks = ClickTarget(window.value); }

PostResult Application::ClickTile(const BoardPoint& tile) {
  const PixelPoint at = CellClickPoint(tile.x, tile.y);
  return clicks.PostLeftClick(at.x, at.y);
}

PostResult Application::ClickPair(const BoardPoint& first, const BoardPoint& second) {
  return clicks.PostTilePair(first, second);
}

// The probe's change asks auto clear's timer for a tick at once.
void Application::RunProbe(bool on) {
  probe.reset();
  if (!on) return;
  const HWND timer = IntToHandle(GetUnitHandle(kAutoClearTimer));
  probe = WindowProbe::Start(kProbePeriodMs, ProbeAreas(), [timer] { PostMessageW(timer, kTimerNudgeMessage, 0, 0); });
}

void Application::WatchProbe(GameWindowHandle window) {
  if (probe) probe->Watch(IsFound(window) ? window.value : WindowProbe::kNoWindow, window == printedWindow);
}

// Counted by the system: every raise here is dropped once, at the clear's end.
void Application::HoldFineTimers(bool on) {
  if (on) {
    timeBeginPeriod(1);
  } else {
    timeEndPeriod(1);
  }
}

bool Application::Shown(GameWindowHandle window) {
  const HWND handle = IntToHandle(window.value);
  return IsWindowVisible(handle) && !IsIconic(handle);
}

bool Application::ReadByPrinting(GameWindowHandle window) {
  if (!CanPrintWindows()) return false;
  printedWindow = window;
  return true;
}

void Application::TellUnreadable(UnreadableGame what) { toTell.push_back(what); }

void CreateApplication() {
  ApplicationSlot() = std::make_unique<Application>();
  App().control.InitBoardState();
}

void ReleaseApplication() {
  if (ApplicationSlot()) App().control.ReleaseBoardState();
}

int32_t ProgramEntry() {
  SetProgramWindows(ProgramWindows(), ProgramHandlers());
  InitializeHost(kHostSteps);
  CreateApplication();
  SetExitRoutine(&ReleaseApplication);
  LoadStartWindow(kMainWindowName);
  RunMessageLoop();
  return 0;
}

void OnMainWindowCreated() {
  SetVisualStyle(1);
  WriteProperty(kMainWindow, UnitProperty::kLeft, 20);
  WriteProperty(kMainWindow, UnitProperty::kTop, 20);
  const int32_t mainWindow = GetUnitHandle(kMainWindow);
  const int32_t hintLabel = GetUnitHandle(kHintLabel);
  const ControlAnswer home =
      App().control.OnHomeRegistered(RegisterHotKeyEvent(mainWindow, hintLabel, kNoModifier, kHomeKey));
  PrepareWindowDiscovery();
  // Shown after the hot key exists, so Home already works while it is open.
  ShowMessageBox(texts::kOpeningNotice, kInformationOk, texts::kOpeningCaption);
  // Home held by another program is tried again, and told, from the message
  // loop once the notice is gone.
  Apply(home);
}

void OnUsageButtonClicked() { ShowMessageBox(texts::kUsageHint, kInformationOk, texts::kUsageCaption); }

void OnHotKeyFeedback(int32_t hotKeyId, int32_t) { Apply(App().control.OnHotKeyFeedback(hotKeyId)); }

void OnClearTimerTick() { Apply(App().control.OnClearTimerTick()); }

void OnAutoClearLook() { Apply(App().control.OnAutoClearLook()); }

// A tick queued before the timer stopped finds Home got already.
void OnHomeRetryTick() {
  if (App().control.HotKeyId() != 0) return;
  Apply(App().control.OnHomeRegistered(RegisterHotKeyAgain(GetUnitHandle(kMainWindow), kNoModifier, kHomeKey)));
}

void OnSystemMenuItem(int32_t commandId, int32_t ticked) {
  ClearControl& control = App().control;
  switch (static_cast<uint32_t>(commandId)) {
    case kPlanModeCommand: control.SetPlanMode(ticked != 0); break;
    case kAutoClearCommand: Apply(control.SetAutoClear(ticked != 0)); break;
    case kPaceFullSpeedCommand: control.ChoosePace(ClearPace::kFullSpeed); break;
    case kPaceFivePairsCommand: control.ChoosePace(ClearPace::kFivePairs); break;
    case kPaceTwoPairsCommand: control.ChoosePace(ClearPace::kTwoPairs); break;
    case kPaceOnePairCommand: control.ChoosePace(ClearPace::kOnePair); break;
    case kSaveCaptureCommand: SaveLastCapture(); break;
    default: break;
  }
}

}  // namespace tavi
