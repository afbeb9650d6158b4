// The window layer on a test window shaped like the tool's own: controls as
// described, events reaching their handlers, properties, the timer and the
// message loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "forms/fine_ticks_win32.h"
#include "forms/forms_testing_win32.h"
#include "host/gbk_win32.h"
#include "host/host_texts.h"
#include "testing/raised_runtime_error.h"

namespace tavi {
namespace {

using testing::PumpFor;
using testing::PumpUntil;
using testing::UnitHandle;

// GBK names and texts, as the program's own are.
constexpr char kMain[] = "FormsMain";
constexpr char kCaption[] = "Tavi \xb2\xe2\xca\xd4";                     // Tavi 测试
constexpr char kLink[] = "\xb3\xac\xbc\xb6\xc1\xb4\xbd\xd3\xbf\xf2" "2";  // 超级链接框2
constexpr char kLinkCaption[] = "\xd7\xf7\xd5\xdf\xb9\xd9\xcd\xf8";        // 作者官网
constexpr char kButton[] = "\xb0\xb4\xc5\xa5" "1";                        // 按钮1
constexpr char kLabel[] = "\xb1\xea\xc7\xa9" "1";                         // 标签1
constexpr char kLabelText[] = "\xbd\xf8\xc8\xeb\xd3\xce\xcf\xb7";         // 进入游戏
constexpr char kNotesBox[] = "\xb1\xe0\xbc\xad\xbf\xf2" "1";              // 编辑框1
constexpr char kNotes[] = "first\r\n\xd7\xa2\xd2\xe2 second\r\n\r\nlast";  // first / 注意 second / / last
constexpr char kTimer[] = "\xca\xb1\xd6\xd3" "1";                         // 时钟1
constexpr char kTimerAtStart[] = "FormsTimerAtStart";
constexpr char kTwoTimers[] = "FormsTwoTimers";
constexpr char kYardstick[] = "yardstick";
constexpr char kGuarded[] = "FormsGuarded";
constexpr char kBroken[] = "FormsBroken";
constexpr char kChoices[] = "FormsChoices";
constexpr char kCommands[] = "FormsCommands";

// What the handlers saw, in order.
std::vector<std::string> journal;
std::function<void()> whenCreated;
std::function<void()> whenTicked;
int ticks = 0;
std::function<void()> whenYardstickTicked;
int yardstickTicks = 0;
bool loading = false;
bool labelExistedAtCreated = false;
int32_t closeAnswer = 1;

void Note(std::string entry) { journal.push_back(std::move(entry)); }

void OnCreated() {
  Note(loading ? "created while loading" : "created");
  labelExistedAtCreated = UnitHandle(kMain, kLabel) != nullptr;
  if (whenCreated) whenCreated();
}
void OnLoadCompleted() { Note("load completed"); }
void OnFirstShown() { Note("first shown"); }
void OnDestroying() { Note("destroying"); }
void OnClicked() { Note("clicked"); }
std::optional<int32_t> OnFeedback(int32_t id, int32_t second) {
  Note("feedback " + std::to_string(id) + " " + std::to_string(second));
  if (id <= 0) return std::nullopt;
  return id + second;
}
void OnTick() {
  ++ticks;
  if (whenTicked) whenTicked();
}
void OnYardstickTick() {
  ++yardstickTicks;
  if (whenYardstickTicked) whenYardstickTicked();
}
int32_t OnCloseQuery() {
  Note("close query");
  return closeAnswer;
}
void OnSystemMenuItem(int32_t commandId, int32_t ticked) {
  Note("menu item " + std::to_string(commandId) + " " + std::to_string(ticked));
}

constexpr HandlerBinding kHandlers[] = {
    BindHandler<&OnCreated>("OnCreated"),
    BindHandler<&OnLoadCompleted>("OnLoadCompleted"),
    BindHandler<&OnFirstShown>("OnFirstShown"),
    BindHandler<&OnDestroying>("OnDestroying"),
    BindHandler<&OnClicked>("OnClicked"),
    BindHandler<&OnFeedback>("OnFeedback"),
    BindHandler<&OnTick>("OnTick"),
    BindHandler<&OnCloseQuery>("OnCloseQuery"),
    BindHandler<&OnYardstickTick>("OnYardstickTick"),
    BindHandler<&OnSystemMenuItem>("OnSystemMenuItem"),
};

constexpr EventBinding kMainEvents[] = {{UnitEvent::kCreated, "OnCreated"},
                                        {UnitEvent::kLoadCompleted, "OnLoadCompleted"},
                                        {UnitEvent::kFirstShown, "OnFirstShown"},
                                        {UnitEvent::kDestroying, "OnDestroying"},
                                        {UnitEvent::kSystemMenuItem, "OnSystemMenuItem"}};
constexpr char kPlanItem[] = "\xb0\xb4\xbc\xc6\xbb\xae";  // 按计划
constexpr SystemMenuItem kMainMenuItems[] = {{0x0120, kPlanItem}, {0xEFF0, "Last"}};
// An item of its own between two groups of choices, each in a submenu.
constexpr char kPace[] = "\xbd\xda\xd7\xe0";  // 节奏
constexpr SystemMenuItem kChoiceItems[] = {{.commandId = 0x0200, .text = "Big", .choiceOf = "Size"},
                                           {.commandId = 0x0210, .text = "Small", .choiceOf = "Size"},
                                           {.commandId = 0x0220, .text = "Alone"},
                                           {.commandId = 0x0230, .text = "x", .choiceOf = kPace},
                                           {.commandId = 0x0240, .text = "y", .choiceOf = kPace},
                                           {.commandId = 0x0250, .text = "z", .choiceOf = kPace}};
constexpr EventBinding kChoicesEvents[] = {{UnitEvent::kSystemMenuItem, "OnSystemMenuItem"}};
// A plain command, greyed at the start, beside a checkable item.
constexpr SystemMenuItem kCommandItems[] = {{.commandId = 0x0160, .text = "Save", .checkable = false, .enabled = false},
                                            {.commandId = 0x0170, .text = "Tick"}};
constexpr EventBinding kCommandEvents[] = {{UnitEvent::kSystemMenuItem, "OnSystemMenuItem"}};
constexpr EventBinding kButtonEvents[] = {{UnitEvent::kClicked, "OnClicked"}};
constexpr EventBinding kLabelEvents[] = {{UnitEvent::kFeedback, "OnFeedback"}};
constexpr EventBinding kTickEvents[] = {{UnitEvent::kTick, "OnTick"}};
constexpr EventBinding kYardstickEvents[] = {{UnitEvent::kTick, "OnYardstickTick"}};
constexpr EventBinding kGuardedEvents[] = {{UnitEvent::kCloseQuery, "OnCloseQuery"}};

constexpr ControlDescription kMainControls[] = {
    {.name = kLink, .type = UnitType::kHyperLinker, .rect = {104, 128, 80, 16}, .text = kLinkCaption,
     .webAddress = "tavi-unregistered-scheme:x"},
    {.name = kButton, .type = UnitType::kButton, .rect = {197, 128, 104, 19}, .text = "Usage",
     .defaultButton = true, .tabStop = true, .events = kButtonEvents},
    {.name = kLabel, .type = UnitType::kLabel, .rect = {28, 3, 257, 24}, .text = kLabelText,
     .textColour = Rgb(255, 0, 0), .events = kLabelEvents},
    {.name = kNotesBox, .type = UnitType::kEditBox, .rect = {8, 29, 296, 99}, .text = kNotes,
     .textColour = Rgb(0, 0, 0), .border = Border::kSunken, .multiLine = true, .readOnly = true, .tabStop = true},
    {.name = kTimer, .type = UnitType::kTimer, .rect = {208, 64, 24, 24}, .events = kTickEvents},
};
constexpr ControlDescription kStartedTimer[] = {
    {.name = kTimer, .type = UnitType::kTimer, .rect = {0, 0, 24, 24}, .interval = 1, .events = kTickEvents},
};
// A stopped Timer beside one at the window timer's minimum, the yardstick.
constexpr ControlDescription kTwoTimerControls[] = {
    {.name = kTimer, .type = UnitType::kTimer, .rect = {0, 0, 24, 24}, .events = kTickEvents},
    {.name = kYardstick, .type = UnitType::kTimer, .rect = {0, 0, 24, 24}, .interval = 10, .events = kYardstickEvents},
};
// A control of no known type cannot be created.
constexpr ControlDescription kBrokenControls[] = {
    {.name = kLabel, .type = UnitType::kLabel, .rect = {0, 0, 50, 20}},
    {.name = "broken", .type = static_cast<UnitType>(99)},
};

constexpr WindowDescription kWindows[] = {
    {.name = kMain,
     .caption = kCaption,
     .width = 320,
     .height = 176,
     .left = 50,
     .top = 50,
     .topmost = true,
     .alwaysActiveTitle = true,
     .controls = kMainControls,
     .events = kMainEvents,
     .systemMenuItems = kMainMenuItems},
    {.name = kTimerAtStart, .width = 200, .height = 100, .controls = kStartedTimer},
    {.name = kTwoTimers, .width = 200, .height = 100, .controls = kTwoTimerControls},
    {.name = kGuarded,
     .width = 200,
     .height = 100,
     .frame = FrameKind::kSizable,
     .minimiseBox = true,
     .movable = false,
     .events = kGuardedEvents},
    {.name = kBroken, .width = 200, .height = 100, .controls = kBrokenControls},
    {.name = kChoices, .width = 200, .height = 100, .events = kChoicesEvents, .systemMenuItems = kChoiceItems},
    {.name = kCommands, .width = 200, .height = 100, .events = kCommandEvents, .systemMenuItems = kCommandItems},
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    whenCreated = nullptr;
    whenTicked = nullptr;
    ticks = 0;
    whenYardstickTicked = nullptr;
    yardstickTicks = 0;
    closeAnswer = 1;
    testing::UseWindows(kWindows, kHandlers);
  }
  void TearDown() override {
    whenCreated = nullptr;
    whenTicked = nullptr;
    whenYardstickTicked = nullptr;
    testing::CloseWindows(kWindows);
  }
  static void Load(std::string_view window) {
    loading = true;
    LoadStartWindow(window);
    loading = false;
  }
  testing::CatchRuntimeErrors catchErrors_;
};

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

RECT ClientRectInParent(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LOGFONTW StockGuiFont() {
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  return font;
}

using FormsWindow = FormsTest;

TEST_F(FormsWindow, ControlsAreCreatedWithTheirRectanglesStylesFontsAndTexts) {
  Load(kMain);
  const HWND main = UnitHandle(kMain);
  ASSERT_NE(main, nullptr);
  const struct {
    const char* name;
    const wchar_t* className;
    RECT rect;
    DWORD styleOn, styleOff, exOn, exOff;
    std::wstring text;
  } cases[] = {
      {kLink, L"TaviHyperLinker", {104, 128, 184, 144}, WS_VISIBLE, WS_TABSTOP | WS_BORDER, 0, WS_EX_CLIENTEDGE,
       GbkToWide(kLinkCaption)},
      {kButton, L"Button", {197, 128, 301, 147}, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_CENTER | BS_VCENTER,
       0, 0, 0, L"Usage"},
      {kLabel, L"TaviLabel", {28, 3, 285, 27}, WS_VISIBLE, WS_TABSTOP | WS_BORDER, 0, WS_EX_CLIENTEDGE,
       GbkToWide(kLabelText)},
      {kNotesBox, L"Edit", {8, 29, 304, 128},
       WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
       WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 0,
       L"first\r\n\x6ce8\x610f second\r\n\r\nlast"},
      {kTimer, L"TaviTimer", {208, 64, 232, 88}, 0, WS_VISIBLE | WS_TABSTOP, 0, 0, L""},
  };
  const LOGFONTW expectedFont = StockGuiFont();
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToGbk(GbkToWide(c.name)));
    const HWND hwnd = UnitHandle(kMain, c.name);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(GetParent(hwnd), main);
    EXPECT_EQ(ClassOf(hwnd), c.className);
    const RECT rect = ClientRectInParent(hwnd);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.right, c.rect.right);
    EXPECT_EQ(rect.bottom, c.rect.bottom);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    EXPECT_EQ(style & c.styleOn, c.styleOn);
    EXPECT_EQ(style & c.styleOff, 0u);
    EXPECT_EQ(exStyle & c.exOn, c.exOn);
    EXPECT_EQ(exStyle & c.exOff, 0u);
    EXPECT_EQ(TextOf(hwnd), c.text);
    if (std::string_view(c.name) == kTimer) continue;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << "the System font instead of the stock GUI font";
    LOGFONTW logFont{};
    GetObjectW(font, sizeof(logFont), &logFont);
    EXPECT_STREQ(logFont.lfFaceName, expectedFont.lfFaceName);
    EXPECT_EQ(logFont.lfHeight, expectedFont.lfHeight);
  }
  // The notes start with an empty selection at 0; Tab visits the two tab stops.
  DWORD start = 99, end = 99;
  SendMessageW(UnitHandle(kMain, kNotesBox), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  const HWND first = GetNextDlgTabItem(main, nullptr, FALSE);
  EXPECT_EQ(first, UnitHandle(kMain, kButton));
  EXPECT_EQ(GetNextDlgTabItem(main, first, FALSE), UnitHandle(kMain, kNotesBox));
  EXPECT_EQ(GetClassLongPtrW(UnitHandle(kMain, kLink), GCLP_HCURSOR),
            reinterpret_cast<LONG_PTR>(LoadCursorW(nullptr, IDC_HAND)));
}

