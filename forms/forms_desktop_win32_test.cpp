// The window layer with real input and activation: Tab and Enter through the
// message loop, the link's colour under the mouse pointer, the title bar
// that stays drawn active.
// ctest: desktop
#include <windows.h>

#include <gtest/gtest.h>

#include "forms/forms_testing_win32.h"
#include "testing/child_roles_win32.h"

namespace tavi {
namespace {

using testing::PumpFor;
using testing::PumpUntil;
using testing::UnitHandle;

constexpr char kKeys[] = "FormsKeys";
constexpr char kLink[] = "link";
constexpr char kButton[] = "button";
constexpr char kNotes[] = "notes";
constexpr char kTimer[] = "timer";
constexpr char kActiveTitle[] = "FormsActiveTitle";
constexpr char kPlainTitle[] = "FormsPlainTitle";
constexpr char kOther[] = "FormsOther";

int clicks = 0;
std::function<void()> whenTicked;

void OnClicked() { ++clicks; }
void OnTick() {
  if (whenTicked) whenTicked();
}

constexpr HandlerBinding kHandlers[] = {BindHandler<&OnClicked>("OnClicked"), BindHandler<&OnTick>("OnTick")};
constexpr EventBinding kButtonEvents[] = {{UnitEvent::kClicked, "OnClicked"}};
constexpr EventBinding kTickEvents[] = {{UnitEvent::kTick, "OnTick"}};
constexpr ControlDescription kKeysControls[] = {
    {.name = kLink, .type = UnitType::kHyperLinker, .rect = {104, 128, 80, 16}, .text = "Link",
     .webAddress = "tavi-unregistered-scheme:x"},
    {.name = kButton, .type = UnitType::kButton, .rect = {197, 128, 104, 19}, .text = "Usage",
     .defaultButton = true, .tabStop = true, .events = kButtonEvents},
    {.name = kNotes, .type = UnitType::kEditBox, .rect = {8, 29, 296, 99}, .text = "notes\r\nmore",
     .border = Border::kSunken, .multiLine = true, .readOnly = true, .tabStop = true},
    {.name = kTimer, .type = UnitType::kTimer, .events = kTickEvents},
};
constexpr WindowDescription kWindows[] = {
    {.name = kKeys, .width = 320, .height = 176, .topmost = true, .alwaysActiveTitle = true,
     .controls = kKeysControls},
    {.name = kActiveTitle, .width = 200, .height = 100, .alwaysActiveTitle = true},
    {.name = kPlainTitle, .width = 200, .height = 100},
    {.name = kOther, .width = 200, .height = 100},
};

// Places of their own, away from the screen's centre where boxes appear.
void PlaceAt(std::string_view window, int left, int top) {
  WriteProperty({window}, UnitProperty::kLeft, left);
  WriteProperty({window}, UnitProperty::kTop, top);
}

void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *--it;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class FormsDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    clicks = 0;
    whenTicked = nullptr;
    testing::UseWindows(kWindows, kHandlers);
  }
  void TearDown() override {
    whenTicked = nullptr;
    testing::CloseWindows(kWindows);
  }
};

TEST_F(FormsDesktop, TabMovesBetweenTabStopsAndEnterPressesTheDefaultButton) {
  LoadStartWindow(kKeys);
  PlaceAt(kKeys, 1600, 100);
  const HWND main = UnitHandle(kKeys);
  const HWND button = UnitHandle(kKeys, kButton);
  const HWND notes = UnitHandle(kKeys, kNotes);
  SetForegroundWindow(main);

  // Each tick looks at what the previous key did and presses the next one,
  // so every key goes through RunMessageLoop.
  struct Step {
    HWND focusBefore;
    std::initializer_list<WORD> keys;
  };
  const Step steps[] = {
      {button, {VK_TAB}},
      {notes, {VK_TAB}},
      {button, {VK_SHIFT, VK_TAB}},
      {notes, {VK_RETURN}},   // Enter in the notes presses the default button
      {button, {VK_RETURN}},  // ... and so does Enter on the button itself
  };
  std::vector<HWND> focus;
  std::vector<int> clicksSeen;
  size_t next = 0;
  whenTicked = [&] {
    focus.push_back(GetFocus());
    clicksSeen.push_back(clicks);
    if (next < std::size(steps)) {
      PressKeys(steps[next++].keys);
    } else {
      PostMessageW(main, WM_CLOSE, 0, 0);
    }
  };
  WriteProperty({kKeys, kTimer}, UnitProperty::kInterval, 150);
  RunMessageLoop();

  ASSERT_EQ(focus.size(), std::size(steps) + 1);
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(focus[i], steps[i].focusBefore) << "before step " << i;
  EXPECT_EQ(clicksSeen[4], 1) << "Enter in the notes";
  EXPECT_EQ(clicksSeen[5], 2) << "Enter on the button";
}

