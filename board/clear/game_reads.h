// The game window's reads as the clear control takes them: a board drawn by
// the graphics card can read back black or blank through the window's DC,
// and then the window is read once more the second way (asked to draw itself
// into Tavi's bitmap); a window that reads so keeps that way, probe and rows
// included, and a player whose game reads black both ways is told once a run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "board/clear/game_window.h"
#include "board/reading/board_capture.h"
#include "host/values.h"

namespace tavi {

// Whether pixels read from a window (blue, green, red, 3 bytes each) are black
// or blank: every one the same, and that one pure black or pure white, what
// a surface the window's DC cannot see reads as. A board, a cleared board, a
// lobby or a result screen always shows more than one colour across the
// cells' samples; the game's own black (a fade between boards) is told apart
// by the window having read otherwise before. No pixel, or a length that is
// not whole pixels, is no such read.
bool ReadsBlank(std::span<const uint8_t> pixels);
// Whether a read holds no picture at all: no pixel, or every pixel one
// colour, whatever colour. A second way's read is kept only when it holds a
// picture: a window that does not draw itself when asked (its background
// alone) is no board either.
bool HoldsNoPicture(std::span<const uint8_t> pixels);

// What the player is told, once a run each, when both ways read black.
enum class UnreadableGame {
  kBoard,      // Home's capture: the game's board cannot be read
  kAutoClear,  // auto clear's reads: it cannot watch this game
};

// The game as GameReads needs it; GamePort carries it.
class GameReadPort {
 public:
  // Whether the window is shown and not minimised: only then does a black
  // read say that its DC cannot see it.
  virtual bool Shown(GameWindowHandle window) = 0;
  // From now on every read of `window` (snapshot, bands, rows, probe) goes
  // the second way, and every read of any other window through its DC;
  // kNoGameWindow: all through their DCs. False, and nothing changed, where
  // the system has no second way.
  virtual bool ReadByPrinting(GameWindowHandle window) = 0;
  // Tells the player, in a message box of the system's text.
  virtual void TellUnreadable(UnreadableGame what) = 0;

 protected:
  ~GameReadPort() = default;
};

class GameReads {
 public:
  explicit GameReads(GameReadPort& port) : port_(port) {}

  // Home's capture of `window`, `read` being the port's snapshot of it,
  // taken again the second way when it reads blank.
  template <typename Read>
  std::shared_ptr<BoardCapture> Capture(GameWindowHandle window, UnreadableGame whose, Read&& read) {
    std::shared_ptr<BoardCapture> capture = BoardCapture::Take(read());
    if (!NeedsSecondWay(window, whose, ReadsBlank(capture->Samples()))) return capture;
    std::shared_ptr<BoardCapture> printed = BoardCapture::Take(read());
    const ByteSet& samples = printed->Samples();
    return Printed(window, whose, HoldsNoPicture(samples)) ? printed : capture;
  }
  // Auto clear's bands of `window` into `bands` through `read` (the port's
  // read, true when it read), read again the second way when they read
  // blank. The port's answer.
  template <typename Read>
  bool Bands(GameWindowHandle window, ByteSet& bands, Read&& read) {
    if (!read(bands)) return false;
    if (!NeedsSecondWay(window, UnreadableGame::kAutoClear, ReadsBlank(bands))) return true;
    ByteSet printed;
    const bool read2 = read(printed) && !HoldsNoPicture(printed);
    if (Printed(window, UnreadableGame::kAutoClear, !read2)) bands.swap(printed);
    return true;
  }

  // The window read the second way; kNoGameWindow while none is.
  GameWindowHandle PrintedWindow() const { return printed_; }
  bool Told(UnreadableGame what) const { return told_[static_cast<size_t>(what)]; }

 private:
  // A read of `window` for `whose` came back (`blank` or not) the way it is
  // read now: whether to read it once more the second way, the port
  // switched to it.
  bool NeedsSecondWay(GameWindowHandle window, UnreadableGame whose, bool blank);
  // Both ways, or the only one, read black: the player told once a run,
  // unless the window was read otherwise before.
  void Tell(GameWindowHandle window, UnreadableGame whose);
  // The second way's read came back: kept (true) unless blank too, when the
  // window goes back to its DC and the player is told, once.
  bool Printed(GameWindowHandle window, UnreadableGame whose, bool blank);

  GameReadPort& port_;
  GameWindowHandle printed_ = kNoGameWindow;
  // The last window whose DC read held a picture: its black is the game's own.
  GameWindowHandle seenByDc_ = kNoGameWindow;
  // The window auto clear's last read found blank: a window just opened
  // reads so until its first paint, so auto clear tries the second way only
  // when the next read of it is blank too.
  GameWindowHandle blankOnce_ = kNoGameWindow;
  bool told_[2] = {false, false};
};

}  // namespace tavi
