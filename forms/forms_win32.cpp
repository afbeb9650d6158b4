// The loaded windows: creation from a template, the top-level window's
// procedure, the program's way to fire an event, property writes and the
// message loop.
#include "forms/forms_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "forms/controls_win32.h"
#include "forms/loaded_window_win32.h"
#include "forms/unit_drawing_win32.h"
#include "forms/unit_events_win32.h"
#include "host/gbk_win32.h"
#include "host/host_texts.h"
#include "host/runtime_error.h"

namespace tavi {
namespace forms {
namespace {

constexpr wchar_t kFormClass[] = L"TaviForm";
constexpr int kFirstControlId = 101;  // clear of IDOK and IDCANCEL, which the dialog manager sends

bool loopEntered = false;

LoadedControl* ControlOfHandle(LoadedWindow& window, HWND hwnd) {
  for (auto& control : window.controls) {
    // A control not yet created has a null handle, and menu commands come with a null one too.
    // Without the test for null, such a command would match the first control that has no window.
    if (hwnd && control->hwnd == hwnd) return control.get();
  }
  return nullptr;
}

bool IsProgramWindow(HWND hwnd) {
  return std::any_of(LoadedWindows().begin(), LoadedWindows().end(),
                     [hwnd](const auto& window) { return window->hwnd == hwnd; });
}

DWORD FrameStyle(const WindowDescription& description) {
  DWORD style = WS_CLIPCHILDREN;
  switch (description.frame) {
    case FrameKind::kNone: style |= WS_POPUP; break;
    case FrameKind::kSizable: style |= WS_THICKFRAME; [[fallthrough]];
    case FrameKind::kFixed:
      style |= WS_CAPTION | WS_SYSMENU;
      if (description.minimiseBox) style |= WS_MINIMIZEBOX;
      if (description.maximiseBox) style |= WS_MAXIMIZEBOX;
      break;
  }
  return style;
}

// Marks `id` chosen and the other choices of its group not. The lookup by
// command finds the items in the submenu too.
void ChooseSystemMenuChoice(HMENU menu, std::span<const SystemMenuItem> items, const SystemMenuItem& chosen) {
  for (const SystemMenuItem& item : items) {
    if (item.choiceOf != chosen.choiceOf) continue;
    CheckMenuItem(menu, item.commandId,
                  MF_BYCOMMAND | (item.commandId == chosen.commandId ? MF_CHECKED : MF_UNCHECKED));
  }
}

// A new object is made for each message and is gone when the message is done, so nothing may be
// kept in it between messages. What must last, such as the saved focus or the background brush,
// belongs in LoadedWindow.
class FormWindow {
 public:
  static LRESULT Dispatch(LoadedWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
    return FormWindow(window).Handle(message, wParam, lParam);
  }

