// The window layer's part of host start-up: the window descriptions of the
// program become the list of window templates that windows are loaded from.
#pragma once

namespace tavi {

// The last step of InitializeHost. False when the descriptions cannot be
// read; the host then reports its runtime error.
bool ReadWindowTemplates();

}  // namespace tavi