TEST_F(FormsDesktop, LinkTakesTheHoverColourUnderThePointerAndLosesItWhenItLeaves) {
  LoadStartWindow(kKeys);
  PlaceAt(kKeys, 1600, 100);
  const HWND link = UnitHandle(kKeys, kLink);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto linkShows = [link, face](COLORREF colour) {
    return [link, face, colour] { return testing::RenderClient(link).CountTinted(colour, face) > 20; };
  };
  RECT rect;
  GetWindowRect(link, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  EXPECT_TRUE(PumpUntil(linkShows(RGB(51, 153, 255)), 5000));
  EXPECT_EQ(testing::RenderClient(link).CountTinted(RGB(0, 0, 255), face), 0);
  SetCursorPos(rect.left - 60, rect.top - 60);
  EXPECT_TRUE(PumpUntil(linkShows(RGB(0, 0, 255)), 5000));
  EXPECT_EQ(testing::RenderClient(link).CountTinted(RGB(51, 153, 255), face), 0);
}

// A pixel of the title bar as the window shows it on the screen.
COLORREF TitlePixel(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  HDC window = GetWindowDC(hwnd);
  HDC memory = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(window, 1, 1);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, 1, 1, window, (rect.right - rect.left) / 2, GetSystemMetrics(SM_CYFIXEDFRAME) + 3, SRCCOPY);
  const COLORREF pixel = GetPixel(memory, 0, 0);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, window);
  return pixel;
}

// The title-bar check runs in a copy of this program that Wine lets draw its
// own title bars: with no window manager on the display, Wine leaves them to
// the window manager and they stay black. Returns the bits of what failed.
TAVI_CHILD_ROLE(forms_title_bar) {
  SetProgramWindows(kWindows, kHandlers);
  if (!ResolveProgramWindows()) return 128;
  LoadStartWindow(kActiveTitle);
  LoadStartWindow(kPlainTitle);
  LoadStartWindow(kOther);
  PlaceAt(kActiveTitle, 1600, 400);
  PlaceAt(kPlainTitle, 1850, 400);
  PlaceAt(kOther, 2100, 400);
  const HWND active = UnitHandle(kActiveTitle);
  const HWND plain = UnitHandle(kPlainTitle);
  auto activate = [](HWND hwnd) {
    SetForegroundWindow(hwnd);
    PumpUntil([hwnd] { return GetForegroundWindow() == hwnd; }, 2000);
    PumpFor(200);
  };
  int failed = 0;
  activate(active);
  const COLORREF activeLook = TitlePixel(active);
  activate(plain);
  const COLORREF plainActiveLook = TitlePixel(plain);
  activate(UnitHandle(kOther));
  const COLORREF inactiveLook = TitlePixel(plain);
  // The plain window shows that being left changes the title bar here.
  if (inactiveLook == plainActiveLook || plainActiveLook != activeLook) failed |= 1;
  if (TitlePixel(active) != activeLook) failed |= 2;
  // Disabled, it shows its real, inactive state; enabled again, active.
  EnableWindow(active, FALSE);
  PumpFor(200);
  if (TitlePixel(active) != inactiveLook) failed |= 4;
  EnableWindow(active, TRUE);
  PumpFor(200);
  if (TitlePixel(active) != activeLook) failed |= 8;
  return failed;
}

TEST(FormsDesktopTitle, TitleBarStaysDrawnActiveWhileEnabled) {
  wchar_t self[MAX_PATH];
  wchar_t directory[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  GetTempPathW(MAX_PATH, directory);
  const std::wstring copy = std::wstring(directory) + L"forms_title_probe.exe";
  const wchar_t* const settings = L"Software\\Wine\\AppDefaults\\forms_title_probe.exe";
  ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE));
  const wchar_t no[] = L"N";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(settings) + L"\\X11 Driver").c_str(), L"Decorated",
                            REG_SZ, no, sizeof(no)),
            ERROR_SUCCESS);
  StartedProcess child;
  ASSERT_TRUE(child.Start(copy, {L"--child", L"forms_title_bar"}));
  EXPECT_EQ(child.Wait(60000), 0u) << "bits of the checks that failed";
  child.End();
  RegDeleteTreeW(HKEY_CURRENT_USER, settings);
  DeleteFileW(copy.c_str());
}

}  // namespace
}  // namespace tavi