TEST_F(FormsWindow, WindowIsCentredTopmostWithAFixedFrameAndCanBeMoved) {
  Load(kMain);
  const HWND main = UnitHandle(kMain);
  ASSERT_NE(main, nullptr);
  RECT rect;
  GetWindowRect(main, &rect);
  EXPECT_EQ(rect.right - rect.left, 320);
  EXPECT_EQ(rect.bottom - rect.top, 176);
  EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 320) / 2) << "the stored position is not used";
  EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 176) / 2);
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(TextOf(main), L"Tavi \x6d4b\x8bd5");
  EXPECT_TRUE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);

  const struct {
    const char* window;
    DWORD styleOn, styleOff;
    bool movable;
  } cases[] = {
      {kMain, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true},
      {kGuarded, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, WS_MAXIMIZEBOX, false},
  };
  Load(kGuarded);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const HWND hwnd = UnitHandle(c.window);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    EXPECT_EQ(style & c.styleOn, c.styleOn);
    EXPECT_EQ(style & c.styleOff, 0u);
    EXPECT_EQ(GetMenuState(GetSystemMenu(hwnd, FALSE), SC_MOVE, MF_BYCOMMAND) != static_cast<UINT>(-1), c.movable);
  }
  EXPECT_FALSE(GetWindowLongPtrW(UnitHandle(kGuarded), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(FormsWindow, LabelLinkAndNotesDrawInTheirColours) {
  Load(kMain);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);

  // The label: red text on the button face, one line from the left edge,
  // centred in its height.
  const testing::Rendering label = testing::RenderClient(UnitHandle(kMain, kLabel));
  EXPECT_EQ(label.At(0, 0), face);
  EXPECT_EQ(label.At(label.width - 1, label.height - 1), face);
  ASSERT_GT(label.CountTinted(RGB(255, 0, 0), face), 20);
  const RECT text = label.TintedBounds(RGB(255, 0, 0), face);
  EXPECT_LT(text.left, 4);
  EXPECT_NEAR((text.top + text.bottom) / 2.0, label.height / 2.0, 2.5);

  // The link, not yet visited: blue, centred.
  const testing::Rendering link = testing::RenderClient(UnitHandle(kMain, kLink));
  EXPECT_EQ(link.At(0, 0), face);
  ASSERT_GT(link.CountTinted(RGB(0, 0, 255), face), 20);
  EXPECT_EQ(link.CountTinted(RGB(128, 0, 0), face), 0);
  EXPECT_EQ(link.CountTinted(RGB(51, 153, 255), face), 0);
  const RECT linkText = link.TintedBounds(RGB(0, 0, 255), face);
  EXPECT_NEAR((linkText.left + linkText.right) / 2.0, link.width / 2.0, 2.5);

  // The read-only notes ask their window for colours: black on button face.
  HDC dc = CreateCompatibleDC(nullptr);
  const auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(UnitHandle(kMain), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(UnitHandle(kMain, kNotesBox))));
  LOGBRUSH logBrush{};
  ASSERT_TRUE(GetObjectW(brush, sizeof(logBrush), &logBrush));
  EXPECT_EQ(logBrush.lbColor, face);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), face);
  DeleteDC(dc);
}

