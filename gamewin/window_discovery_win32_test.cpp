// Discovery on a real desktop: windows made here, titled through the W
// functions, found by title, class and process in z-order.
// ctest: desktop
#include "gamewin/window_discovery_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/app_texts.h"
#include "host/gbk_win32.h"
#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

constexpr wchar_t kTestClass[] = L"TaviDiscoveryProbe";

// Every title carries this process's id, so windows of other test processes
// on the same desktop never match.
std::wstring Tag() { return L" [gamewin " + std::to_wstring(GetCurrentProcessId()) + L"]"; }
std::string GbkTag() { return WideToGbk(Tag()); }

void RegisterWindowClass(const wchar_t* name) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);  // fails harmlessly when already registered
}

void RegisterTestClass() { RegisterWindowClass(kTestClass); }

enum class Shown { kVisible, kHidden };

// A small window in the screen's bottom-right corner, away from other tests'
// windows and the centre. New windows start at the top of the z-order.
// Hidden windows are candidates like the others and are much quicker to
// destroy: without a window manager, Wine waits about 2 s for each visible
// window to be unmapped.
UniqueHwnd MakeWindow(const std::wstring& title, Shown shown) {
  const bool visible = shown == Shown::kVisible;
  RegisterTestClass();
  const DWORD style = WS_POPUP | (visible ? WS_VISIBLE : 0);
  return UniqueHwnd(CreateWindowExW(WS_EX_NOACTIVATE, kTestClass, title.c_str(), style, 2480, 1200, 60, 40, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr));
}

void RaiseToTop(HWND window) {
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int32_t H(const UniqueHwnd& window) { return HandleToInt(window.get()); }

// Position of the window in a list, or -1.
std::ptrdiff_t IndexOf(const std::vector<WindowEntry>& windows, const UniqueHwnd& window) {
  auto it = std::find_if(windows.begin(), windows.end(), [&](const WindowEntry& e) { return e.handle == H(window); });
  return it == windows.end() ? -1 : it - windows.begin();
}

TEST(FindTopLevelWindowWin32, FindsTheGameTitleFragmentInAWideTitle) {
  // 房间 3 - 连连看角色 [tag]: under a non-Chinese ANSI code page the A
  // functions would read every Chinese character as '?'.
  const UniqueHwnd game = MakeWindow(L"\u623f\u95f4 3 - \u8fde\u8fde\u770b\u89d2\u8272" + Tag(), Shown::kVisible);
  ASSERT_TRUE(game);
  const std::string gbkTitle = std::string("\xb7\xbf\xbc\xe4 3 - ") + texts::kGameTitleFragment + GbkTag();

  std::vector<WindowEntry> windows;
  ListTopLevelWindows(windows, false);
  const std::ptrdiff_t index = IndexOf(windows, game);
  ASSERT_GE(index, 0);
  EXPECT_EQ(windows[static_cast<size_t>(index)].title, gbkTitle);
  EXPECT_EQ(windows[static_cast<size_t>(index)].className, "TaviDiscoveryProbe");
  EXPECT_EQ(windows[static_cast<size_t>(index)].processId, GetCurrentProcessId());

  // The newest window is above every other non-topmost one, so the plain
  // fragment, as the tool searches it, finds it first.
  EXPECT_EQ(FindTopLevelWindow("", "", texts::kGameTitleFragment), H(game));
  EXPECT_EQ(FindTopLevelWindow("", "", std::string(texts::kGameTitleFragment) + GbkTag() + "'"), H(game));
  EXPECT_EQ(FindTopLevelWindow("", "", "'" + gbkTitle + "'"), H(game));
  // Appended, not "'" + ...: GCC 12 -O3 reports a false -Wrestrict there.
  EXPECT_EQ(FindTopLevelWindow("", "", std::string("'").append(texts::kGameTitleFragment).append(GbkTag())), -1);
}

// Bytes read in a code page as the system reads a title it is given by a
// program that is not Unicode.
std::wstring ReadInCodePage(unsigned codePage, const std::string& bytes) {
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(bytes.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), size)));
  return wide;
}

