// The game's top-level window as the clear control holds it: the system's
// 32-bit window handle, with the two values that name no window by name.
#pragma once

#include <cstdint>

namespace tavi {

// The handle crosses to the system as `value`, as it is (window handles are
// 32-bit here); the core only compares it.
struct GameWindowHandle {
  int32_t value = 0;
  friend constexpr bool operator==(GameWindowHandle, GameWindowHandle) = default;
};

// No search has run yet: before the first Home press or the first clear of
// auto clear. The system's null handle, which names no window.
inline constexpr GameWindowHandle kNotSearchedYet{0};
// A search ran and found no game window.
inline constexpr GameWindowHandle kNoGameWindow{-1};

// Whether `window` is a window a search found: neither value above.
constexpr bool IsFound(GameWindowHandle window) { return window != kNotSearchedYet && window != kNoGameWindow; }

}  // namespace tavi
