// The clear session: starts, ends, the paced clear's looks at the game, and
// what each clear leaves.
#include "board/clear/clear_session.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "board/reading/cell_samples.h"

namespace tavi {

namespace {
const ByteSet kNoPicture;
}  // namespace

void ClearSession::Start(ClearStarter starter, std::shared_ptr<const BoardCapture> capture,
                         const ByteSet& emptyCellImage, double nowMs) {
  // Home during a full-speed clear starts it afresh on the new capture.
  if (running_) End(ClearEnd::kStopped, nowMs);
  // What the clear should leave is made only when first needed: before a
  // paced clear's first look, or once a full-speed clear has posted its
  // clicks, never between Home and the first click.
  capture_ = std::move(capture);
  emptyImage_ = emptyCellImage;
  picturesMade_ = false;
  gone_.assign(static_cast<size_t>(kBoardCells) + 1, false);
  running_ = true;
  starter_ = starter;
  stopping_ = false;
  held_.reset();
  unconfirmed_.clear();
  retries_ = 0;
  rest_.Clear();
  pace_.Start(nowMs);
}

const ByteSet& ClearSession::StartPicture() const { return capture_ ? capture_->Samples() : kNoPicture; }

void ClearSession::MakePictures() {
  if (picturesMade_) return;
  picturesMade_ = true;
  emptySample_ = SampleOfCellImage(emptyImage_);
}

void ClearSession::End(ClearEnd why, double nowMs) {
  if (!running_) return;
  running_ = false;
  stopping_ = false;
  held_.reset();
  unconfirmed_.clear();
  MakePictures();
  ClearEnding ending{.how = why,
                     .start = capture_,
                     .expected = {},
                     .emptySample = emptySample_,
                     .clicked = std::find(gone_.begin(), gone_.end(), true) != gone_.end(),
                     .endedMs = nowMs};
  // What the game should show now: each cell of a pair clicked as the empty
  // cell; unknown without a known empty cell.
  const ByteSet& start = StartPicture();
  if (start.size() == kBoardSampleBytes && (emptySample_.size() == kCellSampleBytes || !ending.clicked)) {
    ending.expected = start;
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      if (!gone_[static_cast<size_t>(k)]) continue;
      std::memcpy(ending.expected.data() + kCellSampleBytes * static_cast<size_t>(k - 1), emptySample_.data(),
                  kCellSampleBytes);
    }
  }
  lastEnd_ = why;
  ending_ = std::move(ending);
}

bool ClearSession::StopAfterPair(double nowMs) {
  if (!running_ || stopping_) return false;
  stopping_ = true;
  // The pair under way is made whole first, its held tile at its gap.
  if (!held_) End(ClearEnd::kStopped, nowMs);
  return true;
}

void ClearSession::MarkGone(const TilePair& pair) {
  gone_[static_cast<size_t>(CellIndex(pair.first.x, pair.first.y))] = true;
  gone_[static_cast<size_t>(CellIndex(pair.second.x, pair.second.y))] = true;
}

class ClearSession::MarkedClicks final : public PairClicks {
 public:
  MarkedClicks(ClearSession& session, ClearGame& game) : session_(session), game_(game) {}
  void ClickPair(const BoardPoint& first, const BoardPoint& second) override {
    session_.MarkGone({first, second});
    game_.ClickPair(first, second);
  }

 private:
  ClearSession& session_;
  ClearGame& game_;
};

double ClearSession::Click(const BoardPoint& tile, ClearGame& game, double nowMs) {
  const double gap = nowMs - pace_.LastClickMs();
  game.ClickTile(tile);
  pace_.Clicked(nowMs);
  return gap;
}

void ClearSession::ClickFirstTile(const TilePair& pair, ClearGame& game, double nowMs) {
  MarkGone(pair);
  ClickedPair clicked{.pair = pair};
  clicked.firstGapMs = Click(pair.first, game, nowMs);
  unconfirmed_.push_back(clicked);
  heldFor_ = unconfirmed_.size() - 1;
  held_ = pair.second;
}

int32_t ClearSession::Tick(ClearOrder& order, ClearGame& game, double nowMs) {
  if (!running_) return 0;
  if (pace_.Paced()) return PacedTick(order, game, nowMs);
  // A pace given up during the clear: its held tile goes first.
  if (const std::optional<BoardPoint> held = std::exchange(held_, std::nullopt)) game.ClickTile(*held);
  unconfirmed_.clear();
  MarkedClicks clicks(*this, game);
  if (ClearTick(order, clicks) != 0) return 1;
  End(ClearEnd::kDone, nowMs);
  return 0;
}

