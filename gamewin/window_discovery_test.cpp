#include "gamewin/window_discovery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tavi {
namespace {

// A rectangle by its corners as the system gives them, right and bottom just
// outside it.
struct Corners {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  operator PixelRect() const { return PixelRect::FromCorners(left, top, right, bottom); }
};

// Hands out fixed lists and counts what it was asked for.
class FakeLister : public WindowLister {
 public:
  std::vector<ProcessEntry> processes;
  std::vector<WindowEntry> windows;
  std::vector<PixelRect> screens;
  int processCalls = 0;
  int windowCalls = 0;
  int screenCalls = 0;
  std::vector<int32_t> leftOut;  // by the last window call's `keep`
  std::vector<int32_t> unread;   // below the window its `last` ended on
  bool lastVisibleOnly = true;
  WindowFields lastFields;

  int32_t ReadProcesses(std::vector<ProcessEntry>& out) override {
    ++processCalls;
    out = processes;
    return static_cast<int32_t>(out.size());
  }
  int32_t ReadTopLevelWindows(std::vector<WindowEntry>& out, bool visibleOnly, WindowFields fields) override {
    ++windowCalls;
    lastVisibleOnly = visibleOnly;
    lastFields = fields;
    // As the system's lister: what `keep` leaves out is not listed, and the
    // list ends with the window `last` answers true for. Whether a window is
    // a stand-in is read only once `keep` has kept it.
    out.clear();
    leftOut.clear();
    unread.clear();
    bool ended = false;
    for (const WindowEntry& window : windows) {
      WindowEntry offered = window;
      offered.standIn = false;
      if (ended) {
        unread.push_back(window.handle);
      } else if (!fields.keep || fields.keep(offered)) {
        out.push_back(window);
        ended = fields.last && fields.last(window);
      } else {
        leftOut.push_back(window.handle);
      }
    }
    return static_cast<int32_t>(out.size());
  }
  int32_t ReadScreens(std::vector<PixelRect>& out) override {
    ++screenCalls;
    out = screens;
    return static_cast<int32_t>(out.size());
  }
};

WindowEntry TitledWindow(int32_t handle, std::string title) { return {handle, 1, "Cls", std::move(title)}; }

TEST(FirstMatchingWindow, TitleFragmentIsSearchedInTheTitleWrappedInApostrophes) {
  struct Case {
    std::string title, fragment;
    bool found;
  };
  const Case cases[] = {
      {"abc", "abc", true},
      {"xabcx", "abc", true},
      {"abc", "'abc'", true},  // whole title
      {"xabc", "'abc'", false},
      {"abcx", "'abc'", false},
      {"abcx", "'abc", true},  // start of the title
      {"xabc", "'abc", false},
      {"xabc", "abc'", true},  // end of the title
      {"abcx", "abc'", false},
      {"", "''", true},           // the untitled window
      {"it's", "t's'", true},     // an apostrophe of the title counts like the wrapping ones
      {"ABC", "abc", false},      // case-sensitive
      {"abc", "abcd", false},
      // Titles and fragments are GBK: 连连 is C1 AC C1 AC, and "AC C1" sits
      // across two characters, never at a character start.
      {"\xc1\xac\xc1\xac", "\xac\xc1", false},
      {"x\xc1\xac\xc1\xac", "\xc1\xac'", true},
      {"\xc1\xac\xbf\xb4", "'\xc1\xac\xbf\xb4'", true},
  };
  for (const Case& c : cases) {
    const int32_t expected = c.found ? 7 : -1;
    EXPECT_EQ(FirstMatchingWindow({}, {TitledWindow(7, c.title)}, "", "", c.fragment), expected)
        << "title [" << c.title << "] fragment [" << c.fragment << "]";
  }
}

TEST(FirstMatchingWindow, ClassNameIsComparedByteForByte) {
  const std::vector<WindowEntry> windows = {{1, 1, "ABC", "t"}, {2, 1, "abcd", "t"}, {3, 1, "abc", "t"}};
  EXPECT_EQ(FirstMatchingWindow({}, windows, "", "abc", ""), 3);
  EXPECT_EQ(FirstMatchingWindow({}, windows, "", "ABC", ""), 1);
  EXPECT_EQ(FirstMatchingWindow({}, windows, "", "ab", ""), -1);
  EXPECT_EQ(FirstMatchingWindow({}, windows, "", "Abc", ""), -1);
}

TEST(FirstMatchingWindow, ProcessNameFoldsAsciiOnlyAndComparesDoubleByteNamesExactly) {
  struct Case {
    std::string executable, criterion;
    bool found;
  };
  const Case cases[] = {
      {"game.exe", "GAME.EXE", true},
      {"GAME.EXE", "game.exe", true},
      {"Game.Exe", "gAME.eXE", true},
      {"game.exe", "game", false},
      {"game.exe", "game.exe ", false},
      // 连连.exe in GBK: the two-byte characters must match exactly.
      {"\xc1\xac\xc1\xac.exe", "\xc1\xac\xc1\xac.EXE", true},
      {"\xc1\xac\xc1\xac.exe", "\xc1\xac\xc1\xad.exe", false},
      // 0x81 0x41 is one GBK character whose trail byte looks like 'A': it is
      // not folded to 0x81 0x61, a different character.
      {"\x81\x41.exe", "\x81\x41.EXE", true},
      {"\x81\x41.exe", "\x81\x61.exe", false},
      {"\x81\x61.exe", "\x81\x41.exe", false},
  };
  for (const Case& c : cases) {
    const std::vector<ProcessEntry> processes = {{40, c.executable}};
    const std::vector<WindowEntry> windows = {{9, 40, "Cls", "t"}};
    EXPECT_EQ(FirstMatchingWindow(processes, windows, c.criterion, "", ""), c.found ? 9 : -1)
        << "executable [" << c.executable << "] criterion [" << c.criterion << "]";
  }
}

TEST(FirstMatchingWindow, ProcessNameCountsOnlyForTheProcessThatOwnsTheWindow) {
  const std::vector<ProcessEntry> processes = {{10, "game.exe"}, {20, "other.exe"}, {30, "game.exe"}};
  // Window 1 belongs to other.exe, window 2 to no listed process, window 3 to
  // the second game.exe: found although the first game.exe entry has another id.
  const std::vector<WindowEntry> windows = {{1, 20, "Cls", "t"}, {2, 99, "Cls", "t"}, {3, 30, "Cls", "t"}};
  EXPECT_EQ(FirstMatchingWindow(processes, windows, "game.exe", "", ""), 3);
  EXPECT_EQ(FirstMatchingWindow(processes, windows, "other.exe", "", ""), 1);
  EXPECT_EQ(FirstMatchingWindow(processes, windows, "missing.exe", "", ""), -1);
  // No process list (no snapshot could be taken): a process criterion rejects
  // every window, the other criteria still work.
  EXPECT_EQ(FirstMatchingWindow({}, windows, "game.exe", "", ""), -1);
  EXPECT_EQ(FirstMatchingWindow({}, windows, "", "Cls", "t"), 1);
}

TEST(FirstMatchingWindow, TheFirstWindowPassingEveryActiveTestWins) {
  const std::vector<ProcessEntry> processes = {{10, "game.exe"}, {20, "tool.exe"}};
  const std::vector<WindowEntry> windows = {
      {101, 20, "Board", "room 1"},  // wrong process
      {102, 10, "Other", "room 2"},  // wrong class
      {103, 10, "Board", "lobby"},   // wrong title
      {104, 10, "Board", "room 4"},  // first to pass all three
      {105, 10, "Board", "room 5"},
  };
  EXPECT_EQ(FirstMatchingWindow(processes, windows, "GAME.exe", "Board", "room"), 104);
  EXPECT_EQ(FirstMatchingWindow(processes, windows, "", "", "room"), 101);
  EXPECT_EQ(FirstMatchingWindow(processes, windows, "", "Board", ""), 101);
  EXPECT_EQ(FirstMatchingWindow(processes, windows, "game.exe", "", ""), 102);
  EXPECT_EQ(FirstMatchingWindow(processes, windows, "game.exe", "Board", "nowhere"), -1);
  // A handle of 0 is a handle like any other; only -1 means "not found".
  EXPECT_EQ(FirstMatchingWindow({}, {{0, 1, "Board", "x"}}, "", "Board", ""), 0);
}

TEST(FindTopLevelWindow, AllCriteriaEmptyGivesMinusOneWithoutListingAnything) {
  FakeLister lister;
  lister.windows = {{5, 1, "Cls", "title"}};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", ""), -1);
  EXPECT_EQ(lister.processCalls, 0);
  EXPECT_EQ(lister.windowCalls, 0);
}

TEST(FirstMatchingWindow, AVisibleMatchWinsOverHiddenOnesAboveIt) {
  auto window = [](int32_t handle, const char* title, bool visible) {
    return WindowEntry{handle, 1, "Cls", title, visible};
  };
  struct Case {
    const char* what;
    std::vector<WindowEntry> windows;
    int32_t found;
  };
  const Case cases[] = {
      {"hidden above visible", {window(1, "game", false), window(2, "game", true)}, 2},
      {"hidden, other title, visible",
       {window(1, "game", false), window(2, "other", true), window(3, "game", true)},
       3},
      {"only hidden: the first one", {window(1, "other", true), window(2, "game", false), window(3, "game", false)}, 2},
      {"visible above hidden", {window(1, "game", true), window(2, "game", false)}, 1},
      {"no match", {window(1, "other", false), window(2, "other", true)}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstMatchingWindow({}, c.windows, "", "", "game"), c.found) << c.what;
}

// Decoys with the game's title above the game: each loses to a window that
// can show the board, and z-order decides among equals.
TEST(FirstMatchingWindow, AWindowThatCanShowTheBoardWinsOverDecoysAboveIt) {
  // Two screens of unlike heights side by side.
  const std::vector<PixelRect> screens = {Corners{0, 0, 1920, 1080}, Corners{1920, 0, 3200, 1024}};
  auto window = [](int32_t handle, Corners rect, bool visible = true, bool minimised = false) {
    return WindowEntry{handle, 1, "Cls", "game", visible, minimised, rect};
  };
  // As the system lister reports a window on another virtual desktop.
  auto cloaked = [&](int32_t handle, Corners rect) {
    WindowEntry entry = window(handle, rect);
    entry.cloaked = true;
    return entry;
  };
  const WindowEntry game = window(10, {100, 100, 900, 700});
  struct Case {
    const char* what;
    std::vector<WindowEntry> windows;
    int32_t found;
  };
  const Case cases[] = {
      {"0 x 0", {window(1, {300, 300, 300, 300}), game}, 10},
      {"1 x 1", {window(1, {300, 300, 301, 301}), game}, 10},
      {"too small to reach the first cell", {window(1, {300, 300, 314, 900}), game}, 10},
      {"a second client minimised", {window(1, {-32000, -32000, -31840, -31972}, true, true), game}, 10},
      {"minimised where it stood", {window(1, {100, 100, 900, 700}, true, true), game}, 10},
      {"entirely off the screens", {window(1, {-2000, -900, -1200, -300}), game}, 10},
      {"on a screen, but not where its cells lie", {window(1, {-600, 100, 200, 700}), game}, 10},
      {"below the shorter screen", {window(1, {2000, 900, 2800, 1500}), game}, 10},
      {"hidden", {window(1, {100, 100, 900, 700}, false), game}, 10},
      {"cloaked", {cloaked(1, {100, 100, 900, 700}), game}, 10},
      {"two that can show: the higher", {window(1, {1000, 100, 1800, 700}), game}, 1},
      {"one on the second screen", {window(1, {2000, 100, 2800, 700}), game}, 1},
      {"one partly off the screen with some cells on it", {window(1, {-500, 100, 300, 700}), game}, 1},
      {"one smaller than the board", {window(1, {100, 100, 400, 400}), game}, 1},
      {"at the far ends of the coordinates",
       {window(1, {INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX}), game},
       10},
      // Without a window that can show a board, the order is as before.
      {"none can show: the first visible",
       {window(1, {0, 0, 0, 0}, false), window(2, {5, 5, 6, 6}), window(3, {-5000, 0, -4200, 600})},
       2},
      {"none can show, only hidden: the first", {window(1, {}, false), window(2, {}, false)}, 1},
      // A cloaked one is taken like a hidden one: after every visible one,
      // and first in z-order among the hidden.
      {"none can show: a visible one before a cloaked one above it",
       {cloaked(1, {100, 100, 900, 700}), window(2, {5, 5, 6, 6})},
       2},
      {"none can show, cloaked and hidden: the first of them",
       {cloaked(1, {100, 100, 900, 700}), window(2, {}, false)},
       1},
      {"none can show, hidden and cloaked: the first of them",
       {window(1, {}, false), cloaked(2, {100, 100, 900, 700})},
       1},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstMatchingWindow({}, c.windows, "", "", "game", screens), c.found) << c.what;
  // No screen known: no window can show a board.
  EXPECT_EQ(FirstMatchingWindow({}, {window(1, {5, 5, 6, 6}), game}, "", "", "game"), 1);
}

// A window that stops answering is replaced on the screen by the system's
// stand-in: the same title with a suffix, visible, on top. It must never be
// taken for the game, whatever else it looks like.
TEST(FirstMatchingWindow, AStandInForAHungWindowIsNeverTaken) {
  const std::vector<PixelRect> screens = {Corners{0, 0, 1920, 1080}};
  const Corners board = {100, 100, 900, 700};
  auto window = [&](int32_t handle, const char* className, const char* title, bool visible = true) {
    return WindowEntry{handle, 1, className, title, visible, false, board};
  };
  // As a search that does not test the class lists it: the class name
  // unread, the flag alone tells.
  auto standIn = [&](int32_t handle, bool visible = true, const char* className = "") {
    WindowEntry entry = window(handle, className, "game (Not Responding)", visible);
    entry.standIn = true;
    return entry;
  };
  struct Case {
    const char* what;
    std::vector<WindowEntry> windows;
    std::string className, fragment;
    int32_t found;
  };
  const Case cases[] = {
      {"above the hung game", {standIn(1), window(2, "Cls", "game")}, "", "game", 2},
      {"above a game that cannot show the board: still the game",
       {standIn(1), window(2, "Cls", "game", false)},
       "",
       "game",
       2},
      {"two above the game", {standIn(1), standIn(2), window(3, "Cls", "game")}, "", "game", 3},
      {"alone", {standIn(1)}, "", "game", -1},
      {"alone and hidden", {standIn(1, false)}, "", "game", -1},
      {"alone, its suffix searched", {standIn(1)}, "", "(Not Responding)'", -1},
      {"alone, its class searched", {standIn(1, true, "Ghost")}, "Ghost", "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstMatchingWindow({}, c.windows, "", c.className, c.fragment, screens), c.found) << c.what;
  }
}

TEST(FindTopLevelWindow, AStandInNeitherEndsTheListingNorIsFound) {
  FakeLister lister;
  lister.screens = {Corners{0, 0, 1024, 768}};
  const Corners board = {0, 0, 800, 600};
  WindowEntry standIn{1, 1, "Ghost", "game (Not Responding)", true, false, board};
  standIn.standIn = true;
  const WindowEntry game{2, 1, "Cls", "game", true, false, board};
  const WindowEntry second{3, 1, "Cls", "game", true, false, board};
  WindowEntry hiddenGame = game;
  hiddenGame.visible = false;

  // The listing goes past the stand-in on top and ends at the hung game.
  lister.windows = {standIn, game, second};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "game"), 2);
  EXPECT_EQ(lister.unread, std::vector<int32_t>{3});
  lister.windows = {standIn, hiddenGame};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "game"), 2);
  EXPECT_TRUE(lister.unread.empty());
  EXPECT_EQ(lister.screenCalls, 2);

  // A stand-in alone is no game: nothing found, and no screen list read for it.
  lister.windows = {standIn};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "game"), -1);
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "Ghost", ""), -1);
  EXPECT_EQ(lister.screenCalls, 2);
}