TEST(FindTopLevelWindowWin32, FindsTheGameByItsGbkTitleReadInCodePage1252) {
  // 亶彁悵亐 3 - 连连看角色 [tag] in GBK: the first four characters hold
  // every byte 1252 leaves undefined (81 8D 8F 90 9D) and 0x80.
  const std::string gbkTitle =
      std::string("\x81\x8d\x8f\x90\x90\x9d\x81\x80 3 - ") + texts::kGameTitleFragment + GbkTag();
  const std::wstring title = ReadInCodePage(1252, gbkTitle);
  ASSERT_EQ(title.substr(0, 8), L"\u0081\u008d\u008f\u0090\u0090\u009d\u0081\u20ac");
  const UniqueHwnd game = MakeWindow(L"", Shown::kVisible);
  ASSERT_TRUE(game);
  ASSERT_TRUE(SetWindowTextW(game.get(), title.c_str()));

  std::vector<WindowEntry> windows;
  ListTopLevelWindows(windows, false);
  const std::ptrdiff_t index = IndexOf(windows, game);
  ASSERT_GE(index, 0);
  const WindowEntry& listed = windows[static_cast<size_t>(index)];
  EXPECT_EQ(listed.title, WideToGbkLimited(title, kMaxWindowTextBytes));
  EXPECT_TRUE(std::find(listed.titleReadings.begin(), listed.titleReadings.end(), gbkTitle) !=
              listed.titleReadings.end());

  // The search the tool makes finds it, the newest window on the desktop;
  // the reading is wrapped in apostrophes as a title is.
  EXPECT_EQ(FindTopLevelWindow("", "", texts::kGameTitleFragment), H(game));
  EXPECT_EQ(FindTopLevelWindow("", "", std::string(texts::kGameTitleFragment) + GbkTag() + "'"), H(game));
  EXPECT_EQ(FindTopLevelWindow("", "", "'" + gbkTitle + "'"), H(game));
  EXPECT_EQ(FindTopLevelWindow("", "", std::string("'").append(texts::kGameTitleFragment).append(GbkTag())), -1);
}

// The portable table of 1252 reads back every byte as Windows reads it, and
// the system's conversion reads back each code page's own reading of the
// game's title, single-byte or double-byte.
TEST(WindowsCodePageWin32, ReadsBackTheBytesTheSystemReadInItsCodePage) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::wstring wide = ReadInCodePage(1252, byte);
    ASSERT_EQ(wide.size(), 1u) << b;
    EXPECT_EQ(CodePage1252().ToBytes(std::u16string(1, static_cast<char16_t>(wide[0]))), byte) << b;
    EXPECT_EQ(WindowsCodePage(1252).ToBytes(std::u16string(1, static_cast<char16_t>(wide[0]))), byte) << b;
  }
  const std::string gbkTitle = texts::kGameTitleFragment + GbkTag();
  for (const unsigned codePage : {1250u, 1251u, 1253u, 932u, 950u}) {
    const std::wstring wide = ReadInCodePage(codePage, gbkTitle);
    const std::u16string characters(wide.begin(), wide.end());
    EXPECT_EQ(WindowsCodePage(codePage).ToBytes(characters), gbkTitle) << codePage;
  }
  // A character of no byte of its own, not even a best fit, gives nothing.
  EXPECT_EQ(WindowsCodePage(1252).ToBytes(u"a\u8fde"), std::nullopt);
  EXPECT_EQ(WindowsCodePage(1252).ToBytes(u"\u0100"), std::nullopt);
  EXPECT_EQ(WindowsCodePage(1252).ToBytes(u""), "");
}

