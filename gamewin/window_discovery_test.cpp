#include "gamewin/window_discovery.h"

#include <gtest/gtest.h>

#include <string>

namespace tavi {
namespace {

// Hands out fixed lists and counts what it was asked for.
class FakeLister : public WindowLister {
 public:
  std::vector<ProcessEntry> processes;
  std::vector<WindowEntry> windows;
  int processCalls = 0;
  int windowCalls = 0;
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
    out = windows;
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
  lister.windows.clear();
  EXPECT_EQ(SearchTopLevelWindows(lister, "", "Cls", ""), -1);
  EXPECT_EQ(lister.processCalls, 1);
  EXPECT_EQ(lister.windowCalls, 3);
  EXPECT_FALSE(lister.lastFields.processId);
  EXPECT_TRUE(lister.lastFields.className);
  EXPECT_FALSE(lister.lastFields.title);
}

}  // namespace
}  // namespace tavi
