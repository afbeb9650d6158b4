// The judgement of a paced clear's read: the pairs not yet shown gone,
// oldest first, then the rows read, cell by cell.
#include "board/clear/paced_read.h"

#include <algorithm>

#include "board/clear/clear_pace.h"
#include "board/reading/cell_samples.h"

namespace tavi {

namespace {

// What a read shows of a clicked pair.
enum class PairSeen {
  kGone,       // both cells the empty cell
  kShown,      // both exactly as captured: not taken yet, or dropped
  kOneMarked,  // one as captured, the other neither that nor empty: the selection
  kDrawn,      // anything else: the game drawing over it, or a change
};

class Judgement {
 public:
  explicit Judgement(const PacedRead& read) : read_(read), shown_(read.shown) {
    verdict_.showMs = shown_.Value();
    verdict_.pairs.assign(read.unconfirmed.size(), PairNews::kNone);
  }

  PacedVerdict Judge() {
    if (read_.start.size() != kBoardSampleBytes) return End(ClearEnd::kBoardChanged);
    // The pairs clicked that the game has not shown gone, oldest first.
    size_t left = 0;  // their place once those gone are dropped
    for (size_t k = 0; k < read_.unconfirmed.size(); ++k) {
      const ClickedPair& clicked = read_.unconfirmed[k];
      const PairSeen seen = SeenOf(clicked.pair);
      if (seen == PairSeen::kGone || seen == PairSeen::kDrawn) {
        // The game took it: how long it took to show that is learned for the run.
        if (!clicked.taken) Taken(clicked);
        if (seen == PairSeen::kGone) {
          // Drawn over until the last read that showed it so, at least.
          const double lastDrawn = std::max(clicked.shownMs, clicked.drawnMs);
          verdict_.drawnMs.push_back(lastDrawn < clicked.clickedMs ? 0 : lastDrawn - clicked.clickedMs);
          verdict_.pairs[k] = PairNews::kGone;
          continue;
        }
        verdict_.pairs[k] = PairNews::kTaken;
        for (const BoardPoint& cell : {clicked.pair.first, clicked.pair.second}) {
          if (ShowsEmpty(cell)) {
            SeeFine(cell);
          } else if (AtRest(cell, true)) {
            return End(ClearEnd::kBoardChanged);
          }
        }
        ++left;
        continue;
      }
      // Shown as captured, or with only one tile selected: not yet taken, or
      // a press dropped once the game has had its time to show it. What
      // both cells show is kept, for a later read to find it unchanged.
      for (const BoardPoint& cell : {clicked.pair.first, clicked.pair.second}) SeeFine(cell);
      if (read_.nowMs - clicked.clickedMs < AllowanceMs(clicked)) {
        verdict_.pairs[k] = PairNews::kShown;
        mayStay_.insert(mayStay_.end(), {clicked.pair.first, clicked.pair.second});
        if (MaybeTooSoon(clicked)) mayBeDropped_.insert(mayBeDropped_.end(), {clicked.pair.first, clicked.pair.second});
        ++left;
        continue;
      }
      return Dropped(clicked, seen, left);
    }
    if (!ScanRows()) return End(ClearEnd::kBoardChanged);
    const bool pending = !mayStay_.empty();  // a pair may still be dropped: the next may wait
    if (!read_.next) return pending ? WaitForDrawing() : End(ClearEnd::kDone);
    // A pair goes on while the game may still drop one before it only for a
    // game known to take longer to show a pair than the allowance for a
    // repaint (its tiles linger), and when the next pair needs none of those
    // cells: waiting for each would cost such a game most of its pace, while
    // a game that shows its pairs at once costs a few ms a pair. A drop found
    // later is clicked again as it was. A tile that shows selected while its
    // partner shows as captured is the same: a game whose tiles linger may
    // leave the first as it was, selected. Of a game that lingers, a pair
    // clicked at gaps the game takes was taken, its tiles lingering: the
    // next needs none of its cells but those of pairs clicked sooner.
    if (!nextShown_) return WaitForDrawing();
    if (pending) {
      // Going on costs nothing that a drop found later does not mend.
      if (!Lingers() || (!mayBeDropped_.empty() && !read_.nextJoinedWithout(mayBeDropped_))) return WaitForDrawing();
    }
    verdict_.step = PacedStep::kClickNext;
    return std::move(verdict_);
  }

