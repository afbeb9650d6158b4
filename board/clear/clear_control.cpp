// Home, the clear timer, auto clear's looks and the menu items, decided.
#include "board/clear/clear_control.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tavi {

ClearControl::ClearControl(GamePort& port, uint64_t seed) : port_(port), session_(seed) {}

GameReply ClearControl::SessionGame::Answers() { return control_.port_.Answers(control_.gameWindow_); }

bool ClearControl::SessionGame::ReadRows(std::span<const int32_t> rows, ByteSet& bands) {
  return control_.port_.ReadRows(control_.gameWindow_, rows, bands);
}

PostResult ClearControl::SessionGame::ClickTile(const BoardPoint& tile) { return control_.port_.ClickTile(tile); }

PostResult ClearControl::SessionGame::ClickPair(const BoardPoint& first, const BoardPoint& second) {
  return control_.port_.ClickPair(first, second);
}

std::shared_ptr<const BoardCapture> ClearControl::LastCapture() const {
  const std::shared_ptr<BoardCapture>& capture = engine_.classifier.Capture();
  if (!capture || capture->Bytes().empty()) return nullptr;
  return capture;
}

// Whoever asked for the capture, it is the save item's last capture, so that
// what it saves is what was classified.
void ClearControl::Classified(Classification classification, ControlAnswer& answer) {
  const bool hadCapture = LastCapture() != nullptr;
  engine_.Take(std::move(classification));
  answer.captured = LastCapture() != nullptr;
  if (hadCapture != answer.captured) answer.saveItem = answer.captured;
}

void ClearControl::StartClear(ClearStarter starter, ControlAnswer& answer) {
  session_.Start(starter, engine_.classifier.Capture(), engine_.classifier.Knowledge(), port_.NowMs());
  HoldFineTimersWhileRunning();
  PassEnding();  // of a clear the start stopped
  Tick(answer);
}

void ClearControl::PassEnding() {
  HoldFineTimersWhileRunning();
  if (std::optional<ClearEnding> ending = session_.TakeEnding()) autoClear_.ClearEnded(std::move(*ending));
}

// Asked of the port only when it changes: the system counts each raise.
void ClearControl::HoldFineTimersWhileRunning() {
  const bool running = session_.Running();
  if (running == fineTimers_) return;
  fineTimers_ = running;
  port_.HoldFineTimers(running);
}

std::shared_ptr<BoardCapture> ClearControl::CaptureGame(GameWindowHandle window, UnreadableGame whose) {
  return reads_.Capture(window, whose, [&] { return port_.SnapshotBoard(window); });
}

void ClearControl::Tick(ControlAnswer& answer) {
  port_.AimClicks(gameWindow_);
  // At full speed the interval stays 1 until no pair is left; a paced clear
  // waits for its next click, and may end by what it saw of the game.
  answer.clearTimer = session_.Tick(engine_.order, game_, port_.NowMs());
  if (answer.clearTimer == 0) LookAgainIfLoneTile(answer);
  if (!session_.Running() && session_.LastEnd() == ClearEnd::kRefused) TellRefusedOnce(answer);
  PassEnding();
}

namespace {

// Whether a tile that may be paired is the only one of its class.
bool LoneTileLeft(const BoardCells& grid) {
  std::vector<int32_t> count;
  for (int32_t k = 1; k <= grid.ElementCount(); ++k) {
    const BoardCell& cell = grid.At(k);
    if (cell.tileClass == 0 || cell.neverPaired) continue;
    if (count.size() <= static_cast<size_t>(cell.tileClass)) count.resize(static_cast<size_t>(cell.tileClass) + 1, 0);
    ++count[static_cast<size_t>(cell.tileClass)];
  }
  return std::find(count.begin(), count.end(), 1) != count.end();
}

}  // namespace

void ClearControl::LookAgainIfLoneTile(ControlAnswer& answer) {
  if (lookedAgain_ || session_.Starter() != ClearStarter::kHome || session_.LastEnd() != ClearEnd::kDone ||
      !LoneTileLeft(engine_.order.Grid())) {
    return;
  }
  const double nowMs = port_.NowMs();
  lookAgainAtMs_ = nowMs + DrawingAfterPairMs(engine_.classifier.Knowledge().DrawnMs().value_or(0));
  answer.clearTimer = static_cast<int32_t>(*lookAgainAtMs_ - nowMs);
}

void ClearControl::LookAgain(ControlAnswer& answer) {
  lookAgainAtMs_.reset();
  lookedAgain_ = true;
  if (!GameAnswers(gameWindow_, answer)) return;
  Classified(engine_.Classify(CaptureGame(gameWindow_, UnreadableGame::kBoard)), answer);
  StartClear(ClearStarter::kHome, answer);
}

