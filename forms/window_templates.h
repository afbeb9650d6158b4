// Window templates: the program's window descriptions with every event
// binding resolved to its handler, read once at start-up; and the small
// rules of the properties that the window layer applies to live windows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "forms/window_description.h"

namespace tavi {

using EventHandlers = std::array<EventHandler, kUnitEventCount>;  // null: no handler

struct ControlTemplate {
  const ControlDescription* description = nullptr;
  EventHandlers handlers{};
};

struct WindowTemplate {
  const WindowDescription* description = nullptr;
  EventHandlers handlers{};
  std::vector<ControlTemplate> controls;
};

// Resolves every binding against `handlers`. Nothing when the descriptions
// cannot be read: a window without a name or two with one name, a system
// menu item without text or whose command id is not a multiple of 16 from 16
// to 0xEFF0 or is another item's of its window, a control
// without a name or two with one name in a window, an event bound twice on
// one unit or on a unit that never fires it, a handler name missing from
// the table or twice in it.
std::optional<std::vector<WindowTemplate>> ResolveWindowTemplates(std::span<const WindowDescription> windows,
                                                                  std::span<const HandlerBinding> handlers);

// Resolves the descriptions given to SetProgramWindows into the template list
// (none given: an empty list). False, with the list left empty, when they
// cannot be read.
bool ResolveProgramWindows();

// The window layer's step of host start-up: ResolveProgramWindows, and the
// runtime error "载入窗口模板数据段出错!" when the descriptions cannot be read.
void LoadWindowTemplates();

// The template of the window named `name` in the list, or null.
const WindowTemplate* FindWindowTemplate(std::string_view name);

// Property ranges: edges -32627..32627, sizes 0..32627.
inline constexpr int32_t kPropertyLimit = 32627;
int32_t ClampEdge(int32_t value);
int32_t ClampSize(int32_t value);

// Writing a Timer's interval. A negative value counts as 0; the current
// value changes nothing, so a running timer keeps its phase. Otherwise the
// running timer is stopped and, for a value above 0, started anew.
struct TimerIntervalChange {
  bool changed = false;  // false: leave the timer as it is
  int32_t interval = 0;  // the interval to store
  bool start = false;    // start the platform timer with `interval`
};
TimerIntervalChange ChangeTimerInterval(int32_t current, int32_t written);

}  // namespace tavi
