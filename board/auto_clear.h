// Auto clear: the tool looks at the game window every kAutoClearLookMs and
// starts a clear by itself on each new board once it has settled. The app
// takes the looks (discovery as for Home, then the rows of the window that
// hold the cells' samples, and Home's capture once a new board has settled)
// and starts the clears; what a look decides is here.
#pragma once

#include <array>
#include <cstdint>

#include "board/board_engine.h"
#include "host/values.h"

namespace tavi {

inline constexpr int32_t kAutoClearLookMs = 250;

// What the engine reads of a snapshot (a BMP file): the pixels of the 209
// sample rectangles, cell after cell in CellIndex order, each top row
// first, 3 bytes a pixel, pixels outside the image 0. Two snapshots with
// equal samples are the same board to the engine, whatever else of the
// window changed. Empty for bytes that are no readable image.
ByteSet CellSamples(const ByteSet& snapshot);

// What a look reads of the game window: for each board row, from row 1 down,
// the kCellSampleHeight rows its sample rectangles span, kBoardImageWidth
// pixels from the left edge. These are the tops of the bands.
std::array<int32_t, kBoardRows> SampleBandTops();
// The samples of such bands as CellSamples gives them of a snapshot with the
// same pixels. `bands`: 3 bytes a pixel, rows top first, band after band, no
// padding, black beyond the window. `samples` keeps its memory from one call
// to the next; it is left empty when `bands` is not of the bands' size.
void CellSamplesOfBands(const ByteSet& bands, ByteSet& samples);

class AutoClear {
 public:
  AutoClear() = default;
  AutoClear(const AutoClear&) = delete;
  AutoClear& operator=(const AutoClear&) = delete;

  // Ticked or unticked; either way it starts afresh: nothing seen, not paused.
  void SetOn(bool on);
  bool On() const { return on_; }
  // Home stopped a running clear: auto clear waits for the next Home, or the
  // half-cleared board, new to it, would be started again at once.
  void Pause() { paused_ = on_; }
  void Resume() { paused_ = false; }
  bool Paused() const { return paused_; }

  // Whether a look is worth taking now: ticked, not paused, no clear running.
  // A look during a clear would only see the board change under the clicks.
  bool WantsLook(bool clearRunning) const { return on_ && !paused_ && !clearRunning; }
  // A look found no game window, or one that does not answer: whatever is
  // read next must settle afresh.
  void SawNothing() { previous_.clear(); }
  // A look's bands of the game window (SampleBandTops). True when the board
  // they show has settled and is new, so that Home's capture is worth
  // taking: its samples equal the previous look's (nothing moves: no dealing
  // or animation under way), and it is neither the board the last clear
  // started here began on nor one already found without a pair. A look costs
  // only the bands while the board stays as it is.
  bool Look(const ByteSet& bands);
  // Home's capture, taken when Look asked for it. True when a clear is to
  // start on it now: it still shows the settled board (else it counts as the
  // latest look), and that board holds a pair. The pair is sought by an
  // engine of its own that learns the empty cell from this capture alone, so
  // a look never changes the board of the clear engine nor what it has
  // learned.
  bool Judge(const ByteSet& snapshot);

 private:
  class NoOutput final : public BoardOutput {
   public:
    void ClickTilePair(const BoardPoint&, const BoardPoint&) override {}
    void WriteClearTimerInterval(int32_t) override {}
  };
  bool HoldsPair(const ByteSet& snapshot);
  // Samples a clear was started on here, or found without a pair.
  bool SeenBefore(const ByteSet& samples) const { return samples == judged_ || samples == started_; }

  bool on_ = false;
  bool paused_ = false;
  ByteSet previous_;           // the samples of the last look
  bool previousSeen_ = false;  // they are judged_ or started_
  ByteSet judged_;    // the last settled samples judged, pair or none
  ByteSet started_;   // the samples a clear was last started on
};

}  // namespace tavi
