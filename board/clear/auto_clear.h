// Auto clear: the tool watches the game window and starts a clear by itself
// on each new board once it has settled. The app takes the looks (discovery
// as for Home, then the rows of the window that hold the cells' samples, and
// Home's capture once a new board has settled) when NextLookMs says, and at
// once whenever its probe (ProbeAreas read every kProbePeriodMs, on a thread
// of its own) sees a change; it starts the clears through the clear session.
// What a look decides, and when the next is due, is here, next to the memory
// of the last clear (Home's or auto clear's), which the clear control hands
// over as each clear ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "board/clear/board_engine.h"
#include "board/clear/clear_session.h"
#include "board/reading/at_rest.h"
#include "board/reading/board_capture.h"
#include "board/reading/cell_samples.h"
#include "host/values.h"

namespace tavi {

// How often the probe reads its pixels (ProbeAreas). A new board waits for
// its next read; each read, a few copies from a window DC kept, costs a
// small part of a look, but under Wine the wake-ups add up: 70 ms keeps the
// idle cost with the looks under 1 % of a core.
inline constexpr int32_t kProbePeriodMs = 70;
// A full look comes at least this often, whatever the probe reads: a change
// away from its pixels is still seen within a second.
inline constexpr int32_t kBackstopLookMs = 900;
// While no game window is found, discovery alone is tried this often.
inline constexpr int32_t kSeekGameMs = 250;
// Below this the window timer ticks no sooner.
inline constexpr int32_t kShortestLookGapMs = 10;
// The picture a clear started on, still on the game after it (every click
// went unseen, as when a game ignores clicks while it deals), is tried once
// more this long after that clear ended.
inline constexpr double kUnseenRetryMs = 1500;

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

class AutoClear {
 public:
  AutoClear() = default;
  AutoClear(const AutoClear&) = delete;
  AutoClear& operator=(const AutoClear&) = delete;

  // Ticked or unticked; either way it starts afresh: nothing seen, not
  // paused. The last clear stays remembered.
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
  // A clear ended, Home's or auto clear's: later pictures are compared with
  // what it left.
  void ClearEnded(ClearEnding ending);
  // What a settled picture means next to the last clear; `seenSinceMs` is
  // when it was first seen as it is (none: now). Only a picture that came
  // within kPairDrawingMs of the clear's end, or as long as the game was
  // seen to draw after a pair (DrawingAfterPairMs), can be the game drawing
  // it.
  AfterClear Compare(const ByteSet& samples, double nowMs, std::optional<double> seenSinceMs = {}) const;

  // A look's bands of the game window (SampleBandTops) at `nowMs`. True when
  // the board they show has settled and is worth Home's capture: its samples
  // are those a look first saw kSettleMs or more before (nothing moves: no
  // dealing or animation under way), or kPairDrawingMs (longer for a game
  // seen to draw longer: DrawingAfterPairMs) when they differ from
  // what the last clear should leave only where cells should be empty (the
  // game still drawing that clear's end), and next to the last clear it is
  // neither what that clear should leave nor what it started on (but once,
  // kUnseenRetryMs after it ended, when none of its clicks showed), nor the
  // last board found without a pair. A look costs only the bands while the
  // board stays as it is.
  bool Look(const ByteSet& bands, double nowMs);
  // How long after `nowMs` the next look is due, unless the probe asks for
  // one sooner: the moment the picture last seen will have settled, or the
  // backstop once it has; the search's period while nothing was seen.
  int32_t NextLookMs(double nowMs) const;
  // Home's capture, taken when Look asked for it. The classification of it
  // that a clear is to start on now, or nothing: it must still show the
  // settled board (else it counts as the latest look), and that board hold
  // a pair. It is classified once, by `engine` with what the run knows,
  // learning warily as the engine does while auto clear is ticked, and
  // changes nothing of the engine: the clear that starts takes this very
  // classification.
  std::optional<Classification> Judge(const std::shared_ptr<BoardCapture>& capture, const BoardEngine& engine,
                                      double nowMs);

 private:
  // Whether previous_ is worth a capture, next to the last clear.
  void Assess(double nowMs);
  // Whether the samples differ from what the last clear should leave, and
  // only in cells that should show the empty cell.
  bool DiffersOnlyOverEmpty(const ByteSet& samples) const;

  bool on_ = false;
  bool paused_ = false;
  ByteSet previous_;                  // the samples of the last look
  double previousSinceMs_ = 0;        // when a look first saw them
  bool previousWorth_ = false;        // as Assess found them
  int32_t restNeededMs_ = kSettleMs;  // before they are judged, as Assess found
  // Whether Assess must judge previous_ again: a clear ended since, or its
  // answer may change with time alone (a picture whose clear went unseen).
  bool assessAgain_ = true;
  ByteSet withoutPair_;  // the last settled samples found without a pair

  // The memory of the last clear: what it left, and whether it was the one
  // more try of the clear before it, on the same picture, whose clicks all
  // went unseen.
  std::optional<ClearEnding> lastClear_;
  bool lastUnseenRetried_ = false;
};

}  // namespace tavi
