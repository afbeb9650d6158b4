// The window messages of one posted left click, as plain data: which
// messages, in which order, with which parameters.
#pragma once

#include <array>
#include <cstdint>

namespace tavi {

inline constexpr uint32_t kWmMouseMove = 0x0200;
inline constexpr uint32_t kWmLButtonDown = 0x0201;
inline constexpr uint32_t kWmLButtonUp = 0x0202;

struct ClickMessage {
  uint32_t id = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
  friend bool operator==(const ClickMessage&, const ClickMessage&) = default;
};

// trunc(y * 65536.0 + x) kept to its low 32 bits: x in the low word and y in
// the high word for every point of the board.
int32_t MessagePosition(int32_t x, int32_t y);

// Move (wParam 2), button down (wParam 1 = MK_LBUTTON), button up (wParam 0),
// all at client point (x, y).
std::array<ClickMessage, 3> LeftClickMessages(int32_t x, int32_t y);

}  // namespace tavi
