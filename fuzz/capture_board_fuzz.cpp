// The board engine on arbitrary snapshot bytes: its fast capture path reads
// the BMP header itself, so lying sizes and offsets must neither crash it nor
// make it read past the bytes, and the clear loop must end on whatever it got.
// Its seeds (fuzz/corpus/capture_board_fuzz, written by fuzz_seeds) are small
// snapshots tall enough to hold cells, so runs reach the pixel code at once.
#include <cstddef>
#include <cstdint>

#include "board/clear/board_engine.h"
#include "board/clear/clear_loop.h"

namespace {

class CountingClicks final : public tavi::PairClicks {
 public:
  void ClickPair(const tavi::BoardPoint&, const tavi::BoardPoint&) override { ++pairs; }
  int pairs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CountingClicks clicks;
  tavi::BoardEngine engine;
  engine.InitBoardState();
  const tavi::ByteSet snapshot(data, data + size);
  // Twice: the second capture runs with whatever empty cell the first learned.
  for (int capture = 0; capture < 2; ++capture) {
    engine.CaptureBoard(snapshot);
    for (int tick = 0; tick < 3 && tavi::ClearTick(engine.order, clicks) != 0; ++tick) {}
    if (clicks.pairs > 104 * (capture + 1)) __builtin_trap();  // a pair empties two of 209 cells
  }
  engine.ReleaseBoardState();
  return 0;
}
