// One clear at a time, whoever starts it (Home or auto clear): whether it
// runs, its pace, the picture of the game it started on, and, once it ends,
// what it leaves (ClearEnding). A paced clear looks at the cells it is
// about to click, and at the pairs before that the game has not yet shown
// gone, before each pair; what a look means is judged by JudgePacedRead
// (board/clear/paced_read.h) and applied here: the pairs the game has not
// shown gone, the held second tile, the pace's floor and what the run
// learned of the game. A full-speed clear stays blind between its clicks;
// what it started on and should leave tells auto clear what became of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "board/clear/clear_loop.h"
#include "board/clear/clear_order.h"
#include "board/clear/clear_pace.h"
#include "board/clear/game_window.h"
#include "board/clear/paced_read.h"
#include "board/reading/at_rest.h"
#include "board/reading/board_capture.h"
#include "board/reading/game_knowledge.h"
#include "host/values.h"

namespace tavi {

enum class ClearStarter { kHome, kAutoClear };

// What a paced clear needs of the game: the app reads and clicks the game
// window; tests play a game of their own. A refused post or wait ends the
// clear at once (kRefused), before any further post.
class ClearGame {
 public:
  // Whether the game window exists and answers now.
  virtual GameReply Answers() = 0;
  // The bands of these board rows (1-based, ascending), band after band as
  // BandCellShows reads them. False when they cannot be read.
  virtual bool ReadRows(std::span<const int32_t> rows, ByteSet& bands) = 0;
  // One left click on the tile, now.
  virtual PostResult ClickTile(const BoardPoint& tile) = 0;
  // Both clicks of a pair at once (full speed); the second is not posted
  // when the first was refused.
  virtual PostResult ClickPair(const BoardPoint& first, const BoardPoint& second) = 0;

 protected:
  ~ClearGame() = default;
};

// What a clear left when it ended, for auto clear to compare later pictures
// of the game with.
struct ClearEnding {
  ClearEnd how = ClearEnd::kDone;
  std::shared_ptr<const BoardCapture> start;  // what it started on
  // What the game should show now, each pair it clicked gone (CellSamples);
  // empty when no empty cell is known to show removed cells.
  ByteSet expected;
  ByteSet emptySample;   // the empty cell's sample, as the clear knew it
  bool clicked = false;  // it sent a click
  double endedMs = 0;
  // How long the game was seen to draw over the cells of a pair, as the run
  // knew it then; 0 before any was seen.
  double drawnMs = 0;
};

class ClearSession {
 public:
  explicit ClearSession(uint64_t seed) : pace_(seed) {}
  ClearSession(const ClearSession&) = delete;
  ClearSession& operator=(const ClearSession&) = delete;

  // The pace of the next clear, and of the running one from its next click.
  void ChoosePace(ClearPace pace) { pace_.Choose(pace, running_); }
  ClearPace ChosenPace() const { return pace_.Chosen(); }

  // A clear starts at `nowMs` on the board just classified from `capture`,
  // with what the run knows of the game, the empty cell's sample among it
  // (empty while none is known). What the clear sees its clicks do is
  // learned into `knowledge`, which outlives the clear.
  void Start(ClearStarter starter, std::shared_ptr<const BoardCapture> capture, GameKnowledge& knowledge, double nowMs);
  bool Running() const { return running_; }
  ClearStarter Starter() const { return starter_; }
  // Whether the running (or last) clear goes at a pace rather than at full
  // speed.
  bool Paced() const { return pace_.Paced(); }
  // One tick of the clear timer, taking its pairs from `order`: at full
  // speed the clear loop's tick, both tiles of a pair at once; at a pace at
  // most one click, after a look at the game when a pair is due, a pair's
  // second tile held for the next click. Returns the timer's next interval;
  // 0 when the clear has ended.
  int32_t Tick(ClearOrder& order, ClearGame& game, double nowMs);
  // Home during a paced clear: it ends once the pair under way is whole, so
  // that the game keeps no tile selected. True when this press is the one
  // that stops it; a second press while the pair finishes changes nothing.
  bool StopAfterPair(double nowMs);
  // Ends a running clear at once (a held tile is dropped).
  void Stop(double nowMs) { End(ClearEnd::kStopped, nowMs); }

