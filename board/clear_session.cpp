// The clear session: starts, ends, the paced clear's looks at the game, and
// the pictures each clear should leave.
#include "board/clear_session.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "board/cell_samples.h"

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
  previousCapture_ = std::move(capture_);
  previousTried_ = lastEnd_.has_value() && clicked_;
  capture_ = std::move(capture);
  emptyImage_ = emptyCellImage;
  expected_.clear();
  picturesMade_ = false;
  gone_.assign(static_cast<size_t>(kBoardCells) + 1, false);
  clicked_ = false;
  running_ = true;
  starter_ = starter;
  stopping_ = false;
  held_.reset();
  unconfirmed_.reset();
  pairRetries_ = 0;
  retries_ = 0;
  pace_.Start(nowMs);
  ++generation_;
}

const ByteSet& ClearSession::StartPicture() const { return capture_ ? capture_->Samples() : kNoPicture; }

void ClearSession::MakePictures() {
  if (picturesMade_) return;
  picturesMade_ = true;
  emptySample_ = SampleOfCellImage(emptyImage_);
  const ByteSet& start = StartPicture();
  lastUnseenRetried_ = previousTried_ && !start.empty() && previousCapture_ && start == previousCapture_->Samples();
  previousCapture_.reset();
}

void ClearSession::End(ClearEnd why, double nowMs) {
  if (!running_) return;
  running_ = false;
  stopping_ = false;
  held_.reset();
  unconfirmed_.reset();
  MakePictures();
  // What the game should show now: each cell of a pair clicked as the empty
  // cell; unknown without a known empty cell.
  expected_.clear();
  const ByteSet& start = StartPicture();
  if (start.size() == kBoardSampleBytes && (emptySample_.size() == kCellSampleBytes || !clicked_)) {
    expected_ = start;
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      if (!gone_[static_cast<size_t>(k)]) continue;
      std::memcpy(expected_.data() + kCellSampleBytes * static_cast<size_t>(k - 1), emptySample_.data(),
                  kCellSampleBytes);
    }
  }
  lastEnd_ = why;
  endedMs_ = nowMs;
  ++generation_;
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
  clicked_ = true;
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

void ClearSession::ClickFirstTile(const TilePair& pair, ClearGame& game, double nowMs) {
  MarkGone(pair);
  game.ClickTile(pair.first);
  pace_.Clicked(nowMs);
  held_ = pair.second;
}

int32_t ClearSession::Tick(ClearOrder& order, ClearGame& game, double nowMs) {
  if (!running_) return 0;
  if (pace_.Paced()) return PacedTick(order, game, nowMs);
  // A pace given up during the clear: its held tile goes first.
  if (const std::optional<BoardPoint> held = std::exchange(held_, std::nullopt)) game.ClickTile(*held);
  unconfirmed_.reset();
  MarkedClicks clicks(*this, game);
  if (ClearTick(order, clicks) != 0) return 1;
  End(ClearEnd::kDone, nowMs);
  return 0;
}