TEST_F(FormsWindow, StartWindowThatCannotBeLoadedIsARuntimeError) {
  const std::string expected = RuntimeErrorReport(0, texts::kStartWindowFailed);
  EXPECT_EQ(testing::RuntimeErrorReportOf([] { LoadStartWindow("FormsNoSuchWindow"); }), expected);
  EXPECT_EQ(testing::RuntimeErrorReportOf([] { LoadStartWindow(kBroken); }), expected);
  EXPECT_EQ(UnitHandle(kBroken), nullptr);
  EXPECT_EQ(FindWindowW(L"TaviLabel", nullptr), nullptr) << "the half-made window is gone";
}

TEST_F(FormsWindow, WritingEdgesMovesKeepingSizeAndClamps) {
  Load(kMain);
  const HWND main = UnitHandle(kMain);
  const struct {
    UnitProperty property;
    int32_t value;
    RECT expected;  // left, top, right, bottom
  } windowCases[] = {
      {UnitProperty::kLeft, 20, {20, -1, 340, -1}},
      {UnitProperty::kTop, 20, {20, 20, 340, 196}},
      {UnitProperty::kLeft, 40000, {32627, 20, 32627 + 320, 196}},
      {UnitProperty::kTop, -40000, {32627, -32627, 32627 + 320, -32627 + 176}},
      {UnitProperty::kWidth, 300, {32627, -32627, 32627 + 300, -32627 + 176}},
  };
  for (const auto& c : windowCases) {
    SCOPED_TRACE(c.value);
    WriteProperty({kMain}, c.property, c.value);
    RECT rect;
    GetWindowRect(main, &rect);
    EXPECT_EQ(rect.left, c.expected.left);
    if (c.expected.top != -1) {
      EXPECT_EQ(rect.top, c.expected.top);
    }
    EXPECT_EQ(rect.right, c.expected.right);
    if (c.expected.bottom != -1) {
      EXPECT_EQ(rect.bottom, c.expected.bottom);
    }
  }

  const HWND label = UnitHandle(kMain, kLabel);
  const struct {
    UnitProperty property;
    int32_t value;
    RECT expected;
  } controlCases[] = {
      {UnitProperty::kLeft, 10, {10, 3, 267, 27}},
      {UnitProperty::kTop, -5, {10, -5, 267, 19}},
      {UnitProperty::kWidth, -7, {10, -5, 10, 19}},
      {UnitProperty::kHeight, 40000, {10, -5, 10, -5 + 32627}},
  };
  for (const auto& c : controlCases) {
    SCOPED_TRACE(c.value);
    WriteProperty({kMain, kLabel}, c.property, c.value);
    const RECT rect = ClientRectInParent(label);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
  }

  // Not a property of these units, or no such unit: nothing happens.
  WriteProperty({kMain, kLabel}, UnitProperty::kInterval, 5);
  WriteProperty({kMain, "FormsNoSuchControl"}, UnitProperty::kLeft, 5);
  EXPECT_EQ(ClientRectInParent(label).left, 10);
}

