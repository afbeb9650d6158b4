// The window layer's step of host start-up: the program's window
// descriptions resolved into the list of window templates.
#include "forms/window_templates_win32.h"

#include "forms/window_templates.h"

namespace tavi {

bool ReadWindowTemplates() { return ResolveProgramWindows(); }

}  // namespace tavi
