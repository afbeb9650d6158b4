// Placeholder until the styling is built: style numbers switch nothing on.
#include "services/visual_style_win32.h"

#include "services/service_groups_win32.h"

namespace tavi {

int32_t SetVisualStyle(int32_t) { return 0; }

void VisualStyleGroupStart() {}
void VisualStyleGroupEnd() {}

}  // namespace tavi
