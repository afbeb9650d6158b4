/*
 * Checks the command line parser with GoogleTest, by calling ParseBoardSimArgs on lists of strings
 * with no window involved. The first test covers the defaults and values at the edges of their
 * ranges, the second the drawing lengths and the lit cell, and the third runs a table of refused
 * lines against the reasons they must give. A limit, default or message changed in the parser
 * therefore needs its counterpart changed here.
 */
#include "tools/boardsim/boardsim_options.h"

#include <gtest/gtest.h>

namespace tavi::boardgen {
namespace {

TEST(BoardSimArgs, ReadsEveryOption) {
  std::string error;
  // The values sit at limits: the largest seed, the most kinds, no pairs at all, and a cover whose
  // corner is on the last pixel row with the full width and the least height. The file name with a
  // blank shows that a value is taken whole.
  std::optional<BoardSimOptions> o =
      ParseBoardSimArgs({"--seed", "18446744073709551615", "--kinds", "104", "--fill", "0", "--clearable", "--pos",
                         "-20", "1500", "--save-bmp", "a b.bmp", "--log", "run.log", "--cover", "0", "599", "800", "1"},
                        error);
  // ASSERT_TRUE leaves the test when parsing failed, so the lines below never read an empty
  // optional; the reason is printed with it.
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->request.seed, 18446744073709551615ull);
  EXPECT_EQ(o->request.kinds, 104);
  EXPECT_EQ(o->request.pairs, 0);
  EXPECT_TRUE(o->request.clearable);
  EXPECT_EQ(o->x, -20);
  EXPECT_EQ(o->y, 1500);
  EXPECT_EQ(o->saveBmpFile, "a b.bmp");
  EXPECT_EQ(o->logFile, "run.log");
  // The inner parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(o->cover, (PixelRect{0, 599, 800, 1}));
  EXPECT_FALSE(o->help);

  // With no arguments the parser's loop does not run at all, so what follows are the defaults of
  // BoardSimOptions and of the DealRequest inside it.
  o = ParseBoardSimArgs({}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->request.seed, 1u);
  EXPECT_EQ(o->request.kinds, 26);
  EXPECT_EQ(o->request.pairs, 104);
  EXPECT_FALSE(o->request.clearable);
  EXPECT_TRUE(o->boardFile.empty() && o->logFile.empty() && o->saveBmpFile.empty());
  EXPECT_FALSE(o->cover) << "no cover unless asked for";
  EXPECT_FALSE(o->lobby) << "the board at once unless a lobby is asked for";

  EXPECT_FALSE(o->dealAfterMs || o->dealEveryMs) << "no session unless asked for";
  EXPECT_EQ(o->boards, 0);
  EXPECT_EQ(o->minClickGapMs, 0);
  EXPECT_FALSE(o->roundMs || o->dialog || o->hang || o->closeMs || o->dealStepsMs)
      << "a game that never changes by itself";
  EXPECT_EQ(o->deafMs, 0);