TEST(FindTopLevelWindowWin32, TheHighestVisibleMatchWinsAndAHiddenOneOnlyWhenNoneIsVisible) {
  const std::wstring title = L"\u8fde\u8fde\u770b\u89d2\u8272" + Tag();
  const std::string fragment = texts::kGameTitleFragment + GbkTag();
  // Alone, a hidden window with the title is found: a game that hides its
  // board window is still the game.
  const UniqueHwnd hidden = MakeWindow(title, Shown::kHidden);
  ASSERT_TRUE(hidden);
  ASSERT_FALSE(IsWindowVisible(hidden.get()));
  EXPECT_EQ(FindTopLevelWindow("", "", fragment), H(hidden));

  const UniqueHwnd lower = MakeWindow(title, Shown::kVisible);
  const UniqueHwnd upper = MakeWindow(title, Shown::kVisible);
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(FindTopLevelWindow("", "", fragment), H(upper));
  RaiseToTop(lower.get());
  EXPECT_EQ(FindTopLevelWindow("", "", fragment), H(lower));

  // A hidden window with the title above the game (a helper window of the
  // game's client) must not take the clicks meant for the board.
  RaiseToTop(hidden.get());
  std::vector<WindowEntry> all;
  ListTopLevelWindows(all, false);
  ASSERT_LT(IndexOf(all, hidden), IndexOf(all, lower));
  EXPECT_EQ(FindTopLevelWindow("", "", fragment), H(lower));

  // The lists themselves: z-order, visibility, hidden windows only on
  // request, and only the texts asked for.
  const int32_t count = ListTopLevelWindows(all, false);
  EXPECT_EQ(count, static_cast<int32_t>(all.size()));
  EXPECT_GE(IndexOf(all, hidden), 0);
  EXPECT_LT(IndexOf(all, hidden), IndexOf(all, lower));
  EXPECT_LT(IndexOf(all, lower), IndexOf(all, upper));
  EXPECT_FALSE(all[static_cast<size_t>(IndexOf(all, hidden))].visible);
  EXPECT_TRUE(all[static_cast<size_t>(IndexOf(all, lower))].visible);
  ListTopLevelWindows(all, false, WindowFields{.processId = false, .className = false, .title = true});
  const WindowEntry& titleOnly = all[static_cast<size_t>(IndexOf(all, lower))];
  EXPECT_EQ(titleOnly.title, fragment);
  EXPECT_EQ(titleOnly.className, "");
  EXPECT_EQ(titleOnly.processId, 0u);
  // `keep` sees the title read and leaves the rest out; what it keeps is
  // read in full, in z-order.
  std::vector<std::string> titlesSeen;
  ListTopLevelWindows(all, false,
                      WindowFields{.processId = false, .className = false, .title = true,
                                   .keep = [&](const WindowEntry& e) {
                                     titlesSeen.push_back(e.title);
                                     return e.handle == H(hidden) || e.handle == H(lower);
                                   }});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].handle, H(hidden));
  EXPECT_FALSE(all[0].visible);
  EXPECT_EQ(all[1].handle, H(lower));
  EXPECT_TRUE(all[1].visible);
  EXPECT_GT(all[1].screenRect.width, 0) << "its place is read";
  EXPECT_EQ(all[1].title, fragment);
  EXPECT_GE(titlesSeen.size(), 3u) << "every window was offered";
  // `last` ends the list with the first kept window it answers true for:
  // the windows below it are not even offered to `keep`.
  std::vector<int32_t> offered;
  ListTopLevelWindows(all, false,
                      WindowFields{.processId = false, .className = false, .title = true,
                                   .keep = [&](const WindowEntry& e) {
                                     offered.push_back(e.handle);
                                     return e.handle == H(hidden) || e.handle == H(lower) || e.handle == H(upper);
                                   },
                                   .last = [&](const WindowEntry& e) { return e.handle == H(lower); }});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].handle, H(hidden));
  EXPECT_EQ(all[1].handle, H(lower));
  EXPECT_TRUE(all[1].visible);
  EXPECT_EQ(offered.back(), H(lower));
  EXPECT_EQ(std::count(offered.begin(), offered.end(), H(upper)), 0);
  std::vector<WindowEntry> visible = {WindowEntry{1, 2, "stale", "entry"}};
  ListTopLevelWindows(visible);
  EXPECT_EQ(IndexOf(visible, hidden), -1);
  EXPECT_GE(IndexOf(visible, lower), 0);
  EXPECT_GE(IndexOf(visible, upper), 0);
  EXPECT_TRUE(std::none_of(visible.begin(), visible.end(), [](const WindowEntry& e) { return e.title == "entry"; }));
}

