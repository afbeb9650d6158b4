// Start and end notifications of the core and data service groups. The
// extension group (the hot key) has its own in hot_key_win32.cpp, the visual
// style its own in visual_style_win32.cpp.
#include "services/service_groups_win32.h"

namespace tavi {

// The core commands (snapshot, message box, text commands) keep no state
// between calls, so there is nothing to prepare or release.
void CoreGroupStart() {}
void CoreGroupEnd() {}

// Compression needs no set-up: zlib's one-call compression holds nothing
// between calls.
void DataGroupStart() {}
void DataGroupEnd() {}

}  // namespace tavi
