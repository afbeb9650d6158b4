// The visual style on real windows of this thread: what it takes over, that
// the controls keep working under it, how it gives them back, and its look.
// ctest: desktop
#include "services/visual_style_win32.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/unique_handle_win32.h"
#include "services/visual_style_controls_win32.h"
#include "services/visual_style_paint_win32.h"
#include "testing/child_roles_win32.h"

namespace tavi {
namespace {

constexpr wchar_t kParentClass[] = L"TaviVisualStyleTestParent";

// BN_CLICKED ids the parent received, in order.
std::vector<int>& Clicks() {
  static std::vector<int> clicks;
  return clicks;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) Clicks().push_back(LOWORD(wParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterParentClass() {
  static const ATOM atom = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &ParentProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kParentClass;
    return RegisterClassW(&windowClass);
  }();
  ASSERT_NE(atom, 0);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

HWND Child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT box,
           DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, box.left, box.top, box.right,
                         box.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

LONG_PTR ProcOf(HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); }

constexpr int kOkId = 1, kUsageId = 2, kCheckId = 3, kLabelId = 4, kNotesId = 5, kInputId = 6;

// A small window like the program's: a default button, a normal button, a
// check box, a label, a read-only notes box and an editable box. Boxes are
// left, top, width, height.
class VisualStyleWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterParentClass();
    Clicks().clear();
    parent_ = CreateWindowExW(0, kParentClass, L"style test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 320,
                              176, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent_);
    ok_ = Child(parent_, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, kOkId, {8, 136, 90, 24});
    usage_ = Child(parent_, L"Button", L"Usage", WS_TABSTOP | BS_PUSHBUTTON, kUsageId, {106, 136, 90, 24});
    check_ = Child(parent_, L"Button", L"Check", BS_AUTOCHECKBOX, kCheckId, {204, 136, 100, 24});
    label_ = Child(parent_, L"Static", L"Label", 0, kLabelId, {8, 4, 200, 16});
    notes_ = Child(parent_, L"Edit", L"Notes\r\nsecond line", ES_MULTILINE | ES_READONLY, kNotesId,
                   {8, 24, 296, 70}, WS_EX_CLIENTEDGE);
    input_ = Child(parent_, L"edit", L"", WS_TABSTOP | ES_AUTOHSCROLL, kInputId, {8, 100, 296, 24},
                   WS_EX_CLIENTEDGE);
    for (HWND control : Controls()) ASSERT_TRUE(control);
    for (HWND control : Controls()) originals_[control] = ProcOf(control);
    UpdateWindow(parent_);
    PumpMessages();
  }

  void TearDown() override {
    SetVisualStyle(0);
    if (parent_) DestroyWindow(parent_);
    PumpMessages();
  }

  std::vector<HWND> Controls() const { return {ok_, usage_, check_, label_, notes_, input_}; }
  std::vector<HWND> TakenOver() const { return {ok_, usage_, check_, notes_, input_}; }

  void ExpectOriginalProcedures() const {
    for (const auto& [control, proc] : originals_) EXPECT_EQ(ProcOf(control), proc) << GetDlgCtrlID(control);
  }

