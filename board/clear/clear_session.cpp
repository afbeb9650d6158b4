// The clear session: starts, ends, the paced clear's looks at the game
// applied, and what each clear leaves.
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

void ClearSession::Start(ClearStarter starter, std::shared_ptr<const BoardCapture> capture, GameKnowledge& knowledge,
                         double nowMs) {
  // Home during a full-speed clear starts it afresh on the new capture.
  if (running_) End(ClearEnd::kStopped, nowMs);
  // What the clear should leave is made only once it has ended, never
  // between Home and the first click.
  capture_ = std::move(capture);
  knowledge_ = &knowledge;
  emptySample_ = knowledge.EmptyCellSample();
  gone_.assign(static_cast<size_t>(kBoardCells) + 1, false);
  crossedMs_.assign(static_cast<size_t>(kBoardCells) + 1, -1e300);
  running_ = true;
  starter_ = starter;
  stopping_ = false;
  refused_ = false;
  held_.reset();
  unconfirmed_.clear();
  retries_ = 0;
  rest_.Clear();
  pace_.Start(nowMs);
}

const ByteSet& ClearSession::StartPicture() const { return capture_ ? capture_->Samples() : kNoPicture; }

void ClearSession::End(ClearEnd why, double nowMs) {
  if (!running_) return;
  if (refused_) why = ClearEnd::kRefused;
  running_ = false;
  stopping_ = false;
  held_.reset();
  unconfirmed_.clear();
  ClearEnding ending{.how = why,
                     .start = capture_,
                     .expected = {},
                     .emptySample = emptySample_,
                     .clicked = std::find(gone_.begin(), gone_.end(), true) != gone_.end(),
                     .endedMs = nowMs,
                     .drawnMs = knowledge_->DrawnMs().value_or(0)};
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
  // What its removed pairs left, for the next capture to learn the empty
  // cell from when the one it knew was wrong.
  knowledge_->ClearEnded({.start = start, .clicked = gone_, .emptySample = emptySample_});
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
  // The order's remaining pairs of the tick, after a refusal, are taken
  // without a post: the clear ends once the tick is over.
  void ClickPair(const BoardPoint& first, const BoardPoint& second) override {
    if (session_.refused_) return;
    session_.MarkGone({first, second});
    session_.Posted(game_.ClickPair(first, second));
  }

 private:
  ClearSession& session_;
  ClearGame& game_;
};

double ClearSession::Click(const BoardPoint& tile, ClearGame& game, double nowMs) {
  const double gap = nowMs - pace_.LastClickMs();
  Posted(game.ClickTile(tile));
  pace_.Clicked(nowMs);
  return gap;
}

void ClearSession::ClickFirstTile(const TilePair& pair, const BoardCells& grid, ClearGame& game, double nowMs) {
  MarkGone(pair);
  ClickedPair clicked;
  clicked.pair = pair;
  // Where the game may draw its line, on the grid before the pair goes.
  onPath_.assign(static_cast<size_t>(kBoardCells) + 1, false);
  MarkPathCells(grid, pair, onPath_);
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    if (onPath_[static_cast<size_t>(k)]) clicked.pathCells.push_back(k);
  }
  clicked.firstGapMs = Click(pair.first, game, nowMs);
  unconfirmed_.push_back(clicked);
  held_ = unconfirmed_.size() - 1;
}

int32_t ClearSession::Tick(ClearOrder& order, ClearGame& game, double nowMs) {
  if (!running_) return 0;
  const int32_t interval = pace_.Paced() ? PacedTick(order, game, nowMs) : FullSpeedTick(order, game, nowMs);
  // A paced clear's state after a refused click is never acted on: it ends
  // here, before its next tick could post again.
  if (refused_ && running_) {
    End(ClearEnd::kRefused, nowMs);
    return 0;
  }
  return interval;
}

int32_t ClearSession::FullSpeedTick(ClearOrder& order, ClearGame& game, double nowMs) {
  // A pace given up during the clear: its held tile goes first.
  if (const std::optional<size_t> held = std::exchange(held_, std::nullopt))
    Posted(game.ClickTile(unconfirmed_[*held].pair.second));
  unconfirmed_.clear();
  MarkedClicks clicks(*this, game);
  if (ClearTick(order, clicks) != 0) return 1;
  End(ClearEnd::kDone, nowMs);
  return 0;
}

bool ClearSession::AskAndRead(ClearGame& game, std::span<const int32_t> rows, double nowMs) {
  const GameReply reply = game.Answers();
  if (reply == GameReply::kAnswers && game.ReadRows(rows, bands_)) return true;
  End(reply == GameReply::kRefused ? ClearEnd::kRefused : ClearEnd::kNoAnswer, nowMs);
  return false;
}

