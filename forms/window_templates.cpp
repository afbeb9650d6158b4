// Resolution of the program's window descriptions into templates, and the
// property rules the window layer applies.
#include "forms/window_templates.h"

#include <algorithm>
#include <map>
#include <set>

#include "host/host_texts.h"
#include "host/runtime_error.h"

namespace tavi {
namespace {

// Turns the window and handler spans last given to SetProgramWindows into templates that hold
// handler pointers in place of handler names. SetProgramWindows only stores the spans;
// ResolveProgramWindows reads them, and FindWindowTemplate finds windows only after that has
// succeeded. ResolveWindowTemplates works on its arguments alone and leaves this shared state
// untouched. The templates point into the caller's arrays rather than copying them.
std::span<const WindowDescription> programWindows;
std::span<const HandlerBinding> programHandlers;
// FindWindowTemplate hands out pointers into this vector, so they last only until the next
// ResolveProgramWindows, which clears it.
std::vector<WindowTemplate> templates;

bool WindowFires(UnitEvent event) {
  switch (event) {
    case UnitEvent::kCreated:
    case UnitEvent::kLoadCompleted:
    case UnitEvent::kFirstShown:
    case UnitEvent::kCloseQuery:
    case UnitEvent::kDestroying:
    case UnitEvent::kSystemMenuItem: return true;
    default:
      return false;
  }
}

bool ControlFires(UnitType type, UnitEvent event) {
  switch (type) {
    case UnitType::kLabel:
      return event == UnitEvent::kFeedback;
    case UnitType::kButton:
      return event == UnitEvent::kClicked;
    case UnitType::kTimer:
      return event == UnitEvent::kTick;
    case UnitType::kEditBox:
    case UnitType::kHyperLinker:
      return false;
  }
  // Reached only by a value outside the enumerators: such a control fires nothing, so a binding on
  // it is refused.
  return false;
}

// Ids the system can tell from its own commands and from each other; the
// choices of one submenu side by side.
bool SystemMenuItemsReadable(std::span<const SystemMenuItem> items) {
  std::set<uint32_t> ids;
  std::set<std::string_view> submenus;
  for (size_t i = 0; i < items.size(); ++i) {
    const SystemMenuItem& item = items[i];
    if (item.commandId == 0 || item.commandId % 16 != 0 || item.commandId >= 0xF000 || item.text.empty() ||
        !ids.insert(item.commandId).second) {
      return false;
    }
    // A submenu name is recorded only where a run of it begins. For "s", "s" the second item
    // continues the run; for "s", "", "s" the third begins a new one, the insert fails and the
    // items are refused.
    const bool opensGroup = i == 0 || items[i - 1].choiceOf != item.choiceOf;
    if (!item.choiceOf.empty() && opensGroup && !submenus.insert(item.choiceOf).second) return false;
  }
  return true;
}

using HandlerTable = std::map<std::string_view, EventHandler>;

// `out` must arrive all null, because a filled slot counts as an event bound twice. On failure it
// may be partly filled, so the caller has to discard it.
template <typename Fires>
bool ResolveBindings(std::span<const EventBinding> bindings, const HandlerTable& table, Fires fires,
                     EventHandlers& out) {
  for (const EventBinding& binding : bindings) {
    const auto slot = static_cast<size_t>(binding.event);
    // The range check comes first, as it guards the index into `out`.
    if (slot >= out.size() || !fires(binding.event) || out[slot] != nullptr) return false;
    auto found = table.find(binding.handler);
    // A null handler in the table is refused only here, when an event names it.
    if (found == table.end() || found->second == nullptr) return false;
    out[slot] = found->second;
  }
  return true;
}

}  // namespace

void SetProgramWindows(std::span<const WindowDescription> windows, std::span<const HandlerBinding> handlers) {
  programWindows = windows;
  programHandlers = handlers;
}

std::optional<std::vector<WindowTemplate>> ResolveWindowTemplates(std::span<const WindowDescription> windows,
                                                                  std::span<const HandlerBinding> handlers) {
  HandlerTable table;
  for (const HandlerBinding& binding : handlers) {
    if (!table.emplace(binding.name, binding.handler).second) return std::nullopt;
  }
  std::vector<WindowTemplate> resolved;
  std::set<std::string_view> windowNames;
  for (const WindowDescription& window : windows) {
    if (window.name.empty() || !windowNames.insert(window.name).second) return std::nullopt;
    if (!SystemMenuItemsReadable(window.systemMenuItems)) return std::nullopt;
    // The reference stays good while this window is filled in, since the next emplace_back on
    // `resolved` comes with the next window.
    WindowTemplate& windowTemplate = resolved.emplace_back();
    windowTemplate.description = &window;
    if (!ResolveBindings(window.events, table, WindowFires, windowTemplate.handlers)) return std::nullopt;
    std::set<std::string_view> controlNames;
    for (const ControlDescription& control : window.controls) {
      if (control.name.empty() || !controlNames.insert(control.name).second) return std::nullopt;
      ControlTemplate& controlTemplate = windowTemplate.controls.emplace_back();
      controlTemplate.description = &control;
      // Binds the control's type, so that ResolveBindings can ask about an event alone, as it does
      // for a window.
      auto fires = [&control](UnitEvent event) { return ControlFires(control.type, event); };
      if (!ResolveBindings(control.events, table, fires, controlTemplate.handlers)) return std::nullopt;
    }
  }
  return resolved;
}

bool ResolveProgramWindows() {
  // Emptied before resolving, so a failure cannot leave the previous list in use.
  templates.clear();
  auto resolved = ResolveWindowTemplates(programWindows, programHandlers);
  if (!resolved) return false;
  templates = std::move(*resolved);
  return true;
}

void LoadWindowTemplates() {
  if (!ResolveProgramWindows()) ReportRuntimeError(0, texts::kTemplatesUnreadable);
}

const WindowTemplate* FindWindowTemplate(std::string_view name) {
  for (const WindowTemplate& windowTemplate : templates) {
    if (windowTemplate.description->name == name) return &windowTemplate;
  }
  return nullptr;
}

int32_t ClampEdge(int32_t value) { return std::clamp(value, -kPropertyLimit, kPropertyLimit); }
int32_t ClampSize(int32_t value) { return std::clamp(value, 0, kPropertyLimit); }

// Compares after raising negatives to 0: from 1, writing -3 gives a stop with interval 0, while
// from 0 it changes nothing. An unchanged result carries interval 0 whatever `current` is, so read
// `changed` first.
TimerIntervalChange ChangeTimerInterval(int32_t current, int32_t written) {
  const int32_t interval = std::max(written, 0);
  if (interval == current) return {};
  return {true, interval, interval > 0};
}

}  // namespace tavi
