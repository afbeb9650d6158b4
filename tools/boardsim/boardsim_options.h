// The simulator's command line, kept apart from the window so that it is
// tested in every build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boardgen/board_generator.h"

namespace tavi::boardgen {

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
  bool help = false;  // --help: print the usage and end with status 0
};

extern const char* const kBoardSimUsage;

// Arguments after the program name. On failure returns nothing and sets
// `error` to a one-line reason; the caller adds the usage text.
std::optional<BoardSimOptions> ParseBoardSimArgs(const std::vector<std::string>& args, std::string& error);

}  // namespace tavi::boardgen