 private:
  void Taken(const ClickedPair& clicked) {
    // Its second click came after its first, which the game took too.
    if (clicked.retries == 0)
      verdict_.tookGapMs = std::min(verdict_.tookGapMs.value_or(clicked.secondGapMs), clicked.secondGapMs);
    const double shown =
        std::min<double>(clicked.shownMs < 0 ? 0 : clicked.shownMs - clicked.clickedMs, kPairDrawingMs);
    shown_.Add(shown);
    verdict_.shownMs.push_back(shown);
    verdict_.showMs = shown_.Value();
  }

  // A pair still shown after the game's time to show it: clicked again, or
  // given up.
  PacedVerdict Dropped(const ClickedPair& clicked, PairSeen seen, size_t left) {
    // Decided only on what two reads a repaint apart showed alike: a read
    // that caught one cell repainted and the other not yet is no selection.
    for (const BoardPoint& cell : {clicked.pair.first, clicked.pair.second}) {
      if (!read_.rest.SteadyIfSeen(cell, Hash(cell), read_.nowMs)) return WaitForDrawing();
    }
    if (clicked.retries >= kPairRetriesAtMost) return End(ClearEnd::kClicksUnseen);
    // Clicked again no sooner than the pace's mean after the last click: the
    // drop may have been of a click that came too soon.
    const double calmMs = read_.lastClickMs + read_.meanGapMs;
    if (read_.nowMs < calmMs) return Wait(calmMs - read_.nowMs);
    std::optional<BoardPoint> dropped;
    if (seen == PairSeen::kOneMarked) {
      dropped = Shows(clicked.pair.first, Captured(clicked.pair.first)) ? clicked.pair.first : clicked.pair.second;
    }
    // The gap of the press dropped: without a selection shown, the shorter
    // of the two, as either may have been. Once a pair was clicked again,
    // what the game shows of it no longer tells a drop (the click again on
    // a tile it had selected took the selection off).
    if (clicked.retries == 0) {
      verdict_.droppedGapMs = dropped ? (*dropped == clicked.pair.first ? clicked.firstGapMs : clicked.secondGapMs)
                                      : std::min(clicked.firstGapMs, clicked.secondGapMs);
    }
    verdict_.step = PacedStep::kClickAgain;
    verdict_.again = left;
    verdict_.dropped = dropped;
    return std::move(verdict_);
  }

  // The cells of the pairs taken before, on the rows read, show the empty
  // cell, but for the game's drawing; the next pair's show exactly as
  // captured, or it waits. False once a cell has come to rest showing
  // something else.
  bool ScanRows() {
    const std::optional<TilePair>& next = read_.next;
    for (const int32_t row : read_.rows) {
      for (int32_t column = 1; column <= kBoardColumns; ++column) {
        const BoardPoint cell{column, row};
        if (next && (cell == next->first || cell == next->second)) {
          if (Shows(cell, Captured(cell))) {
            SeeFine(cell);
            continue;
          }
          nextShown_ = false;
          if (AtRest(cell, false)) return false;
        } else if (read_.gone[static_cast<size_t>(CellIndex(column, row))]) {
          if (ShowsEmpty(cell)) {
            SeeFine(cell);
          } else if (std::find(mayStay_.begin(), mayStay_.end(), cell) == mayStay_.end() && AtRest(cell, true)) {
            return false;
          }
        }
      }
    }
    return true;
  }

  // The allowance before a pair still shown is dropped: the game's time to
  // show a pair when the pace may have made it drop one, else the longest
  // a game's tiles may linger.
  // Whether a gap of its clicks was shorter than any the game was seen to
  // take (within the margin of a game's own clock): the pace may have made
  // the game drop one.
  bool MaybeTooSoon(const ClickedPair& clicked) const {
    const std::optional<double>& taken = read_.shortestTakenGapMs;
    return !taken || std::min(clicked.firstGapMs, clicked.secondGapMs) < *taken - kDropMarginMs;
  }
  // A game whose tiles linger was seen to take at least its time: the reads
  // that saw its pairs come about a gap of the pace apart, so it is given
  // that gap more, and none of its pairs is clicked again for a read that
  // came before the tiles went.
  double AllowanceMs(const ClickedPair& clicked) const {
    if (!MaybeTooSoon(clicked)) return kLongestDrawingMs;
    if (!verdict_.showMs) return kPairDrawingMs;
    const double readsApartMs = Lingers() ? read_.meanGapMs : 0;
    return std::min<double>(kPairDrawingMs, *verdict_.showMs + kRepaintAllowanceMs + readsApartMs);
  }
  // Known to linger from one recent pair on, odd or not.
  bool Lingers() const { return shown_.Longest().value_or(0) > kRepaintAllowanceMs; }