 private:
  explicit FormWindow(LoadedWindow& window) : window_(window), hwnd_(window.hwnd) {}
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd_, message, wParam, lParam); }

  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnControlColour(HDC dc, HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnEraseBackground(HDC dc);
  LRESULT OnNcActivate(WPARAM active, LPARAM lParam);
  LRESULT OnEnable(WPARAM enabled);
  LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetFocus();
  LRESULT OnNextDialogControl(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetDefaultId();
  LRESULT OnSystemCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnSystemMenuItem(const SystemMenuItem& item);
  LRESULT OnClose();
  LRESULT OnDestroy();

  LoadedWindow& window_;
  HWND hwnd_;
};

// The last message of the window: it leaves the list of loaded windows, and
// the last one to go ends a running message loop.
void Unload(LoadedWindow& window) {
  std::erase_if(LoadedWindows(), [&window](const auto& loaded) { return loaded.get() == &window; });
  if (LoadedWindows().empty() && loopEntered) PostQuitMessage(0);
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message, wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBackground(reinterpret_cast<HDC>(wParam));
    case WM_NCACTIVATE: return OnNcActivate(wParam, lParam);
    case WM_ENABLE: return OnEnable(wParam);
    case WM_ACTIVATE: return OnActivate(wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus();
    case WM_NEXTDLGCTL: return OnNextDialogControl(wParam, lParam);
    case DM_GETDEFID: return OnGetDefaultId();
    case WM_SYSCOMMAND: return OnSystemCommand(wParam, lParam);
    case WM_CLOSE: return OnClose();
    case WM_DESTROY: return OnDestroy();
    default: return Default(message, wParam, lParam);
  }
}

LRESULT FormWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A choice in a submenu of the system menu comes as WM_COMMAND where the
  // system does not count the submenu as part of the system menu.
  if (lParam == 0 && HIWORD(wParam) == 0) {
    for (const SystemMenuItem& item : window_.description->systemMenuItems) {
      if (item.commandId == LOWORD(wParam)) return OnSystemMenuItem(item);
    }
  }
  // A menu command that matched no item above has a null lParam, finds no control here and is
  // ignored.
  LoadedControl* control = ControlOfHandle(window_, reinterpret_cast<HWND>(lParam));
  if (control && control->description->type == UnitType::kButton && HIWORD(wParam) == BN_CLICKED) {
    FireUnitEvent(window_, control, UnitEvent::kClicked);
  }
  return 0;
}

LRESULT FormWindow::OnControlColour(HDC dc, HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  LoadedControl* control = ControlOfHandle(window_, child);
  if (!control) return Default(message, wParam, lParam);
  SetTextColours(dc, *control->description);
  return reinterpret_cast<LRESULT>(BackgroundBrush(control->background));
}

LRESULT FormWindow::OnEraseBackground(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  FillRect(dc, &client, BackgroundBrush(window_.background));
  return 1;
}

// The title bar stays drawn active while the window is enabled, so that the
// tool looks ready beside the game that has the focus; a disabled window
// (behind its own modal box) shows its real state.
LRESULT FormWindow::OnNcActivate(WPARAM active, LPARAM lParam) {
  if (window_.description->alwaysActiveTitle && IsWindowEnabled(hwnd_)) active = TRUE;
  return Default(WM_NCACTIVATE, active, lParam);
}

LRESULT FormWindow::OnEnable(WPARAM enabled) {
  if (window_.description->alwaysActiveTitle) {
    // Goes straight to the default procedure, past OnNcActivate, because only the drawing is to
    // change. Enabling draws the bar active even when another window has the focus; disabling
    // draws it active only if this is the thread's active window.
    Default(WM_NCACTIVATE, enabled || GetActiveWindow() == hwnd_, 0);
  }
  return 0;
}

// A window that is no dialog keeps the focus of its controls itself: the
// control that had it when the window was left gets it back.
LRESULT FormWindow::OnActivate(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    // Only a control of this window is worth saving. With the focus on the window itself or
    // elsewhere, the control saved earlier is kept.
    if (focus && IsChild(hwnd_, focus)) window_.focus = focus;
  }
  // On activation the default procedure gives the focus to the window itself. That brings
  // WM_SETFOCUS, where OnSetFocus passes it on to the saved control.
  return Default(WM_ACTIVATE, wParam, lParam);
}

LRESULT FormWindow::OnSetFocus() {
  HWND target =
      window_.focus && IsChild(hwnd_, window_.focus) ? window_.focus : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (target && target != hwnd_) SetFocus(target);
  return 0;
}

// Sent by the dialog manager for Tab, and by a multi-line edit box that
// passes Tab and Enter on.
LRESULT FormWindow::OnNextDialogControl(WPARAM wParam, LPARAM lParam) {
  // The low word of lParam tells how to read wParam: nonzero makes it the handle of the control to
  // focus, zero makes it a direction, where nonzero means the previous tab stop and zero the next.
  HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0);
  if (target && IsChild(hwnd_, target)) SetFocus(target);
  return 0;
}

// The dialog manager asks this when Enter is pressed. If the default button is the second control
// its id is 102, and the answer is 102 with DC_HASDEFID in the high word. An answer of 0 means
// there is no default button.
LRESULT FormWindow::OnGetDefaultId() {
  for (const auto& control : window_.controls) {
    if (control->description->type == UnitType::kButton && control->description->defaultButton) {
      return MAKELRESULT(control->id, DC_HASDEFID);
    }
  }
  return 0;
}