TEST_F(FormsWindow, WritingAPropertyOfAWindowThatIsNotLoadedIsARuntimeError) {
  const std::string expected = RuntimeErrorReport(0, texts::kWindowNotLoaded);
  EXPECT_EQ(testing::RuntimeErrorReportOf([] { WriteProperty({kMain}, UnitProperty::kLeft, 20); }), expected);
  EXPECT_EQ(testing::RuntimeErrorReportOf([] { WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1); }),
            expected);
}

TEST_F(FormsWindow, UnitHandlesOfLoadedUnitsOnly) {
  EXPECT_EQ(GetUnitHandle({kMain}), 0);
  Load(kMain);
  const HWND main = UnitHandle(kMain);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_EQ(UnitHandle(kMain, kLabel), FindWindowExW(main, nullptr, L"TaviLabel", nullptr));
  EXPECT_EQ(GetUnitHandle({kMain, "FormsNoSuchControl"}), 0);
  EXPECT_EQ(GetUnitHandle({"FormsNoSuchWindow"}), 0);
  // Loading a loaded window again makes no second one.
  LoadStartWindow(kMain);
  EXPECT_EQ(UnitHandle(kMain), main);
  DestroyWindow(main);
  EXPECT_EQ(GetUnitHandle({kMain}), 0);
  EXPECT_EQ(GetUnitHandle({kMain, kLabel}), 0);
}

using FormsEvents = FormsTest;

TEST_F(FormsEvents, CreatedFiresOnceInsideLoadStartWindowThenTheStartUpEvents) {
  Load(kMain);
  EXPECT_EQ(journal, (std::vector<std::string>{"created while loading", "load completed", "first shown"}));
  EXPECT_TRUE(labelExistedAtCreated);
  LoadStartWindow(kMain);
  PumpFor(50);
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(FormsEvents, StartUpEventsStopWhenTheCreatedHandlerClosesTheWindow) {
  whenCreated = [] { DestroyWindow(UnitHandle(kMain)); };
  Load(kMain);
  EXPECT_EQ(journal, (std::vector<std::string>{"created while loading", "destroying"}));
  EXPECT_EQ(GetUnitHandle({kMain}), 0);
}

TEST_F(FormsEvents, ButtonClickFiresClicked) {
  Load(kMain);
  journal.clear();
  SendMessageW(UnitHandle(kMain, kButton), BM_CLICK, 0, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"clicked"}));
}

