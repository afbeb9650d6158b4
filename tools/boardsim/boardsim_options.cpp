// The simulator's command line.
#include "tools/boardsim/boardsim_options.h"

#include <set>

namespace tavi::boardgen {

const char* const kBoardSimUsage =
    "usage: boardsim [--seed N] [--kinds K] [--fill F] [--clearable] | [--board FILE]\n"
    "                [--pos X Y] [--cover X Y W H] [--lobby] [--save-bmp FILE] [--log FILE]\n"
    "  --seed N       board sequence seed (default 1); key N deals the next board\n"
    "  --kinds K      tile kinds, 1 to 104 (default 26)\n"
    "  --fill F       tile pairs, 0 to 104 (default 104: a full board, one empty cell)\n"
    "  --clearable    deal only boards that Tavi's pair order clears completely\n"
    "  --board FILE   the board from a file: 11 lines of 19 numbers, 0 empty, k a kind\n"
    "                 (key N then deals that board again)\n"
    "  --pos X Y      window position on the screen (default 360 20)\n"
    "  --cover X Y W H  paint a plain grey W x H rectangle over the window at X Y (window\n"
    "                 pixels), as a dialog over the board; clicks play on by the rules\n"
    "  --lobby        show a lobby first (a picture in every cell, one plain grey button,\n"
    "                 no board; clicks change nothing); key N deals the first board\n"
    "  --save-bmp FILE  write the window's picture as a 24-bit BMP at each deal\n"
    "  --log FILE     log mouse messages, removed pairs and the emptied board\n"
    "  --deal-after MS  a session: the next board MS milliseconds after the last is emptied\n"
    "  --deal-every MS  a session: the next board every MS milliseconds, emptied or not\n"
    "  --boards N     the boards a session deals in all, the first included (default: no end)\n"
    "  --min-click-gap MS  ignore a button press that comes sooner than MS milliseconds\n"
    "                 after the last one taken, as a game that drops fast clicks\n"
    "log lines, TIME in microseconds of QueryPerformanceCounter:\n"
    "  TIME lobby                     the lobby is on screen\n"
    "  TIME board DEAL TILES          a dealt board is on screen (DEAL 0 first)\n"
    "  TIME mouse MESSAGE WPARAM LPARAM  every mouse message received, in decimal\n"
    "  TIME dropped X Y               a button press ignored as too soon (client point)\n"
    "  TIME pair C1 R1 C2 R2          a removed pair: the selected tile, then the clicked one\n"
    "  TIME empty                     the last pair of the board was removed\n"
    "  TIME result DEAL TILES         a board leaves the screen (next deal, or the end) with TILES left\n";

namespace {

constexpr int64_t kMaxSessionMs = 3'600'000;  // an hour

// Decimal digits with an optional leading minus, within [low, high].
bool ParseNumber(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    if (magnitude > (uint64_t{1} << 62)) return false;
  }
  value = text[0] == '-' ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return value >= low && value <= high;
}

// The seed takes the whole unsigned 64-bit range.
bool ParseSeed(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace

std::optional<BoardSimOptions> ParseBoardSimArgs(const std::vector<std::string>& args, std::string& error) {
  BoardSimOptions options;
  std::set<std::string> seen;
  bool fromSeed = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    static const std::set<std::string> kKnown = {
        "--help", "--clearable", "--seed",  "--kinds",      "--fill",       "--board",  "--save-bmp",     "--log",
        "--pos",  "--cover",     "--lobby", "--deal-after", "--deal-every", "--boards", "--min-click-gap"};
    if (kKnown.count(name) == 0) {
      error = "unknown argument \"" + name + "\"";
      return std::nullopt;
    }
    size_t wanted = 1;
    if (name == "--clearable" || name == "--help" || name == "--lobby") wanted = 0;
    if (name == "--pos") wanted = 2;
    if (name == "--cover") wanted = 4;
    if (!seen.insert(name).second) {
      error = name + " given twice";
      return std::nullopt;
    }
    if (i + wanted >= args.size()) {
      error = name + " needs " + (wanted == 4 ? "four values" : wanted == 2 ? "two values" : "a value");
      return std::nullopt;
    }
    auto value = [&](size_t k) -> const std::string& { return args[i + k]; };
    auto bad = [&](const std::string& what) {
      error = name + ": " + what;
      return std::nullopt;
    };
    int64_t n = 0;
    if (name == "--help") {
      options.help = true;
    } else if (name == "--lobby") {
      options.lobby = true;
    } else if (name == "--clearable") {
      options.request.clearable = true;
      fromSeed = true;
    } else if (name == "--seed") {
      if (!ParseSeed(value(1), options.request.seed))
        return bad("\"" + value(1) + "\" is not a number from 0 to 18446744073709551615");
      fromSeed = true;
    } else if (name == "--kinds") {
      if (!ParseNumber(value(1), 1, kMaxKinds, n)) return bad("\"" + value(1) + "\" is not a number from 1 to 104");
      options.request.kinds = static_cast<int32_t>(n);
      fromSeed = true;
    } else if (name == "--fill") {
      if (!ParseNumber(value(1), 0, kMaxPairs, n)) return bad("\"" + value(1) + "\" is not a number from 0 to 104");
      options.request.pairs = static_cast<int32_t>(n);
      fromSeed = true;
    } else if (name == "--board" || name == "--save-bmp" || name == "--log") {
      if (value(1).empty()) return bad("the file name is empty");
      (name == "--board" ? options.boardFile : name == "--save-bmp" ? options.saveBmpFile : options.logFile) = value(1);
    } else if (name == "--deal-after" || name == "--deal-every" || name == "--min-click-gap") {
      if (!ParseNumber(value(1), name == "--min-click-gap" ? 0 : 1, kMaxSessionMs, n))
        return bad("\"" + value(1) + "\" is not a number of milliseconds from " +
                   (name == "--min-click-gap" ? "0" : "1") + " to 3600000");
      const int32_t ms = static_cast<int32_t>(n);
      if (name == "--deal-after") {
        options.dealAfterMs = ms;
      } else if (name == "--deal-every") {
        options.dealEveryMs = ms;
      } else {
        options.minClickGapMs = ms;
      }
    } else if (name == "--boards") {
      if (!ParseNumber(value(1), 1, 1000000, n)) return bad("\"" + value(1) + "\" is not a number from 1 to 1000000");
      options.boards = static_cast<int32_t>(n);
    } else if (name == "--cover") {
      int64_t v[4] = {};
      const int64_t high[4] = {kWindowWidth - 1, kWindowHeight - 1, kWindowWidth, kWindowHeight};
      for (size_t k = 0; k < 4; ++k) {
        if (!ParseNumber(value(k + 1), k < 2 ? 0 : 1, high[k], v[k])) {
          return bad("\"" + value(1) + " " + value(2) + " " + value(3) + " " + value(4) +
                     "\" is not a rectangle in the 800 x 600 window");
        }
      }
      options.cover = PixelRect{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                                static_cast<int32_t>(v[3])};
    } else {  // --pos
      int64_t y = 0;
      if (!ParseNumber(value(1), -32000, 32000, n) || !ParseNumber(value(2), -32000, 32000, y))
        return bad("\"" + value(1) + " " + value(2) + "\" is not a screen position");
      options.x = static_cast<int32_t>(n);
      options.y = static_cast<int32_t>(y);
    }
    i += wanted;
  }
  if (options.dealAfterMs && options.dealEveryMs) {
    error = "--deal-after and --deal-every cannot be combined";
    return std::nullopt;
  }
  if (options.boards != 0 && !options.dealAfterMs && !options.dealEveryMs) {
    error = "--boards needs --deal-after or --deal-every";
    return std::nullopt;
  }
  if (fromSeed && !options.boardFile.empty()) {
    error = "--board cannot be combined with --seed, --kinds, --fill or --clearable";
    return std::nullopt;
  }
  return options;
}

}  // namespace tavi::boardgen