LRESULT FormWindow::OnSystemCommand(WPARAM wParam, LPARAM lParam) {
  // The system uses the low four bits of the command itself: dragging the title bar sends 0xF012,
  // which becomes 0xF010, SC_MOVE. An unmovable window thus refuses the drag as well as the menu
  // command. An item's commandId must have these bits clear to be matched below.
  const auto command = static_cast<uint32_t>(wParam & 0xFFF0);
  if (command == SC_MOVE && !window_.description->movable) return 0;
  for (const SystemMenuItem& item : window_.description->systemMenuItems) {
    if (item.commandId == command) return OnSystemMenuItem(item);
  }
  return Default(WM_SYSCOMMAND, wParam, lParam);
}

// The check mark and the grey in the menu are the item's only state: what
// the handler is told always matches what the user sees, and a command
// posted for a greyed item is dropped as the menu drops a click on it.
LRESULT FormWindow::OnSystemMenuItem(const SystemMenuItem& item) {
  HMENU menu = GetSystemMenu(hwnd_, FALSE);
  // Read before any mark changes, since a checkable item's new state is the opposite of this one.
  // For an item that is not in the menu the result is all ones, which includes the grey bits, so
  // the command is dropped.
  const UINT state = GetMenuState(menu, item.commandId, MF_BYCOMMAND);
  if (state & (MF_GRAYED | MF_DISABLED)) return 0;
  bool ticked = true;
  if (!item.choiceOf.empty()) {
    ChooseSystemMenuChoice(menu, window_.description->systemMenuItems, item);
  } else {
    // A checkable item that was marked becomes unmarked and its handler gets 0; one that was
    // unmarked gets 1. An item that cannot be checked always passes 0, while a choice from a group
    // always passes 1, even when it was chosen already.
    ticked = item.checkable && !(state & MF_CHECKED);
    if (item.checkable) CheckMenuItem(menu, item.commandId, MF_BYCOMMAND | (ticked ? MF_CHECKED : MF_UNCHECKED));
  }
  const int32_t arguments[] = {static_cast<int32_t>(item.commandId), ticked ? 1 : 0};
  FireUnitEvent(window_, nullptr, UnitEvent::kSystemMenuItem, arguments);
  return 0;
}

LRESULT FormWindow::OnClose() {
  // Closing is the default. FireUnitEvent overwrites this only when a handler returns a value, so
  // no handler, or one that returns nothing, lets the window close, and only an explicit 0 keeps
  // it open.
  int32_t result = 1;
  HWND hwnd = hwnd_;  // the handler may destroy the window and this object with it
  FireUnitEvent(window_, nullptr, UnitEvent::kCloseQuery, {}, &result);
  if (result != 0) DestroyWindow(hwnd);
  return 0;
}

LRESULT FormWindow::OnDestroy() {
  // At WM_DESTROY the child windows still exist and the window is still in the list, so the
  // handler can read and write its units. Unload comes later, with the window's last message.
  FireUnitEvent(window_, nullptr, UnitEvent::kDestroying);
  return 0;
}

void RegisterFormClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kFormClass, &windowClass)) return;
  windowClass.lpfnWndProc = FormWindowProcedure<LoadedWindow, &FormWindow::Dispatch, &Unload>;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kFormClass;
  RegisterClassExW(&windowClass);
}

// The items after a separator; each group of choices in a submenu of its
// own, its first choice chosen.
void AppendSystemMenuItems(HWND hwnd, std::span<const SystemMenuItem> items) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  HMENU submenu = nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    const SystemMenuItem& item = items[i];
    const std::wstring text = GbkToWide(item.text);
    if (item.choiceOf.empty()) {
      AppendMenuW(menu, MF_STRING | MF_UNCHECKED | (item.enabled ? MF_ENABLED : MF_GRAYED), item.commandId,
                  text.c_str());
      continue;
    }
    // A group is a run of neighbouring items with the same choiceOf. Items in groups A, A, B give
    // two submenus, with the first and third items marked. Items of one group must stand together,
    // or a second submenu with its own mark opens for the same name.
    const bool opensGroup = i == 0 || items[i - 1].choiceOf != item.choiceOf;
    if (opensGroup) {
      // The system menu owns the submenu and destroys it with itself.
      submenu = CreatePopupMenu();
      AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), GbkToWide(item.choiceOf).c_str());
    }
    AppendMenuW(submenu, MF_STRING | (opensGroup ? MF_CHECKED : MF_UNCHECKED) | (item.enabled ? MF_ENABLED : MF_GRAYED),
                item.commandId, text.c_str());
    // A round mark, as radio items have.
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_STRING | MFT_RADIOCHECK;
    SetMenuItemInfoW(submenu, item.commandId, FALSE, &info);
  }
}