  // How the last clear ended; none before the first.
  std::optional<ClearEnd> LastEnd() const { return lastEnd_; }
  // What the clear that ended since the last call left (none: no clear
  // ended since). Each ending is taken once: whoever keeps the memory of the
  // last clear takes it after every call that may end one.
  std::optional<ClearEnding> TakeEnding() { return std::exchange(ending_, std::nullopt); }
  // Pairs of the running (or last) clear that the game took only when
  // clicked again.
  int32_t Retries() const { return retries_; }
  double MeanGapMs() const { return pace_.MeanGapMs(); }
  // What the run learned of the game: the gap below which it drops a click
  // (0: none seen), and how long it takes to show a removed pair (none:
  // no pair seen yet).
  double GapFloorMs() const { return pace_.FloorMs(); }
  std::optional<double> ShowMs() const { return knowledge_ ? knowledge_->ShowMs() : std::nullopt; }

 private:
  // A full-speed tick's clicks: each pair's cells marked gone on the way.
  class MarkedClicks;
  void End(ClearEnd why, double nowMs);
  // A post's result kept: after a refused one the clear posts nothing more
  // and ends as refused, whatever else ends it.
  void Posted(PostResult result) { refused_ = refused_ || result == PostResult::kRefused; }
  // Asks the game and reads `rows` into bands_; false, the clear ended, when
  // the game does not answer, refuses, or cannot be read.
  bool AskAndRead(ClearGame& game, std::span<const int32_t> rows, double nowMs);
  void MarkGone(const TilePair& pair);
  int32_t FullSpeedTick(ClearOrder& order, ClearGame& game, double nowMs);
  int32_t PacedTick(ClearOrder& order, ClearGame& game, double nowMs);
  // Looks at the game before `next` (none: the clear is at its end) and
  // does what the look says.
  int32_t ReadThenAct(ClearOrder& order, ClearGame& game, const std::optional<TilePair>& next, double nowMs);
  // What the look taught, kept for the clear and the run.
  void Learn(const PacedVerdict& verdict, double nowMs);
  // A pair clicked whole at `nowMs`: its drawing may cross the cells of its
  // possible paths from now.
  void Crossed(const ClickedPair& clicked, double nowMs);
  // The first tile of a paced pair now, its second held for the next click.
  void ClickFirstTile(const TilePair& pair, const BoardCells& grid, ClearGame& game, double nowMs);
  // One paced click now; returns the gap it came after.
  double Click(const BoardPoint& tile, ClearGame& game, double nowMs);
  // A pair the game dropped (both cells as captured): both tiles again, the
  // second held. Or, the other one showing selected, the one dropped.
  int32_t ClickAgain(size_t pair, const std::optional<BoardPoint>& dropped, ClearGame& game, double nowMs);
  const ByteSet& StartPicture() const;
  int32_t Wait(double nowMs) const { return pace_.WaitMs(nowMs); }

  PacedClicks pace_;
  bool running_ = false;
  ClearStarter starter_ = ClearStarter::kHome;
  bool stopping_ = false;                        // Home asked it to end after the pair under way
  bool refused_ = false;                         // a post of this clear was refused
  std::shared_ptr<const BoardCapture> capture_;  // what it started on
  ByteSet emptySample_;                          // the classifier's empty cell at the start
  std::vector<bool> gone_;                       // cells whose pair this clear clicked
  std::optional<ClearEnd> lastEnd_;
  std::optional<ClearEnding> ending_;  // until taken

  // The paced clear's pairs the game has not shown gone, oldest first, and
  // the one whose second tile waits its gap.
  std::vector<ClickedPair> unconfirmed_;
  std::optional<size_t> held_;
  int32_t retries_ = 0;
  // The run's knowledge of the game, given at the start (none before).
  GameKnowledge* knowledge_ = nullptr;
  std::vector<double> crossedMs_;  // by CellIndex, PacedRead::crossedMs
  std::vector<bool> onPath_;
  CellRest rest_;
  ByteSet bands_;
  std::vector<int32_t> rows_;
};

}  // namespace tavi