TEST_F(FormsEvents, LabelAnswersMessage8075WithItsFeedbackHandlersResult) {
  Load(kMain);
  journal.clear();
  const HWND label = UnitHandle(kMain, kLabel);
  EXPECT_EQ(SendMessageW(label, kLabelFeedbackMessage, 33001, 5), 33006);
  // No result from the handler: the label answers 0.
  EXPECT_EQ(SendMessageW(label, kLabelFeedbackMessage, 0, static_cast<LPARAM>(-1)), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"feedback 33001 5", "feedback 0 -1"}));
  // Other controls do not answer it.
  EXPECT_EQ(SendMessageW(UnitHandle(kMain, kLink), kLabelFeedbackMessage, 33001, 0), 0);
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(FormsEvents, FireEventReportsWhetherAHandlerRan) {
  Load(kMain);
  journal.clear();
  const int32_t arguments[] = {7, 8};
  const struct {
    UnitReference unit;
    UnitEvent event;
    int32_t fired;
    bool hasResult;
    int32_t result;
  } cases[] = {
      {{kMain, kLabel}, UnitEvent::kFeedback, 1, true, 15},
      {{kMain, kButton}, UnitEvent::kClicked, 1, false, 0},
      {{kMain, kNotesBox}, UnitEvent::kClicked, 0, false, 0},   // nothing bound
      {{kMain, kLabel}, UnitEvent::kTick, 0, false, 0},         // not its event
      {{kMain, "FormsNoSuchControl"}, UnitEvent::kClicked, 0, false, 0},
      {{"FormsNoSuchWindow", kButton}, UnitEvent::kClicked, 0, false, 0},
      {{kGuarded}, UnitEvent::kCloseQuery, 0, false, 0},        // not loaded
  };
  for (const auto& c : cases) {
    EventRecord record{c.unit, c.event, arguments, 99, true};
    EXPECT_EQ(FireEvent(record), c.fired) << static_cast<int>(c.event);
    EXPECT_EQ(record.hasResult, c.hasResult);
    EXPECT_EQ(record.result, c.result);
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"feedback 7 8", "clicked"}));
}

TEST_F(FormsEvents, CloseGoesAheadUnlessTheCloseQueryHandlerAnswers0) {
  Load(kMain);
  journal.clear();
  SendMessageW(UnitHandle(kMain), WM_CLOSE, 0, 0);
  EXPECT_EQ(GetUnitHandle({kMain}), 0) << "no close-query handler: the window closes";
  EXPECT_EQ(journal, (std::vector<std::string>{"destroying"}));

  Load(kGuarded);
  journal.clear();
  closeAnswer = 0;
  SendMessageW(UnitHandle(kGuarded), WM_CLOSE, 0, 0);
  EXPECT_NE(GetUnitHandle({kGuarded}), 0);
  closeAnswer = 1;
  SendMessageW(UnitHandle(kGuarded), WM_CLOSE, 0, 0);
  EXPECT_EQ(GetUnitHandle({kGuarded}), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"close query", "close query"}));
}

TEST_F(FormsEvents, SystemMenuItemsTickAndUntickAndFireTheirEvent) {
  Load(kMain);
  Load(kGuarded);
  journal.clear();
  const HWND main = UnitHandle(kMain);
  const HMENU menu = GetSystemMenu(main, FALSE);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 4);
  // Below the system's own items, after a separator, unticked.
  EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_TRUE(GetMenuState(menu, count - 3, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(menu, count - 2), 0x0120u);
  EXPECT_EQ(GetMenuItemID(menu, count - 1), 0xEFF0u);
  wchar_t text[32] = {};
  GetMenuStringW(menu, 0x0120, text, 32, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(text), L"\x6309\x8BA1\x5212");  // 按计划
  auto ticked = [menu](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  EXPECT_FALSE(ticked(0x0120));
  EXPECT_FALSE(ticked(0xEFF0));

  // Posted as a script would, then chosen again with the low four bits set
  // (the system's own, ignored), then the other item.
  PostMessageW(main, WM_SYSCOMMAND, 0x0120, 0);
  PumpFor(50);
  EXPECT_TRUE(ticked(0x0120));
  SendMessageW(main, WM_SYSCOMMAND, 0x0120 | 0x2, 0);
  EXPECT_FALSE(ticked(0x0120));
  SendMessageW(main, WM_SYSCOMMAND, 0xEFF0, 0);
  EXPECT_TRUE(ticked(0xEFF0));
  EXPECT_FALSE(ticked(0x0120));
  // Not an item of this window: nothing fires.
  SendMessageW(main, WM_SYSCOMMAND, 0x0130, 0);
  SendMessageW(UnitHandle(kGuarded), WM_SYSCOMMAND, 0x0120, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"menu item 288 1", "menu item 288 0", "menu item 61424 1"}));
}

TEST_F(FormsEvents, SystemMenuChoicesSitInTheirSubmenuOneChosenAndFireForTheChosen) {
  Load(kChoices);
  journal.clear();
  const HWND window = UnitHandle(kChoices);
  const HMENU menu = GetSystemMenu(window, FALSE);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 4);
  EXPECT_TRUE(GetMenuState(menu, count - 4, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(menu, count - 2), 0x0220u);
  const HMENU size = GetSubMenu(menu, count - 3), pace = GetSubMenu(menu, count - 1);
  ASSERT_NE(size, nullptr);
  ASSERT_NE(pace, nullptr);
  wchar_t text[32] = {};
  GetMenuStringW(menu, count - 1, text, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"\x8282\x594F");  // 节奏
  EXPECT_EQ(GetMenuItemCount(pace), 3);
  EXPECT_EQ(GetMenuItemID(pace, 2), 0x0250u);

  // The radio mark on exactly the chosen one of each group.
  const auto chosen = [](HMENU group) {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(group); ++i) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
      GetMenuItemInfoW(group, static_cast<UINT>(i), TRUE, &info);
      EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
      if (info.fState & MFS_CHECKED) ids.push_back(info.wID);
    }
    return ids;
  };
  EXPECT_EQ(chosen(size), std::vector<UINT>{0x0200});
  EXPECT_EQ(chosen(pace), std::vector<UINT>{0x0230});

  // Posted as a script would, chosen again, then as WM_COMMAND, which a
  // submenu's choice may come as; the other group and the item of its own
  // keep their state.
  PostMessageW(window, WM_SYSCOMMAND, 0x0240, 0);
  PumpFor(50);
  EXPECT_EQ(chosen(pace), std::vector<UINT>{0x0240});
  SendMessageW(window, WM_SYSCOMMAND, 0x0240, 0);
  EXPECT_EQ(chosen(pace), std::vector<UINT>{0x0240});
  SendMessageW(window, WM_COMMAND, 0x0250, 0);
  EXPECT_EQ(chosen(pace), std::vector<UINT>{0x0250});
  SendMessageW(window, WM_SYSCOMMAND, 0x0220, 0);
  EXPECT_EQ(chosen(size), std::vector<UINT>{0x0200});
  EXPECT_TRUE(GetMenuState(menu, 0x0220, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"menu item 576 1", "menu item 576 1", "menu item 592 1", "menu item 544 1"}));
}

