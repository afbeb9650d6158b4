// The simulator's command line.
#include "tools/boardsim/boardsim_options.h"

#include <algorithm>
#include <map>
#include <set>

namespace tavi::boardgen {

// Turns the simulator's argument list into a BoardSimOptions, or into a one-line reason for the
// first fault found. ParseBoardSimArgs walks the list once: it looks a name up, refuses a repeat,
// checks that enough values follow, then has ParseNumber, ParseSeed or ParseDrawingLengths convert
// them and stores the result. Rules that tie two options together wait until the walk is over,
// because options may come in any order. File names are only stored here, not opened. The usage
// text spells its ranges and defaults out as literals, so a changed limit or default has to be
// changed there too.
const char* const kBoardSimUsage =
    "usage: boardsim [--seed N] [--kinds K] [--fill F] [--clearable] | [--board FILE]\n"
    "                [--pos X Y] [--cover X Y W H] [--lobby] [--save-bmp FILE] [--log FILE]\n"
    "                [--deal-after MS | --deal-every MS] [--boards N] [--min-click-gap MS]\n"
    "                [--round-ms MS] [--dialog X Y W H AT FOR] [--deaf-ms MS] [--hang AT FOR]\n"
    "                [--close-ms MS] [--deal-steps MS] [--pair-drawing MS] [--linger MS]\n"
    "                [--mark-selected] [--lit-tile COL ROW]\n"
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
    "a game that changes under a clear, times in milliseconds from each deal (the first board\n"
    "counts as dealt once the window is up, or at key N after a lobby); a press is late, else\n"
    "swallowed, else ignored, else it plays by the rules and --min-click-gap:\n"
    "  --round-ms MS  each board's round ends MS after its deal (unless emptied sooner): a\n"
    "                 result screen like the lobby replaces the board, the tiles stay as they\n"
    "                 were, and every press changes nothing until the next deal (--deal-after\n"
    "                 then counts from the round's end as from an emptied board)\n"
    "  --dialog X Y W H AT FOR  a plain grey W x H rectangle at X Y (window pixels) from AT\n"
    "                 after each deal for FOR (1 or more); a press inside it while it is up\n"
    "                 is swallowed, one elsewhere plays; when it goes the board is drawn again;\n"
    "                 AT 0 puts it up with the deal, in the board's first picture on screen\n"
    "                 (--save-bmp still saves the board without it)\n"
    "  --deaf-ms MS   ignore a button press within MS after a deal (default 0: none)\n"
    "  --hang AT FOR  AT after the first deal, take no message for FOR (1 to 60000); then\n"
    "                 handle every message that waited, in order\n"
    "  --close-ms MS  MS after the first deal, destroy the window and end with status 0\n"
    "  --deal-steps MS  draw each board dealt while the window is up in three strokes MS\n"
    "                 apart (1 to 1000), over the screen before it: rows 1 to 6, then 1 to 9,\n"
    "                 then all; the deal's times count from its first stroke, and a press\n"
    "                 plays on the whole board from there\n"
    "what the game draws over its board (MS 1 to 2000); the pair is removed by the rules\n"
    "at once, and a new board, a round's end or a dialog's going drops what is still drawn:\n"
    "  --pair-drawing MS  for MS after each removed pair, the line it was joined by (through\n"
    "                 the centres of the cells of its path, the ring included) and its two\n"
    "                 tiles framed inside their sample rectangles, in a colour no tile uses\n"
    "  --linger MS    for MS after each removed pair, its two tiles as they were; with\n"
    "                 --pair-drawing the frames and the line show over them, and the cells\n"
    "                 show empty once both times have passed\n"
    "  MS of --pair-drawing and --linger may also be a list LENGTH[,LENGTH...], a LENGTH for each\n"
    "                 board dealt in turn (the last for every later board), each LENGTH MS,\n"
    "                 MIN-MAX (each pair's own length from MIN to MAX, drawn from a source\n"
    "                 seeded by --seed, so that runs repeat) or 0 (nothing drawn): e.g.\n"
    "                 --linger 0,0,0,250 or --pair-drawing 100-800\n"
    "  --mark-selected  frame the selected tile inside its sample rectangle too\n"
    "  --lit-tile COL ROW  light the tile under the mouse, its sample rectangle brightened\n"
    "                 halfway to white: at first the one at column COL (1 to 19), row ROW\n"
    "                 (1 to 11), then the one under the last mouse move, press or release;\n"
    "                 nothing is lit over an empty cell or off the cells; a new board keeps\n"
    "                 the lit cell where it is\n"
    "log lines, TIME in microseconds of QueryPerformanceCounter:\n"
    "  TIME lobby                     the lobby is on screen\n"
    "  TIME part DEAL ROWS            a stroke of a deal in steps is on screen: rows 1 to ROWS\n"
    "  TIME board DEAL TILES          a dealt board is on screen whole (DEAL 0 first)\n"
    "  TIME mouse MESSAGE WPARAM LPARAM  every mouse message received, in decimal\n"
    "  TIME dropped X Y               a button press ignored as too soon (client point)\n"
    "  TIME late X Y                  a button press after the round ended (client point)\n"
    "  TIME swallowed X Y             a button press on the dialog while it is up\n"
    "  TIME ignored X Y               a button press within --deaf-ms of the deal\n"
    "  TIME mismatch C1 R1 C2 R2      a press on a tile of another kind than the selected\n"
    "                                 one: the selection moves to it (cells, as for pair)\n"
    "  TIME blocked C1 R1 C2 R2       a press on a tile of the selected one's kind that no\n"
    "                                 path joins to it: the selection moves to it\n"
    "  TIME pair C1 R1 C2 R2          a removed pair: the selected tile, then the clicked one\n"
    "  TIME on-empty C R              a press the rules took on a cell holding no tile\n"
    "  TIME empty                     the last pair of the board was removed\n"
    "  TIME result DEAL TILES         a board leaves the screen (next deal, its round's end, or\n"
    "                                 the program's end) with TILES left\n"
    "  TIME over DEAL                 the result screen of that board's round is on screen\n"
    "  TIME dialog-up X Y W H         the dialog came up: presses on it are swallowed from here\n"
    "  TIME dialog-down               the dialog went (or went with its board at a deal or the\n"
    "                                 round's end)\n"
    "  TIME hang FOR                  the window stops taking messages for FOR milliseconds\n"
    "  TIME woke PRESSES MESSAGES     after the hang: the button presses and the mouse messages\n"
    "                                 of every kind that waited; each is handled (and logged) next\n"
    "  TIME closed                    the window is about to be destroyed at --close-ms\n"
    "  TIME drawing C1 R1 C2 R2       a removed pair's line and frames are drawn (cells as\n"
    "                                 for pair, just after its pair line)\n"
    "  TIME drawn C1 R1 C2 R2         they are gone, their cells drawn again as they stand\n"
    "  TIME linger C1 R1 C2 R2        a removed pair's tiles are left on screen\n"
    "  TIME lingered C1 R1 C2 R2      they are gone (shown empty unless still framed)\n"
    "  (a drawing dropped by a new board, a round's end or a dialog's going logs no end)\n"
    "  TIME lit C R                   with --lit-tile: the lit cell changed (0 0: none lit, as\n"
    "                                 over an empty cell, off the cells or on a round's result)\n";

namespace {

// Caps the times given in milliseconds, except a hang's length, the gap between strokes and the
// drawing lengths, which have smaller limits of their own. It is int64_t to match ParseNumber's
// bounds, and small enough that the later casts to int32_t lose nothing.
constexpr int64_t kMaxSessionMs = 3'600'000;  // an hour
// A hang is a sleep of the window's thread: past a minute it would only look
// like a simulator that never comes back.
constexpr int64_t kMaxHangMs = 60'000;
// A stroke of a deal comes within a second of the one before, or it is no
// deal in steps but a board changing by itself.
constexpr int64_t kMaxDealStepMs = 1000;

// Decimal digits with an optional leading minus, within [low, high].
bool ParseNumber(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  // The minus counts as a sign only when something follows it. A lone "-" starts at index 0 and
  // fails the digit test in the loop, and an empty text is caught by the next check, so neither is
  // read as 0.
  size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    if (magnitude > (uint64_t{1} << 62)) return false;
  }
  // The value is stored before its range is tested, so a caller can find it changed although the
  // result is false: "105" against a limit of 104 leaves 105 behind. Leading zeros and "-0" are
  // accepted as the numbers they write.
  value = text[0] == '-' ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return value >= low && value <= high;
}

// The seed takes the whole unsigned 64-bit range.
bool ParseSeed(const std::string& text, uint64_t& value) {
  // The largest 64-bit value has 20 digits, so a longer text is refused, even one padded with
  // zeros. There is no sign here: the minus of "-1" fails the digit test below.
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so that the product cannot wrap. For 18446744073709551615 the
    // last step has value 1844674407370955161 and digit 5, and (UINT64_MAX - 5) / 10 is that same
    // number, so it passes; with digit 6 the bound drops to ...160 and the text is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

// MS alone, or LENGTH[,LENGTH...] with each LENGTH MS, MIN-MAX or (in a list) 0.
// On failure `bad` is the LENGTH at fault.
bool ParseDrawingLengths(const std::string& text, DrawingLengths& lengths, std::string& bad) {
  // One comma anywhere makes the text a list, and only in a list may a part be a plain 0, which
  // stands for a board with nothing drawn.
  const bool list = text.find(',') != std::string::npos;
  lengths.clear();
  size_t from = 0;
  for (;;) {
    // After the last comma find returns npos, which is cut down to the text's size and so marks
    // the last part. With "250," the second round starts at the very end, where substr still gives
    // an empty part, and that fails as a number instead of being dropped.
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::string part = text.substr(from, comma - from);
    // The first dash splits the part, so a minus sign is taken for a split as well: "-5" becomes
    // an empty MIN and 5, and fails on the empty MIN. "1--5" becomes 1 and -5, and fails because
    // MAX is below 1.
    const size_t dash = part.find('-');
    int64_t low = 0, high = 0;
    bool good = false;
    if (dash == std::string::npos) {
      good = ParseNumber(part, list ? 0 : 1, kMaxDrawingMs, low);
      // A single length is kept as a range with equal ends, so "250" and "250-250" give the same
      // entry, and a 0 in a list gives 0 for both.
      high = low;
    } else {
      // Both ends start at 1 even in a list, so "0-5" is refused there too. Equal ends are fine,
      // reversed ones such as "800-100" are not.
      good = ParseNumber(part.substr(0, dash), 1, kMaxDrawingMs, low) &&
             ParseNumber(part.substr(dash + 1), 1, kMaxDrawingMs, high) && low <= high;
    }
    if (!good) {
      bad = part;
      return false;
    }
    // Entries stay in the order written, since their position says which dealt board they belong
    // to. If a later part fails, the earlier entries remain in `lengths`; the caller then gives up
    // the whole set of options.
    lengths.push_back({static_cast<int32_t>(low), static_cast<int32_t>(high)});
    if (comma == text.size()) return true;
    from = comma + 1;
  }
}

}  // namespace

std::optional<BoardSimOptions> ParseBoardSimArgs(const std::vector<std::string>& args, std::string& error) {
  BoardSimOptions options;
  std::set<std::string> seen;
  bool fromSeed = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A reference to the current argument, which the helpers below build their messages from. `i`
    // stays on the name until the end of the round, so value(1) is the first value after it.
    const std::string& name = args[i];
    // Each option and the number of values that follow it.
    static const std::map<std::string, size_t> kKnown = {
        {"--help", 0},       {"--clearable", 0},    {"--lobby", 0},      {"--seed", 1},          {"--kinds", 1},
        {"--fill", 1},       {"--board", 1},        {"--save-bmp", 1},   {"--log", 1},           {"--pos", 2},
        {"--cover", 4},      {"--deal-after", 1},   {"--deal-every", 1}, {"--boards", 1},        {"--min-click-gap", 1},
        {"--round-ms", 1},   {"--dialog", 6},       {"--hang", 2},       {"--close-ms", 1},      {"--deaf-ms", 1},
        {"--deal-steps", 1}, {"--pair-drawing", 1}, {"--linger", 1},     {"--mark-selected", 0}, {"--lit-tile", 2}};
    const auto known = kKnown.find(name);
    if (known == kKnown.end()) {
      error = "unknown argument \"" + name + "\"";
      return std::nullopt;
    }
    const size_t wanted = known->second;
    // The name is recorded before its values are counted, so a second "--seed" at the end of the
    // line is reported as given twice, not as lacking a value.
    if (!seen.insert(name).second) {
      error = name + " given twice";
      return std::nullopt;
    }
    // The last value sits at i + wanted, which must still be inside the list. With "--pos 10" as
    // the whole line, 0 + 2 reaches the size 2 and is refused. Values are not compared with option
    // names: "--log --lobby" takes "--lobby" as the file name.
    if (i + wanted >= args.size()) {
      // Indexed by the number of values wanted. The empty entries belong to counts that kKnown
      // does not use, or to 0, which cannot fail the check above. An option with three or five
      // values needs its word filled in, and one with more than six a longer table.
      static const char* const kCounts[] = {"", "a value", "two values", "", "four values", "", "six values"};
      error = name + " needs " + kCounts[wanted];
      return std::nullopt;
    }
    auto value = [&](size_t k) -> const std::string& { return args[i + k]; };
    auto bad = [&](const std::string& what) {
      // Sets the reason and hands back nullopt, so a branch can refuse its value in one return
      // statement.
      error = name + ": " + what;
      return std::nullopt;
    };
    int64_t n = 0;
    // Values k to k + count - 1 as one text, for a message about them together.
    auto quoted = [&](size_t k, size_t count) {
      std::string text;
      for (size_t j = k; j < k + count; ++j) text += (j == k ? "" : " ") + value(j);
      return "\"" + text + "\"";
    };
    auto milliseconds = [&](size_t k, int64_t low, int64_t high, int32_t& ms) {
      // `ms` is written only once the number has passed, while the shared `n` may hold a refused
      // one. The range passed here should be the one given to notMilliseconds, or the message
      // would state other limits than those applied.
      if (!ParseNumber(value(k), low, high, n)) return false;
      ms = static_cast<int32_t>(n);
      return true;
    };
    auto notMilliseconds = [&](size_t k, int64_t low, int64_t high) {
      return bad("\"" + value(k) + "\" is not a number of milliseconds from " + std::to_string(low) + " to " +
                 std::to_string(high));
    };
    // Four values from k on: a rectangle whose corner lies in the window and
    // whose size is at most the window's.
    auto rectangle = [&](size_t k, PixelRect& rect) {
      int64_t v[4] = {};
      // A corner may be at most the last pixel, 799 or 599, while a size may be the full 800 or
      // 600. The two are checked apart, so a rectangle may hang over the right or bottom edge: 799
      // 0 800 600 is accepted.
      const int64_t high[4] = {kWindowWidth - 1, kWindowHeight - 1, kWindowWidth, kWindowHeight};
      for (size_t j = 0; j < 4; ++j)
        if (!ParseNumber(value(k + j), j < 2 ? 0 : 1, high[j], v[j])) return false;
      rect = PixelRect{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                       static_cast<int32_t>(v[3])};
      return true;
    };
    if (name == "--help") {
      // Parsing goes on after --help, so a fault elsewhere on the line still makes the whole call
      // fail.
      options.help = true;
    } else if (name == "--lobby") {
      options.lobby = true;
    } else if (name == "--mark-selected") {
      options.markSelected = true;
    } else if (name == "--clearable") {
      options.request.clearable = true;
      // fromSeed notes that an option shaping a generated board was given, whatever its value.
      // Comparing values with the defaults at the end would miss a "--seed 1" beside --board.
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
      // An empty boardFile means that no file was asked for, so an empty name taken here would
      // make --board vanish without a word.
      if (value(1).empty()) return bad("the file name is empty");
      (name == "--board" ? options.boardFile : name == "--save-bmp" ? options.saveBmpFile : options.logFile) = value(1);
    } else if (name == "--deal-after" || name == "--deal-every" || name == "--min-click-gap") {
      // A click gap of 0 has a meaning of its own, taking every press, so only that option may go
      // down to 0.
      const int64_t low = name == "--min-click-gap" ? 0 : 1;
      int32_t ms = 0;
      if (!milliseconds(1, low, kMaxSessionMs, ms)) return notMilliseconds(1, low, kMaxSessionMs);
      if (name == "--deal-after") {
        options.dealAfterMs = ms;
      } else if (name == "--deal-every") {
        options.dealEveryMs = ms;
      } else {
        options.minClickGapMs = ms;
      }
    } else if (name == "--boards") {
      // 0 is kept for "no end", which is also the default. Refusing it here lets the check after
      // the loop read any other value as proof that --boards was given.
      if (!ParseNumber(value(1), 1, 1000000, n)) return bad("\"" + value(1) + "\" is not a number from 1 to 1000000");
      options.boards = static_cast<int32_t>(n);
    } else if (name == "--cover") {
      PixelRect rect;
      if (!rectangle(1, rect)) return bad(quoted(1, 4) + " is not a rectangle in the 800 x 600 window");
      options.cover = rect;
    } else if (name == "--round-ms" || name == "--close-ms") {
      int32_t ms = 0;
      if (!milliseconds(1, 1, kMaxSessionMs, ms)) return notMilliseconds(1, 1, kMaxSessionMs);
      (name == "--round-ms" ? options.roundMs : options.closeMs) = ms;
    } else if (name == "--deal-steps") {
      int32_t ms = 0;
      if (!milliseconds(1, 1, kMaxDealStepMs, ms)) return notMilliseconds(1, 1, kMaxDealStepMs);
      options.dealStepsMs = ms;
    } else if (name == "--pair-drawing" || name == "--linger") {
      std::string badPart;
      if (!ParseDrawingLengths(value(1), name == "--pair-drawing" ? options.pairDrawing : options.linger, badPart)) {
        // A lone number is told as every other number of milliseconds is.
        const bool list = value(1).find(',') != std::string::npos;
        // The search for a dash starts at the second character, so the minus of "-3" does not make
        // it a range and the message is the plain one. "100-" has its dash further on and gets the
        // longer message below.
        if (!list && value(1).find('-', 1) == std::string::npos) return notMilliseconds(1, 1, kMaxDrawingMs);
        // Quotes the whole value and then the part that failed, which may be empty: "0,,250" is
        // reported with "" as its fault.
        return bad("\"" + value(1) + "\": \"" + badPart + "\" is not MS or MIN-MAX, milliseconds from 1 to " +
                   std::to_string(kMaxDrawingMs) + " with MIN up to MAX" + (list ? ", nor 0 (nothing drawn)" : ""));
      }
    } else if (name == "--lit-tile") {
      int64_t row = 0;
      // Column and row count from 1. Both are quoted together, whichever of them is wrong.
      if (!ParseNumber(value(1), 1, kBoardColumns, n) || !ParseNumber(value(2), 1, kBoardRows, row))
        return bad(quoted(1, 2) + " is not a cell: column 1 to " + std::to_string(kBoardColumns) + ", row 1 to " +
                   std::to_string(kBoardRows));
      options.litTile = BoardPoint{static_cast<int32_t>(n), static_cast<int32_t>(row)};
    } else if (name == "--deaf-ms") {
      // deafMs is a plain int32_t, unlike the optional times, so it can be filled directly; a
      // refused number leaves it untouched.
      if (!milliseconds(1, 0, kMaxSessionMs, options.deafMs)) return notMilliseconds(1, 0, kMaxSessionMs);
    } else if (name == "--dialog") {
      BoardSimOptions::TimedDialog dialog;
      // Values 1 to 4 are the rectangle, 5 is AT and 6 is FOR. Each group has its own message, and
      // options.dialog is set only when all six have passed.
      if (!rectangle(1, dialog.rect)) return bad(quoted(1, 4) + " is not a rectangle in the 800 x 600 window");
      if (!milliseconds(5, 0, kMaxSessionMs, dialog.atMs)) return notMilliseconds(5, 0, kMaxSessionMs);
      if (!milliseconds(6, 1, kMaxSessionMs, dialog.forMs)) return notMilliseconds(6, 1, kMaxSessionMs);
      options.dialog = dialog;
    } else if (name == "--hang") {
      BoardSimOptions::Hang hang;
      // AT may be 0 and go up to an hour, while FOR starts at 1 and has the much shorter limit of
      // a hang.
      if (!milliseconds(1, 0, kMaxSessionMs, hang.atMs)) return notMilliseconds(1, 0, kMaxSessionMs);
      if (!milliseconds(2, 1, kMaxHangMs, hang.forMs)) return notMilliseconds(2, 1, kMaxHangMs);
      options.hang = hang;
    } else {  // --pos
      // The last branch tests no name and relies on --pos being the one entry of kKnown left over.
      // A new entry without a branch of its own would end up here and be read as a position.
      int64_t y = 0;
      if (!ParseNumber(value(1), -32000, 32000, n) || !ParseNumber(value(2), -32000, 32000, y))
        return bad("\"" + value(1) + " " + value(2) + "\" is not a screen position");
      options.x = static_cast<int32_t>(n);
      options.y = static_cast<int32_t>(y);
    }
    // Steps over the values just used; the loop's own increment then moves to the next name.
    i += wanted;
  }
  if (options.dealAfterMs && options.dealEveryMs) {
    error = "--deal-after and --deal-every cannot be combined";
    return std::nullopt;
  }
  // Boards dealt by key N alone form no session, so a count would have nothing to limit.
  if (options.boards != 0 && !options.dealAfterMs && !options.dealEveryMs) {
    error = "--boards needs --deal-after or --deal-every";
    return std::nullopt;
  }
  // A dialog due when its board's round has already ended would never show.
  if (options.dialog && options.roundMs && options.dialog->atMs >= *options.roundMs) {
    // The moment of the round's end already counts as too late: AT 100 with a round of 100 is
    // refused, AT 99 is accepted. FOR is not compared, so a dialog may be set to outlast its
    // round.
    error = "--dialog: it would come up at " + std::to_string(options.dialog->atMs) +
            " ms, when the round has ended (--round-ms " + std::to_string(*options.roundMs) + ")";
    return std::nullopt;
  }
  if (fromSeed && !options.boardFile.empty()) {
    error = "--board cannot be combined with --seed, --kinds, --fill or --clearable";
    return std::nullopt;
  }
  // `error` is left as it was on success, so a caller has to test the returned optional and not
  // the text.
  return options;
}

}  // namespace tavi::boardgen