// Windows with the game's title above the game that cannot show a board:
// none of them takes the clicks meant for the board behind it.
TEST(FindTopLevelWindowWin32, DecoysAboveTheGameLoseToIt) {
  const std::wstring title = L"\u8fde\u8fde\u770b\u89d2\u8272" + Tag();
  const std::string fragment = texts::kGameTitleFragment + GbkTag();
  RegisterTestClass();
  auto make = [&](int x, int y, int width, int height) {
    return UniqueHwnd(CreateWindowExW(WS_EX_NOACTIVATE, kTestClass, title.c_str(), WS_POPUP | WS_VISIBLE, x, y, width,
                                      height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  };
  // Small enough for the screen's bottom-right corner, large enough to
  // reach over its first cells.
  const UniqueHwnd game = make(2300, 900, 120, 260);
  ASSERT_TRUE(game);
  std::vector<PixelRect> screens;
  ASSERT_GE(ListScreens(screens), 1);
  EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [](const PixelRect& s) {
    return s.left == 0 && s.top == 0 && s.width == GetSystemMetrics(SM_CXSCREEN) &&
           s.height == GetSystemMetrics(SM_CYSCREEN);
  }));
  EXPECT_EQ(FindTopLevelWindow("", "", fragment), H(game));

  struct Decoy {
    const char* what;
    int x, y, width, height;
    bool minimise;
  };
  const Decoy decoys[] = {
      {"0 x 0", 2480, 1200, 0, 0, false},
      {"1 x 1", 2480, 1200, 1, 1, false},
      {"minimised", 2300, 900, 120, 260, true},
      {"off the screen", -3000, -3000, 800, 600, false},
  };
  for (const Decoy& d : decoys) {
    const UniqueHwnd decoy = make(d.x, d.y, d.width, d.height);
    ASSERT_TRUE(decoy) << d.what;
    if (d.minimise) ShowWindow(decoy.get(), SW_SHOWMINNOACTIVE);
    std::vector<WindowEntry> all;
    ListTopLevelWindows(all, false);
    const std::ptrdiff_t index = IndexOf(all, decoy);
    ASSERT_GE(index, 0) << d.what;
    ASSERT_LT(index, IndexOf(all, game)) << d.what << ": the decoy lies above the game";
    const WindowEntry& entry = all[static_cast<size_t>(index)];
    EXPECT_TRUE(entry.visible) << d.what;
    EXPECT_EQ(entry.minimised, d.minimise) << d.what;
    if (!d.minimise) {
      EXPECT_EQ(entry.screenRect.left, d.x) << d.what;
      EXPECT_EQ(entry.screenRect.height, d.height) << d.what;
    }
    EXPECT_EQ(FindTopLevelWindow("", "", fragment), H(game)) << d.what;
  }
}