TEST_F(FormsEvents, AGreyedItemDoesNothingAndAPlainOneFiresWithoutATick) {
  Load(kCommands);
  Load(kMain);
  journal.clear();
  const HWND window = UnitHandle(kCommands);
  const HMENU menu = GetSystemMenu(window, FALSE);
  auto state = [menu](UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND); };
  EXPECT_TRUE(state(0x0160) & MF_GRAYED);
  EXPECT_FALSE(state(0x0170) & MF_GRAYED);

  // Greyed: a posted or sent command is dropped.
  PostMessageW(window, WM_SYSCOMMAND, 0x0160, 0);
  PumpFor(50);
  SendMessageW(window, WM_SYSCOMMAND, 0x0160, 0);
  EXPECT_TRUE(journal.empty());

  // Made choosable: it fires with 0 every time and is never ticked.
  EnableSystemMenuItem(kCommands, 0x0160, true);
  EXPECT_FALSE(state(0x0160) & (MF_GRAYED | MF_DISABLED));
  SendMessageW(window, WM_SYSCOMMAND, 0x0160, 0);
  SendMessageW(window, WM_SYSCOMMAND, 0x0160, 0);
  EXPECT_FALSE(state(0x0160) & MF_CHECKED);
  // A checkable item greyed at run time keeps its tick and takes no command.
  SendMessageW(window, WM_SYSCOMMAND, 0x0170, 0);
  EnableSystemMenuItem(kCommands, 0x0170, false);
  SendMessageW(window, WM_SYSCOMMAND, 0x0170, 0);
  EXPECT_TRUE(state(0x0170) & MF_CHECKED);
  EnableSystemMenuItem(kCommands, 0x0160, false);
  SendMessageW(window, WM_SYSCOMMAND, 0x0160, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"menu item 352 0", "menu item 352 0", "menu item 368 1"}));

  // Only the window's own items: neither a system command, nor an item of
  // another window, nor a window not loaded is touched.
  EnableSystemMenuItem(kCommands, SC_CLOSE, false);
  EnableSystemMenuItem(kCommands, 0x0120, false);
  EnableSystemMenuItem("NotLoaded", 0x0160, true);
  EXPECT_FALSE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(GetSystemMenu(UnitHandle(kMain), FALSE), 0x0120, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(state(0x0160) & MF_GRAYED);
}

using FormsTimer = FormsTest;

bool TimerMessageWaiting(HWND timer) {
  MSG message;
  return PeekMessageW(&message, timer, WM_TIMER, WM_TIMER, PM_NOREMOVE) && message.wParam == kTimerId;
}

TEST_F(FormsTimer, WritesStartStopAndLeaveARunningTimerAlone) {
  Load(kMain);
  const HWND timer = UnitHandle(kMain, kTimer);
  PumpFor(100);
  EXPECT_EQ(ticks, 0) << "a stored interval of 0 does not run";

  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1);
  EXPECT_TRUE(PumpUntil([] { return ticks >= 5; }, 5000));

  for (int32_t stop : {0, -3}) {
    SCOPED_TRACE(stop);
    WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1);
    EXPECT_TRUE(PumpUntil([] { return ticks >= 1; }, 5000));
    WriteProperty({kMain, kTimer}, UnitProperty::kInterval, stop);
    ticks = 0;
    PumpFor(150);
    EXPECT_EQ(ticks, 0);
    WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 0);  // harmless twice
    EXPECT_FALSE(TimerMessageWaiting(timer));
  }

  // The same value again keeps the timer's phase: the tick that fell due
  // while nothing was dispatched is still there. A new value restarts it.
  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 100);
  Sleep(300);
  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 100);
  EXPECT_TRUE(TimerMessageWaiting(timer)) << "the timer was restarted";
  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 60000);
  EXPECT_FALSE(TimerMessageWaiting(timer)) << "the timer was not restarted";
}

// A nudge from another thread is one tick now; a stopped Timer takes none.
TEST_F(FormsTimer, ANudgeFromAnyThreadTicksOnceUnlessTheTimerIsStopped) {
  Load(kMain);
  const HWND timer = UnitHandle(kMain, kTimer);
  const auto nudgeFromAnotherThread = [timer] {
    std::thread([timer] { PostMessageW(timer, kTimerNudgeMessage, 0, 0); }).join();
  };
  nudgeFromAnotherThread();
  PumpFor(100);
  EXPECT_EQ(ticks, 0) << "stopped";

  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 60000);
  nudgeFromAnotherThread();
  nudgeFromAnotherThread();
  PumpFor(100);
  EXPECT_EQ(ticks, 2) << "a tick for each nudge, long before the period";
  EXPECT_FALSE(TimerMessageWaiting(timer));
  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 0);
}

TEST_F(FormsTimer, StoredIntervalStartsAtCreationAndDestructionStopsIt) {
  Load(kTimerAtStart);
  const HWND timer = UnitHandle(kTimerAtStart, kTimer);
  EXPECT_FALSE(IsWindowVisible(timer));
  EXPECT_TRUE(PumpUntil([] { return ticks >= 3; }, 5000));
  DestroyWindow(UnitHandle(kTimerAtStart));
  EXPECT_FALSE(IsWindow(timer));
  ticks = 0;
  PumpFor(100);
  EXPECT_EQ(ticks, 0);
}