TEST(FindTopLevelWindow, ListsAfreshOnEveryCallReadingOnlyWhatTheCriteriaTest) {
  FakeLister lister;
  lister.processes = {{10, "game.exe"}};
  lister.windows = {{5, 10, "Cls", "title"}};
  // The title alone, as the tool searches: no process list, no class names.
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "itl"), 5);
  EXPECT_EQ(lister.processCalls, 0);
  EXPECT_EQ(lister.windowCalls, 1);
  EXPECT_FALSE(lister.lastVisibleOnly);
  EXPECT_FALSE(lister.lastFields.processId);
  EXPECT_FALSE(lister.lastFields.className);
  EXPECT_TRUE(lister.lastFields.title);

  // Nothing is remembered between calls: a changed desktop is seen at once.
  lister.windows = {{6, 10, "Cls", "title"}, {5, 10, "Cls", "title"}};
  EXPECT_EQ(SearchTopLevelWindows(lister, "GAME.EXE", "", ""), 6);
  EXPECT_EQ(lister.processCalls, 1);
  EXPECT_TRUE(lister.lastFields.processId);
  EXPECT_FALSE(lister.lastFields.className);
  EXPECT_FALSE(lister.lastFields.title);
  // The screens are read each time: the game behind a 1 x 1 decoy wins.
  lister.windows = {{6, 10, "Cls", "title", true, false, {0, 0, 1, 1}},
                    {5, 10, "Cls", "title", true, false, {0, 0, 800, 600}}};
  lister.screens = {Corners{0, 0, 1024, 768}};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "title"), 5);
  EXPECT_EQ(lister.screenCalls, 3);
  lister.windows.clear();
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "Cls", ""), -1);
  EXPECT_EQ(lister.processCalls, 1);
  EXPECT_EQ(lister.windowCalls, 4);
  EXPECT_FALSE(lister.lastFields.processId);
  EXPECT_TRUE(lister.lastFields.className);
  EXPECT_FALSE(lister.lastFields.title);

  // Windows that fail a criterion are left out before their place is read.
  lister.windows = {TitledWindow(7, "a title"), TitledWindow(8, "other")};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "itl"), 7);
  EXPECT_EQ(lister.leftOut, std::vector<int32_t>{8});
  lister.windows = {{7, 10, "Cls", ""}, {8, 11, "Cls", ""}, {9, 10, "cls", ""}};
  EXPECT_EQ(SearchTopLevelWindows(lister, "game.exe", "Cls", ""), 7);
  EXPECT_EQ(lister.leftOut, (std::vector<int32_t>{8, 9})) << "another process, another class";
}

