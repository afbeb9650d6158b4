// Lets a test find a message box shown by some thread or process, read it
// and press one of its buttons, as a user would.
#pragma once

#include <windows.h>

#include <string>

namespace tavi::testing {

struct MessageBoxView {
  HWND box = nullptr;
  std::wstring caption;
  std::wstring text;  // the box's message, from its text control
};

namespace detail {

struct BoxSearch {
  DWORD processId;
  std::wstring caption;
  HWND found = nullptr;
};

inline std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

inline std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

inline BOOL CALLBACK MatchBox(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<BoxSearch*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == search->processId && ClassName(window) == L"#32770" && IsWindowVisible(window) &&
      WindowText(window) == search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The message is the one static control with text (the icon's has none).
inline BOOL CALLBACK FindMessageText(HWND child, LPARAM parameter) {
  auto* text = reinterpret_cast<std::wstring*>(parameter);
  if (ClassName(child) == L"Static" && GetWindowTextLengthW(child) > 0) {
    *text = WindowText(child);
    return FALSE;
  }
  return TRUE;
}

}  // namespace detail

// Waits up to `milliseconds` for a visible box of `processId` with this
// caption; `box` stays null when none came.
inline MessageBoxView WaitForMessageBox(DWORD processId, const std::wstring& caption, DWORD milliseconds = 10000) {
  detail::BoxSearch search{processId, caption};
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  while (!search.found && GetTickCount64() < deadline) {
    EnumWindows(&detail::MatchBox, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(20);
  }
  MessageBoxView view;
  view.box = search.found;
  if (view.box) {
    view.caption = detail::WindowText(view.box);
    EnumChildWindows(view.box, &detail::FindMessageText, reinterpret_cast<LPARAM>(&view.text));
  }
  return view;
}

// Clicks the box's button with this id (IDOK, IDNO, ...); false when the box
// has no such button.
inline bool PressMessageBoxButton(HWND box, int buttonId) {
  HWND button = GetDlgItem(box, buttonId);
  if (!button) return false;
  PostMessageW(button, BM_CLICK, 0, 0);
  return true;
}

}  // namespace tavi::testing