TEST_F(FormsTimer, IntervalNeedsTheTimersWindow) {
  Load(kMain);
  const HWND timer = UnitHandle(kMain, kTimer);
  DestroyWindow(timer);  // the window stays loaded, its timer's window is gone
  EXPECT_EQ(testing::RuntimeErrorReportOf([] { WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1); }),
            RuntimeErrorReport(0, texts::kWindowNotCreated));
}

// Takes this thread's waiting fine ticks of `timer` out of the queue.
int TakeFineTicks(HWND timer) {
  int taken = 0;
  MSG message;
  while (PeekMessageW(&message, timer, forms::kFineTickMessage, forms::kFineTickMessage, PM_REMOVE)) ++taken;
  return taken;
}

void StopMainTimer() { WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 0); }

// While the thread is busy, its fine ticks do not pile up: one waits in the
// queue. Writing 0 then stops the ticks at once: the one already queued
// does not run; nor does it when the program's end stops every Timer.
TEST_F(FormsTimer, FineTicksWaitOneAtATimeAndTheQueuedOneDiesWith0) {
  Load(kMain);
  const HWND timer = UnitHandle(kMain, kTimer);
  auto waitBusy = [timer] {
    MSG message;
    for (int slept = 0; slept < 5000; ++slept) {
      if (PeekMessageW(&message, timer, forms::kFineTickMessage, forms::kFineTickMessage, PM_NOREMOVE)) break;
      Sleep(1);
    }
    Sleep(100);  // a hundred intervals with nothing dispatched
  };

  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1);
  waitBusy();
  EXPECT_EQ(TakeFineTicks(timer), 1);
  StopMainTimer();

  const std::pair<const char*, void (*)()> stops[] = {
      {"interval written 0", &StopMainTimer},
      {"every Timer stopped", &StopTimers},
  };
  for (const auto& [name, stop] : stops) {
    SCOPED_TRACE(name);
    WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1);
    waitBusy();
    stop();
    PumpFor(100);
    EXPECT_EQ(ticks, 0) << "a tick queued before the stop ran";
  }
}

// A tick that outlasts its interval owes the next one at once: it waits in
// the queue when the tick ends, not a period and a wake-up of the system's
// timer thread later.
TEST_F(FormsTimer, ATickLongerThanTheIntervalQueuesTheNextAtOnce) {
  Load(kMain);
  const HWND timer = UnitHandle(kMain, kTimer);
  PumpFor(100);  // painted: nothing but the ticks has a turn to wait for
  whenTicked = [] { Sleep(20); };
  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1);
  MSG message;
  const auto fineTickWaiting = [&](UINT remove) {
    return PeekMessageW(&message, timer, forms::kFineTickMessage, forms::kFineTickMessage, remove) != FALSE;
  };
  bool taken = false;
  for (int slept = 0; slept < 5000 && !(taken = fineTickWaiting(PM_REMOVE)); ++slept) Sleep(1);
  ASSERT_TRUE(taken);
  DispatchMessageW(&message);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(fineTickWaiting(PM_NOREMOVE)) << "the next tick waits for the timer's next period";
  StopMainTimer();
}

// Waits, looking at the queue without taking anything (which delivers sent
// messages), until a fine tick of `timer` waits.
bool WaitForFineTick(HWND timer) {
  MSG message;
  for (int slept = 0; slept < 5000; ++slept) {
    if (PeekMessageW(&message, timer, forms::kFineTickMessage, forms::kFineTickMessage, PM_NOREMOVE)) return true;
    Sleep(1);
  }
  return false;
}

bool TakeFineTick(HWND timer, MSG& message) {
  return PeekMessageW(&message, timer, forms::kFineTickMessage, forms::kFineTickMessage, PM_REMOVE) != FALSE;
}

// A fine tick taken from the queue and never dispatched (a loop that drops
// what it removes, as some modal loops do) does not stop the ticks: the
// message is posted again, still one waiting at a time, and the clear goes
// on. A message taken out before it was posted again and dispatched late
// ticks nothing: only the last one posted runs a tick.
TEST_F(FormsTimer, AFineTickRemovedWithoutDispatchIsPostedAgain) {
  Load(kMain);
  const HWND timer = UnitHandle(kMain, kTimer);
  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1);
  MSG lost{};
  for (int drop = 0; drop < 3; ++drop) {
    ASSERT_TRUE(WaitForFineTick(timer)) << "no tick after " << drop << " dropped";
    ASSERT_TRUE(TakeFineTick(timer, lost));
  }
  ASSERT_TRUE(WaitForFineTick(timer));
  Sleep(100);  // a hundred intervals with nothing dispatched
  MSG next{};
  ASSERT_TRUE(TakeFineTick(timer, next));
  EXPECT_EQ(TakeFineTicks(timer), 0) << "a second tick waited";
  DispatchMessageW(&lost);
  EXPECT_EQ(ticks, 0) << "a message posted again since ticked";
  DispatchMessageW(&next);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(PumpUntil([] { return ticks >= 50; }, 5000));
  StopMainTimer();
}

// The fine ticker's timer stopped while its call runs on the timer thread:
// the stop returns once that call has ended, and no call starts after it,
// so no call ever touches a ticker that is gone.
TEST(FineTicksTimer, StopWaitsForTheRunningCallAndNoneStartsAfter) {
  struct Calls {
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  } calls;
  std::unique_ptr<forms::PeriodicTimer> periodic = forms::PeriodicTimer::Start(
      1,
      [](void* context) noexcept {
        auto& c = *static_cast<Calls*>(context);
        ++c.started;
        SetEvent(c.inside);
        Sleep(200);
        ++c.ended;
      },
      &calls);
  ASSERT_TRUE(periodic);
  ASSERT_EQ(WaitForSingleObject(calls.inside, 5000), WAIT_OBJECT_0);
  periodic.reset();
  EXPECT_EQ(calls.ended.load(), calls.started.load()) << "the stop returned while a call ran";
  const int started = calls.started;
  Sleep(50);
  EXPECT_EQ(calls.started.load(), started) << "a call started after the stop";
  CloseHandle(calls.inside);
}

