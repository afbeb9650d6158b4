// A paced clear's judgement of one read of the game, as a pure function:
// from what the read shows of the pairs the game has not yet shown gone and
// of the next pair, next to what the clear expects there and what the run
// knows of the game, what to do now and what the read taught. The session
// applies it (board/clear/clear_session.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "board/reading/at_rest.h"
#include "board/reading/board_geometry.h"
#include "board/reading/game_knowledge.h"
#include "board/search/pair_search.h"
#include "host/values.h"

namespace tavi {

// Why a clear ended.
enum class ClearEnd {
  kDone,          // no pair left on its board
  kStopped,       // Home, or the app ending the clear
  kBoardChanged,  // a cell showed something else than it should: a round over, a dialog, a reshuffle
  kNoAnswer,      // the game window is gone or does not answer
  kClicksUnseen,  // a pair stayed on the board however slowly it was clicked
  kRefused,       // the system refused a post or a wait: the game runs with higher rights
};

// A paced clear gives a game this long more than it was seen to take to
// show a removed pair before it takes a pair still shown as dropped, when a
// gap of its clicks was shorter than any the game was seen to take. Until
// the run has seen the game show one, it gives it kPairDrawingMs. A pair
// whose clicks both came after gaps the game takes cannot have been dropped
// for its pace: still shown, its tiles linger longer than they did, and it
// gets kLongestDrawingMs, so that a game whose tiles linger is not clicked
// twice, even after a run of games that showed their pairs at once.
inline constexpr double kRepaintAllowanceMs = 60;
// A pair the game still drops after this many clicks again ends the clear.
inline constexpr int32_t kPairRetriesAtMost = 2;

// A pair of a paced clear that the game has not yet shown gone.
struct ClickedPair {
  TilePair pair;
  double firstGapMs = 0;  // the gaps its last clicks came after
  double secondGapMs = 0;
  double clickedMs = 0;  // its last click
  double shownMs = -1;   // the last read that still showed it as captured
  double drawnMs = -1;   // the last read that showed the game drawing over it
  bool taken = false;    // a read showed the game drawing or done with it
  int32_t retries = 0;
  std::vector<int32_t> pathCells;  // CellIndex of every cell its line may cross (MarkPathCells)
};

// What one read is judged on: the bands of the rows read, what the clear
// expects of their cells, and what the run knows of the game and the pace.
struct PacedRead {
  std::span<const int32_t> rows;             // the rows read, ascending
  const ByteSet& bands;                      // band after band, as BandCellShows reads them
  const ByteSet& start;                      // the samples of the picture the clear started on
  const ByteSet& emptySample;                // the empty cell's; empty when none is known
  const std::vector<bool>& gone;             // by CellIndex: the cells of the pairs clicked so far
  std::span<const ClickedPair> unconfirmed;  // oldest first; none with its second tile waiting
  std::optional<TilePair> next;              // none: the clear is at its end
  const CellRest& rest;                      // as the reads before this one left it
  double nowMs;
  const RecentLength& shown;  // how long the game took to show its recent pairs gone
  double lastClickMs;         // the pace's last click
  double meanGapMs;           // the pace's mean gap now
  // The shortest gap the game was seen to take; none before it took one.
  std::optional<double> shortestTakenGapMs;
  // By CellIndex: when the last pair whose path may cross the cell was
  // clicked whole (MarkPathCells); empty when none was.
  std::span<const double> crossedMs;
  // How long after that the drawing may last (kCrossedDrawingMs), and how
  // long a drawing may stay unchanged over a cell that should be empty
  // (PairDrawingMs: kPairDrawingMs, or as long as the run saw the game
  // draw).
  double crossedDrawingMs = kCrossedDrawingMs;
  double pairDrawingMs = kPairDrawingMs;
  // Whether `next` is joined even with tiles back in these cells
  // (ClearOrder::JoinedWithout); asked only for a game whose tiles linger.
  std::function<bool(std::span<const BoardPoint> stillThere)> nextJoinedWithout;
};

enum class PacedStep {
  kClickNext,   // the next pair's first tile, its second held for the next click
  kClickAgain,  // a pair the game dropped, again
  kWait,        // nothing clicked: the next click waits at least `waitMs` from now
  kEnd,         // the clear ends, for `end`
};

// What the read showed of one of the pairs not yet shown gone.
enum class PairNews {
  kNone,   // not looked at: the judgement was made before it
  kShown,  // as captured, or one tile selected, within the game's time to show it
  kTaken,  // drawn over: the game took it and draws its removal
  kGone,   // both cells the empty cell
};

// A cell the read showed as it should, or something else (its pixels'
// hash), in the order seen: for CellRest::SeeFine and SeeOther.
struct CellSeen {
  BoardPoint cell;
  bool other = false;
  uint64_t hash = 0;
};

struct PacedVerdict {
  PacedStep step = PacedStep::kWait;
  double waitMs = 0;               // kWait
  ClearEnd end = ClearEnd::kDone;  // kEnd
  // kClickAgain: the pair, by its place among the pairs left once those
  // seen gone are dropped, and the one tile the game dropped when the other
  // shows selected (none: both again).
  size_t again = 0;
  std::optional<BoardPoint> dropped;

  // What the read taught, whatever the step.
  std::vector<PairNews> pairs;  // one for each pair of `unconfirmed`
  // How long the pairs taken in this read took to show gone, and those
  // seen empty to be drawn; and the run's time to show a pair with them.
  std::vector<double> shownMs;
  std::vector<double> drawnMs;
  std::optional<double> showMs;
  std::optional<double> tookGapMs;     // the shortest gap the game was seen to take
  std::optional<double> droppedGapMs;  // the gap of a press the game dropped
  std::vector<CellSeen> cells;
};

// The read of a held second tile's row just before its click: a box, a
// dialog or a round's end that came over the board since the pair's first
// click gets no press, nor a tile the game has removed meanwhile (a click
// again whose first press made the pair whole with a tile the game had
// selected). The first click selected only the first tile, which the game
// may light or frame; the second shows exactly as captured.
struct SecondTileRead {
  BoardPoint tile;
  const ByteSet& band;         // the tile's row, as BandCellShows reads one band
  const ByteSet& start;        // the samples of the picture the clear started on
  const ByteSet& emptySample;  // the empty cell's; empty when none is known
  const CellRest& rest;
  double nowMs;
};
enum class SecondTileStep {
  kClick,  // as captured: click it now
  kTaken,  // the empty cell: the pair is whole without it
  kWait,   // something else that may still be drawing: read again
  kEnd,    // something else at rest: the board changed
};
struct SecondTileVerdict {
  SecondTileStep step = SecondTileStep::kClick;
  CellSeen seen;  // for CellRest
};
SecondTileVerdict JudgeSecondTile(const SecondTileRead& read);

// The rows a read before `next` takes: those of the pairs not yet shown
// gone and of the next pair, ascending, each once.
void RowsToRead(std::span<const ClickedPair> unconfirmed, const std::optional<TilePair>& next,
                std::vector<int32_t>& rows);
// The judgement of `read`; nothing outside the verdict changes.
PacedVerdict JudgePacedRead(const PacedRead& read);

}  // namespace tavi