[[noreturn]] void StartWindowFailed() { ReportRuntimeError(0, texts::kStartWindowFailed); }

// Creates the window and its controls; false when any of them fails, with
// nothing left behind.
bool CreateLoadedWindow(LoadedWindow& window) {
  const WindowDescription& description = *window.description;
  RegisterFormClass();
  if (description.background != kDefaultColour) window.background = MakeBackgroundBrush(description.background);
  // The outer size is centred on the primary screen: on one 1920 wide, a window of width 320 gets
  // left = (1920 - 320) / 2 = 800.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - description.width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - description.height) / 2;
  HWND hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, GbkToWide(description.caption).c_str(),
                              FrameStyle(description), left, top, description.width, description.height, nullptr,
                              nullptr, GetModuleHandleW(nullptr), &window);
  if (!hwnd) return false;
  if (description.topmost) SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!description.movable) RemoveMenu(GetSystemMenu(hwnd, FALSE), SC_MOVE, MF_BYCOMMAND);
  if (!description.systemMenuItems.empty()) AppendSystemMenuItems(hwnd, description.systemMenuItems);
  for (auto& control : window.controls) {
    if (!CreateControl(*control)) {
      // Destroying the window runs its last messages, and Unload then frees the LoadedWindow
      // behind `window` and `description`. Neither may be touched after this call.
      DestroyWindow(hwnd);
      return false;
    }
  }
  // Shown only when all controls exist, so a window is never seen half built and a failed creation
  // shows nothing.
  if (description.visible) ShowWindow(hwnd, SW_SHOW);
  return true;
}

bool StillLoaded(const LoadedWindow* window, HWND hwnd) {
  return IsWindow(hwnd) && std::any_of(LoadedWindows().begin(), LoadedWindows().end(),
                                       [window](const auto& loaded) { return loaded.get() == window; });
}

void MoveUnit(HWND hwnd, UnitProperty property, int32_t value) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  // SetWindowPos wants a child's position in its parent's client area, while GetWindowRect gives
  // screen positions. With the client area at (500, 300), a control at (604, 428) becomes (104,
  // 128). The style is tested too, because GetParent also returns the owner of a window that is no
  // child.
  if (HWND parent = GetParent(hwnd); parent && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  int left = rect.left, top = rect.top, width = rect.right - rect.left, height = rect.bottom - rect.top;
  switch (property) {
    case UnitProperty::kLeft: left = value; break;
    case UnitProperty::kTop: top = value; break;
    case UnitProperty::kWidth: width = value; break;
    case UnitProperty::kHeight: height = value; break;
    case UnitProperty::kInterval: return;
  }
  SetWindowPos(hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

int32_t& StoredField(PixelRect& rect, UnitProperty property) {
  switch (property) {
    case UnitProperty::kLeft: return rect.left;
    case UnitProperty::kTop: return rect.top;
    case UnitProperty::kWidth: return rect.width;
    default: return rect.height;
  }
}

}  // namespace
}  // namespace forms

using namespace forms;

void LoadStartWindow(std::string_view name) {
  if (LoadedWindow* loaded = FindLoadedWindow(name)) {
    ShowWindow(loaded->hwnd, SW_SHOW);
    SetForegroundWindow(loaded->hwnd);
    return;
  }
  const WindowTemplate* windowTemplate = FindWindowTemplate(name);
  if (!windowTemplate) StartWindowFailed();

  auto owned = std::make_unique<LoadedWindow>();
  LoadedWindow* window = owned.get();
  window->description = windowTemplate->description;
  window->handlers = windowTemplate->handlers;
  int id = kFirstControlId;
  for (const ControlTemplate& controlTemplate : windowTemplate->controls) {
    auto control = std::make_unique<LoadedControl>();
    control->window = window;
    control->description = controlTemplate.description;
    control->handlers = controlTemplate.handlers;
    control->id = id++;
    control->rect = controlTemplate.description->rect;
    window->controls.push_back(std::move(control));
  }
  // Loaded before it is created: the window procedure finds it from its
  // first message, and a failed creation removes it again at WM_NCDESTROY.
  LoadedWindows().push_back(std::move(owned));
  if (!CreateLoadedWindow(*window)) {
    std::erase_if(LoadedWindows(), [window](const auto& loaded) { return loaded.get() == window; });
    RethrowHeldBackException();
    StartWindowFailed();
  }
  RethrowHeldBackException();

  const HWND hwnd = window->hwnd;
  FireUnitEvent(*window, nullptr, UnitEvent::kCreated);
  if (StillLoaded(window, hwnd)) FireUnitEvent(*window, nullptr, UnitEvent::kLoadCompleted);
  if (StillLoaded(window, hwnd)) FireUnitEvent(*window, nullptr, UnitEvent::kFirstShown);
  RethrowHeldBackException();
}