TEST(FindTopLevelWindow, ReadsNoFurtherThanTheFirstWindowThatCanShowTheBoard) {
  FakeLister lister;
  lister.screens = {Corners{0, 0, 1024, 768}};
  const Corners board = {0, 0, 800, 600};
  WindowEntry hiddenMatch{1, 1, "Cls", "game"};
  hiddenMatch.visible = false;
  const WindowEntry decoy{2, 1, "Cls", "game", true, false, {0, 0, 1, 1}};
  const WindowEntry other{3, 1, "Cls", "notes", true, false, board};
  const WindowEntry game{4, 1, "Cls", "game", true, false, board};
  const WindowEntry second{5, 1, "Cls", "game", true, false, board};
  // The answer is the same as from the whole list; nothing below it is read.
  lister.windows = {hiddenMatch, decoy, other, game, second, TitledWindow(6, "game")};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "game"), 4);
  EXPECT_EQ(FirstMatchingWindow({}, lister.windows, "", "", "game", lister.screens), 4);
  EXPECT_EQ(lister.unread, (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(lister.leftOut, std::vector<int32_t>{3});
  EXPECT_EQ(lister.screenCalls, 1) << "once per search, however many windows pass";

  // Without a window that can show the board the whole list is read, and the
  // first visible match still wins.
  lister.windows = {hiddenMatch, other, decoy};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "game"), 2);
  EXPECT_TRUE(lister.unread.empty());
  EXPECT_EQ(lister.screenCalls, 2);

  // A desktop where nothing passes the criteria costs no screen list.
  lister.windows = {other};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "game"), -1);
  EXPECT_EQ(lister.screenCalls, 2);
}

