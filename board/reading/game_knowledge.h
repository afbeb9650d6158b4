// What the run knows of the game, in one place that every judgement reads:
// the empty cell, how long the game takes to show a removed pair gone and how
// long it draws over cells after one, learned from what Tavi saw its own
// clicks do. Games differ, and one game changes its drawing from board to
// board: a length learned is a figure over the recent pairs, which follows
// the game both ways, never the first value seen. (The gap under which a
// game drops presses is the pace's, board/clear/clear_pace.h.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/values.h"

namespace tavi {

// A length over the recent pairs, robust to one odd pair: the longest of the
// last kRecentPairs but one, once it holds kRobustFrom of them (the longest
// before). So one pair slower than its game (a repaint held up by the
// system) does not slow the clears that follow, a game drawing longer is
// followed from its second pair, and one drawing shorter from its
// (kRecentPairs - 1)-th.
class RecentLength {
 public:
  static constexpr size_t kRecentPairs = 8;
  static constexpr size_t kRobustFrom = 4;

  void Add(double ms);
  // None before the first pair.
  std::optional<double> Value() const;
  // The longest of the recent pairs, odd ones included: for what must not
  // be cut short.
  std::optional<double> Longest() const;
  void Clear() { count_ = 0; }

 private:
  std::array<double, kRecentPairs> values_{};
  size_t count_ = 0;  // values held, up to kRecentPairs
  size_t next_ = 0;   // where the next goes
};

// What the last clear started on and clicked: the cells its removed pairs
// left show the empty cell (GameKnowledge's, checked against it at the next
// capture).
struct ClearedCells {
  ByteSet start;              // the samples of the picture it started on
  std::vector<bool> clicked;  // by CellIndex: the cells of the pairs it clicked
  ByteSet emptySample;        // the empty cell's sample as it knew it
};

class GameKnowledge {
 public:
  // Forgets everything: a fresh board state.
  void Clear();

  // The empty cell, as an image (26 x 30 BMP) and as its sample; empty
  // while none is known.
  const ByteSet& EmptyCellImage() const { return emptyCellImage_; }
  const ByteSet& EmptyCellSample() const { return emptyCellSample_; }
  void SetEmptyCell(ByteSet image, ByteSet sample);

  // How long the game took to show a removed pair no longer as it was
  // captured (its tiles lingering), and to show its cells empty (its line
  // and lit tiles over them, other pairs' drawings crossing them included).
  void SawShown(double ms) { shown_.Add(ms); }
  void SawDrawn(double ms) { drawn_.Add(ms); }
  std::optional<double> ShowMs() const { return shown_.Value(); }
  const RecentLength& Shown() const { return shown_; }
  std::optional<double> DrawnMs() const { return drawn_.Value(); }
  std::optional<double> LongestDrawnMs() const { return drawn_.Longest(); }

  // The last clear, for the next capture to check its empty cell against.
  void ClearEnded(ClearedCells cleared) { lastClear_ = std::move(cleared); }
  const std::optional<ClearedCells>& LastClear() const { return lastClear_; }

 private:
  ByteSet emptyCellImage_;
  ByteSet emptyCellSample_;
  RecentLength shown_;
  RecentLength drawn_;
  std::optional<ClearedCells> lastClear_;
};

// The cell (CellIndex) whose picture in `samples` is what the last clear's
// removed pairs left, when that can only be the empty cell: the clicked
// cells that changed show one picture, but for at most one (a selection
// moved by a refused press), in two cells or more, other than the empty
// cell the clear knew; and every cell that showed a tile when it started
// (neither clicked nor its empty cell) shows it still, but for at most one
// (the tile under the mouse). A new board, a dialog, a black or blank
// screen and a clear that removed no pair give none. Whether that picture
// is near-uniform, as an empty cell is, is the caller's to check.
std::optional<int32_t> EmptyCellLeftByPairs(const ClearedCells& cleared, const ByteSet& samples);

}  // namespace tavi
