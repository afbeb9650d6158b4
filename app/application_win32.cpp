// The entry routine, the application state and the handlers that tie the
// hot key, the board engine and the game window together.
#include "app/application_win32.h"

#include <memory>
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

double NowMs() { return static_cast<double>(QpcMicroseconds()) / 1000.0; }

// A clear of the session on the board just captured, at the chosen pace:
// a paced clear's first click goes at the first tick, as a full-speed
// clear's.
void StartClear(ClearStarter starter) {
  Application& app = App();
  app.session.Start(starter, app.lastCapture, app.board, NowMs());
  app.WriteClearTimerInterval(1);
  // The board is classified: its first tick runs now rather than a timer
  // period and a trip through the message queue later. The timer runs first,
  // so that a clear done in this tick stops it as any tick would.
  OnClearTimerTick();
}

void StopClear() {
  App().session.Stop(NowMs());
  App().WriteClearTimerInterval(0);
}

void SetPace(ClearPace pace) { App().session.ChoosePace(pace); }

}  // namespace

Application& App() { return *ApplicationSlot(); }

Application::Application() : board(*this), session(static_cast<uint64_t>(QpcMicroseconds())) {}

void Application::ClickTilePair(const BoardPoint& first, const BoardPoint& second) {
  session.ClickPair(first, second, *this, NowMs());
}

// The engine stops the timer when no pair is left: that ends the clear.
void Application::WriteClearTimerInterval(int32_t interval) {
  if (interval <= 0) session.NoPairLeft(NowMs());
  WriteProperty(kClearTimer, UnitProperty::kInterval, interval);
}

bool Application::Answers() { return WindowAnswers(GameWindow, kAnswerTimeoutMs); }

bool Application::ReadRows(std::span<const int32_t> rows, ByteSet& bands) {
  std::vector<int32_t> tops;
  tops.reserve(rows.size());
  for (const int32_t row : rows) tops.push_back(SampleBandTop(row));
  return checkReader.Read(GameWindow, kBoardImageWidth, kCellSampleHeight, tops, bands);
}

void Application::ClickTile(const BoardPoint& tile) {
  const PixelPoint at = CellClickPoint(tile.x, tile.y);
  clicks.PostLeftClick(at.x, at.y);
}

void Application::ClickPair(const BoardPoint& first, const BoardPoint& second) {
  clicks.PostTilePair(first, second);
}

void CreateApplication() {
  ApplicationSlot() = std::make_unique<Application>();
  App().board.InitBoardState();
}

void ReleaseApplication() {
  if (ApplicationSlot()) App().board.ReleaseBoardState();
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

namespace {

// The bytes are kept as the save item's last capture, so that what it
// saves is what was classified, whoever asked for the capture.
void ClassifyCapture(ByteSet bytes) {
  Application& app = App();
  const CaptureTime time = LocalCaptureTime();
  auto snapshot = std::make_shared<const ByteSet>(std::move(bytes));
  app.board.CaptureBoard(*snapshot);
  const bool hadCapture = app.lastCapture != nullptr;
  app.lastCapture = snapshot->empty() ? nullptr : std::move(snapshot);
  app.lastCaptureTime = time;
  if (hadCapture != (app.lastCapture != nullptr)) {
    EnableSystemMenuItem(kMainWindowName, kSaveCaptureCommand, app.lastCapture != nullptr);
  }
}

}  // namespace

// Only the corner the board lies in is copied: a huge window with the game's
// title would otherwise stall every Home for seconds and take hundreds of MB.
void CaptureGameWindow() {
  ClassifyCapture(WindowCornerSnapshot(App().GameWindow, kBoardImageWidth, kBoardImageHeight));
}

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
  // A paced clear runs for many seconds: Home stops it (once the pair under
  // way is whole, so that the game keeps no tile selected), and keeps auto
  // clear off the half-cleared board, new to it, until the next Home. A
  // second Home while that pair finishes is the same stop.
  Application& app = App();
  if (hotKeyId == app.HotKeyId && app.ClearRunning() && app.session.Paced()) {
    if (app.session.StopAfterPair(NowMs())) app.autoClear.Pause();
    if (!app.ClearRunning()) app.WriteClearTimerInterval(0);
    return;
  }
  App().GameWindow = FindTopLevelWindow("", "", texts::kGameTitleFragment);
  // A hung game would only pile each press's clear up in its queue, past the
  // 10,000 messages it holds, and wake to half-clicks: nothing is read or
  // clicked, and a clear still running into it stops.
  if (IsWindowHung(App().GameWindow)) {
    StopClear();
    return;
  }
  CaptureGameWindow();
  if (hotKeyId == App().HotKeyId) {
    App().autoClear.Resume();
    StartClear(ClearStarter::kHome);
  }
}

