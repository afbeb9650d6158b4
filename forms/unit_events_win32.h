// The loaded windows and their events: the list of windows loaded, the call
// of the handler bound to a unit's event, and the failure a window procedure
// holds back for the program's code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "forms/loaded_window_win32.h"
#include "host/window_procedure_win32.h"

namespace tavi::forms {

// Every loaded window, in the order loaded. A window joins before it is
// created, so that its procedure finds it from the first message, and
// leaves at WM_NCDESTROY.
std::vector<std::unique_ptr<LoadedWindow>>& LoadedWindows();
LoadedWindow* FindLoadedWindow(std::string_view name);
LoadedControl* FindControl(LoadedWindow& window, std::string_view name);

// What calling a unit's handler gave: whether one ran, and its result when
// it gave one.
struct HandlerCall {
  bool ran = false;
  std::optional<int32_t> result;
};

// Calls the handler bound to `event` of the loaded window named `window`, or
// of its control named `control` when that is not empty. Nothing runs when
// the window is not loaded, the control does not exist or nothing is bound.
HandlerCall CallBoundHandler(std::string_view window, std::string_view control, UnitEvent event,
                             std::span<const int32_t> arguments);

// Fires `event` of a window (control null) or of one of its controls, as
// FireEvent does; the unit names come from the descriptions. 1 when a
// handler ran, else 0; `result` gets the handler's result when it gave one.
int32_t FireUnitEvent(const LoadedWindow& window, const LoadedControl* control, UnitEvent event,
                      std::span<const int32_t> arguments = {}, int32_t* result = nullptr);

// Window procedures must not let an exception out: it is held here and
// rethrown by RunMessageLoop or LoadStartWindow, back in the program's code.
// Only the first is kept until it is rethrown.
void HoldBackException(std::exception_ptr exception);
void RethrowHeldBackException();

// A failure inside a window procedure of the window layer: held back.
template <typename Object>
LRESULT HoldBackFailure(Object&) {
  HoldBackException(std::current_exception());
  return 0;
}

// The window procedure of a class of the window layer: the house's one
// procedure, `Forget` letting go of the object at WM_NCDESTROY and every
// exception held back for the program's code.
template <typename Object, LRESULT (*Handle)(Object&, UINT, WPARAM, LPARAM), void (*Forget)(Object&)>
inline constexpr WNDPROC FormWindowProcedure = &ObjectWindowProcedure<Object, Handle, Forget, &HoldBackFailure<Object>>;

}  // namespace tavi::forms
