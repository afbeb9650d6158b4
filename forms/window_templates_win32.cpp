// Placeholder until the window layer is built: there are no descriptions yet.
#include "forms/window_templates_win32.h"

namespace tavi {

bool ReadWindowTemplates() { return true; }

}  // namespace tavi
