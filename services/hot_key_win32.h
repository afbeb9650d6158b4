// RegisterHotKeyEvent: system hot keys delivered to one label of the program
// as message 0x8075, through a filter on the registering window.
#pragma once

#include <cstdint>

namespace tavi {

// Sent (not posted) to the label when a registered hot key is pressed:
// wParam the hot-key id, lParam 0.
inline constexpr unsigned kHotKeyFeedbackMessage = 0x8075;
inline constexpr int32_t kFirstHotKeyId = 33001;

// Registers `key` (a virtual-key code) with `modifiers` as a system hot key
// of `window` and makes `label` the process's one hot-key target (a later
// call replaces it). Modifier codes: 1 Ctrl, 2 Shift, 3 Ctrl+Shift, 4 Alt,
// 5 Ctrl+Alt, 6 Shift+Alt; any other value goes to the system as its own
// MOD_* bits; holding the keys down is one press (MOD_NOREPEAT where the
// system has it). The first window that gets a hot key is subclassed by the
// hot-key filter, which sends kHotKeyFeedbackMessage to the label for every
// id this process issued and then passes the message on; presses of the same
// key queued right behind it are answered by that one message. Ids are
// 33000 + a counter that every call moves on; returns the id, or 0 when the
// system refused the key (its id stays used).
int32_t RegisterHotKeyEvent(int32_t window, int32_t label, int32_t modifiers, int32_t key);

// Tries once more the key the last RegisterHotKeyEvent call asked for and the
// system refused, under the id that call issued, so that a retry every few
// seconds uses up no ids. Returns the id, or 0 while the system still refuses
// the key (or before any call).
int32_t RegisterHotKeyAgain(int32_t window, int32_t modifiers, int32_t key);

// The program's end: unregisters the issued ids and takes the filter off the
// window it subclassed, if that window still exists.
void ReleaseHotKeys();

}  // namespace tavi
