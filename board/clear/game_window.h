// The game's top-level window as the clear control holds it: the system's
// 32-bit window handle, with the two values that name no window by name, and
// what the system made of a post into it or a wait on it.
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

// What became of the clicks posted into the game window. A click lost (no
// window, a window gone since, a full queue) costs only its pair: the clear
// carries on. A click refused is the system's "access denied": the game runs
// with higher rights than Tavi, and nothing Tavi posts will ever reach it.
enum class PostResult { kPosted, kLost, kRefused };

// Whether the game window took a message within a short wait; refused as a
// post is, for the same reason.
enum class GameReply { kAnswers, kSilent, kRefused };

}  // namespace tavi