  // --boards is accepted here because --deal-after makes a session; on its own it is refused, as
  // the table in the last test shows.
  o = ParseBoardSimArgs({"--deal-after", "1", "--boards", "3", "--min-click-gap", "40"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->dealAfterMs, 1);
  EXPECT_FALSE(o->dealEveryMs);
  EXPECT_EQ(o->boards, 3);
  EXPECT_EQ(o->minClickGapMs, 40);
  // A board file goes together with a session, since only the options that shape a generated board
  // exclude it. 3600000 is the longest time allowed, and a gap of 0 the shortest.
  o = ParseBoardSimArgs({"--board", "b.txt", "--deal-every", "3600000", "--min-click-gap", "0"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->dealEveryMs, 3600000);
  EXPECT_EQ(o->boards, 0) << "no end";

  // The game that changes under a clear, at the edges of each range.
  o = ParseBoardSimArgs({"--round-ms", "3600000", "--dialog", "799", "0", "800", "600", "3599999", "1", "--hang", "0",
                         "60000", "--close-ms", "1", "--deaf-ms", "3600000"},
                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->roundMs, 3600000);
  // The corner is on the last pixel column and the size is the whole window, so the rectangle runs
  // past the right edge and is still valid. 3599999 is the latest AT that a round of 3600000
  // allows.
  EXPECT_EQ(o->dialog, (BoardSimOptions::TimedDialog{{799, 0, 800, 600}, 3599999, 1}));
  EXPECT_EQ(o->hang, (BoardSimOptions::Hang{0, 60000}));
  EXPECT_EQ(o->closeMs, 1);
  EXPECT_EQ(o->deafMs, 3600000);
  // The opposite ends of the same ranges. The dialog's FOR is far longer than the round of 1 ms,
  // yet the line passes, because only its AT of 0 is compared with the round.
  o = ParseBoardSimArgs({"--dialog", "0", "1", "2", "3", "0", "3600000", "--hang", "3600000", "1", "--deaf-ms", "0",
                         "--close-ms", "3600000", "--round-ms", "1"},
                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->dialog, (BoardSimOptions::TimedDialog{{0, 1, 2, 3}, 0, 3600000}));
  EXPECT_EQ(o->hang, (BoardSimOptions::Hang{3600000, 1}));
  EXPECT_EQ(o->closeMs, 3600000);
  EXPECT_EQ(o->roundMs, 1);
  // 1 and 1000 are the two ends of the gap between strokes; the table below has 0 and 1001
  // refused.
  o = ParseBoardSimArgs({"--deal-steps", "1"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->dealStepsMs, 1);
  o = ParseBoardSimArgs({"--deal-steps", "1000"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->dealStepsMs, 1000);
  // No drawing at all is an empty list, which differs from a list holding a 0 for some board.
  EXPECT_FALSE(!o->pairDrawing.empty() || !o->linger.empty() || o->markSelected || o->litTile)
      << "nothing drawn over the board unless asked for";
  o = ParseBoardSimArgs({"--pair-drawing", "1", "--linger", "2000", "--mark-selected", "--deal-steps", "5"}, error);
  ASSERT_TRUE(o) << error;
  // A lone number becomes one entry whose two ends are equal.
  EXPECT_EQ(o->pairDrawing, (DrawingLengths{{1, 1}}));
  EXPECT_EQ(o->linger, (DrawingLengths{{2000, 2000}}));
  EXPECT_TRUE(o->markSelected);
  EXPECT_EQ(o->dealStepsMs, 5);
  // Order and lengths are swapped against the call before, so a value stored in the other option's
  // field would show.
  o = ParseBoardSimArgs({"--linger", "1", "--pair-drawing", "2000"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->pairDrawing, (DrawingLengths{{2000, 2000}}));
  EXPECT_EQ(o->linger, (DrawingLengths{{1, 1}}));
  EXPECT_FALSE(o->markSelected);

  // --help stands in the middle, so the lobby flag after it proves that parsing does not stop
  // there.
  o = ParseBoardSimArgs({"--board", "b.txt", "--help", "--lobby"}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->boardFile, "b.txt");
  EXPECT_TRUE(o->help);
  EXPECT_TRUE(o->lobby);
}

TEST(BoardSimArgs, ReadsDrawingLengthsPerBoardAndTheLitTile) {
  // A 0 in a list is stored with both ends 0 and has to compare equal to a value-initialised
  // DrawingLength, which is what `none` is.
  const DrawingLength none{}, fixed250{250, 250};
  struct Case {
    std::string text;
    DrawingLengths lengths;
  } cases[] = {
      {"1", {{1, 1}}},
      {"100-800", {{100, 800}}},
      {"7-7", {{7, 7}}},
      {"1-2000", {{1, 2000}}},
      {"0,0,0,250", {none, none, none, fixed250}},
      {"250,0", {fixed250, none}},
      {"5,100-800,2000", {{5, 5}, {100, 800}, {2000, 2000}}},
  };
  for (const Case& c : cases) {
    // Both options share one parser, so each text is run through both and must give the same
    // lengths.
    for (const char* name : {"--pair-drawing", "--linger"}) {
      std::string error;
      const std::optional<BoardSimOptions> o = ParseBoardSimArgs({name, c.text}, error);
      ASSERT_TRUE(o) << name << " " << c.text << ": " << error;
      const bool line = std::string(name) == "--pair-drawing";
      EXPECT_EQ(line ? o->pairDrawing : o->linger, c.lengths) << name << " " << c.text;
      // The option that was not given must stay empty, which catches a value written to both
      // fields or to the wrong one.
      EXPECT_TRUE((line ? o->linger : o->pairDrawing).empty()) << name << " " << c.text;
    }
  }
  std::string error;
  // Column 1 with row 11, and below column 19 with row 1, are opposite corners of the board.
  // Reading the two values in the other order would refuse the second, as 19 is no row.
  std::optional<BoardSimOptions> o = ParseBoardSimArgs({"--lit-tile", "1", "11"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->litTile, (BoardPoint{1, 11}));
  o = ParseBoardSimArgs({"--lit-tile", "19", "1", "--mark-selected"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->litTile, (BoardPoint{19, 1}));
}

TEST(BoardSimArgs, RejectsBadArgumentsWithAReason) {
  // Each row is a line that must fail and a piece of the message it must give. Most rows lie just
  // outside a limit, such as 105 kinds or a hang of 60001 ms; others break the form, such as a
  // missing value, a repeated name or an empty part in a list. Rows with two options check the
  // rules applied after the whole line is read, and --board is tried both before and after the
  // option it excludes.
  struct Case {
    std::vector<std::string> args;
    // Only a part of the message has to match. A row may give the full text to fix its wording, or
    // a short piece when another row already covers the rest.
    std::string reason;
  } cases[] = {
      {{"--speed", "3"}, "unknown argument \"--speed\""},
      {{"seed"}, "unknown argument \"seed\""},
      {{"--seed"}, "--seed needs a value"},
      {{"--pos", "10"}, "--pos needs two values"},
      {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
      {{"--seed", "-1"}, "--seed: \"-1\" is not a number"},
      {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\""},
      {{"--seed", "0x10"}, "is not a number"},
      {{"--kinds", "0"}, "--kinds: \"0\" is not a number from 1 to 104"},
      {{"--kinds", "105"}, "--kinds: \"105\""},
      {{"--fill", "105"}, "--fill: \"105\" is not a number from 0 to 104"},
      {{"--fill", ""}, "--fill: \"\""},
      {{"--pos", "10", "y"}, "--pos: \"10 y\" is not a screen position"},
      {{"--pos", "99999", "0"}, "is not a screen position"},
      {{"--log", ""}, "--log: the file name is empty"},
      {{"--board", "b.txt", "--kinds", "3"}, "--board cannot be combined"},
      {{"--clearable", "--board", "b.txt"}, "--board cannot be combined"},
      {{"--cover", "1", "2", "3"}, "--cover needs four values"},
      {{"--cover", "800", "0", "10", "10"}, "--cover: \"800 0 10 10\" is not a rectangle in the 800 x 600 window"},
      {{"--cover", "0", "-1", "10", "10"}, "is not a rectangle"},
      {{"--cover", "0", "0", "0", "10"}, "is not a rectangle"},
      {{"--cover", "0", "0", "10", "601"}, "is not a rectangle"},
      {{"--cover", "0", "0", "10", "x"}, "is not a rectangle"},
      {{"--deal-after", "0"}, "--deal-after: \"0\" is not a number of milliseconds from 1 to 3600000"},
      {{"--deal-every", "3600001"}, "--deal-every: \"3600001\" is not a number of milliseconds"},
      {{"--min-click-gap", "-1"}, "--min-click-gap: \"-1\" is not a number of milliseconds from 0 to 3600000"},
      {{"--deal-after", "1.5"}, "is not a number of milliseconds"},
      {{"--boards", "0", "--deal-after", "5"}, "--boards: \"0\" is not a number from 1 to 1000000"},
      {{"--boards", "2"}, "--boards needs --deal-after or --deal-every"},
      {{"--deal-after", "5", "--deal-every", "5"}, "--deal-after and --deal-every cannot be combined"},
      {{"--round-ms", "0"}, "--round-ms: \"0\" is not a number of milliseconds from 1 to 3600000"},
      {{"--round-ms", "3600001"}, "--round-ms: \"3600001\""},
      {{"--round-ms"}, "--round-ms needs a value"},
      {{"--close-ms", "0"}, "--close-ms: \"0\" is not a number of milliseconds from 1 to 3600000"},
      {{"--close-ms", "soon"}, "--close-ms: \"soon\""},
      {{"--deaf-ms", "-1"}, "--deaf-ms: \"-1\" is not a number of milliseconds from 0 to 3600000"},
      {{"--deaf-ms", "1", "--deaf-ms", "2"}, "--deaf-ms given twice"},
      {{"--deal-steps", "0"}, "--deal-steps: \"0\" is not a number of milliseconds from 1 to 1000"},
      {{"--deal-steps", "1001"}, "--deal-steps: \"1001\""},
      {{"--pair-drawing", "0"}, "--pair-drawing: \"0\" is not a number of milliseconds from 1 to 2000"},
      {{"--pair-drawing", "2001"}, "--pair-drawing: \"2001\""},
      {{"--pair-drawing"}, "--pair-drawing needs a value"},
      {{"--linger", "-3"}, "--linger: \"-3\" is not a number of milliseconds from 1 to 2000"},
      {{"--linger", "9999999999999999999999"}, "--linger: \"9999999999999999999999\""},
      {{"--mark-selected", "--mark-selected"}, "--mark-selected given twice"},
      // Lengths that vary, per board or per pair: a lone 0 draws nothing and is no length.
      {{"--linger", "0"}, "--linger: \"0\" is not a number of milliseconds from 1 to 2000"},
      {{"--linger", "800-100"},
       "--linger: \"800-100\": \"800-100\" is not MS or MIN-MAX, milliseconds from 1 to 2000 with MIN up to MAX"},
      {{"--pair-drawing", "0-5"}, "--pair-drawing: \"0-5\": \"0-5\" is not MS or MIN-MAX"},
      {{"--pair-drawing", "1-2001"}, "\"1-2001\" is not MS or MIN-MAX"},
      {{"--pair-drawing", "1--5"}, "\"1--5\" is not MS or MIN-MAX"},
      {{"--pair-drawing", "100-"}, "\"100-\" is not MS or MIN-MAX"},
      {{"--linger", "0,0,x"},
       "--linger: \"0,0,x\": \"x\" is not MS or MIN-MAX, milliseconds from 1 to 2000 with MIN up to MAX, nor 0 "
       "(nothing drawn)"},
      {{"--linger", "0,,250"}, "--linger: \"0,,250\": \"\" is not MS or MIN-MAX"},
      {{"--linger", "250,"}, "--linger: \"250,\": \"\" is not MS"},
      {{"--linger", ","}, "--linger: \",\": \"\" is not MS"},
      {{"--pair-drawing", "100,2001"}, "\"2001\" is not MS or MIN-MAX"},
      {{"--pair-drawing", "100,-5"}, "\"-5\" is not MS or MIN-MAX"},
      {{"--pair-drawing", "5 - 9"}, "\"5 - 9\" is not MS or MIN-MAX"},
      {{"--lit-tile", "3"}, "--lit-tile needs two values"},
      {{"--lit-tile", "0", "5"}, "--lit-tile: \"0 5\" is not a cell: column 1 to 19, row 1 to 11"},
      {{"--lit-tile", "20", "5"}, "--lit-tile: \"20 5\" is not a cell"},
      {{"--lit-tile", "5", "12"}, "--lit-tile: \"5 12\" is not a cell"},
      {{"--lit-tile", "5", "x"}, "--lit-tile: \"5 x\" is not a cell"},
      {{"--hang", "100"}, "--hang needs two values"},
      {{"--hang", "-1", "100"}, "--hang: \"-1\" is not a number of milliseconds from 0 to 3600000"},
      {{"--hang", "0", "0"}, "--hang: \"0\" is not a number of milliseconds from 1 to 60000"},
      {{"--hang", "0", "60001"}, "--hang: \"60001\" is not a number of milliseconds from 1 to 60000"},
      {{"--dialog", "0", "0", "10", "10", "0"}, "--dialog needs six values"},
      {{"--dialog", "0", "600", "10", "10", "0", "5"},
       "--dialog: \"0 600 10 10\" is not a rectangle in the 800 x 600 window"},
      {{"--dialog", "0", "0", "801", "10", "0", "5"}, "--dialog: \"0 0 801 10\" is not a rectangle"},
      {{"--dialog", "0", "0", "10", "10", "-5", "5"},
       "--dialog: \"-5\" is not a number of milliseconds from 0 to 3600000"},
      {{"--dialog", "0", "0", "10", "10", "5", "0"},
       "--dialog: \"0\" is not a number of milliseconds from 1 to 3600000"},
      {{"--dialog", "0", "0", "10", "10", "100", "5", "--round-ms", "100"},
       "--dialog: it would come up at 100 ms, when the round has ended (--round-ms 100)"},
  };
  for (const Case& c : cases) {
    // A new string for each row, so a reason left by the row before cannot satisfy the search.
    std::string error;
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the expected
    // reason printed with it tells which row it was.
    EXPECT_FALSE(ParseBoardSimArgs(c.args, error)) << c.reason;
    // A line refused for some other reason than the one expected fails here, and the message
    // actually given is printed.
    EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
  }
}

}  // namespace
}  // namespace tavi::boardgen
