// The controls of a loaded window: creating a control's window, and the
// Timer rule applied to a live Timer.
#pragma once

#include <cstdint>

#include "forms/loaded_window_win32.h"

namespace tavi::forms {

// Creates the control's window, child of its loaded window; false on failure.
bool CreateControl(LoadedControl& control);

// The Timer rule applied to a live Timer.
void WriteTimerInterval(LoadedControl& timer, int32_t value);

}  // namespace tavi::forms
