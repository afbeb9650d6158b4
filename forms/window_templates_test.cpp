// Window templates: bindings resolved to the right handlers, descriptions
// that cannot be read refused; the timer interval rule.
#include "forms/window_templates.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

// Runs the resolver, the program-wide template list and the property rules against small static
// descriptions. The handlers below leave traces in these three variables, so a test can tell which
// routine a resolved pointer reaches and what arguments arrived. One valid set of windows and
// handlers serves both the resolving test and the list test, while the refusal test builds its own
// windows and reuses the handlers. Tests that read the variables must first bring them to a known
// value.
int32_t lastFirst = -1;
int32_t lastSecond = -1;
int calls = 0;

void NoArguments() { ++calls; }
void TwoArguments(int32_t first, int32_t second) {
  lastFirst = first;
  lastSecond = second;
}
int32_t Doubled(int32_t value) { return value * 2; }
// Covers the handler shape that decides at run time whether it has a result; the adapter passes
// the empty optional through.
std::optional<int32_t> ResultWhenPositive(int32_t value) {
  return value > 0 ? std::optional<int32_t>(value) : std::nullopt;
}

// Four signatures, one for each way the adapter treats a return type, with zero, one or two
// parameters. The refusal cases also look names up here, so "Missing" must stay absent.
constexpr HandlerBinding kHandlers[] = {
    BindHandler<&NoArguments>("NoArguments"),
    BindHandler<&TwoArguments>("TwoArguments"),
    BindHandler<&Doubled>("Doubled"),
    BindHandler<&ResultWhenPositive>("ResultWhenPositive"),
};

constexpr EventBinding kWindowEvents[] = {{UnitEvent::kCreated, "NoArguments"},
                                          {UnitEvent::kCloseQuery, "ResultWhenPositive"}};
constexpr EventBinding kLabelEvents[] = {{UnitEvent::kFeedback, "TwoArguments"}};
constexpr EventBinding kButtonEvents[] = {{UnitEvent::kClicked, "Doubled"}};
// The edit box has no events, which gives the slot check below a control whose handlers must all
// be null.
constexpr ControlDescription kControls[] = {
    {.name = "label", .type = UnitType::kLabel, .events = kLabelEvents},
    {.name = "button", .type = UnitType::kButton, .events = kButtonEvents},
    {.name = "notes", .type = UnitType::kEditBox},
};
// Static storage matters here: SetProgramWindows keeps spans over these arrays, and the templates
// keep pointers to their elements.
constexpr WindowDescription kWindows[] = {
    {.name = "First", .controls = kControls, .events = kWindowEvents},
    {.name = "Second"},
};

// The span views the initializer list's temporary array, which lives until the end of the calling
// expression, long enough for the handler to run.
std::optional<int32_t> Call(EventHandler handler, std::initializer_list<int32_t> arguments) {
  return handler(std::span<const int32_t>(arguments.begin(), arguments.size()));
}

TEST(WindowTemplates, BindingsResolveToTheNamedHandlersWithTheirArgumentsAndResults) {
  auto templates = ResolveWindowTemplates(kWindows, kHandlers);
  // An assertion rather than an expectation, since the lines below dereference the optional.
  ASSERT_TRUE(templates);
  ASSERT_EQ(templates->size(), 2u);
  const WindowTemplate& first = (*templates)[0];
  // Compares addresses, not contents: the template must refer to the caller's own description.
  EXPECT_EQ(first.description, &kWindows[0]);
  ASSERT_EQ(first.controls.size(), 3u);
  EXPECT_EQ(first.controls[1].description, &kControls[1]);

  calls = 0;
  // A void handler yields no value, so the call counter is the only proof that it ran.
  EXPECT_EQ(Call(first.handlers[static_cast<size_t>(UnitEvent::kCreated)], {}), std::nullopt);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Call(first.handlers[static_cast<size_t>(UnitEvent::kCloseQuery)], {5}), 5);
  EXPECT_EQ(Call(first.handlers[static_cast<size_t>(UnitEvent::kCloseQuery)], {0}), std::nullopt);
  EXPECT_EQ(first.handlers[static_cast<size_t>(UnitEvent::kDestroying)], nullptr);

  EXPECT_EQ(Call(first.controls[0].handlers[static_cast<size_t>(UnitEvent::kFeedback)], {33001, -7}), std::nullopt);
  EXPECT_EQ(lastFirst, 33001);
  EXPECT_EQ(lastSecond, -7);
  // Arguments the event does not carry arrive as 0; extra ones are dropped.
  Call(first.controls[0].handlers[static_cast<size_t>(UnitEvent::kFeedback)], {9});
  // The call before left -7 here, so 0 shows that the missing argument was really passed as 0 and
  // not just skipped.
  EXPECT_EQ(lastSecond, 0);
  // Doubled takes one parameter: 21 becomes 42 and the 4 is never read.
  EXPECT_EQ(Call(first.controls[1].handlers[static_cast<size_t>(UnitEvent::kClicked)], {21, 4}), 42);

  for (const ControlTemplate& control : first.controls) {
    for (size_t event = 0; event < kUnitEventCount; ++event) {
      // Of the 27 slots, three controls with nine events each, exactly two may be filled. This
      // catches a handler stored under the wrong event or on the wrong control.
      const bool bound = (&control == &first.controls[0] && event == static_cast<size_t>(UnitEvent::kFeedback)) ||
                         (&control == &first.controls[1] && event == static_cast<size_t>(UnitEvent::kClicked));
      EXPECT_EQ(control.handlers[event] != nullptr, bound) << control.description->name << " event " << event;
    }
  }
}