  PacedVerdict End(ClearEnd why) {
    verdict_.step = PacedStep::kEnd;
    verdict_.end = why;
    return std::move(verdict_);
  }
  PacedVerdict Wait(double ms) {
    verdict_.step = PacedStep::kWait;
    verdict_.waitMs = ms;
    return std::move(verdict_);
  }
  // The next read comes kDrawingRereadMs from now, or at the next click's
  // due time if later.
  PacedVerdict WaitForDrawing() { return Wait(kDrawingRereadMs); }

  uint64_t Hash(const BoardPoint& cell) const { return BandCellHash(read_.bands, BandOf(cell), cell); }
  void SeeFine(const BoardPoint& cell) { verdict_.cells.push_back({cell, false, Hash(cell)}); }
  // A cell that shows what it should not is judged only once it can no
  // longer be the game's drawing.
  bool AtRest(const BoardPoint& cell, bool shouldBeEmpty) {
    const uint64_t hash = Hash(cell);
    verdict_.cells.push_back({cell, true, hash});
    const double crossed =
        read_.crossedMs.empty() ? -1e300 : read_.crossedMs[static_cast<size_t>(CellIndex(cell.x, cell.y))];
    return !read_.rest.MayBeDrawingIfSeen(cell, hash, shouldBeEmpty, read_.nowMs, crossed, read_.crossedDrawingMs,
                                          read_.pairDrawingMs);
  }

  size_t BandOf(const BoardPoint& cell) const {
    return static_cast<size_t>(std::find(read_.rows.begin(), read_.rows.end(), cell.y) - read_.rows.begin());
  }
  const uint8_t* Captured(const BoardPoint& cell) const { return read_.start.data() + CellSampleOffset(cell); }
  bool Shows(const BoardPoint& cell, const uint8_t* sample) const {
    return BandCellShows(read_.bands, BandOf(cell), cell, sample);
  }
  bool ShowsEmpty(const BoardPoint& cell) const {
    if (read_.emptySample.empty()) return !Shows(cell, Captured(cell));
    return Shows(cell, read_.emptySample.data());
  }
  PairSeen SeenOf(const TilePair& pair) const {
    int shown = 0, gone = 0;
    for (const BoardPoint& cell : {pair.first, pair.second}) {
      const bool tile = Shows(cell, Captured(cell));
      shown += tile ? 1 : 0;
      gone += !tile && ShowsEmpty(cell) ? 1 : 0;
    }
    if (shown == 2) return PairSeen::kShown;
    if (gone == 2) return PairSeen::kGone;
    if (shown == 1 && gone == 0) return PairSeen::kOneMarked;
    return PairSeen::kDrawn;
  }

  const PacedRead& read_;
  RecentLength shown_;  // the run's, with the pairs this read saw taken
  PacedVerdict verdict_;
  // The cells of the pairs still shown within their time: their tiles may
  // stay, as the game may yet drop them.
  std::vector<BoardPoint> mayStay_;
  // Those of them clicked sooner than the game was seen to take a click.
  std::vector<BoardPoint> mayBeDropped_;
  bool nextShown_ = true;
};

}  // namespace

void RowsToRead(std::span<const ClickedPair> unconfirmed, const std::optional<TilePair>& next,
                std::vector<int32_t>& rows) {
  rows.clear();
  for (const ClickedPair& clicked : unconfirmed) rows.insert(rows.end(), {clicked.pair.first.y, clicked.pair.second.y});
  if (next) rows.insert(rows.end(), {next->first.y, next->second.y});
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
}

PacedVerdict JudgePacedRead(const PacedRead& read) { return Judgement(read).Judge(); }

SecondTileVerdict JudgeSecondTile(const SecondTileRead& read) {
  SecondTileVerdict verdict;
  const uint64_t hash = BandCellHash(read.band, 0, read.tile);
  verdict.seen = {read.tile, false, hash};
  if (read.start.size() != kBoardSampleBytes) {
    verdict.step = SecondTileStep::kEnd;
    return verdict;
  }
  if (BandCellShows(read.band, 0, read.tile, read.start.data() + CellSampleOffset(read.tile))) return verdict;
  if (read.emptySample.size() == kCellSampleBytes && BandCellShows(read.band, 0, read.tile, read.emptySample.data())) {
    verdict.step = SecondTileStep::kTaken;
    return verdict;
  }
  // The game's drawing of the pair's removal, or a change over the board.
  verdict.seen.other = true;
  verdict.step =
      read.rest.MayBeDrawingIfSeen(read.tile, hash, true, read.nowMs) ? SecondTileStep::kWait : SecondTileStep::kEnd;
  return verdict;
}

}  // namespace tavi
