// The drawings over the board after removed pairs: their schedule and how
// they lie over the picture.
#include "boardgen/pair_drawings.h"

#include <algorithm>
#include <utility>

namespace tavi::boardgen {

namespace {

// Keeps a schedule of timed drawings for removed pairs and paints them over a board bitmap. Start
// turns lengths in milliseconds into absolute ends in microseconds and queues the pair; TakeDue
// clears those ends one at a time, and an entry leaves the queue with its last end. The painting
// functions keep no state: they redraw the board under some rectangles, then lay the queued
// drawings back over them, so an end has to be taken off the schedule before its rectangles are
// repainted.
constexpr int64_t kUsPerMs = 1000;

// Edges are half-open, so boxes that only touch do not meet: with left 0, width 10 beside left 10,
// the test 10 < 0 + 10 fails.
bool Meet(const PixelRect& a, const PixelRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

bool MeetsAny(const PixelRect& r, const std::vector<PixelRect>& areas) {
  return std::any_of(areas.begin(), areas.end(), [&](const PixelRect& a) { return Meet(r, a); });
}

}  // namespace

PixelRect CellBox(BoardPoint cell) {
  const PixelPoint origin = CellSampleOrigin(cell.x, cell.y);
  return {origin.x, origin.y, kCellBoxWidth, kCellBoxHeight};
}

DrawingLength LengthForDeal(const DrawingLengths& lengths, int32_t deal) {
  if (lengths.empty()) return {};
  // A negative deal is raised to 0 before the cast, which would otherwise make it huge and pick
  // the last length. With three lengths, deal 7 gives min(7, 2) = 2.
  return lengths[std::min(static_cast<size_t>(std::max(deal, 0)), lengths.size() - 1)];
}

std::optional<int32_t> PairDrawings::Draw(const DrawingLength& length) {
  if (length.maxMs <= 0) return std::nullopt;
  // A fixed length takes nothing from the random numbers.
  if (length.minMs >= length.maxMs) return length.maxMs;
  // The + 1 keeps maxMs itself in reach: 100 to 800 asks for one of 701 values.
  return length.minMs + static_cast<int32_t>(random_.Below(static_cast<uint32_t>(length.maxMs - length.minMs) + 1));
}

const PairDrawing* PairDrawings::Start(const CellPair& pair, int32_t kind, std::vector<BoardPoint> path,
                                       int64_t nowUs) {
  if (!Any()) return nullptr;
  PairDrawing drawing{pair, kind, std::move(path), std::nullopt, std::nullopt};
  // The line's length is drawn first; swapping the two would give other lengths for the same seed.
  const std::optional<int32_t> lineMs = Draw(line_), lingerMs = Draw(linger_);
  if (lineMs) drawing.lineEndsUs = nowUs + *lineMs * kUsPerMs;
  if (lingerMs) drawing.lingerEndsUs = nowUs + *lingerMs * kUsPerMs;
  underWay_.push_back(std::move(drawing));
  // The pointer is into the vector, so it holds only until the next Start, Drop or erasing
  // TakeDue.
  return &underWay_.back();
}

std::optional<PairDrawings::Ended> PairDrawings::TakeDue(int64_t nowUs) {
  std::optional<size_t> index;
  DrawingEnd what = DrawingEnd::kDrawn;
  int64_t dueUs = 0;
  for (size_t i = 0; i < underWay_.size(); ++i) {
    for (DrawingEnd end : {DrawingEnd::kDrawn, DrawingEnd::kLingered}) {
      const std::optional<int64_t>& due =
          end == DrawingEnd::kDrawn ? underWay_[i].lineEndsUs : underWay_[i].lingerEndsUs;
      // Strictly earlier only: at a tie the first found (the line, the earlier pair) stays.
      if (due && *due <= nowUs && (!index || *due < dueUs)) {
        index = i;
        what = end;
        dueUs = *due;
      }
    }
  }
  if (!index) return std::nullopt;
  // Copied before the reset and the erase, so the caller still has the path and cells whose
  // rectangles need repainting.
  Ended ended{what, underWay_[*index]};
  PairDrawing& drawing = underWay_[*index];
  (what == DrawingEnd::kDrawn ? drawing.lineEndsUs : drawing.lingerEndsUs).reset();
  if (!drawing.lineEndsUs && !drawing.lingerEndsUs)
    underWay_.erase(underWay_.begin() + static_cast<std::ptrdiff_t>(*index));
  return ended;
}

// An overdue end stays the answer until TakeDue takes it.
std::optional<int64_t> PairDrawings::NextDueUs() const {
  std::optional<int64_t> next;
  for (const PairDrawing& drawing : underWay_)
    for (const std::optional<int64_t>& due : {drawing.lineEndsUs, drawing.lingerEndsUs})
      if (due && (!next || *due < *next)) next = due;
  return next;
}

// The ends are not looked at: the line's rectangles are wanted just when its end has been taken
// and it must be wiped.
std::vector<PixelRect> DrawingRects(const PairDrawing& drawing) {
  std::vector<PixelRect> rects = PathLineRects(drawing.path);
  rects.push_back(CellBox(drawing.pair.first));
  rects.push_back(CellBox(drawing.pair.second));
  return rects;
}

void DrawOver(ByteSet& bmp, const std::vector<PairDrawing>& underWay, const std::vector<PixelRect>& areas) {
  std::vector<PixelRect> touched = areas;
  for (const PairDrawing& drawing : underWay) {
    if (!drawing.lineEndsUs && !drawing.lingerEndsUs) continue;
    for (BoardPoint cell : {drawing.pair.first, drawing.pair.second}) {
      if (!MeetsAny(CellBox(cell), areas)) continue;
      DrawTile(bmp, cell, drawing.kind, drawing.lineEndsUs.has_value());
      // A tile drawn here may cover a line that misses `areas`, so its box counts when the lines
      // are chosen below.
      touched.push_back(CellBox(cell));
    }
  }
  for (const PairDrawing& drawing : underWay) {
    if (!drawing.lineEndsUs) continue;
    const std::vector<PixelRect> line = PathLineRects(drawing.path);
    if (std::any_of(line.begin(), line.end(), [&](const PixelRect& r) { return MeetsAny(r, touched); }))
      DrawPathLine(bmp, drawing.path);
  }
}

void RedrawUnderDrawings(ByteSet& bmp, const BoardLayout& layout, int32_t selectedCell, bool markSelected,
                         const std::vector<PairDrawing>& underWay, const std::vector<PixelRect>& areas) {
  RedrawUnderDrawings(bmp, layout, BoardMarks{selectedCell, markSelected, 0}, underWay, areas);
}

void RedrawUnderDrawings(ByteSet& bmp, const BoardLayout& layout, const BoardMarks& marks,
                         const std::vector<PairDrawing>& underWay, const std::vector<PixelRect>& areas) {
  std::vector<PixelRect> drawn;
  // Every area is redrawn before anything is laid over, as a later area could wipe a drawing put
  // back on an earlier one.
  for (const PixelRect& area : areas) drawn.push_back(RedrawArea(bmp, layout, area, marks));
  DrawOver(bmp, underWay, drawn);
}

std::vector<PixelRect> DrawClick(ByteSet& bmp, const BoardGame& game, int32_t selectedBefore,
                                 const BoardGame::Outcome& outcome, const PairDrawings& drawings,
                                 const PairDrawing* started, bool markSelected) {
  return DrawClick(bmp, game, selectedBefore, outcome, drawings, started, markSelected, 0);
}

std::vector<PixelRect> DrawClick(ByteSet& bmp, const BoardGame& game, int32_t selectedBefore,
                                 const BoardGame::Outcome& outcome, const PairDrawings& drawings,
                                 const PairDrawing* started, bool markSelected, int32_t litCell) {
  if (!outcome.changed) return {};
  const BoardMarks marks{game.Selected(), markSelected, litCell};
  // A cell may be listed twice, as when the tile selected before is one of the removed pair;
  // drawing it again changes nothing.
  std::vector<int32_t> cells = {selectedBefore, game.Selected()};
  if (outcome.removed) {
    cells.push_back(CellIndex(outcome.removed->first.x, outcome.removed->first.y));
    cells.push_back(CellIndex(outcome.removed->second.x, outcome.removed->second.y));
  }
  std::vector<PixelRect> boxes;
  for (int32_t cell : cells) {
    if (cell == 0) continue;
    RedrawCell(bmp, game.Layout(), cell, marks);
    boxes.push_back(CellBox(CellPoint(cell)));
  }
  // What is drawn over the board stays over the boxes drawn again, and a
  // new drawing goes on top.
  if (drawings.Any()) {
    // This only widens the areas to the new line's whole length; the drawing itself is painted by
    // DrawOver, from the queue.
    if (started != nullptr)
      for (const PixelRect& r : DrawingRects(*started)) boxes.push_back(r);
    DrawOver(bmp, drawings.UnderWay(), boxes);
  }
  return boxes;
}

}  // namespace tavi::boardgen