TEST(WindowTemplates, DescriptionsThatCannotBeReadAreRefused) {
  static constexpr EventBinding kUnknownHandler[] = {{UnitEvent::kCreated, "Missing"}};
  // Both handler names exist in the table, so the refusal can come only from the slot already
  // being filled.
  static constexpr EventBinding kBoundTwice[] = {{UnitEvent::kCreated, "NoArguments"}, {UnitEvent::kCreated, "Doubled"}};
  static constexpr EventBinding kTickOnWindow[] = {{UnitEvent::kTick, "NoArguments"}};
  static constexpr EventBinding kClickOnLabel[] = {{UnitEvent::kClicked, "NoArguments"}};
  // No type is given, so the control is a label by default, and a label does not fire kClicked.
  static constexpr ControlDescription kLabelClicked[] = {{.name = "a", .events = kClickOnLabel}};
  // The types differ on purpose: names must be unique across all controls of a window, not per
  // type.
  static constexpr ControlDescription kSameNames[] = {{.name = "a"}, {.name = "a", .type = UnitType::kButton}};
  static constexpr ControlDescription kNoName[] = {{.name = ""}};
  const WindowDescription unknownHandler[] = {{.name = "W", .events = kUnknownHandler}};
  const WindowDescription boundTwice[] = {{.name = "W", .events = kBoundTwice}};
  const WindowDescription tickOnWindow[] = {{.name = "W", .events = kTickOnWindow}};
  const WindowDescription labelClicked[] = {{.name = "W", .controls = kLabelClicked}};
  const WindowDescription sameControlNames[] = {{.name = "W", .controls = kSameNames}};
  const WindowDescription unnamedControl[] = {{.name = "W", .controls = kNoName}};
  const WindowDescription sameWindowNames[] = {{.name = "W"}, {.name = "W"}};
  const WindowDescription unnamedWindow[] = {{.name = ""}};
  static constexpr SystemMenuItem kZeroId[] = {{0, "a"}};
  // 0x0128 leaves 8 when divided by 16.
  static constexpr SystemMenuItem kLowBitsId[] = {{0x0128, "a"}};
  // 0xF000 is a multiple of 16, so only the upper bound refuses it.
  static constexpr SystemMenuItem kSystemsId[] = {{0xF000, "a"}};
  static constexpr SystemMenuItem kSameIds[] = {{0x0120, "a"}, {0x0120, "b"}};
  static constexpr SystemMenuItem kNoText[] = {{0x0120, ""}};
  // The plain item in the middle splits the choices of "s" into two runs; the ids and texts are
  // valid, leaving the split as the only fault.
  static constexpr SystemMenuItem kSplitChoices[] = {{.commandId = 0x0120, .text = "a", .choiceOf = "s"},
                                                     {.commandId = 0x0130, .text = "b"},
                                                     {.commandId = 0x0140, .text = "c", .choiceOf = "s"}};
  const WindowDescription zeroId[] = {{.name = "W", .systemMenuItems = kZeroId}};
  const WindowDescription lowBitsId[] = {{.name = "W", .systemMenuItems = kLowBitsId}};
  const WindowDescription systemsId[] = {{.name = "W", .systemMenuItems = kSystemsId}};
  const WindowDescription sameIds[] = {{.name = "W", .systemMenuItems = kSameIds}};
  const WindowDescription noText[] = {{.name = "W", .systemMenuItems = kNoText}};
  const WindowDescription splitChoices[] = {{.name = "W", .systemMenuItems = kSplitChoices}};
  // Each case breaks a single rule, so a failure points at one check. The spans view the local
  // arrays above, which outlive the table.
  const struct {
    const char* what;
    std::span<const WindowDescription> windows;
  } cases[] = {
      {"unknown handler", unknownHandler},
      {"event bound twice", boundTwice},
      {"tick on a window", tickOnWindow},
      {"clicked on a label", labelClicked},
      {"same control names", sameControlNames},
      {"unnamed control", unnamedControl},
      {"same window names", sameWindowNames},
      {"unnamed window", unnamedWindow},
      {"menu item id 0", zeroId},
      {"menu item id with low bits", lowBitsId},
      {"menu item id of the system", systemsId},
      {"two menu items with one id", sameIds},
      {"menu item without text", noText},
      {"choices of one submenu apart", splitChoices},
  };
  for (const auto& c : cases) EXPECT_FALSE(ResolveWindowTemplates(c.windows, kHandlers)) << c.what;

  // Resolved with no windows at all, so the refusal comes from building the handler table, before
  // any binding is looked up.
  const HandlerBinding twice[] = {BindHandler<&NoArguments>("X"), BindHandler<&Doubled>("X")};
  EXPECT_FALSE(ResolveWindowTemplates({}, twice));

  // The ids at both ends, bound on the window: readable. A control never
  // fires the event.
  static constexpr SystemMenuItem kEnds[] = {{0x0010, "a"},
                                             {.commandId = 0x0020, .text = "c", .choiceOf = "s"},
                                             {.commandId = 0x0030, .text = "d", .choiceOf = "s"},
                                             {0xEFF0, "b"}};
  static constexpr EventBinding kItemEvents[] = {{UnitEvent::kSystemMenuItem, "TwoArguments"}};
  static constexpr ControlDescription kItemOnButton[] = {
      {.name = "a", .type = UnitType::kButton, .events = kItemEvents}};
  // Also the accepted counterpart of the split choices: here the two items of "s" stand side by
  // side between plain ones.
  const WindowDescription ends[] = {{.name = "W", .events = kItemEvents, .systemMenuItems = kEnds}};
  const WindowDescription itemOnButton[] = {{.name = "W", .controls = kItemOnButton}};
  EXPECT_TRUE(ResolveWindowTemplates(ends, kHandlers));
  // The same binding that the window accepts is refused on a button, which fires only kClicked.
  EXPECT_FALSE(ResolveWindowTemplates(itemOnButton, kHandlers));
}