void RunMessageLoop() {
  loopEntered = true;
  struct LeaveLoop {
    ~LeaveLoop() { loopEntered = false; }
  } leave;
  if (LoadedWindows().empty()) return;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (!(root && IsProgramWindow(root) && IsDialogMessageW(root, &message))) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    RethrowHeldBackException();
  }
}

void StopTimers() {
  for (auto& window : LoadedWindows()) {
    for (auto& control : window->controls) {
      if (control->description->type == UnitType::kTimer && control->hwnd) WriteTimerInterval(*control, 0);
    }
  }
}

void WriteProperty(const UnitReference& unit, UnitProperty property, int32_t value) {
  LoadedWindow* window = FindLoadedWindow(unit.window);
  if (!window) ReportRuntimeError(0, texts::kWindowNotLoaded);
  LoadedControl* control = unit.control.empty() ? nullptr : FindControl(*window, unit.control);
  // An unknown control is passed over in silence, unlike a window that is not loaded, which is a
  // runtime error.
  if (!unit.control.empty() && !control) return;

  if (property == UnitProperty::kInterval) {
    if (!control || control->description->type != UnitType::kTimer) return;
    // A window is listed before it is created, so code that runs during creation can find the
    // timer while it has no handle yet.
    if (!window->hwnd || !control->hwnd) ReportRuntimeError(0, texts::kWindowNotCreated);
    WriteTimerInterval(*control, value);
    return;
  }
  const bool edge = property == UnitProperty::kLeft || property == UnitProperty::kTop;
  const int32_t clamped = edge ? ClampEdge(value) : ClampSize(value);
  HWND hwnd = control ? control->hwnd : window->hwnd;
  // Stored even while the control has no handle. A top-level window has no such copy, so without a
  // handle its write is lost.
  if (control) StoredField(control->rect, property) = clamped;
  if (hwnd) MoveUnit(hwnd, property, clamped);
}

int32_t FireEvent(EventRecord& record) {
  record.result = 0;
  record.hasResult = false;
  const HandlerCall call = CallBoundHandler(record.unit.window, record.unit.control, record.event, record.arguments);
  if (call.result) {
    record.result = *call.result;
    record.hasResult = true;
  }
  return call.ran ? 1 : 0;
}

void EnableSystemMenuItem(std::string_view window, uint32_t commandId, bool enabled) {
  LoadedWindow* loaded = FindLoadedWindow(window);
  if (!loaded || !loaded->hwnd) return;
  const auto& items = loaded->description->systemMenuItems;
  // Only the window's own items can be changed, so an id such as SC_CLOSE cannot grey one of the
  // system's commands.
  if (std::none_of(items.begin(), items.end(), [commandId](const auto& item) { return item.commandId == commandId; })) {
    return;
  }
  EnableMenuItem(GetSystemMenu(loaded->hwnd, FALSE), commandId, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Gives 0 for a window that is not loaded, an unknown control or a unit without a handle yet, so
// callers can ask without checking first.
int32_t GetUnitHandle(const UnitReference& unit) {
  LoadedWindow* window = FindLoadedWindow(unit.window);
  if (!window) return 0;
  if (unit.control.empty()) return HandleToInt(window->hwnd);
  LoadedControl* control = FindControl(*window, unit.control);
  return control ? HandleToInt(control->hwnd) : 0;
}

}  // namespace tavi