ControlAnswer ClearControl::OnHotKeyFeedback(int32_t hotKeyId) {
  ControlAnswer answer;
  const bool home = hotKeyId == hotKeyId_;
  // A paced clear runs for many seconds: Home stops it (once the pair under
  // way is whole, so that the game keeps no tile selected), and keeps auto
  // clear off the half-cleared board, new to it, until the next Home. A
  // second Home while that pair finishes is the same stop.
  if (home && session_.Running() && session_.Paced()) {
    if (session_.StopAfterPair(port_.NowMs())) autoClear_.Pause();
    PassEnding();
    if (!session_.Running()) answer.clearTimer = 0;
    return answer;
  }
  lookAgainAtMs_.reset();
  if (home) lookedAgain_ = false;
  gameWindow_ = port_.FindGameWindow();
  // A hung game would only pile each press's clear up in its queue, past the
  // 10,000 messages it holds, and wake to half-clicks: nothing is read or
  // clicked, and a clear still running into it stops.
  if (port_.IsHung(gameWindow_)) {
    session_.Stop(port_.NowMs());
    PassEnding();
    answer.clearTimer = 0;
    return answer;
  }
  Classified(engine_.Classify(CaptureGame(gameWindow_, UnreadableGame::kBoard)), answer);
  if (home) {
    autoClear_.Resume();
    StartClear(ClearStarter::kHome, answer);
  }
  return answer;
}

ControlAnswer ClearControl::OnClearTimerTick() {
  ControlAnswer answer;
  if (lookAgainAtMs_ && !session_.Running()) {
    const double nowMs = port_.NowMs();
    if (nowMs < *lookAgainAtMs_) {
      answer.clearTimer = std::max<int32_t>(1, static_cast<int32_t>(*lookAgainAtMs_ - nowMs));
    } else {
      LookAgain(answer);
    }
    return answer;
  }
  // A clear started meanwhile (auto clear's) looked for itself.
  lookAgainAtMs_.reset();
  Tick(answer);
  return answer;
}

// Discovery as for Home, then only the rows of the window that hold the
// cells' samples: under Wine, Home's whole capture at every look would cost
// several per cent of a core while the board waits. Home's capture is taken
// once the board has settled and is new. A look that finds nothing to clear
// posts and shows nothing.
void ClearControl::LookAtGame(ControlAnswer& answer) {
  const GameWindowHandle window = port_.FindGameWindow();
  const bool readable = window != kNoGameWindow && !port_.IsHung(window);
  port_.WatchProbe(readable ? window : kNoGameWindow);
  if (!readable ||
      !reads_.Bands(window, lookBands_, [&](ByteSet& bands) { return port_.ReadAllBands(window, bands); })) {
    autoClear_.SawNothing();
    return;
  }
  if (!autoClear_.Look(lookBands_, port_.NowMs())) return;
  // A game that has just stopped answering is not called hung for seconds:
  // a clear started now would only queue its clicks.
  if (!GameAnswers(window, answer)) {
    autoClear_.SawNothing();
    return;
  }
  std::shared_ptr<BoardCapture> capture = CaptureGame(window, UnreadableGame::kAutoClear);
  std::optional<Classification> classification = autoClear_.Judge(capture, engine_, port_.NowMs());
  if (!classification) return;
  // As a Home press does, on the very classification judged, then the clear.
  gameWindow_ = window;
  Classified(std::move(*classification), answer);
  StartClear(ClearStarter::kAutoClear, answer);
}

ControlAnswer ClearControl::OnAutoClearLook() {
  ControlAnswer answer;
  if (!autoClear_.WantsLook(session_.Running())) return answer;
  LookAtGame(answer);
  answer.lookTimer = autoClear_.NextLookMs(port_.NowMs());
  return answer;
}

// Ticked, the probe starts with the looks; its change asks the timer for a
// tick at once. Unticked, both stop.
ControlAnswer ClearControl::SetAutoClear(bool on) {
  autoClear_.SetOn(on);
  // Hands-free, nobody checks the first board for a notice over a cell.
  engine_.classifier.SetWaryLearning(on);
  port_.RunProbe(on);
  ControlAnswer answer;
  answer.lookTimer = on ? kSeekGameMs : 0;
  return answer;
}

bool ClearControl::GameAnswers(GameWindowHandle window, ControlAnswer& answer) {
  const GameReply reply = port_.Answers(window);
  if (reply == GameReply::kRefused) TellRefusedOnce(answer);
  return reply == GameReply::kAnswers;
}

void ClearControl::TellRefusedOnce(ControlAnswer& answer) {
  if (std::exchange(toldRefused_, true)) return;
  answer.notice = PlayerNotice::kRefused;
}

// The first refusal, at start, is told by a retry at once after the opening
// notice: a program that let go of Home while the notice was open (the first
// Tavi, closed meanwhile) is not reported as holding it.
ControlAnswer ClearControl::OnHomeRegistered(int32_t id) {
  ControlAnswer answer;
  if (hotKeyId_ != 0) return answer;  // a try already had it
  const bool first = !std::exchange(triedHome_, true);
  if (id == 0) {
    if (first) {
      answer.homeTimer = kHomeFirstRetryMs;
    } else if (!std::exchange(toldHomeTaken_, true)) {
      answer.notice = PlayerNotice::kHomeTaken;
      answer.homeTimer = kHomeRetryMs;
    }
    return answer;
  }
  hotKeyId_ = id;
  if (!first) answer.homeTimer = 0;
  if (toldHomeTaken_) answer.notice = PlayerNotice::kHomeGot;
  return answer;
}

}  // namespace tavi
