// One clear at a time, whoever starts it (Home or auto clear): whether it
// runs, its pace, the picture of the game it started on and the picture the
// game should show after each pair. A paced clear looks at the cells it is
// about to click, and at the pairs before that the game has not yet shown
// gone, before each pair. What the game draws over the cells that should be
// empty is waited out as long as such drawing lasts (board/at_rest.h); a
// pair the game dropped is clicked once more, and the pace keeps above the
// gap the game was seen to need; anything else that comes to rest ends the
// clear with no further click. A full-speed clear stays blind between its
// clicks; the pictures it started on and should leave tell auto clear what
// became of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "board/reading/at_rest.h"
#include "board/reading/board_capture.h"
#include "board/clear/clear_loop.h"
#include "board/clear/clear_order.h"
#include "board/clear/clear_pace.h"
#include "host/values.h"

namespace tavi {

enum class ClearStarter { kHome, kAutoClear };

// Why a clear ended.
enum class ClearEnd {
  kDone,          // no pair left on its board
  kStopped,       // Home, or the app ending the clear
  kBoardChanged,  // a cell showed something else than it should: a round over, a dialog, a reshuffle
  kNoAnswer,      // the game window is gone or does not answer
  kClicksUnseen,  // a pair stayed on the board however slowly it was clicked
};

// A paced clear gives a game this long more than it was seen to take to
// show a removed pair before it takes a pair still shown as dropped. Until
// the run has seen the game show one, it gives it kPairDrawingMs: a game
// whose tiles linger is not clicked twice.
inline constexpr double kRepaintAllowanceMs = 60;
// A pair the game still drops after this many clicks again ends the clear.
inline constexpr int32_t kPairRetriesAtMost = 2;
// The picture a clear started on, still on the game after it (every click
// went unseen, as when a game ignores clicks while it deals), is tried once
// more this long after that clear ended.
inline constexpr double kUnseenRetryMs = 1500;

// What a paced clear needs of the game: the app reads and clicks the game
// window; tests play a game of their own.
class ClearGame {
 public:
  // Whether the game window exists and answers now.
  virtual bool Answers() = 0;
  // The bands of these board rows (1-based, ascending), band after band as
  // BandCellShows reads them. False when they cannot be read.
  virtual bool ReadRows(std::span<const int32_t> rows, ByteSet& bands) = 0;
  // One left click on the tile, now.
  virtual void ClickTile(const BoardPoint& tile) = 0;
  // Both clicks of a pair at once (full speed).
  virtual void ClickPair(const BoardPoint& first, const BoardPoint& second) = 0;

 protected:
  ~ClearGame() = default;
};

// What a settled picture of the game means, next to the last clear.
enum class AfterClear {
  kUnrelated,  // neither what it started on nor what it left when done
  // what it should leave but where cells should be empty: the game may
  // still be drawing over them, its line or its removed tiles
  kDrawingOverEmpty,
  kExpected,  // what the last clear, run to its end, should leave: done
  kUnseen,    // what it started on, though it clicked: no click was seen, wait
  kRetryDue,  // that, long enough after: try it once more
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
  // `emptyCellImage` being the classifier's empty cell then.
  void Start(ClearStarter starter, std::shared_ptr<const BoardCapture> capture, const ByteSet& emptyCellImage,
             double nowMs);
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

  // The last clear's pictures as samples (CellSamples), once it has ended:
  // what it started on and what the game should show now, each pair it
  // clicked gone.
  const ByteSet& StartPicture() const;
  const ByteSet& ExpectedPicture() const { return expected_; }
  std::optional<ClearEnd> LastEnd() const { return lastEnd_; }
  // What a settled picture means after the last clear ended; `seenSinceMs`
  // is when it was first seen as it is (none: now). Only a picture that came
  // within kPairDrawingMs of the clear's end can be the game drawing it.
  AfterClear Compare(const ByteSet& samples, double nowMs, std::optional<double> seenSinceMs = {}) const;
  // Changes whenever a clear starts or ends, so that whoever judged a
  // picture against the last clear knows when to judge it again.
  uint64_t Generation() const { return generation_; }
  // Pairs of the running (or last) clear that the game took only when
  // clicked again.
  int32_t Retries() const { return retries_; }
  double MeanGapMs() const { return pace_.MeanGapMs(); }
  // What the run learned of the game: the gap below which it drops a click
  // (0: none seen), and how long it takes to show a removed pair (none:
  // no pair seen yet).
  double GapFloorMs() const { return pace_.FloorMs(); }
  std::optional<double> ShowMs() const { return showMs_; }