// Ends a RunMessageLoop that would hang, so that the test fails instead.
class LoopWatchdog {
 public:
  LoopWatchdog()
      : thread_(GetCurrentThreadId()), worker_([this] {
          if (WaitForSingleObject(done_, 20000) == WAIT_TIMEOUT) {
            fired_ = true;
            PostThreadMessageW(thread_, WM_QUIT, 0, 0);
          }
        }) {}
  ~LoopWatchdog() {
    SetEvent(done_);
    worker_.join();
    CloseHandle(done_);
  }
  bool fired() const { return fired_; }

 private:
  HANDLE done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD thread_;
  std::atomic<bool> fired_{false};
  std::thread worker_;
};

bool QuitWaiting() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

// A named CALLBACK function: a lambda has the wrong calling convention in
// the 32-bit build.
BOOL CALLBACK PressOkOnMessageBox(HWND window, LPARAM) {
  if (ClassOf(window) != L"#32770") return TRUE;
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

// Presses OK on the message box this thread shows.
void CloseThreadsMessageBox() { EnumThreadWindows(GetCurrentThreadId(), &PressOkOnMessageBox, 0); }

// 1 ms is below what the window timer honours, yet the Timer ticks at its
// own pace whichever loop dispatches the thread's messages: the program's
// own, or a message box's that knows nothing of fine ticks. Counted against
// a window-timer Timer in the same run, never against the wall clock.
TEST_F(FormsTimer, OneMillisecondTicksOutrunTheWindowTimerInAnyLoopNeverOverlapAndStopAt0) {
  struct Loop {
    const char* name;
    void (*run)();
    void (*end)();
  };
  const Loop loops[] = {
      {"the program's loop", [] { RunMessageLoop(); }, [] { PostMessageW(UnitHandle(kTwoTimers), WM_CLOSE, 0, 0); }},
      {"a message box's loop", [] { MessageBoxW(nullptr, L"ticking", L"Tavi", MB_OK); }, &CloseThreadsMessageBox},
  };
  constexpr int kYardstickSpan = 20;
  for (const Loop& loop : loops) {
    SCOPED_TRACE(loop.name);
    Load(kTwoTimers);
    ticks = 0;
    yardstickTicks = 0;
    int depth = 0;
    int deepest = 0;
    int ticksAtStop = -1;
    whenTicked = [&] {
      deepest = std::max(deepest, ++depth);
      // A tick that runs a modal loop of its own, as a message box would: the
      // window timer goes on ticking inside it, this Timer must not re-enter.
      if (ticks == 3) PumpFor(30);
      --depth;
    };
    whenYardstickTicked = [&] {
      if (yardstickTicks == 1) {
        ticks = 0;
        WriteProperty({kTwoTimers, kTimer}, UnitProperty::kInterval, 1);
      } else if (yardstickTicks == 1 + kYardstickSpan) {
        ticksAtStop = ticks;
        WriteProperty({kTwoTimers, kTimer}, UnitProperty::kInterval, 0);
      } else if (yardstickTicks == 1 + 2 * kYardstickSpan) {
        loop.end();
      }
    };
    LoopWatchdog watchdog;
    loop.run();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_GE(ticksAtStop, 3 * kYardstickSpan) << "ticks while the window timer ticked " << kYardstickSpan << " times";
    EXPECT_EQ(ticks, ticksAtStop) << "ticks after the interval was written 0";
    EXPECT_EQ(deepest, 1) << "a tick started inside another";
    whenTicked = nullptr;
    whenYardstickTicked = nullptr;
    testing::CloseWindows(kWindows);
  }
}

using FormsMessageLoop = FormsTest;

TEST_F(FormsMessageLoop, ClosingTheLastWindowEndsTheLoopWhileTheTimerRuns) {
  Load(kMain);
  Load(kTimerAtStart);
  const HWND timer = UnitHandle(kTimerAtStart, kTimer);
  whenTicked = [] {
    if (ticks == 5) PostMessageW(UnitHandle(kMain), WM_CLOSE, 0, 0);
    if (ticks == 10) PostMessageW(UnitHandle(kTimerAtStart), WM_CLOSE, 0, 0);
  };
  LoopWatchdog watchdog;
  RunMessageLoop();
  EXPECT_FALSE(watchdog.fired());
  EXPECT_GE(ticks, 10);
  EXPECT_EQ(GetUnitHandle({kTimerAtStart}), 0);
  EXPECT_FALSE(IsWindow(timer));
  EXPECT_FALSE(QuitWaiting());
}

TEST_F(FormsMessageLoop, ReturnsAtOnceWhenNoWindowIsLeft) {
  {
    LoopWatchdog watchdog;
    RunMessageLoop();
    EXPECT_FALSE(watchdog.fired());
  }
  Load(kMain);
  SendMessageW(UnitHandle(kMain), WM_CLOSE, 0, 0);
  EXPECT_FALSE(QuitWaiting()) << "closed outside the loop: no quit message";
  LoopWatchdog watchdog;
  RunMessageLoop();
  EXPECT_FALSE(watchdog.fired());
}

TEST_F(FormsMessageLoop, AHandlersRuntimeErrorLeavesTheLoopNotTheWindowProcedure) {
  Load(kMain);
  WriteProperty({kMain, kTimer}, UnitProperty::kInterval, 1);
  whenTicked = [] { WriteProperty({kGuarded}, UnitProperty::kLeft, 0); };
  LoopWatchdog watchdog;
  EXPECT_EQ(testing::RuntimeErrorReportOf([] { RunMessageLoop(); }), RuntimeErrorReport(0, texts::kWindowNotLoaded));
  EXPECT_FALSE(watchdog.fired());
}

}  // namespace
}  // namespace tavi
