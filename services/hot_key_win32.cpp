// The hot-key state of the process and the filter on the registering
// window's procedure, and their release at the program's end.
#include "services/hot_key_win32.h"

#include <windows.h>

#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

// Process-wide for the life of the process, touched only on the
// user-interface thread.
struct HotKeyState {
  HWND label = nullptr;
  int32_t counter = 0;
  HWND filteredWindow = nullptr;
  WNDPROC oldProcedure = nullptr;
};

HotKeyState& HotKeys() {
  static HotKeyState state;
  return state;
}

int32_t LastIssuedId() { return kFirstHotKeyId - 1 + HotKeys().counter; }

UINT SystemModifiers(int32_t code) {
  switch (code) {
    case 1: return MOD_CONTROL;
    case 2: return MOD_SHIFT;
    case 3: return MOD_CONTROL | MOD_SHIFT;
    case 4: return MOD_ALT;
    case 5: return MOD_CONTROL | MOD_ALT;
    case 6: return MOD_SHIFT | MOD_ALT;
    default: return static_cast<UINT>(code);
  }
}

bool IsIssuedId(WPARAM id) {
  return id >= static_cast<WPARAM>(kFirstHotKeyId) && id <= static_cast<WPARAM>(LastIssuedId());
}

// Presses of the same key waiting behind this one in the queue are answered
// by this one: all of them were made before the program took up the first,
// so none can ask for more than it does. A fine tick of the clear may stand
// between two of them, posted as they are; a later press answered after it
// would only capture the game again while that tick's clicks are still on
// their way to the game, and read back tiles the clear has already taken.
// Answering each would also repeat the whole work per press (200 quick
// presses once held the first click back by 9 s). A press of another key
// ends the run.
void DropQueuedRepeats(HWND window, WPARAM id) {
  MSG next;
  while (PeekMessageW(&next, window, WM_HOTKEY, WM_HOTKEY, PM_NOREMOVE) && next.wParam == id) {
    PeekMessageW(&next, window, WM_HOTKEY, WM_HOTKEY, PM_REMOVE);
  }
}

// The label's feedback runs to its end before the window itself sees the
// hot key; the window's own procedure always gets the message too.
LRESULT CALLBACK HotKeyFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const HotKeyState& state = HotKeys();
  if (message == WM_HOTKEY && IsIssuedId(wParam)) {
    DropQueuedRepeats(window, wParam);
    SendMessageW(state.label, kHotKeyFeedbackMessage, wParam, 0);
  }
  return CallWindowProcW(state.oldProcedure, window, message, wParam, lParam);
}

// The id, or 0 when the system refused the key.
int32_t RegisterUnder(HWND window, int32_t id, int32_t modifiers, int32_t key) {
  // A held key repeats, and each repeat would be a press of its own:
  // MOD_NOREPEAT makes holding one press. Systems before Windows 7 refuse
  // the flag, so a refusal is tried once more without it.
  const UINT systemModifiers = SystemModifiers(modifiers);
  const bool registered = RegisterHotKey(window, id, systemModifiers | MOD_NOREPEAT, static_cast<UINT>(key)) ||
                          RegisterHotKey(window, id, systemModifiers, static_cast<UINT>(key));
  return registered ? id : 0;
}

void InstallFilter(HotKeyState& state, HWND window) {
  // Only a window that could really be subclassed counts as the first: a
  // bad handle must not leave later hot keys without their filter.
  const LONG_PTR old = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HotKeyFilter));
  if (old == 0) return;
  state.oldProcedure = reinterpret_cast<WNDPROC>(old);
  state.filteredWindow = window;
}

}  // namespace

int32_t RegisterHotKeyEvent(int32_t window, int32_t label, int32_t modifiers, int32_t key) {
  HotKeyState& state = HotKeys();
  const HWND handle = IntToHandle(window);
  state.label = IntToHandle(label);
  if (!state.filteredWindow) InstallFilter(state, handle);
  ++state.counter;
  return RegisterUnder(handle, LastIssuedId(), modifiers, key);
}

int32_t RegisterHotKeyAgain(int32_t window, int32_t modifiers, int32_t key) {
  if (HotKeys().counter == 0) return 0;
  return RegisterUnder(IntToHandle(window), LastIssuedId(), modifiers, key);
}

// The system drops a process's hot keys when it ends; giving back the
// window's own procedure matters only if the window outlives the program's
// end, and then it must not call into a filter whose state is going away.
void ReleaseHotKeys() {
  HotKeyState& state = HotKeys();
  if (state.filteredWindow && IsWindow(state.filteredWindow)) {
    for (int32_t id = kFirstHotKeyId; id <= LastIssuedId(); ++id) UnregisterHotKey(state.filteredWindow, id);
    SetWindowLongPtrW(state.filteredWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.oldProcedure));
  }
  state.filteredWindow = nullptr;
  state.oldProcedure = nullptr;
}

}  // namespace tavi
