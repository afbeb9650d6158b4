// Which standard control a window is, as far as the visual style cares: the
// class name (any case) and the style bits decide, the parent's class only
// for the fields of an IP-address control.
#pragma once

#include <windows.h>

#include <string_view>

namespace tavi {

enum class ControlKind {
  kNone,  // not a standard control the styling knows
  // Taken over by the styling.
  kPushButton,
  kCheckBox,
  kRadioButton,
  kGroupBox,
  kEdit,
  kListBox,
  kComboBox,
  kComboDropList,
  // Recognised but left alone: their look stays the system's.
  kOtherButton,  // owner-drawn, user, split and command-link buttons
  kIpAddressField,
  kHotKey,
  kIpAddress,
  kListView,
  kTreeView,
  kDateTimePicker,
  kUpDown,
  kScrollBar,
  kMonthCalendar,
  kTabControl,
  kProgressBar,
  kTrackBar,
};

ControlKind ClassifyControl(std::wstring_view className, LONG_PTR style, std::wstring_view parentClassName);

// ClassifyControl on a live window, reading its class and its parent's.
ControlKind ClassifyWindow(HWND window);

bool IsTakenOver(ControlKind kind);

}  // namespace tavi
