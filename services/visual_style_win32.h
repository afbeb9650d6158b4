// The program's own flat look for its standard controls.
#pragma once

#include <cstdint>

namespace tavi {

// 1, 2 or 3: switch the styling off, then on; returns 1. Any other number:
// switch off; returns the result of removing the hook (0 when it was off).
int32_t SetVisualStyle(int32_t style);

}  // namespace tavi