  // Two parts of "still works": a click reaches the parent, typing reaches the edit box.
  void ExpectClicksAndTypingWork() {
    Clicks().clear();
    SendMessageW(usage_, BM_CLICK, 0, 0);
    PostMessageW(ok_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageW(ok_, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    PumpMessages();
    EXPECT_EQ(Clicks(), (std::vector<int>{kUsageId, kOkId}));

    SetWindowTextW(input_, L"");
    SetFocus(input_);
    EXPECT_EQ(GetFocus(), input_);
    for (wchar_t c : std::wstring(L"ab")) PostMessageW(input_, WM_CHAR, c, 1);
    PumpMessages();
    wchar_t text[16] = {};
    GetWindowTextW(input_, text, 16);
    EXPECT_STREQ(text, L"ab");
    SetFocus(usage_);
    EXPECT_EQ(GetFocus(), usage_);
  }

  HWND parent_ = nullptr, ok_ = nullptr, usage_ = nullptr, check_ = nullptr, label_ = nullptr, notes_ = nullptr,
       input_ = nullptr;
  std::map<HWND, LONG_PTR> originals_;
};

// --- taking over ---

HWND g_messageBoxButton = nullptr;
bool g_messageBoxButtonStyled = false;

BOOL CALLBACK FindThreadDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770") return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Runs inside the message box's own loop: notes its button, then closes it.
void CALLBACK InspectAndCloseMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindThreadDialog, reinterpret_cast<LPARAM>(&box));
  if (!box) return;  // not up yet: the timer comes again
  KillTimer(nullptr, timer);
  g_messageBoxButton = FindWindowExW(box, nullptr, L"Button", nullptr);
  g_messageBoxButtonStyled = IsStyledWindow(g_messageBoxButton);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(VisualStyleWin32, TakesOverTheThreadsControlsAndThoseCreatedLater) {
  for (HWND control : Controls()) EXPECT_FALSE(IsStyledWindow(control));
  EXPECT_EQ(StyledWindowCount(), 0u);

  EXPECT_EQ(SetVisualStyle(1), 1);
  for (HWND control : TakenOver()) {
    EXPECT_TRUE(IsStyledWindow(control)) << GetDlgCtrlID(control);
    EXPECT_NE(ProcOf(control), originals_[control]) << GetDlgCtrlID(control);
  }
  EXPECT_FALSE(IsStyledWindow(label_));
  EXPECT_FALSE(IsStyledWindow(parent_));
  EXPECT_EQ(StyledWindowCount(), TakenOver().size());

  // Created while the styling is on, also below a child and in another top-level window.
  HWND later = Child(parent_, L"Button", L"Later", 0, 7, {8, 4, 60, 20});
  HWND panel = Child(parent_, L"Static", L"", 0, 8, {200, 4, 100, 20});
  HWND nested = Child(panel, L"Edit", L"", 0, 9, {0, 0, 50, 20});
  HWND laterLabel = Child(parent_, L"Static", L"", 0, 10, {80, 4, 60, 20});
  EXPECT_TRUE(IsStyledWindow(later));
  EXPECT_TRUE(IsStyledWindow(nested));
  EXPECT_FALSE(IsStyledWindow(panel));
  EXPECT_FALSE(IsStyledWindow(laterLabel));

  // The fields of an IP-address control are its own business.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_INTERNET_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&controls));
  HWND address = Child(parent_, WC_IPADDRESSW, L"", 0, 11, {8, 100, 150, 22});
  ASSERT_TRUE(address);
  HWND field = FindWindowExW(address, nullptr, L"Edit", nullptr);
  ASSERT_TRUE(field);
  EXPECT_FALSE(IsStyledWindow(field));
  EXPECT_FALSE(IsStyledWindow(address));

  // A message box's buttons are made while its call runs.
  g_messageBoxButton = nullptr;
  g_messageBoxButtonStyled = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &InspectAndCloseMessageBox);
  ASSERT_NE(timer, 0u);
  MessageBoxW(nullptr, L"styled?", L"style test", MB_OK);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_messageBoxButton);
  EXPECT_TRUE(g_messageBoxButtonStyled);
}

TEST_F(VisualStyleWin32, SwitchingOnAgainTakesNothingOverTwiceAndControlsKeepWorking) {
  ASSERT_EQ(SetVisualStyle(1), 1);
  HWND later = Child(parent_, L"Button", L"Later", 0, 7, {8, 4, 60, 20});
  const size_t count = StyledWindowCount();
  EXPECT_EQ(count, TakenOver().size() + 1);

  EXPECT_EQ(SetVisualStyle(1), 1);
  EXPECT_EQ(StyledWindowCount(), count);
  ExpectClicksAndTypingWork();
  EXPECT_EQ(SetVisualStyle(3), 1);
  EXPECT_EQ(StyledWindowCount(), count);
  ExpectClicksAndTypingWork();

  // Taken twice, the second record would hold the styling's own procedure
  // as the old one, and switching off could not give the real one back.
  EXPECT_EQ(SetVisualStyle(0), 1);
  ExpectOriginalProcedures();
  EXPECT_EQ(ProcOf(later), originals_[usage_]);  // the same class
  ExpectClicksAndTypingWork();
}

// --- giving back ---

TEST_F(VisualStyleWin32, SwitchingOffRestoresEveryControlAndReturnsTheHookResult) {
  for (int32_t offStyle : {0, 4, -1}) {
    SCOPED_TRACE(offStyle);
    ASSERT_EQ(SetVisualStyle(1), 1);
    EXPECT_EQ(SetVisualStyle(offStyle), 1);  // the hook was there and went
    ExpectOriginalProcedures();
    EXPECT_EQ(StyledWindowCount(), 0u);
    for (HWND control : Controls()) EXPECT_FALSE(IsStyledWindow(control));
    HWND later = Child(parent_, L"Button", L"Later", 0, 7, {8, 4, 60, 20});
    EXPECT_FALSE(IsStyledWindow(later));  // no hook any more
    DestroyWindow(later);
    EXPECT_EQ(SetVisualStyle(offStyle), 0);  // nothing to remove
  }
  for (int32_t onStyle : {1, 2, 3}) {
    EXPECT_EQ(SetVisualStyle(onStyle), 1);
    EXPECT_TRUE(IsStyledWindow(ok_)) << onStyle;
  }
}

