// Message positions and the message sequence of a click.
#include "gamewin/click_messages.h"

#include "services/text_commands.h"

namespace tavi {

int32_t MessagePosition(int32_t x, int32_t y) {
  // ToInteger keeps the low 32 bits where a plain cast would be undefined for
  // a point far outside the window.
  return ToInteger(y * 65536.0 + x);
}

std::array<ClickMessage, 3> LeftClickMessages(int32_t x, int32_t y) {
  const int32_t position = MessagePosition(x, y);
  return {{{kWmMouseMove, 2, position}, {kWmLButtonDown, 1, position}, {kWmLButtonUp, 0, position}}};
}

}  // namespace tavi