int32_t ClearSession::PacedTick(ClearOrder& order, ClearGame& game, double nowMs) {
  if (!pace_.Due(nowMs)) return Wait(nowMs);
  if (const std::optional<BoardPoint> held = std::exchange(held_, std::nullopt)) {
    ClickedPair& clicked = unconfirmed_[heldFor_];
    clicked.secondGapMs = Click(*held, game, nowMs);
    clicked.clickedMs = nowMs;
    clicked.shownMs = -1;
    if (stopping_) {
      End(ClearEnd::kStopped, nowMs);
      return 0;
    }
    return Wait(nowMs);
  }
  if (stopping_) {
    End(ClearEnd::kStopped, nowMs);
    return 0;
  }
  return LookThenClick(order, game, order.NextPair(), nowMs);
}

double ClearSession::ShowAllowanceMs() const {
  if (!showMs_) return kPairDrawingMs;
  return std::min<double>(kPairDrawingMs, *showMs_ + kRepaintAllowanceMs);
}

int32_t ClearSession::WaitForDrawing(double nowMs) {
  pace_.Defer(nowMs, kDrawingRereadMs);
  return Wait(nowMs);
}

int32_t ClearSession::ClickAgain(ClickedPair& clicked, const std::optional<BoardPoint>& dropped, ClearGame& game,
                                 double nowMs) {
  ++retries_;
  ++clicked.retries;
  clicked.shownMs = -1;
  clicked.taken = false;
  if (dropped) {
    // The other tile shows selected: the game took its press and dropped
    // this one, which alone makes the pair whole.
    const double gap = Click(*dropped, game, nowMs);
    (*dropped == clicked.pair.first ? clicked.firstGapMs : clicked.secondGapMs) = gap;
    clicked.clickedMs = nowMs;
    return Wait(nowMs);
  }
  clicked.firstGapMs = Click(clicked.pair.first, game, nowMs);
  // Its second waits at least the pace's mean: the game may have dropped a
  // click that came too soon, and what it shows of a pair clicked again
  // tells a drop no more (LookThenClick).
  pace_.Defer(nowMs, pace_.MeanGapMs());
  clicked.clickedMs = -1;
  heldFor_ = static_cast<size_t>(&clicked - unconfirmed_.data());
  held_ = clicked.pair.second;
  return Wait(nowMs);
}

