// The one window procedure of every window class of the program, its tools
// and its tests: the window's object comes from CreateWindowExW's last
// parameter at WM_NCCREATE and rides in GWLP_USERDATA until WM_NCDESTROY.
#pragma once

#include <windows.h>

namespace tavi {

template <typename Object>
void KeepObject(Object&) {}

template <typename Object>
LRESULT SwallowFailure(Object&) {
  return 0;
}

// `Object` has a public `HWND hwnd`, set here at WM_NCCREATE before the first
// message reaches `Handle`, which sees every message from WM_NCCREATE on and
// answers it (DefWindowProcW for what it leaves). At WM_NCDESTROY the object
// is let go (`Forget`) and the system's default runs. No exception leaves
// a window procedure: `Fail` runs inside the catch, can take the exception
// with std::current_exception, and gives the message's answer.
template <typename Object, LRESULT (*Handle)(Object&, UINT, WPARAM, LPARAM),
          void (*Forget)(Object&) = &KeepObject<Object>, LRESULT (*Fail)(Object&) = &SwallowFailure<Object>>
LRESULT CALLBACK ObjectWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* object = static_cast<Object*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    object->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  }
  auto* object = reinterpret_cast<Object*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!object) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    Forget(*object);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  try {
    return Handle(*object, message, wParam, lParam);
  } catch (...) {
    return Fail(*object);
  }
}

}  // namespace tavi
