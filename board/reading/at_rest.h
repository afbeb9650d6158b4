// What is at rest: the one rule by which both auto clear's looks and a paced
// clear's checks tell the game's own drawing from a change of its board. A
// game draws over its board for a moment: it deals in strokes, and after
// every pair it removes it draws the connecting line, lights or frames the
// two tiles, or leaves them as they were, before the cells show what stays.
// Whatever a picture shows is judged only once nothing of it can still be
// such drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/reading/board_geometry.h"
#include "host/values.h"

namespace tavi {

// A game deals a board in a few strokes, each within a frame or two of the
// last: a picture is still being drawn as long as it changed less than this
// long ago.
inline constexpr int32_t kSettleMs = 100;
// After a pair, games draw its line and light its tiles, or leave the tiles
// as they were, for a few hundred milliseconds (250 ms is common), at most
// about half a second: until then what the game shows over the cells that
// should be empty may be that drawing, not a change of the board.
inline constexpr int32_t kPairDrawingMs = 500;
// What still changes after kPairDrawingMs is waited out up to this long
// after the pair, then judged as it stands: an animation that never ends
// (a dialog's, a result screen's) must not hold a clear for ever.
inline constexpr int32_t kLongestDrawingMs = 2 * kPairDrawingMs;
// While it waits out a drawing, a paced clear reads the cells again this
// often: a drawing's end is seen within a frame or two.
inline constexpr int32_t kDrawingRereadMs = 20;

// A drawing over a cell may last this long after the last pair whose path
// may cross it, whatever it shows meanwhile: lines of pairs that follow each
// other faster than they are drawn overlap, and keep a cell drawn over for
// longer than any one of them; and a game's drawings may differ in length
// from pair to pair, so what the run saw of the last ones does not shorten
// it.
inline constexpr int32_t kCrossedDrawingMs = kLongestDrawingMs;
// How long a drawing may stay unchanged over a cell that should be empty:
// kPairDrawingMs, or as long as the run saw the game draw over the cells of
// a pair (`longestDrawnMs`) and kDrawingSlackMs more, up to
// kLongestDrawingMs: a read that saw a pair's cells drawn over falls short
// of the drawing's end by up to the time between reads.
inline constexpr int32_t kDrawingSlackMs = 200;
inline double PairDrawingMs(std::optional<double> longestDrawnMs) {
  const double ms = longestDrawnMs.value_or(0) + kDrawingSlackMs;
  return ms < kPairDrawingMs ? kPairDrawingMs : ms < kLongestDrawingMs ? ms : kLongestDrawingMs;
}

// Two reads of a cell this far apart are a repaint apart: a cell caught
// half repainted shows otherwise at the second.
inline constexpr int32_t kRepaintMs = kDrawingRereadMs;

// How long after a clear's last pair its drawing may still show: the
// longest drawing after a pair, or what the game was seen to draw (`drawnMs`)
// and a repaint more, up to kLongestDrawingMs.
inline double DrawingAfterPairMs(double drawnMs) {
  const double seen = drawnMs + kDrawingRereadMs + kRepaintMs;
  return seen < kPairDrawingMs ? kPairDrawingMs : seen < kLongestDrawingMs ? seen : kLongestDrawingMs;
}

// Whether a cell that shows something else than it should may still be the
// game's drawing: it has shown what it shows since `sinceMs`, for less than
// the longest drawing after a pair (`pairDrawingMs`: kPairDrawingMs, or
// what the run saw the game draw, PairDrawingMs) over a cell that should
// be empty, or than a deal's stroke (kSettleMs) over any other; and
// something else than it should since `otherSinceMs`, less than
// kLongestDrawingMs. Or the last pair whose path may cross it was clicked
// at `crossedMs`, less than `crossedDrawingMs` ago (kCrossedDrawingMs).
inline bool MayBeDrawing(bool shouldBeEmpty, double otherSinceMs, double sinceMs, double nowMs,
                         double crossedMs = -1e300, double crossedDrawingMs = kCrossedDrawingMs,
                         double pairDrawingMs = kPairDrawingMs) {
  if (nowMs - crossedMs < crossedDrawingMs) return true;
  const double drawingMs = shouldBeEmpty ? pairDrawingMs : kSettleMs;
  return nowMs - sinceMs < drawingMs && nowMs - otherSinceMs < kLongestDrawingMs;
}

// How long a picture must have stayed unchanged before auto clear judges it:
// one that differs from what the last clear should leave only where cells
// should be empty is that clear's end still being drawn, and waits out the
// longest such drawing; any other waits for a deal's strokes.
// A game seen to draw longer after its pairs (`drawnMs`, what the run
// learned) waits that long, and a repaint more, up to kLongestDrawingMs.
inline double RestNeededMs(bool drawingOverEmptyCells, double drawnMs = 0) {
  if (!drawingOverEmptyCells) return kSettleMs;
  return DrawingAfterPairMs(drawnMs);
}

// For the cells a paced clear reads that show something else than they
// should: since when each has shown what it shows, and since when anything
// else than it should.
class CellRest {
 public:
  CellRest()
      : hash_(kBoardCells + 1, 0),
        sinceMs_(kBoardCells + 1, 0),
        otherSinceMs_(kBoardCells + 1, 0),
        other_(kBoardCells + 1, false),
        seen_(kBoardCells + 1, false) {}
  // Forgets every cell: a new clear reads a new board.
  void Clear();
  // The cell shows something else than it should, pixels whose hash is
  // `hash`, at `nowMs`.
  void SeeOther(const BoardPoint& cell, uint64_t hash, double nowMs);
  // The cell shows what it should (pixels of `hash`, at `nowMs`, when told).
  void SeeFine(const BoardPoint& cell) { other_[Index(cell)] = false; }
  void SeeFine(const BoardPoint& cell, uint64_t hash, double nowMs);
  // Whether what it shows now (SeeOther just now) may still be drawing.
  bool MayBeDrawing(const BoardPoint& cell, bool shouldBeEmpty, double nowMs) const;
  // What MayBeDrawing would say were SeeOther(cell, hash, nowMs) told first:
  // a read is judged on the cells as the reads before it left them, its own
  // news told afterwards. `crossedMs`: when the last pair whose path may
  // cross the cell was clicked.
  bool MayBeDrawingIfSeen(const BoardPoint& cell, uint64_t hash, bool shouldBeEmpty, double nowMs,
                          double crossedMs = -1e300, double crossedDrawingMs = kCrossedDrawingMs,
                          double pairDrawingMs = kPairDrawingMs) const;
  // Whether a read showing pixels of `hash` at `nowMs` shows what an earlier
  // read at least kRepaintMs before showed: what a click is decided on has
  // rested across a repaint, and a cell caught half repainted decides
  // nothing.
  bool SteadyIfSeen(const BoardPoint& cell, uint64_t hash, double nowMs) const;

 private:
  struct Times {
    double otherSinceMs;
    double sinceMs;
  };
  static size_t Index(const BoardPoint& cell) { return static_cast<size_t>(CellIndex(cell.x, cell.y)); }
  // A cell's times once it has shown pixels of `hash` at `nowMs`.
  Times TimesIfSeen(size_t k, uint64_t hash, double nowMs) const;
  std::vector<uint64_t> hash_;
  std::vector<double> sinceMs_;
  std::vector<double> otherSinceMs_;
  std::vector<bool> other_;
  // Whether hash_ and sinceMs_ hold what the cell showed at the last read,
  // what it should or not.
  std::vector<bool> seen_;
};

}  // namespace tavi