// Windows puts a stand-in of class Ghost in place of a window that stopped
// answering, titled like it with a suffix; Wine makes none, so a class of
// that name registered here plays it. Above the game and able to show a
// board, it must neither be found nor end the search above the game.
TEST(FindTopLevelWindowWin32, TheSystemsStandInAboveTheGameIsSkipped) {
  const std::wstring title = L"\u8fde\u8fde\u770b\u89d2\u8272" + Tag();
  const std::string fragment = texts::kGameTitleFragment + GbkTag();
  auto make = [](const wchar_t* className, const std::wstring& text, DWORD shown) {
    RegisterWindowClass(className);
    return UniqueHwnd(CreateWindowExW(WS_EX_NOACTIVATE, className, text.c_str(), WS_POPUP | shown, 2300, 900, 120, 260,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  };
  // A class whose name only begins like the stand-in's is no stand-in.
  const UniqueHwnd lookalike = make(L"GhostProbe", title, 0);
  const UniqueHwnd game = make(kTestClass, title, WS_VISIBLE);
  const UniqueHwnd standIn = make(L"Ghost", title + L" (Not Responding)", WS_VISIBLE);
  ASSERT_TRUE(lookalike && game && standIn);

  // The lister tells it from its class name when that is asked for, and from
  // a short read of it when only the titles are, as the tool searches.
  struct Listing {
    const char* what;
    WindowFields fields;
  };
  const Listing listings[] = {
      {"class names read", WindowFields{}},
      {"titles only", WindowFields{.processId = false, .className = false, .title = true}},
  };
  for (const Listing& l : listings) {
    std::vector<WindowEntry> all;
    ListTopLevelWindows(all, false, l.fields);
    const std::ptrdiff_t standInAt = IndexOf(all, standIn), gameAt = IndexOf(all, game);
    const std::ptrdiff_t lookalikeAt = IndexOf(all, lookalike);
    ASSERT_GE(standInAt, 0) << l.what;
    ASSERT_LT(standInAt, gameAt) << l.what << ": the stand-in lies above the game";
    ASSERT_GE(lookalikeAt, 0) << l.what;
    EXPECT_TRUE(all[static_cast<size_t>(standInAt)].standIn) << l.what;
    EXPECT_FALSE(all[static_cast<size_t>(gameAt)].standIn) << l.what;
    EXPECT_FALSE(all[static_cast<size_t>(lookalikeAt)].standIn) << l.what;
  }

  EXPECT_EQ(FindTopLevelWindow("", "", fragment), H(game));
  // Searched by its own class, the stand-in is still no game.
  EXPECT_EQ(FindTopLevelWindow("", "Ghost", fragment), -1);
  EXPECT_EQ(FindTopLevelWindow("", "GhostProbe", fragment), H(lookalike));
}

TEST(FindTopLevelWindowWin32, LongTitlesAreCutTo254BytesOnACharacterBoundaryBeforeTheTest) {
  struct Case {
    std::wstring title;  // 300 characters
    std::string kept;
  };
  const Case cases[] = {
      {std::wstring(300, L'x'), std::string(254, 'x')},
      // 253 bytes of 'a' leave room for one byte only: the first 连 (two
      // bytes) is dropped whole, never halved.
      {std::wstring(253, L'a') + std::wstring(47, L'\u8fde'), std::string(253, 'a')},
      {std::wstring(252, L'a') + std::wstring(48, L'\u8fde'), std::string(252, 'a') + "\xc1\xac"},
  };
  for (const Case& c : cases) {
    const UniqueHwnd window = MakeWindow(c.title, Shown::kHidden);
    ASSERT_TRUE(window);
    std::vector<WindowEntry> windows;
    ListTopLevelWindows(windows, false);
    const std::ptrdiff_t index = IndexOf(windows, window);
    ASSERT_GE(index, 0);
    EXPECT_EQ(windows[static_cast<size_t>(index)].title, c.kept);
    EXPECT_EQ(FindTopLevelWindow("", "", "'" + c.kept + "'"), H(window));
    // The bytes after the cut are gone: one more character no longer matches.
    const std::string longer = WideToGbk(c.title.substr(0, c.kept.size() + 1));
    EXPECT_EQ(FindTopLevelWindow("", "TaviDiscoveryProbe", "'" + longer), -1) << c.kept.size();
  }
}

TEST(FindTopLevelWindowWin32, ProcessAndClassCriteriaOnRealWindows) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring exe = path;
  exe = exe.substr(exe.find_last_of(L"\\/") + 1);
  std::wstring upperExe = exe;
  for (wchar_t& c : upperExe) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  ASSERT_NE(upperExe, exe);

  const UniqueHwnd window = MakeWindow(L"probe" + Tag(), Shown::kHidden);
  ASSERT_TRUE(window);
  const std::string title = "probe" + GbkTag();
  EXPECT_EQ(FindTopLevelWindow(WideToGbk(upperExe), "", title), H(window));
  EXPECT_EQ(FindTopLevelWindow(WideToGbk(upperExe), "TaviDiscoveryProbe", title), H(window));
  EXPECT_EQ(FindTopLevelWindow(WideToGbk(exe), "TaviDiscoveryProbe", "'" + title + "'"), H(window));
  EXPECT_EQ(FindTopLevelWindow("explorer.exe", "", title), -1);
  EXPECT_EQ(FindTopLevelWindow(WideToGbk(upperExe).substr(1), "", title), -1);
  EXPECT_EQ(FindTopLevelWindow("", "TAVIDISCOVERYPROBE", title), -1);

  // The process list knows this process under its own name, and never id 0.
  std::vector<ProcessEntry> processes = {ProcessEntry{0, "stale"}};
  const int32_t count = ListProcesses(processes);
  EXPECT_EQ(count, static_cast<int32_t>(processes.size()));
  EXPECT_TRUE(std::any_of(processes.begin(), processes.end(), [&](const ProcessEntry& p) {
    return p.processId == GetCurrentProcessId() && p.executableName == WideToGbk(exe);
  }));
  EXPECT_TRUE(std::none_of(processes.begin(), processes.end(), [](const ProcessEntry& p) { return p.processId == 0; }));
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// What a search loads at its first match is loaded before the first Home:
// afterwards the search finds the window with nothing left to load.
TEST(PrepareWindowDiscoveryWin32, LoadsWhatTheFirstMatchWouldLoad) {
  PrepareWindowDiscovery();
  EXPECT_NE(GetModuleHandleW(L"dwmapi.dll"), nullptr);
}

}  // namespace
}  // namespace tavi
