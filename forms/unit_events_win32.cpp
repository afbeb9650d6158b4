// The list of loaded windows, the call of a unit's bound handler by the
// unit's names, and the one exception held back from a window procedure.
#include "forms/unit_events_win32.h"

#include <utility>

namespace tavi::forms {
namespace {

std::vector<std::unique_ptr<LoadedWindow>> loadedWindows;
std::exception_ptr heldBackException;

}  // namespace

std::vector<std::unique_ptr<LoadedWindow>>& LoadedWindows() { return loadedWindows; }

LoadedWindow* FindLoadedWindow(std::string_view name) {
  for (auto& window : loadedWindows) {
    if (window->description->name == name) return window.get();
  }
  return nullptr;
}

LoadedControl* FindControl(LoadedWindow& window, std::string_view name) {
  for (auto& control : window.controls) {
    if (control->description->name == name) return control.get();
  }
  return nullptr;
}

HandlerCall CallBoundHandler(std::string_view windowName, std::string_view controlName, UnitEvent event,
                             std::span<const int32_t> arguments) {
  LoadedWindow* window = FindLoadedWindow(windowName);
  if (!window) return {};
  const EventHandlers* handlers = &window->handlers;
  if (!controlName.empty()) {
    LoadedControl* control = FindControl(*window, controlName);
    if (!control) return {};
    handlers = &control->handlers;
  }
  const auto slot = static_cast<size_t>(event);
  if (slot >= handlers->size() || !(*handlers)[slot]) return {};
  // Copied out: the handler may destroy the window that holds the table.
  const EventHandler handler = (*handlers)[slot];
  return {true, handler(arguments)};
}

int32_t FireUnitEvent(const LoadedWindow& window, const LoadedControl* control, UnitEvent event,
                      std::span<const int32_t> arguments, int32_t* result) {
  const HandlerCall call = CallBoundHandler(
      window.description->name, control ? control->description->name : std::string_view{}, event, arguments);
  if (result && call.result) *result = *call.result;
  return call.ran ? 1 : 0;
}

void HoldBackException(std::exception_ptr exception) {
  if (!heldBackException) heldBackException = std::move(exception);
}

void RethrowHeldBackException() {
  if (heldBackException) std::rethrow_exception(std::exchange(heldBackException, nullptr));
}

}  // namespace tavi::forms