int32_t ClearSession::PacedTick(ClearOrder& order, ClearGame& game, double nowMs) {
  if (!pace_.Due(nowMs)) return Wait(nowMs);
  if (const std::optional<BoardPoint> held = std::exchange(held_, std::nullopt)) {
    game.ClickTile(*held);
    pace_.Clicked(nowMs);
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

int32_t ClearSession::LookThenClick(ClearOrder& order, ClearGame& game, const std::optional<TilePair>& next,
                                    double nowMs) {
  rows_.clear();
  for (const std::optional<TilePair>* pair : {&std::as_const(unconfirmed_), &next}) {
    if (*pair) rows_.insert(rows_.end(), {(*pair)->first.y, (*pair)->second.y});
  }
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
  if (unconfirmed_) {
    switch (SeenOf(*unconfirmed_, bands_, rows_)) {
      case PairSeen::kGone: unconfirmed_.reset(); break;
      case PairSeen::kOther: End(ClearEnd::kBoardChanged, nowMs); return 0;
      case PairSeen::kShown: {
        // Not dropped before the game has had its moment to repaint.
        if (nowMs < pace_.LastClickMs() + kRepaintAllowanceMs) {
          pace_.Defer(nowMs, pace_.LastClickMs() + kRepaintAllowanceMs - nowMs);
          return Wait(nowMs);
        }
        // The first dropped pair of a clear is clicked again as it was; a
        // game that keeps dropping gets slower clicks for the rest of the
        // clear, and a pair it drops even at the slowest is given up.
        if (retries_ > 0 && !pace_.Lengthen() && pairRetries_ > 0) {
          End(ClearEnd::kClicksUnseen, nowMs);
          return 0;
        }
        ++retries_;
        ++pairRetries_;
        game.ClickTile(unconfirmed_->first);
        pace_.Clicked(nowMs);
        held_ = unconfirmed_->second;
        return Wait(nowMs);
      }
    }
  }
  if (!RowsShowExpected(bands_, rows_, next ? &*next : nullptr)) {
    End(ClearEnd::kBoardChanged, nowMs);
    return 0;
  }
  if (!next) {
    End(ClearEnd::kDone, nowMs);
    return 0;
  }
  ClickFirstTile(*next, game, nowMs);
  order.Take(*next);
  unconfirmed_ = next;
  pairRetries_ = 0;
  return Wait(nowMs);
}

ClearSession::PairSeen ClearSession::SeenOf(const TilePair& pair, const ByteSet& bands,
                                            std::span<const int32_t> rows) const {
  int shown = 0, gone = 0;
  for (const BoardPoint& cell : {pair.first, pair.second}) {
    const size_t band = static_cast<size_t>(std::find(rows.begin(), rows.end(), cell.y) - rows.begin());
    const bool tile = BandCellShows(bands, band, cell, StartPicture().data() + CellSampleOffset(cell));
    const bool empty = emptySample_.empty() ? !tile : BandCellShows(bands, band, cell, emptySample_.data());
    shown += tile ? 1 : 0;
    gone += empty ? 1 : 0;
  }
  if (shown == 2) return PairSeen::kShown;
  if (gone == 2) return PairSeen::kGone;
  return PairSeen::kOther;
}

bool ClearSession::RowsShowExpected(const ByteSet& bands, std::span<const int32_t> rows, const TilePair* next) const {
  const ByteSet& start = StartPicture();
  if (start.size() != kBoardSampleBytes) return false;
  for (size_t band = 0; band < rows.size(); ++band) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      const BoardPoint cell{column, rows[band]};
      const uint8_t* tile = start.data() + CellSampleOffset(cell);
      if (gone_[static_cast<size_t>(CellIndex(column, cell.y))]) {
        const bool empty = emptySample_.empty() ? !BandCellShows(bands, band, cell, tile)
                                                : BandCellShows(bands, band, cell, emptySample_.data());
        if (!empty) return false;
      } else if (next && (cell == next->first || cell == next->second)) {
        if (!BandCellShows(bands, band, cell, tile)) return false;
      }
    }
  }
  return true;
}

AfterClear ClearSession::Compare(const ByteSet& samples, double nowMs) const {
  if (!lastEnd_ || samples.empty()) return AfterClear::kUnrelated;
  // A clear that clicked nothing (it stopped before its first click) tried
  // nothing: its picture is as new as any.
  if (samples == StartPicture() && clicked_) {
    if (lastUnseenRetried_ || nowMs - endedMs_ < kUnseenRetryMs) return AfterClear::kUnseen;
    return AfterClear::kRetryDue;
  }
  // What a clear that ran to its end should leave is done; where a stopped
  // clear got to still holds its pairs.
  if (samples == expected_ && *lastEnd_ == ClearEnd::kDone) return AfterClear::kExpected;
  return AfterClear::kUnrelated;
}

}  // namespace tavi
