// The simulator's clock: when a round ends, a dialog comes and goes, the
// window hangs and closes, and what a press meets at each moment.
#include "tools/boardsim/game_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavi::boardgen {
namespace {

constexpr int64_t Ms(int64_t ms) { return ms * 1000; }

std::string Name(ClockEvent event) {
  static const char* const kNames[] = {"step", "round-end", "dialog-up", "dialog-down", "hang", "close"};
  return kNames[static_cast<size_t>(event)];
}

std::string Name(PressFate fate) {
  static const char* const kNames[] = {"play", "late", "swallowed", "ignored"};
  return kNames[static_cast<size_t>(fate)];
}

// Every event due by `now`, as the window takes them: names joined by spaces.
std::string TakeAll(GameClock& clock, int64_t now, bool boardOnly = false) {
  std::string taken;
  while (std::optional<ClockEvent> event = clock.TakeDue(now, boardOnly)) {
    // Appended piece by piece: GCC 12's -Wrestrict misreads a
    // `const char* + std::string&&` here in an optimised build.
    if (!taken.empty()) taken += ' ';
    taken += Name(*event);
  }
  return taken;
}

BoardSimOptions Timed(std::optional<int32_t> roundMs, std::optional<BoardSimOptions::TimedDialog> dialog,
                      int32_t deafMs = 0) {
  BoardSimOptions options;
  options.roundMs = roundMs;
  options.dialog = dialog;
  options.deafMs = deafMs;
  return options;
}

// A dialog over x 100 to 299, y 50 to 149, up from 20 to 50 ms after each deal.
const BoardSimOptions::TimedDialog kDialog{{100, 50, 200, 100}, 20, 30};

TEST(GameClock, PressesMeetTheRoundsEndTheDialogAndTheDeafTimeAsTheyStand) {
  // Dealt at 1000 ms: deaf until 1010, dialog 1020 to 1050, round ends at 1080.
  GameClock clock(Timed(80, kDialog, 10));
  EXPECT_EQ(clock.Judge(150, 100, Ms(500)), PressFate::kPlay) << "nothing before the first deal (a lobby)";
  EXPECT_FALSE(clock.NextDueUs());
  EXPECT_FALSE(clock.Dealt(Ms(1000)));
  struct Step {
    int64_t at;  // microseconds
    int32_t x, y;
    const char* taken;  // the board events taken just before the press
    PressFate fate;
  } steps[] = {
      {Ms(1000), 150, 100, "", PressFate::kIgnored},
      {Ms(1010) - 1, 700, 500, "", PressFate::kIgnored},
      {Ms(1010), 700, 500, "", PressFate::kPlay},
      {Ms(1020) - 1, 150, 100, "", PressFate::kPlay},
      {Ms(1020), 100, 50, "dialog-up", PressFate::kSwallowed},  // its top left pixel
      {Ms(1030), 299, 149, "", PressFate::kSwallowed},          // its bottom right pixel
      {Ms(1030), 300, 100, "", PressFate::kPlay},               // one right of it
      {Ms(1030), 150, 150, "", PressFate::kPlay},               // one below it
      {Ms(1030), 99, 49, "", PressFate::kPlay},
      {Ms(1050), 150, 100, "dialog-down", PressFate::kPlay},
      {Ms(1080) - 1, 150, 100, "", PressFate::kPlay},
      {Ms(1080), 150, 100, "round-end", PressFate::kLate},
      {Ms(9000), 700, 500, "", PressFate::kLate},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(TakeAll(clock, step.at, true), step.taken) << "at " << step.at;
    EXPECT_EQ(Name(clock.Judge(step.x, step.y, step.at)), Name(step.fate)) << "at " << step.at << " " << step.x;
  }
  EXPECT_FALSE(clock.NextDueUs()) << "nothing more until a deal";

  // The next deal starts all of it again from its own time.
  EXPECT_FALSE(clock.Dealt(Ms(10000)));
  EXPECT_EQ(clock.NextDueUs(), Ms(10020));
  EXPECT_EQ(Name(clock.Judge(150, 100, Ms(10005))), "ignored");
  EXPECT_EQ(TakeAll(clock, Ms(10025)), "dialog-up");
  EXPECT_EQ(Name(clock.Judge(150, 100, Ms(10025))), "swallowed");
  EXPECT_EQ(TakeAll(clock, Ms(20000)), "dialog-down round-end");
}

TEST(GameClock, ADialogTakesPrecedenceOverTheDeafTimeAndGoesWithItsBoard) {
  GameClock clock(Timed(std::nullopt, BoardSimOptions::TimedDialog{{0, 0, 10, 10}, 0, 100}, 50));
  clock.Dealt(0);
  EXPECT_EQ(TakeAll(clock, 0), "dialog-up") << "a dialog due at the deal comes with the board";
  EXPECT_EQ(clock.Judge(5, 5, Ms(1)), PressFate::kSwallowed) << "the dialog lies over the deaf game";
  EXPECT_EQ(clock.Judge(50, 50, Ms(1)), PressFate::kIgnored);
  EXPECT_TRUE(clock.Dealt(Ms(60))) << "the dialog went with the board";
  EXPECT_FALSE(clock.DialogShown());
  EXPECT_EQ(TakeAll(clock, Ms(60)), "dialog-up");
  EXPECT_EQ(TakeAll(clock, Ms(160)), "dialog-down");
}

TEST(GameClock, ARoundThatEndsUnderItsDialogTakesTheDialogDownFirst) {
  // The dialog would stay until 90 ms, the round ends at 60 ms.
  GameClock clock(Timed(60, BoardSimOptions::TimedDialog{{0, 0, 10, 10}, 10, 80}));
  clock.Dealt(0);
  EXPECT_EQ(TakeAll(clock, Ms(59)), "dialog-up");
  EXPECT_EQ(TakeAll(clock, Ms(1000)), "dialog-down round-end");
  EXPECT_TRUE(clock.RoundOver());
  EXPECT_FALSE(clock.DialogShown());
  EXPECT_EQ(clock.Judge(5, 5, Ms(1000)), PressFate::kLate);
  EXPECT_FALSE(clock.NextDueUs()) << "no dialog-down left over";
}

TEST(GameClock, AnEmptiedBoardsRoundDoesNotEnd) {
  GameClock clock(Timed(100, std::nullopt));
  clock.Dealt(0);
  clock.Emptied();
  EXPECT_EQ(TakeAll(clock, Ms(1000)), "");
  EXPECT_EQ(clock.Judge(5, 5, Ms(1000)), PressFate::kPlay);
  clock.Dealt(Ms(2000));
  EXPECT_EQ(TakeAll(clock, Ms(2100)), "round-end") << "the next board has a round again";
}

TEST(GameClock, TheHangAndTheCloseCountFromTheFirstDealAndWaitForTheLoop) {
  BoardSimOptions options = Timed(30, std::nullopt);
  options.hang = BoardSimOptions::Hang{40, 5000};
  options.closeMs = 70;
  GameClock clock(options);
  clock.Dealt(Ms(100));
  clock.Dealt(Ms(120));  // a second deal moves neither
  EXPECT_EQ(clock.NextDueUs(), Ms(140)) << "the hang first, then the round's end at 150";
  EXPECT_EQ(TakeAll(clock, Ms(500), true), "round-end") << "a handler takes only the board's events";
  EXPECT_EQ(clock.NextDueUs(), Ms(140));
  EXPECT_EQ(TakeAll(clock, Ms(160)), "hang");
  EXPECT_EQ(clock.NextDueUs(), Ms(170));
  EXPECT_EQ(TakeAll(clock, Ms(170)), "close");
  EXPECT_FALSE(clock.NextDueUs());
  clock.Dealt(Ms(200));
  EXPECT_EQ(TakeAll(clock, Ms(100000)), "round-end") << "once only";
}

TEST(GameClock, WithoutTimedOptionsEveryPressPlaysAndNothingComesDue) {
  GameClock clock{BoardSimOptions{}};
  clock.Dealt(0);
  EXPECT_FALSE(clock.NextDueUs());
  EXPECT_EQ(TakeAll(clock, Ms(3600000)), "");
  EXPECT_EQ(clock.Judge(0, 0, 0), PressFate::kPlay) << "no deaf time by default";
}

// A deal in steps: two more strokes at the pace set from the deal, before
// anything else due with them; a new deal starts its own.
TEST(GameClock, ADealInStepsHasTwoMoreStrokesAtItsPace) {
  BoardSimOptions options = Timed(160, std::nullopt);
  options.dealStepsMs = 80;
  GameClock clock(options);
  clock.Dealt(0);
  EXPECT_EQ(clock.DealStepsLeft(), 2);
  EXPECT_EQ(TakeAll(clock, Ms(79)), "");
  EXPECT_EQ(TakeAll(clock, Ms(100)), "step");
  EXPECT_EQ(clock.DealStepsLeft(), 1);
  EXPECT_EQ(clock.NextDueUs(), Ms(160)) << "the pace of the deal, not of the late take";
  EXPECT_EQ(TakeAll(clock, Ms(160)), "step round-end");
  EXPECT_EQ(clock.DealStepsLeft(), 0);
  clock.Dealt(Ms(1000));
  clock.Dealt(Ms(1050));
  EXPECT_EQ(TakeAll(clock, Ms(1129)), "") << "the second deal's strokes replace the first's";
  EXPECT_EQ(TakeAll(clock, Ms(1209)), "step");
  EXPECT_EQ(TakeAll(clock, Ms(1210)), "step round-end");

  GameClock plain(Timed(std::nullopt, std::nullopt));
  plain.Dealt(0);
  EXPECT_EQ(plain.DealStepsLeft(), 0);
  EXPECT_FALSE(plain.NextDueUs());
}

}  // namespace
}  // namespace tavi::boardgen