void OnClearTimerTick() {
  // One tick at a time: Home reaches the tool inside any modal loop a tick
  // might open, and a clear's own first tick runs inside the Home press or
  // the auto clear look (a tick of the other timer) that started it.
  static bool running = false;
  if (running) return;
  running = true;
  struct Done {
    ~Done() { running = false; }
  } done;
  Application& app = App();
  app.clicks = ClickTarget(app.GameWindow);
  const int32_t interval = app.session.Tick(app.board, app, NowMs());
  // At full speed the engine itself stops the timer when no pair is left,
  // and the interval stays 1 until then. A paced clear waits for its next
  // click, and may end by what it saw of the game.
  if (app.session.Paced()) WriteProperty(kClearTimer, UnitProperty::kInterval, interval);
}

namespace {

// Discovery as for Home, then only the rows of the window that hold the
// cells' samples: under Wine, Home's whole capture at every look would cost
// several per cent of a core while the board waits. Home's capture is taken
// once the board has settled and is new. A look that finds nothing to clear
// posts and shows nothing.
void LookAtGame(Application& app) {
  const int32_t window = FindTopLevelWindow("", "", texts::kGameTitleFragment);
  const bool readable = window != -1 && !IsWindowHung(window);
  if (app.probe) app.probe->Watch(readable ? window : 0);
  if (!readable) {
    app.autoClear.SawNothing();
    return;
  }
  if (!app.lookReader.Read(window, kBoardImageWidth, kCellSampleHeight, SampleBandTops(), app.lookBands)) {
    app.autoClear.SawNothing();
    return;
  }
  if (!app.autoClear.Look(app.lookBands, app.session, NowMs())) return;
  // A game that has just stopped answering is not called hung for seconds:
  // a clear started now would only queue its clicks.
  if (!WindowAnswers(window, kAnswerTimeoutMs)) {
    app.autoClear.SawNothing();
    return;
  }
  ByteSet snapshot = WindowCornerSnapshot(window, kBoardImageWidth, kBoardImageHeight);
  if (!app.autoClear.Judge(snapshot, app.session, NowMs())) return;
  // As a Home press does, on the very capture judged: the board classified
  // by the clear engine, then the clear.
  app.GameWindow = window;
  ClassifyCapture(std::move(snapshot));
  StartClear(ClearStarter::kAutoClear);
}

// Ticked, the probe starts with the looks; its change asks the timer for a
// tick at once. Unticked, both stop.
void SetAutoClear(bool on) {
  Application& app = App();
  app.autoClear.SetOn(on);
  // Hands-free, nobody checks the first board for a notice over a cell.
  app.board.SetWaryLearning(on);
  app.probe.reset();
  if (on) {
    const HWND timer = IntToHandle(GetUnitHandle(kAutoClearTimer));
    std::vector<ProbedPixels> areas;
    for (const WindowArea& a : ProbeAreas()) areas.push_back({a.left, a.top, a.width, a.height});
    app.probe = WindowProbe::Start(kProbePeriodMs, areas, [timer] { PostMessageW(timer, kTimerNudgeMessage, 0, 0); });
  }
  WriteProperty(kAutoClearTimer, UnitProperty::kInterval, on ? kSeekGameMs : 0);
}

}  // namespace

void OnAutoClearLook() {
  Application& app = App();
  if (!app.autoClear.WantsLook(app.ClearRunning())) return;
  LookAtGame(app);
  WriteProperty(kAutoClearTimer, UnitProperty::kInterval, app.autoClear.NextLookMs(NowMs()));
}

void OnSystemMenuItem(int32_t commandId, int32_t ticked) {
  switch (static_cast<uint32_t>(commandId)) {
    case kPlanModeCommand: App().board.SetPlanMode(ticked != 0); break;
    case kAutoClearCommand: SetAutoClear(ticked != 0); break;
    case kPaceFullSpeedCommand: SetPace(ClearPace::kFullSpeed); break;
    case kPaceFivePairsCommand: SetPace(ClearPace::kFivePairs); break;
    case kPaceTwoPairsCommand: SetPace(ClearPace::kTwoPairs); break;
    case kPaceOnePairCommand: SetPace(ClearPace::kOnePair); break;
    case kSaveCaptureCommand: SaveLastCapture(); break;
    default: break;
  }
}

}  // namespace tavi