int32_t ClearSession::LookThenClick(ClearOrder& order, ClearGame& game, const std::optional<TilePair>& next,
                                    double nowMs) {
  rows_.clear();
  for (const ClickedPair& clicked : unconfirmed_)
    rows_.insert(rows_.end(), {clicked.pair.first.y, clicked.pair.second.y});
  if (next) rows_.insert(rows_.end(), {next->first.y, next->second.y});
  std::sort(rows_.begin(), rows_.end());
  rows_.erase(std::unique(rows_.begin(), rows_.end()), rows_.end());
  if (rows_.empty()) {
    End(ClearEnd::kDone, nowMs);
    return 0;
  }
  MakePictures();
  if (!game.Answers() || !game.ReadRows(rows_, bands_)) {
    End(ClearEnd::kNoAnswer, nowMs);
    return 0;
  }
  const ByteSet& start = StartPicture();
  if (start.size() != kBoardSampleBytes) {
    End(ClearEnd::kBoardChanged, nowMs);
    return 0;
  }
  // A cell that shows what it should not is judged only once it can no
  // longer be the game's drawing.
  bool changed = false;
  const auto drawing = [&](const BoardPoint& cell, bool shouldBeEmpty) {
    rest_.SeeOther(cell, BandCellHash(bands_, BandOf(cell), cell), nowMs);
    if (rest_.MayBeDrawing(cell, shouldBeEmpty, nowMs)) return true;
    changed = true;
    return false;
  };

  // The pairs clicked that the game has not shown gone, oldest first.
  bool pending = false;  // one may still be dropped: the next pair may wait
  std::vector<BoardPoint> mayStay;
  for (size_t i = 0; i < unconfirmed_.size();) {
    ClickedPair& clicked = unconfirmed_[i];
    const PairSeen seen = SeenOf(clicked.pair);
    if (seen == PairSeen::kGone || seen == PairSeen::kDrawn) {
      // The game took it: how long it took to show that is learned for the run.
      if (!clicked.taken) {
        clicked.taken = true;
        // Its second click came after its first, which the game took too.
        if (clicked.retries == 0) pace_.Took(clicked.secondGapMs);
        const double shown = clicked.shownMs < 0 ? 0 : clicked.shownMs - clicked.clickedMs;
        showMs_ = std::max(showMs_.value_or(0), std::min<double>(shown, kPairDrawingMs));
      }
      if (seen == PairSeen::kGone) {
        unconfirmed_.erase(unconfirmed_.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      for (const BoardPoint& cell : {clicked.pair.first, clicked.pair.second}) {
        if (ShowsEmpty(cell)) {
          rest_.SeeFine(cell);
        } else if (!drawing(cell, true)) {
          break;
        }
      }
      if (changed) break;
      ++i;
      continue;
    }
    // Shown as captured, or with only one tile selected: not yet taken, or
    // a press dropped once the game has had its time to show it.
    if (nowMs - clicked.clickedMs < ShowAllowanceMs()) {
      clicked.shownMs = nowMs;
      pending = true;
      mayStay.insert(mayStay.end(), {clicked.pair.first, clicked.pair.second});
      ++i;
      continue;
    }
    if (clicked.retries >= kPairRetriesAtMost) {
      End(ClearEnd::kClicksUnseen, nowMs);
      return 0;
    }
    // Clicked again no sooner than the pace's mean after the last click: the
    // drop may have been of a click that came too soon.
    const double calmMs = pace_.LastClickMs() + pace_.MeanGapMs();
    if (nowMs < calmMs) {
      pace_.Defer(nowMs, calmMs - nowMs);
      return Wait(nowMs);
    }
    std::optional<BoardPoint> dropped;
    if (seen == PairSeen::kOneMarked) {
      dropped = Shows(clicked.pair.first, start.data() + CellSampleOffset(clicked.pair.first)) ? clicked.pair.first
                                                                                               : clicked.pair.second;
    }
    // The gap of the press dropped: without a selection shown, the shorter
    // of the two, as either may have been. Once a pair was clicked again,
    // what the game shows of it no longer tells a drop (the click again on
    // a tile it had selected took the selection off).
    if (clicked.retries == 0) {
      pace_.LearnDropped(dropped ? (*dropped == clicked.pair.first ? clicked.firstGapMs : clicked.secondGapMs)
                                 : std::min(clicked.firstGapMs, clicked.secondGapMs));
    }
    return ClickAgain(clicked, dropped, game, nowMs);
  }
  if (changed) {
    End(ClearEnd::kBoardChanged, nowMs);
    return 0;
  }

  // The cells of the pairs taken before, on the rows read, show the empty
  // cell, but for the game's drawing; the next pair's show exactly as
  // captured, or it waits.
  bool nextShown = true;
  for (size_t band = 0; band < rows_.size(); ++band) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      const BoardPoint cell{column, rows_[band]};
      if (next && (cell == next->first || cell == next->second)) {
        if (Shows(cell, start.data() + CellSampleOffset(cell))) {
          rest_.SeeFine(cell);
          continue;
        }
        nextShown = false;
        if (!drawing(cell, false)) break;
      } else if (gone_[static_cast<size_t>(CellIndex(column, cell.y))]) {
        if (ShowsEmpty(cell)) {
          rest_.SeeFine(cell);
        } else if (std::find(mayStay.begin(), mayStay.end(), cell) == mayStay.end() && !drawing(cell, true)) {
          break;
        }
      }
    }
    if (changed) break;
  }
  if (changed) {
    End(ClearEnd::kBoardChanged, nowMs);
    return 0;
  }
  if (!next) {
    if (pending) return WaitForDrawing(nowMs);
    End(ClearEnd::kDone, nowMs);
    return 0;
  }
  // A pair goes on while the game may still drop one before it only for a
  // game known to take longer to show a pair than the allowance for a
  // repaint (its tiles linger), and when the next pair needs none of those
  // cells: waiting for each would cost such a game most of its pace, while
  // a game that shows its pairs at once costs a few ms a pair. A drop found
  // later is clicked again as it was. A tile that shows selected while its
  // partner shows as captured is the same: a game whose tiles linger may
  // leave the first as it was, selected.
  const bool lingers = showMs_ && *showMs_ > kRepaintAllowanceMs;
  const bool goOn = lingers && order.JoinedWithout(*next, mayStay);
  if (!nextShown || (pending && !goOn)) return WaitForDrawing(nowMs);
  ClickFirstTile(*next, game, nowMs);
  order.Take(*next);
  return Wait(nowMs);
}

size_t ClearSession::BandOf(const BoardPoint& cell) const {
  return static_cast<size_t>(std::find(rows_.begin(), rows_.end(), cell.y) - rows_.begin());
}

bool ClearSession::Shows(const BoardPoint& cell, const uint8_t* sample) const {
  return BandCellShows(bands_, BandOf(cell), cell, sample);
}

bool ClearSession::ShowsEmpty(const BoardPoint& cell) const {
  if (emptySample_.empty()) return !Shows(cell, StartPicture().data() + CellSampleOffset(cell));
  return Shows(cell, emptySample_.data());
}

ClearSession::PairSeen ClearSession::SeenOf(const TilePair& pair) const {
  int shown = 0, gone = 0;
  for (const BoardPoint& cell : {pair.first, pair.second}) {
    const bool tile = Shows(cell, StartPicture().data() + CellSampleOffset(cell));
    shown += tile ? 1 : 0;
    gone += !tile && ShowsEmpty(cell) ? 1 : 0;
  }
  if (shown == 2) return PairSeen::kShown;
  if (gone == 2) return PairSeen::kGone;
  if (shown == 1 && gone == 0) return PairSeen::kOneMarked;
  return PairSeen::kDrawn;
}

}  // namespace tavi
