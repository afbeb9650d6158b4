// The messages by which other code reaches a loaded control, and the id of a
// Timer's platform timer: part of the window layer's face, and what its
// controls answer.
#pragma once

#include <cstdint>

namespace tavi {

// The message a Label answers with its kFeedback event (wParam, lParam as
// the two arguments) and the handler's result, else 0. A program that hands
// a label to the hot key makes sure the two messages agree.
inline constexpr unsigned kLabelFeedbackMessage = 0x8075;

// The id of a Timer's platform timer on the Timer's own window.
inline constexpr uintptr_t kTimerId = 1000;

// Posted to a Timer's window (GetUnitHandle), from any thread, it asks for
// one tick as soon as the window's thread is free, as though the period had
// come; the period runs on as it was. A Timer whose interval is 0 takes no
// tick from it.
inline constexpr unsigned kTimerNudgeMessage = 0x8078;

}  // namespace tavi