int32_t ClearSession::PacedTick(ClearOrder& order, ClearGame& game, double nowMs) {
  if (!pace_.Due(nowMs)) return Wait(nowMs);
  if (held_) {
    ClickedPair& clicked = unconfirmed_[*held_];
    // Whatever came over the board since the first click gets no press. A
    // row that cannot be read (a game that stops answering) is no reason to
    // leave the game with our tile selected: the pair is made whole, as the
    // game's queue will take it when it wakes.
    const int32_t row = clicked.pair.second.y;
    SecondTileVerdict verdict;
    if (game.ReadRows(std::span<const int32_t>(&row, 1), bands_)) {
      verdict = JudgeSecondTile({.tile = clicked.pair.second,
                                 .band = bands_,
                                 .start = StartPicture(),
                                 .emptySample = emptySample_,
                                 .rest = rest_,
                                 .nowMs = nowMs});
      if (verdict.seen.other) {
        rest_.SeeOther(verdict.seen.cell, verdict.seen.hash, nowMs);
      } else {
        rest_.SeeFine(verdict.seen.cell, verdict.seen.hash, nowMs);
      }
    }
    switch (verdict.step) {
      case SecondTileStep::kEnd: End(ClearEnd::kBoardChanged, nowMs); return 0;
      case SecondTileStep::kWait: pace_.Defer(nowMs, kDrawingRereadMs); return Wait(nowMs);
      case SecondTileStep::kTaken: break;
      case SecondTileStep::kClick: break;
    }
    held_.reset();
    if (verdict.step == SecondTileStep::kClick) {
      clicked.secondGapMs = Click(clicked.pair.second, game, nowMs);
    } else {
      // Taken without its press: no gap the game was seen to take.
      clicked.retries = std::max(clicked.retries, 1);
    }
    clicked.clickedMs = nowMs;
    clicked.shownMs = -1;
    clicked.drawnMs = -1;
    Crossed(clicked, nowMs);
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
  return ReadThenAct(order, game, order.NextPair(), nowMs);
}

int32_t ClearSession::ClickAgain(size_t pair, const std::optional<BoardPoint>& dropped, ClearGame& game, double nowMs) {
  ClickedPair& clicked = unconfirmed_[pair];
  ++retries_;
  ++clicked.retries;
  clicked.shownMs = -1;
  clicked.drawnMs = -1;
  clicked.taken = false;
  if (dropped) {
    // The other tile shows selected: the game took its press and dropped
    // this one, which alone makes the pair whole.
    const double gap = Click(*dropped, game, nowMs);
    (*dropped == clicked.pair.first ? clicked.firstGapMs : clicked.secondGapMs) = gap;
    clicked.clickedMs = nowMs;
    Crossed(clicked, nowMs);
    return Wait(nowMs);
  }
  clicked.firstGapMs = Click(clicked.pair.first, game, nowMs);
  // Its second waits at least the pace's mean: the game may have dropped a
  // click that came too soon, and what it shows of a pair clicked again
  // tells a drop no more (JudgePacedRead).
  pace_.Defer(nowMs, pace_.MeanGapMs());
  held_ = pair;
  return Wait(nowMs);
}

int32_t ClearSession::ReadThenAct(ClearOrder& order, ClearGame& game, const std::optional<TilePair>& next,
                                  double nowMs) {
  RowsToRead(unconfirmed_, next, rows_);
  if (rows_.empty()) {
    End(ClearEnd::kDone, nowMs);
    return 0;
  }
  if (!AskAndRead(game, rows_, nowMs)) return 0;
  const PacedVerdict verdict = JudgePacedRead({
      .rows = rows_,
      .bands = bands_,
      .start = StartPicture(),
      .emptySample = emptySample_,
      .gone = gone_,
      .unconfirmed = unconfirmed_,
      .next = next,
      .rest = rest_,
      .nowMs = nowMs,
      .shown = knowledge_->Shown(),
      .lastClickMs = pace_.LastClickMs(),
      .meanGapMs = pace_.MeanGapMs(),
      .shortestTakenGapMs = pace_.ShortestTakenGapMs(),
      .crossedMs = crossedMs_,
      .crossedDrawingMs = kCrossedDrawingMs,
      .pairDrawingMs = PairDrawingMs(knowledge_->LongestDrawnMs()),
      .nextJoinedWithout =
          [&](std::span<const BoardPoint> stillThere) { return order.JoinedWithout(*next, stillThere); },
  });
  Learn(verdict, nowMs);
  switch (verdict.step) {
    case PacedStep::kEnd: End(verdict.end, nowMs); return 0;
    case PacedStep::kWait: pace_.Defer(nowMs, verdict.waitMs); return Wait(nowMs);
    case PacedStep::kClickAgain: return ClickAgain(verdict.again, verdict.dropped, game, nowMs);
    case PacedStep::kClickNext: break;
  }
  ClickFirstTile(*next, order.Grid(), game, nowMs);
  order.Take(*next);
  return Wait(nowMs);
}

void ClearSession::Learn(const PacedVerdict& verdict, double nowMs) {
  for (const CellSeen& seen : verdict.cells) {
    if (seen.other) {
      rest_.SeeOther(seen.cell, seen.hash, nowMs);
    } else {
      rest_.SeeFine(seen.cell, seen.hash, nowMs);
    }
  }
  size_t left = 0;
  for (size_t k = 0; k < unconfirmed_.size(); ++k) {
    ClickedPair& clicked = unconfirmed_[k];
    switch (verdict.pairs[k]) {
      case PairNews::kGone: continue;
      case PairNews::kTaken:
        clicked.taken = true;
        clicked.drawnMs = nowMs;
        break;
      case PairNews::kShown: clicked.shownMs = nowMs; break;
      case PairNews::kNone: break;
    }
    if (left != k) unconfirmed_[left] = std::move(clicked);
    ++left;
  }
  unconfirmed_.resize(left);
  for (const double ms : verdict.shownMs) knowledge_->SawShown(ms);
  for (const double ms : verdict.drawnMs) knowledge_->SawDrawn(ms);
  if (verdict.tookGapMs) pace_.Took(*verdict.tookGapMs);
  if (verdict.droppedGapMs) pace_.LearnDropped(*verdict.droppedGapMs);
}

void ClearSession::Crossed(const ClickedPair& clicked, double nowMs) {
  for (const int32_t cell : clicked.pathCells) crossedMs_[static_cast<size_t>(cell)] = nowMs;
}

}  // namespace tavi
