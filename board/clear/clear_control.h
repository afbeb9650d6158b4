// The clear control: every decision of the tool in one object. It owns the
// board engine, the clear session and auto clear, and decides what a Home
// press, a tick of the clear timer, a look of auto clear and the menu items
// do, in which order; it reaches the game only through GamePort. Each entry
// returns what the app must then do to its timers and menu, so the Win32
// side only wires messages to entries and answers to windows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "board/clear/auto_clear.h"
#include "board/clear/board_engine.h"
#include "board/clear/clear_pace.h"
#include "board/clear/clear_session.h"
#include "board/clear/game_reads.h"
#include "board/clear/game_window.h"
#include "board/reading/board_capture.h"
#include "host/values.h"

namespace tavi {

// The game, as the control sees it: found by title, asked whether it
// answers, read as pixels, clicked. The app plugs in the real window; tests
// play a game of their own. Whether a read is black, and what then, is
// GameReads' (GameReadPort).
class GamePort : public GameReadPort {
 public:
  // Milliseconds on a clock that never goes back.
  virtual double NowMs() = 0;
  // The game's top-level window, kNoGameWindow when none is found.
  virtual GameWindowHandle FindGameWindow() = 0;
  // Whether the system reports the window as hung (seconds without a message
  // taken); a window not found is not hung.
  virtual bool IsHung(GameWindowHandle window) = 0;
  // Whether the window exists and takes a message within a short wait.
  virtual GameReply Answers(GameWindowHandle window) = 0;
  // The window's board corner (kBoardImageWidth x kBoardImageHeight) as a
  // BMP file; empty when it cannot be had.
  virtual ByteSet SnapshotBoard(GameWindowHandle window) = 0;
  // The bands of every board row (SampleBandTops), as a look reads them.
  virtual bool ReadAllBands(GameWindowHandle window, ByteSet& bands) = 0;
  // The bands of these board rows (1-based, ascending), band after band as
  // BandCellShows reads them. False when they cannot be read.
  virtual bool ReadRows(GameWindowHandle window, std::span<const int32_t> rows, ByteSet& bands) = 0;
  // The window the clicks of this tick go to, asked after once.
  virtual void AimClicks(GameWindowHandle window) = 0;
  // One left click on the tile, now; both clicks of a pair, the second not
  // posted when the first was refused.
  virtual PostResult ClickTile(const BoardPoint& tile) = 0;
  virtual PostResult ClickPair(const BoardPoint& first, const BoardPoint& second) = 0;
  // Auto clear's probe: running or not, and the window it reads (none for a
  // window not found).
  virtual void RunProbe(bool on) = 0;
  virtual void WatchProbe(GameWindowHandle window) = 0;
  // While a clear runs, from its start to its end, the system's timers
  // fire at a finer resolution than its default 15.625 ms; never while no
  // clear runs, auto clear's watching included, which would cost the
  // whole system's idle power.
  virtual void HoldFineTimers(bool on) = 0;

 protected:
  ~GamePort() = default;
};

// What the player is told in a box of its own, after the timers are set.
enum class PlayerNotice {
  kHomeTaken,  // another program (perhaps another Tavi) holds Home; Tavi keeps trying
  kHomeGot,    // Home is Tavi's now, after it was taken
  kRefused,    // the game runs with higher rights: start Tavi as administrator too
};

// How often Tavi tries to register Home again while another program holds
// it; the first retry, which tells the player, comes at once.
inline constexpr int32_t kHomeRetryMs = 3000;
inline constexpr int32_t kHomeFirstRetryMs = 1;

// What the app does after an entry: each timer's new interval, and the save
// item enabled or greyed, where the entry changed them.
struct ControlAnswer {
  std::optional<int32_t> clearTimer;
  std::optional<int32_t> lookTimer;
  std::optional<bool> saveItem;
  // A new last capture was kept: its time is now.
  bool captured = false;
  // The interval of the timer that tries to register Home again (0: stopped).
  std::optional<int32_t> homeTimer;
  std::optional<PlayerNotice> notice;
};

class ClearControl {
 public:
  // `seed` seeds the pace's gaps.
  ClearControl(GamePort& port, uint64_t seed);
  ClearControl(const ClearControl&) = delete;
  ClearControl& operator=(const ClearControl&) = delete;

  void InitBoardState() { engine_.InitBoardState(); }
  void ReleaseBoardState() { engine_.ReleaseBoardState(); }

