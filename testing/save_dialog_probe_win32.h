// Lets a test fill in a Save As dialog shown by some thread or process: read
// the name it offers, type another and press OK or Cancel, as a user would.
#pragma once

#include <windows.h>

#include <dlgs.h>

#include <string>

#include "testing/message_box_probe_win32.h"

namespace tavi::testing {

// The dialog's file-name box: the explorer style's combo box (cmb13), or
// the older edit (edt1); either takes and gives its text as a whole.
inline HWND FileNameBox(HWND dialog) {
  HWND combo = GetDlgItem(dialog, cmb13);
  return combo ? combo : GetDlgItem(dialog, edt1);
}

// By WM_GETTEXT: across processes GetWindowText reads no control's text.
inline std::wstring OfferedFileName(HWND dialog) {
  HWND box = FileNameBox(dialog);
  std::wstring text(static_cast<size_t>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(
      SendMessageW(box, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// Types `name` (a bare name or a whole path) into the file-name box and
// presses OK.
inline bool ChooseFileName(HWND dialog, const std::wstring& name) {
  HWND box = FileNameBox(dialog);
  if (!box) return false;
  SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  return PressMessageBoxButton(dialog, IDOK);
}

}  // namespace tavi::testing
