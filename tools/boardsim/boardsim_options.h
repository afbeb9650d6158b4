// The simulator's command line, kept apart from the window so that it is
// tested in every build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boardgen/board_generator.h"
#include "boardgen/pair_drawings.h"

namespace tavi::boardgen {

// The board rows a deal in steps has drawn after its first and its second
// stroke: half the board, then three quarters.
inline constexpr int32_t kFirstStepRows = 6;
inline constexpr int32_t kSecondStepRows = 9;

// A game's drawing over the board after a pair lasts at most this long.
inline constexpr int32_t kMaxDrawingMs = 2000;

struct BoardSimOptions {
  DealRequest request;
  std::string boardFile;  // when set, the board comes from this file instead of the seed
  std::string saveBmpFile;
  std::string logFile;
  int32_t x = 360;  // clear of the tool's window at (20, 20) by default
  int32_t y = 20;
  // A plain rectangle painted over the window, as a dialog over the board;
  // the game plays on under it by its own rules.
  std::optional<PixelRect> cover;
  // A session: the next board dealt this many milliseconds after the last
  // one was emptied, or every so many milliseconds whatever became of it;
  // `boards` in all (0: no end). Without either, boards come only by key N.
  std::optional<int32_t> dealAfterMs;
  std::optional<int32_t> dealEveryMs;
  int32_t boards = 0;
  // A game that ignores a button press coming sooner than this many
  // milliseconds after the last one it took; 0 takes every press.
  int32_t minClickGapMs = 0;
  // --lobby: a screen without a board (RenderLobbyBmp) until key N deals the
  // first board.
  bool lobby = false;

  // A game that changes under a clear. Times in milliseconds; "after a deal"
  // counts from the moment each board is dealt (the first one's once the
  // window is up, or key N's behind a lobby), "after the first deal" from the
  // first board only.
  // --round-ms: each board's round ends this long after its deal, unless the
  // board was emptied sooner; a result screen replaces it and every later
  // press is late until the next deal.
  std::optional<int32_t> roundMs;
  // --dialog: a plain rectangle over the window from `atMs` after each deal
  // for `forMs`; a press inside it is swallowed, one elsewhere plays.
  struct TimedDialog {
    PixelRect rect;
    int32_t atMs = 0;
    int32_t forMs = 0;
    friend bool operator==(const TimedDialog&, const TimedDialog&) = default;
  };
  std::optional<TimedDialog> dialog;
  // --hang: `atMs` after the first deal the window's thread takes no message
  // for `forMs`, then handles what waited.
  struct Hang {
    int32_t atMs = 0;
    int32_t forMs = 0;
    friend bool operator==(const Hang&, const Hang&) = default;
  };
  std::optional<Hang> hang;
  // --close-ms: the window is destroyed and the program ends this long after
  // the first deal.
  std::optional<int32_t> closeMs;
  // --deaf-ms: a press within this long after a deal is ignored; 0 takes them.
  int32_t deafMs = 0;
  // --deal-steps: each board dealt while the window is up is drawn in three
  // strokes this many milliseconds apart, over what was on screen: its rows
  // down to kFirstStepRows, then kSecondStepRows, then all of them.
  std::optional<int32_t> dealStepsMs;

  // What the game draws over its board (kMaxDrawingMs at most each), one
  // length per board dealt in turn, the last for every later board (none: no
  // drawing). With --pair-drawing, for this long after each removed pair:
  // the line it was joined by and its two tiles framed. With --linger, for
  // this long after each removed pair: its two tiles as they were. The pair
  // is gone by the rules at once; with both, the frames show over the tiles
  // that linger, and a cell shows empty once both times have passed.
  DrawingLengths pairDrawing;
  DrawingLengths linger;
  // --mark-selected: the selected tile framed inside its sample rectangle too.
  bool markSelected = false;
  // --lit-tile: the tile under the mouse lit, this cell's at first.
  std::optional<BoardPoint> litTile;

  bool help = false;  // --help: print the usage and end with status 0
};

extern const char* const kBoardSimUsage;

// Arguments after the program name. On failure returns nothing and sets
// `error` to a one-line reason; the caller adds the usage text.
std::optional<BoardSimOptions> ParseBoardSimArgs(const std::vector<std::string>& args, std::string& error);

}  // namespace tavi::boardgen