  // The id Home was registered with; 0 when the system refused it.
  void SetHotKeyId(int32_t id) { hotKeyId_ = id; }
  int32_t HotKeyId() const { return hotKeyId_; }
  // What a try to register Home gave (0: another program holds it), at start
  // and at each tick of Home's retry timer: refused at start, Tavi tries
  // again at once and then every kHomeRetryMs; the player is told once that
  // Home is taken (by the first retry that fails), and once Tavi has it after
  // that, it says so and stops trying.
  ControlAnswer OnHomeRegistered(int32_t id);

  // A hot-key press with `hotKeyId`: the game found, captured and
  // classified, and with Home's id a clear started on it; a paced clear
  // running is stopped instead.
  ControlAnswer OnHotKeyFeedback(int32_t hotKeyId);
  // A tick of the clear timer.
  ControlAnswer OnClearTimerTick();
  // A tick of auto clear's timer (or the probe's nudge).
  ControlAnswer OnAutoClearLook();
  // The menu: plan mode, auto clear, the pace.
  void SetPlanMode(bool on) { engine_.order.SetPlanMode(on); }
  ControlAnswer SetAutoClear(bool on);
  void ChoosePace(ClearPace pace) { session_.ChoosePace(pace); }

  // The capture the save item writes: the bytes last classified, null while
  // no capture held any.
  std::shared_ptr<const BoardCapture> LastCapture() const;
  // kNotSearchedYet until the first Home press or the first clear auto clear
  // starts, kNoGameWindow after a Home whose search found nothing.
  GameWindowHandle GameWindow() const { return gameWindow_; }

  const BoardEngine& Engine() const { return engine_; }
  BoardEngine& Engine() { return engine_; }
  const ClearSession& Session() const { return session_; }
  const AutoClear& Auto() const { return autoClear_; }
  const GameReads& Reads() const { return reads_; }

 private:
  // What the session reads and clicks: the game window of the clear.
  class SessionGame final : public ClearGame {
   public:
    explicit SessionGame(ClearControl& control) : control_(control) {}
    GameReply Answers() override;
    bool ReadRows(std::span<const int32_t> rows, ByteSet& bands) override;
    PostResult ClickTile(const BoardPoint& tile) override;
    PostResult ClickPair(const BoardPoint& first, const BoardPoint& second) override;

   private:
    ClearControl& control_;
  };

  // A classification taken by the engine, its capture kept as the last.
  void Classified(Classification classification, ControlAnswer& answer);
  // A clear on the board just classified; its first tick runs now rather
  // than a timer period and a trip through the message queue later.
  void StartClear(ClearStarter starter, ControlAnswer& answer);
  void Tick(ControlAnswer& answer);
  // Discovery, the bands, the judgement, and a clear when it is due.
  void LookAtGame(ControlAnswer& answer);
  // Whatever ended the last clear, auto clear keeps what it left.
  void PassEnding();
  // A clear of Home's that ended with a tile left alone in its class looks
  // at the game once more, once its drawing is over: a game that lights the
  // tile under the mouse showed that tile's twin lit at Home, unlike it,
  // and Tavi's clicks have since moved the game's mouse onto a cell they
  // emptied. One more look, never more, and none for a board stuck with
  // whole pairs.
  void LookAgainIfLoneTile(ControlAnswer& answer);
  void LookAgain(ControlAnswer& answer);
  // The fine timers held exactly while a clear runs.
  void HoldFineTimersWhileRunning();
  // Home's capture of the game window, by the second way where it reads black.
  std::shared_ptr<BoardCapture> CaptureGame(GameWindowHandle window, UnreadableGame whose);
  // Whether the game answers the control's own check; a refusal is told.
  bool GameAnswers(GameWindowHandle window, ControlAnswer& answer);
  // A clear that ended refused, or a check refused: the player is told once
  // a run, not at each press.
  void TellRefusedOnce(ControlAnswer& answer);

  GamePort& port_;
  SessionGame game_{*this};
  BoardEngine engine_;
  ClearSession session_;
  AutoClear autoClear_;
  int32_t hotKeyId_ = 0;
  GameWindowHandle gameWindow_ = kNotSearchedYet;
  ByteSet lookBands_;                    // kept from one look to the next
  std::optional<double> lookAgainAtMs_;  // the one more look of Home's clear, when due
  bool lookedAgain_ = false;             // since the last Home
  GameReads reads_{port_};
  bool fineTimers_ = false;  // as last asked of the port
  bool toldRefused_ = false;
  bool triedHome_ = false;
  bool toldHomeTaken_ = false;
};

}  // namespace tavi