 private:
  // A pair of the paced clear that the game has not yet shown gone.
  struct ClickedPair {
    TilePair pair;
    double firstGapMs = 0;  // the gaps its last clicks came after
    double secondGapMs = 0;
    double clickedMs = -1;  // its last click; below 0 while its second waits
    double shownMs = -1;    // the last read that still showed it as captured
    bool taken = false;     // a read showed the game drawing or done with it
    int32_t retries = 0;
  };
  // What a read shows of a clicked pair.
  enum class PairSeen {
    kGone,       // both cells the empty cell
    kShown,      // both exactly as captured: not taken yet, or dropped
    kOneMarked,  // one as captured, the other neither that nor empty: the selection
    kDrawn,      // anything else: the game drawing over it, or a change
  };
  // A full-speed tick's clicks: each pair's cells marked gone on the way.
  class MarkedClicks;
  void End(ClearEnd why, double nowMs);
  void MarkGone(const TilePair& pair);
  int32_t PacedTick(ClearOrder& order, ClearGame& game, double nowMs);
  // Looks at the game before `next` (none: the clear is at its end) and
  // says what to do.
  int32_t LookThenClick(ClearOrder& order, ClearGame& game, const std::optional<TilePair>& next, double nowMs);
  // The first tile of a paced pair now, its second held for the next click.
  void ClickFirstTile(const TilePair& pair, ClearGame& game, double nowMs);
  // One paced click now; returns the gap it came after.
  double Click(const BoardPoint& tile, ClearGame& game, double nowMs);
  // A pair the game dropped (both cells as captured): both tiles again, the
  // second held. Or, the other one showing selected, the one dropped.
  int32_t ClickAgain(ClickedPair& clicked, const std::optional<BoardPoint>& dropped, ClearGame& game, double nowMs);
  // The allowance before a pair still shown is dropped.
  double ShowAllowanceMs() const;
  // The next read comes kDrawingRereadMs from now, or the next click's due
  // time if later; nothing is clicked meanwhile.
  int32_t WaitForDrawing(double nowMs);
  size_t BandOf(const BoardPoint& cell) const;
  bool Shows(const BoardPoint& cell, const uint8_t* sample) const;
  bool ShowsEmpty(const BoardPoint& cell) const;
  PairSeen SeenOf(const TilePair& pair) const;
  // Whether the samples differ from what the last clear should leave, and
  // only in cells that should show the empty cell.
  bool DiffersOnlyOverEmpty(const ByteSet& samples) const;
  void MakePictures();
  int32_t Wait(double nowMs) const { return pace_.WaitMs(nowMs); }

  PacedClicks pace_;
  bool running_ = false;
  ClearStarter starter_ = ClearStarter::kHome;
  bool stopping_ = false;  // Home asked it to end after the pair under way
  // A paced pair's second tile, waiting its gap.
  std::optional<BoardPoint> held_;
  std::shared_ptr<const BoardCapture> capture_;  // what it started on
  ByteSet emptyImage_;                           // the classifier's empty cell at the start
  bool picturesMade_ = false;
  ByteSet expected_;  // empty when no empty cell is known to show removed cells
  ByteSet emptySample_;
  // The clear before's capture, until this one's pictures are made.
  std::shared_ptr<const BoardCapture> previousCapture_;
  bool previousTried_ = false;  // that clear sent a click
  std::vector<bool> gone_;      // cells whose pair this clear clicked
  bool clicked_ = false;        // it sent a click
  std::optional<ClearEnd> lastEnd_;
  bool lastUnseenRetried_ = false;
  double endedMs_ = 0;
  uint64_t generation_ = 0;

  // The paced clear's pairs the game has not shown gone, oldest first; the
  // held tile is the second of `heldFor_`.
  std::vector<ClickedPair> unconfirmed_;
  size_t heldFor_ = 0;
  int32_t retries_ = 0;
  // Learned of the game for the run: how long it takes at most to show a
  // removed pair (none before it was seen to).
  std::optional<double> showMs_;
  CellRest rest_;
  ByteSet bands_;
  std::vector<int32_t> rows_;
};

}  // namespace tavi
