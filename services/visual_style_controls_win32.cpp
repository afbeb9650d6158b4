// Classification of standard controls for the visual style.
#include "services/visual_style_controls_win32.h"

#include <array>
#include <utility>

namespace tavi {
namespace {

// Class names are ASCII; registered classes match in any case, so the
// comparison folds the ASCII letters only.
bool SameClassName(std::wstring_view a, std::wstring_view b) {
  // Equal lengths make every index below valid in both views, and a mere prefix never matches:
  // "Edit" against "EditBox" stops here.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x + 32);
    if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The mask keeps only the type bits, so flags such as WS_VISIBLE or BS_MULTILINE cannot upset the
// switch: 0x50000003 reduces to 3, BS_AUTOCHECKBOX.
ControlKind ButtonKind(LONG_PTR style) {
  switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return ControlKind::kPushButton;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return ControlKind::kCheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return ControlKind::kRadioButton;
    case BS_GROUPBOX:
      return ControlKind::kGroupBox;
    default:
      return ControlKind::kOtherButton;
  }
}

// Classes whose name alone settles the kind. Button and Edit stay out because they also need the
// style or the parent. The names are distinct, so order is free, but the array size must grow with
// each added row.
constexpr std::array<std::pair<std::wstring_view, ControlKind>, 13> kPlainClasses{{
    {L"msctls_hotkey32", ControlKind::kHotKey},
    {L"SysIPAddress32", ControlKind::kIpAddress},
    {L"ListBox", ControlKind::kListBox},
    {L"SysListView32", ControlKind::kListView},
    {L"SysTreeView32", ControlKind::kTreeView},
    {L"ComboBox", ControlKind::kComboBox},
    {L"SysDateTimePick32", ControlKind::kDateTimePicker},
    {L"msctls_updown32", ControlKind::kUpDown},
    {L"ScrollBar", ControlKind::kScrollBar},
    {L"SysMonthCal32", ControlKind::kMonthCalendar},
    {L"SysTabControl32", ControlKind::kTabControl},
    {L"msctls_progress32", ControlKind::kProgressBar},
    {L"msctls_trackbar32", ControlKind::kTrackBar},
}};

}  // namespace

// Names must match whole, so a control registered under a class name of its own gets kNone even if
// it behaves like a standard one.
ControlKind ClassifyControl(std::wstring_view className, LONG_PTR style, std::wstring_view parentClassName) {
  if (SameClassName(className, L"Button")) return ButtonKind(style);
  if (SameClassName(className, L"Edit")) {
    // The four fields of an IP-address control are edits that the control
    // draws and sizes itself; a frame of ours would break its look.
    return SameClassName(parentClassName, L"SysIPAddress32") ? ControlKind::kIpAddressField : ControlKind::kEdit;
  }
  if (SameClassName(className, L"ComboLBox")) return ControlKind::kComboDropList;
  for (const auto& [name, kind] : kPlainClasses) {
    if (SameClassName(className, name)) return kind;
  }
  return ControlKind::kNone;
}

ControlKind ClassifyWindow(HWND window) {
  // Class names are at most 256 characters.
  wchar_t className[257] = {};
  wchar_t parentClassName[257] = {};
  // The count of 257 includes the terminator, the returned length does not. Zero means the call
  // failed, for instance on a window already destroyed.
  const int length = GetClassNameW(window, className, 257);
  if (length <= 0) return ControlKind::kNone;
  int parentLength = 0;
  // For a top-level popup GetParent gives the owner. With no parent, or a failed read, the name
  // stays empty and an Edit counts as a plain edit.
  if (HWND parent = GetParent(window)) parentLength = GetClassNameW(parent, parentClassName, 257);
  return ClassifyControl({className, static_cast<size_t>(length)}, GetWindowLongPtrW(window, GWL_STYLE),
                         {parentClassName, static_cast<size_t>(parentLength > 0 ? parentLength : 0)});
}

// A kind not listed here, kNone included, is left unstyled, so a new enumerator has to be added to
// be taken over.
bool IsTakenOver(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton:
    case ControlKind::kGroupBox:
    case ControlKind::kEdit:
    case ControlKind::kListBox:
    case ControlKind::kComboBox:
    case ControlKind::kComboDropList:
      return true;
    default:
      return false;
  }
}

}  // namespace tavi