TEST(WindowTemplates, TheProgramWindowsBecomeTheListThatWindowsAreLoadedFrom) {
  SetProgramWindows(kWindows, kHandlers);
  ASSERT_TRUE(ResolveProgramWindows());
  ASSERT_NE(FindWindowTemplate("Second"), nullptr);
  // Finding the second window shows that the search goes past the first entry.
  EXPECT_EQ(FindWindowTemplate("Second")->description, &kWindows[1]);
  EXPECT_EQ(FindWindowTemplate("Third"), nullptr);

  // A failed read leaves no stale templates behind.
  SetProgramWindows(kWindows, {});
  // With an empty handler table, the first binding of "First" finds no handler, though the windows
  // themselves are unchanged.
  EXPECT_FALSE(ResolveProgramWindows());
  EXPECT_EQ(FindWindowTemplate("First"), nullptr);

  // No windows is a valid program and gives an empty list. It also leaves the shared state empty
  // for whatever test runs next.
  SetProgramWindows({}, {});
  EXPECT_TRUE(ResolveProgramWindows());
}

TEST(WindowTemplates, TimerIntervalWrites) {
  const struct {
    int32_t current, written;
    TimerIntervalChange expected;
  } cases[] = {
      {0, 1, {true, 1, true}},      // starts
      {1, 1, {false, 0, false}},    // the same value leaves a running timer alone
      {1, 0, {true, 0, false}},     // stops
      {1, -3, {true, 0, false}},    // a negative value stops as 0 does
      {0, -3, {false, 0, false}},   // ... and changes nothing on a stopped timer
      {0, 0, {false, 0, false}},
      {5, 200, {true, 200, true}},  // a new value restarts
  };
  for (const auto& c : cases) {
    const TimerIntervalChange change = ChangeTimerInterval(c.current, c.written);
    EXPECT_EQ(change.changed, c.expected.changed) << c.current << " <- " << c.written;
    // The other two fields mean something only for a change; for an unchanged interval they keep
    // their defaults.
    if (change.changed) {
      EXPECT_EQ(change.interval, c.expected.interval) << c.current << " <- " << c.written;
      EXPECT_EQ(change.start, c.expected.start) << c.current << " <- " << c.written;
    }
  }
}

// Edges keep negative values within the limit, such as -20, while sizes stop at 0. 32628 is the
// first size above the range.
TEST(WindowTemplates, PropertyClamps) {
  EXPECT_EQ(ClampEdge(40000), 32627);
  EXPECT_EQ(ClampEdge(-40000), -32627);
  EXPECT_EQ(ClampEdge(-20), -20);
  EXPECT_EQ(ClampSize(-1), 0);
  EXPECT_EQ(ClampSize(32628), 32627);
}

}  // namespace
}  // namespace tavi
