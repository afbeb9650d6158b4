// When a read of the game counts as black, and what follows: the second way,
// kept or dropped, and the player told once.
#include "board/clear/game_reads.h"

#include <utility>

namespace tavi {

bool ReadsBlank(std::span<const uint8_t> pixels) {
  if (pixels.empty() || pixels.size() % 3 != 0) return false;
  const uint8_t first = pixels[0];
  // Black or white: all three bytes of the first pixel alike, and 0 or 255.
  if ((first != 0 && first != 0xFF) || pixels[1] != first || pixels[2] != first) return false;
  // A picture differs early: the scan ends at its first other byte.
  for (const uint8_t byte : pixels) {
    if (byte != first) return false;
  }
  return true;
}

bool HoldsNoPicture(std::span<const uint8_t> pixels) {
  if (pixels.size() < 3 || pixels.size() % 3 != 0) return true;
  for (size_t k = 3; k < pixels.size(); ++k) {
    if (pixels[k] != pixels[k % 3]) return false;
  }
  return true;
}

bool GameReads::NeedsSecondWay(GameWindowHandle window, UnreadableGame whose, bool blank) {
  if (!IsFound(window) || window == printed_) return false;
  if (!blank) {
    seenByDc_ = window;
    if (whose == UnreadableGame::kAutoClear) blankOnce_ = kNoGameWindow;
    return false;
  }
  // A minimised or hidden window reads black through any way.
  if (!port_.Shown(window)) return false;
  if (whose == UnreadableGame::kAutoClear && std::exchange(blankOnce_, window) != window) return false;
  if (port_.ReadByPrinting(window)) return true;
  Tell(window, whose);
  return false;
}

bool GameReads::Printed(GameWindowHandle window, UnreadableGame whose, bool blank) {
  if (!blank) {
    printed_ = window;
    return true;
  }
  // Back to the window's DC, the cheaper read, until a later read tries again.
  port_.ReadByPrinting(printed_);
  Tell(window, whose);
  return false;
}

void GameReads::Tell(GameWindowHandle window, UnreadableGame whose) {
  bool& told = told_[static_cast<size_t>(whose)];
  if (told || window == seenByDc_) return;
  told = true;
  port_.TellUnreadable(whose);
}

}  // namespace tavi