// A procedure put on top of the styling's must not be cut off when the
// styling goes: ours stays in the chain and passes everything on.
WNDPROC g_belowOuter = nullptr;
int g_outerCalls = 0;
LRESULT CALLBACK OuterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_outerCalls;
  return CallWindowProcW(g_belowOuter, window, message, wParam, lParam);
}

TEST_F(VisualStyleWin32, SwitchingOffKeepsAProcedurePutOnTopOfTheStylingsWorking) {
  ASSERT_EQ(SetVisualStyle(1), 1);
  g_belowOuter = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(usage_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
  ASSERT_TRUE(g_belowOuter);

  EXPECT_EQ(SetVisualStyle(0), 1);
  EXPECT_EQ(ProcOf(usage_), reinterpret_cast<LONG_PTR>(&OuterProc));
  EXPECT_FALSE(IsStyledWindow(usage_));
  g_outerCalls = 0;
  ExpectClicksAndTypingWork();
  EXPECT_GT(g_outerCalls, 0);

  // Switched on again it is styled once more, still only once.
  ASSERT_EQ(SetVisualStyle(1), 1);
  EXPECT_TRUE(IsStyledWindow(usage_));
  EXPECT_EQ(StyledWindowCount(), TakenOver().size());
  DestroyWindow(usage_);
  usage_ = nullptr;
  EXPECT_EQ(StyledWindowCount(), TakenOver().size() - 1);
}

TEST_F(VisualStyleWin32, ADestroyedControlIsForgotten) {
  ASSERT_EQ(SetVisualStyle(1), 1);
  HWND panel = Child(parent_, L"Static", L"", 0, 8, {200, 4, 100, 20});
  HWND inPanel = Child(panel, L"Button", L"In panel", 0, 9, {0, 0, 50, 20});
  ASSERT_TRUE(IsStyledWindow(inPanel));
  const size_t count = StyledWindowCount();

  ASSERT_TRUE(DestroyWindow(check_));
  EXPECT_FALSE(IsStyledWindow(check_));
  EXPECT_EQ(StyledWindowCount(), count - 1);
  ASSERT_TRUE(DestroyWindow(panel));  // its child goes with it
  EXPECT_FALSE(IsStyledWindow(inPanel));
  EXPECT_EQ(StyledWindowCount(), count - 2);

  check_ = nullptr;
  EXPECT_EQ(SetVisualStyle(0), 1);
  EXPECT_EQ(StyledWindowCount(), 0u);
}

// --- which controls ---

TEST(VisualStyleControls, ClassNameAndStyleBitsDecideTheKind) {
  struct Case {
    const wchar_t* className;
    LONG_PTR style;
    const wchar_t* parentClass;
    ControlKind kind;
  };
  const Case cases[] = {
      {L"Button", BS_PUSHBUTTON, L"", ControlKind::kPushButton},
      {L"BUTTON", BS_DEFPUSHBUTTON | BS_MULTILINE, L"", ControlKind::kPushButton},
      {L"button", BS_AUTOCHECKBOX | BS_PUSHLIKE, L"", ControlKind::kCheckBox},
      {L"Button", BS_3STATE, L"", ControlKind::kCheckBox},
      {L"Button", BS_AUTORADIOBUTTON, L"", ControlKind::kRadioButton},
      {L"Button", BS_GROUPBOX, L"", ControlKind::kGroupBox},
      {L"Button", BS_OWNERDRAW, L"", ControlKind::kOtherButton},
      {L"Edit", ES_MULTILINE, L"TaviWindow", ControlKind::kEdit},
      {L"EDIT", 0, L"sysipaddress32", ControlKind::kIpAddressField},
      {L"ComboLBox", 0, L"", ControlKind::kComboDropList},
      {L"combobox", CBS_DROPDOWNLIST, L"", ControlKind::kComboBox},
      {L"ListBox", 0, L"", ControlKind::kListBox},
      {L"SysListView32", 0, L"", ControlKind::kListView},
      {L"msctls_TRACKBAR32", 0, L"", ControlKind::kTrackBar},
      {L"Static", 0, L"", ControlKind::kNone},
      {L"Buttons", 0, L"", ControlKind::kNone},
      {L"Butto", 0, L"", ControlKind::kNone},
      {L"", 0, L"", ControlKind::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyControl(c.className, c.style, c.parentClass), c.kind)
        << std::wstring(c.className).size() << " chars, style " << c.style;
  }
  for (ControlKind kind : {ControlKind::kPushButton, ControlKind::kCheckBox, ControlKind::kRadioButton,
                           ControlKind::kGroupBox, ControlKind::kEdit, ControlKind::kListBox, ControlKind::kComboBox,
                           ControlKind::kComboDropList}) {
    EXPECT_TRUE(IsTakenOver(kind));
  }
  for (ControlKind kind : {ControlKind::kNone, ControlKind::kOtherButton, ControlKind::kIpAddressField,
                           ControlKind::kListView, ControlKind::kScrollBar}) {
    EXPECT_FALSE(IsTakenOver(kind));
  }
}

// --- the look ---

TEST(VisualStyleLook, EveryPushButtonStateLooksDifferent) {
  const StylePalette& palette = PaletteForStyle(1);
  std::set<std::tuple<COLORREF, COLORREF, COLORREF, COLORREF, int>> seen;
  int enabledStates = 0;
  for (bool isDefault : {false, true}) {
    for (bool focused : {false, true}) {
      for (int touch = 0; touch < 3; ++touch) {  // normal, hot, pressed
        PushButtonState state;
        state.isDefault = isDefault;
        state.focused = focused;
        state.hot = touch >= 1;
        state.pressed = touch == 2;
        const PushButtonLook look = LookOfPushButton(palette, state);
        EXPECT_NE(look.text, look.fill);
        seen.insert({look.fill, look.edge, look.text, look.ringInset ? look.ring : 0, look.ringInset});
        ++enabledStates;
      }
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(enabledStates));

  // Disabled looks the same whatever else holds, and like none of the others.
  PushButtonState disabled;
  disabled.enabled = false;
  const PushButtonLook disabledLook = LookOfPushButton(palette, disabled);
  disabled.isDefault = disabled.focused = disabled.hot = disabled.pressed = true;
  EXPECT_EQ(LookOfPushButton(palette, disabled), disabledLook);
  EXPECT_FALSE(seen.contains({disabledLook.fill, disabledLook.edge, disabledLook.text, 0, 0}));
}

COLORREF PixelOfPrintedButton(HWND button, int x, int y) {
  RECT client{};
  GetClientRect(button, &client);
  WindowDc screen(nullptr, GetDC(nullptr));
  UniqueHdc memory(CreateCompatibleDC(screen.get()));
  UniqueHbitmap bitmap(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
  SelectedObject selected(memory.get(), bitmap.get());
  SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT);
  return GetPixel(memory.get(), x, y);
}

COLORREF PixelOnScreen(HWND window, int x, int y) {
  WindowDc dc(window, GetWindowDC(window));
  return GetPixel(dc.get(), x, y);
}

TEST_F(VisualStyleWin32, ButtonsAndEditBoxesShowTheLookOfTheirState) {
  for (int32_t style : {1, 2, 3}) {
    SCOPED_TRACE(style);
    ASSERT_EQ(SetVisualStyle(style), 1);
    const StylePalette& palette = PaletteForStyle(style);
    PushButtonState defaultState;
    defaultState.isDefault = true;
    const PushButtonLook defaultLook = LookOfPushButton(palette, defaultState);
    EXPECT_EQ(PixelOfPrintedButton(ok_, 0, 0), defaultLook.edge);
    EXPECT_EQ(PixelOfPrintedButton(ok_, 4, 4), defaultLook.fill);  // inside a focus ring, above the text
  }

  // The mouse over a normal button, and leaving it.
  const StylePalette& palette = PaletteForStyle(3);
  SendMessageW(usage_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(PixelOfPrintedButton(usage_, 2, 2), LookOfPushButton(palette, {.hot = true}).fill);
  SendMessageW(usage_, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(PixelOfPrintedButton(usage_, 2, 2), LookOfPushButton(palette, {}).fill);
  EnableWindow(usage_, FALSE);
  EXPECT_EQ(PixelOfPrintedButton(usage_, 0, 0), LookOfPushButton(palette, {.enabled = false}).edge);

  // Edit frames on screen: a 1-pixel line in the accent colour while the
  // box has the focus, and the rest of the client edge in the box's colour
  // (the button face for a read-only box).
  UpdateWindow(parent_);
  PumpMessages();
  EXPECT_EQ(PixelOnScreen(notes_, 0, 0), EditFrameColour(palette, true, false));
  EXPECT_EQ(PixelOnScreen(notes_, 1, 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelOnScreen(input_, 1, 1), GetSysColor(COLOR_WINDOW));
  SetFocus(notes_);
  EXPECT_EQ(PixelOnScreen(notes_, 0, 0), EditFrameColour(palette, true, true));
  SetFocus(input_);
  EXPECT_EQ(PixelOnScreen(notes_, 0, 0), EditFrameColour(palette, true, false));
  EXPECT_EQ(PixelOnScreen(input_, 0, 0), EditFrameColour(palette, true, true));

  // Switched off, the system draws its own edge again.
  ASSERT_EQ(SetVisualStyle(0), 1);
  UpdateWindow(parent_);
  PumpMessages();
  EXPECT_NE(PixelOnScreen(notes_, 0, 0), EditFrameColour(palette, true, false));
  EXPECT_NE(PixelOfPrintedButton(ok_, 4, 4), LookOfPushButton(palette, {.isDefault = true}).fill);
}

// A window to look at, for the picture of the look in docs/visual-style.png:
//   tavi_win32_tests.exe --child VisualStyleShowcase [milliseconds]
// shows it at (20, 20) with the styling on, for the given time (default 5 s).
// The picture is taken under Xvfb inside a Wine virtual desktop, which draws
// the title bar:
//   xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'wine64 explorer /desktop=shot,420x280
//       tavi_win32_tests.exe --child VisualStyleShowcase 15000 & sleep 12; import -window root shot.png'
//   convert shot.png -crop 336x182+20+20 +repage docs/visual-style.png
TAVI_CHILD_ROLE(VisualStyleShowcase) {
  RegisterParentClass();
  HWND window = CreateWindowExW(0, kParentClass, L"Tavi", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20,
                                336, 182, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return 1;
  // The message font is the system's user-interface font.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // Under Wine this face carries the Chinese glyphs; elsewhere the font
  // mapper picks the nearest.
  wcscpy_s(metrics.lfMessageFont.lfFaceName, L"WenQuanYi Micro Hei");
  UniqueHfont messageFont(CreateFontIndirectW(&metrics.lfMessageFont));
  const auto font = reinterpret_cast<WPARAM>(messageFont.get());
  // 注意：这是自动识图版本，非内存修改版。\r\n 进入游戏后按【Home键】即可。
  HWND notes = Child(window, L"Edit",
                     L"\u6ce8\u610f\uff1a\u8fd9\u662f\u81ea\u52a8\u8bc6\u56fe\u7248\u672c\uff0c\u975e\u5185\u5b58"
                     L"\u4fee\u6539\u7248\u3002\r\n\u8fdb\u5165\u6e38\u620f\u540e\u6309\u3010Home\u952e\u3011\u5373"
                     L"\u53ef\u3002",
                     ES_MULTILINE | ES_READONLY, kNotesId, {8, 8, 312, 66}, WS_EX_CLIENTEDGE);
  HWND input = Child(window, L"Edit", L"Home", WS_TABSTOP | ES_AUTOHSCROLL, kInputId, {8, 82, 312, 24},
                     WS_EX_CLIENTEDGE);
  HWND ok = Child(window, L"Button", L"\u786e\u5b9a", WS_TABSTOP | BS_DEFPUSHBUTTON, kOkId, {8, 118, 64, 26});  // 确定
  HWND usage = Child(window, L"Button", L"\u8be6\u7ec6\u4f7f\u7528\u65b9\u6cd5", WS_TABSTOP, kUsageId,
                     {80, 118, 104, 26});  // 详细使用方法
  HWND hot = Child(window, L"Button", L"\u5e2e\u52a9", WS_TABSTOP, kCheckId, {192, 118, 60, 26});  // 帮助
  HWND off = Child(window, L"Button", L"\u53d6\u6d88", WS_DISABLED, kLabelId, {260, 118, 60, 26});  // 取消
  for (HWND control : {notes, input, ok, usage, hot, off}) SendMessageW(control, WM_SETFONT, font, TRUE);
  SetVisualStyle(1);
  SetFocus(input);
  SendMessageW(input, EM_SETSEL, 4, 4);
  SendMessageW(hot, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  const DWORD end = GetTickCount() + (argc > 0 ? static_cast<DWORD>(atoi(argv[0])) : 5000);
  while (GetTickCount() < end) {
    PumpMessages();
    Sleep(20);
  }
  SetVisualStyle(0);
  DestroyWindow(window);
  return 0;
}

}  // namespace
}  // namespace tavi