// A title's reading in another code page passes as the title itself, by the
// same rule, and the windows it lets pass are ranked as any others.
TEST(FindTopLevelWindow, AReadingOfTheTitleMatchesAsTheTitleDoes) {
  FakeLister lister;
  lister.screens = {Corners{0, 0, 1024, 768}};
  const Corners board = {0, 0, 800, 600};
  auto read = [&](int32_t handle, std::vector<TextValue> readings, Corners rect) {
    WindowEntry entry{handle, 1, "Cls", "????", true, false, rect};
    entry.titleReadings = std::move(readings);
    return entry;
  };
  const WindowEntry decoy = read(1, {"game"}, {0, 0, 1, 1});
  const WindowEntry other = read(2, {"notes", "gam"}, board);
  const WindowEntry game = read(3, {"notes", "game 2"}, board);
  lister.windows = {decoy, other, game, TitledWindow(4, "game")};
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "game"), 3);
  EXPECT_EQ(lister.leftOut, std::vector<int32_t>{2});
  EXPECT_EQ(lister.unread, std::vector<int32_t>{4});
  // Wrapped in apostrophes as the title is: "'game'" is one whole reading.
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "'game'"), 1);
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "", "'game "), 3);
  EXPECT_EQ(FirstMatchingWindow({}, {other}, "", "", "game"), -1);
}

}  // namespace
}  // namespace tavi
