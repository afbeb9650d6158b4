// The visual style: switching it on and off, the hook that takes over the
// thread's controls as they are created, and the procedure that draws them.
#include "services/visual_style_win32.h"

#include <string>
#include <unordered_map>

#include "host/unique_handle_win32.h"
#include "services/visual_style_controls_win32.h"
#include "services/visual_style_paint_win32.h"

namespace tavi {
namespace {

using UniqueHhook = UniqueAny<HandleTraits<HHOOK, &UnhookWindowsHookEx>>;

// One taken-over control: the procedure it had before, and the state its
// look depends on, kept current as the messages pass.
struct StyledControl {
  WNDPROC oldProc = nullptr;
  ControlKind kind = ControlKind::kNone;
  // Switched off while another procedure sat on top of ours: putting the old
  // one back would cut that one off, so ours stays in the chain and only
  // passes messages on until the window goes or the styling takes it again.
  bool retired = false;
  bool focused = false;
  bool isDefault = false;
  bool pressed = false;
  bool hot = false;
  bool trackingLeave = false;
  LRESULT check = BST_UNCHECKED;
};

struct VisualStyle {
  int32_t number = 0;
  UniqueHhook hook;
  std::unordered_map<HWND, StyledControl> controls;
};

VisualStyle& Style() {
  static VisualStyle style;
  return style;
}

LRESULT CALLBACK StyledControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const LONG_PTR kStyledProc = reinterpret_cast<LONG_PTR>(&StyledControlProc);

// Null once the window is forgotten, so callers look it up again after
// anything that may run other code (a forwarded or sent message).
StyledControl* Find(HWND window) {
  auto& controls = Style().controls;
  auto it = controls.find(window);
  return it == controls.end() ? nullptr : &it->second;
}

// One message on its way through the styling's procedure.
struct Message {
  HWND window;
  UINT id;
  WPARAM wParam;
  LPARAM lParam;
  WNDPROC oldProc;
  LRESULT Forward() const { return CallWindowProcW(oldProc, window, id, wParam, lParam); }
};

// The old procedure handles the message first; the look follows its result.
LRESULT ForwardThen(const Message& message, void (*after)(const Message&)) {
  const LRESULT result = message.Forward();
  after(message);
  return result;
}

bool IsButtonKind(ControlKind kind) {
  return kind == ControlKind::kPushButton || kind == ControlKind::kCheckBox || kind == ControlKind::kRadioButton ||
         kind == ControlKind::kGroupBox;
}

// Reads the state from the control itself through its old procedure (these
// queries send nothing on).
void ReadState(HWND window, StyledControl& control) {
  if (!IsButtonKind(control.kind)) return;
  control.check = CallWindowProcW(control.oldProc, window, BM_GETCHECK, 0, 0);
  control.pressed = (CallWindowProcW(control.oldProc, window, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  control.isDefault = (GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// After the old procedure has handled a message that may change the state.
void NoteState(const Message& message) {
  StyledControl* control = Find(message.window);
  if (!control) return;
  if (message.id == WM_SETFOCUS) control->focused = true;
  if (message.id == WM_KILLFOCUS) control->focused = false;
  ReadState(message.window, *control);
}

void Redraw(HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME); }

// --- push buttons ---

bool DrawsOwnButton(HWND window, ControlKind kind) {
  // A push button showing an image keeps the system's drawing: ours shows text only.
  return kind == ControlKind::kPushButton && !(GetWindowLongPtrW(window, GWL_STYLE) & (BS_BITMAP | BS_ICON));
}

UINT ButtonTextFormat(LONG_PTR style, LRESULT uiState) {
  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_CENTER; break;
  }
  if (uiState & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
  return format;
}

void PaintButton(HWND window, HDC dc) {
  try {
    // Everything that sends a message comes before the record is read.
    const LRESULT uiState = SendMessageW(window, WM_QUERYUISTATE, 0, 0);
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    const StyledControl* control = Find(window);
    if (!control) return;
    PushButtonState state;
    state.enabled = IsWindowEnabled(window) != FALSE;
    state.hot = control->hot;
    state.pressed = control->pressed;
    state.focused = control->focused && !(uiState & UISF_HIDEFOCUS);
    state.isDefault = control->isDefault;
    RECT client{};
    GetClientRect(window, &client);
    PaintPushButton(dc, client, LookOfPushButton(PaletteForStyle(Style().number), state), font, text,
                    ButtonTextFormat(GetWindowLongPtrW(window, GWL_STYLE), uiState));
  } catch (...) {
    // No memory for the caption: the button keeps its last picture.
  }
}

// The button's own procedure draws at once, outside WM_PAINT, when its state
// changes; drawing over it at once keeps its picture from showing.
void RepaintButtonNow(HWND window) {
  if (!IsWindowVisible(window)) return;
  WindowDc dc(window, GetDC(window));
  if (dc) PaintButton(window, dc.get());
}

LRESULT OnButtonPaint(HWND window, WPARAM wParam) {
  // Common controls convention: WM_PAINT may bring the DC to paint into.
  if (wParam) {
    PaintButton(window, reinterpret_cast<HDC>(wParam));
    return 0;
  }
  PAINTSTRUCT paint{};
  if (HDC dc = BeginPaint(window, &paint)) PaintButton(window, dc);
  EndPaint(window, &paint);
  return 0;
}

LRESULT OnButtonPrint(HWND window, WPARAM wParam) {
  PaintButton(window, reinterpret_cast<HDC>(wParam));
  return 0;
}

void OnButtonMouseMove(const Message& message) {
  const HWND window = message.window;
  const LPARAM lParam = message.lParam;
  StyledControl* control = Find(window);
  if (!control) return;
  // While the button holds the capture the mouse may be outside it.
  RECT client{};
  GetClientRect(window, &client);
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const bool inside = PtInRect(&client, point) != FALSE;
  if (inside && !control->trackingLeave) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
    control->trackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  if (inside == control->hot) return;
  control->hot = inside;
  RepaintButtonNow(window);
}

void OnButtonMouseLeave(const Message& message) {
  StyledControl* control = Find(message.window);
  if (!control) return;
  control->trackingLeave = false;
  control->hot = false;
  RepaintButtonNow(message.window);
}

void OnButtonStateChanged(const Message& message) {
  NoteState(message);
  RepaintButtonNow(message.window);
}

LRESULT PushButtonMessage(const Message& message) {
  switch (message.id) {
    case WM_PAINT: return OnButtonPaint(message.window, message.wParam);
    case WM_PRINTCLIENT: return OnButtonPrint(message.window, message.wParam);
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_MOUSEMOVE: return ForwardThen(message, &OnButtonMouseMove);
    case WM_MOUSELEAVE: return ForwardThen(message, &OnButtonMouseLeave);
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_SETCHECK:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_UPDATEUISTATE: return ForwardThen(message, &OnButtonStateChanged);
    default: return message.Forward();
  }
}

// --- edit boxes ---

// The brush the edit box fills its text area with, asked of its parent as
// the edit box itself asks it: a read-only or disabled box asks as a static
// control and gets the button face unless the parent says otherwise.
HBRUSH EditBackground(HWND window, HDC dc, bool staticLook) {
  HWND parent = GetParent(window);
  auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                               reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)))
                      : nullptr;
  return brush ? brush : GetSysColorBrush(staticLook ? COLOR_BTNFACE : COLOR_WINDOW);
}

// Draws over the border the old procedure drew (sunken client edge or plain
// border): a 1-pixel line, the rest of the border in the text area's colour.
void PaintEditFrameNow(const Message& message) {
  const HWND window = message.window;
  const StyledControl* control = Find(window);
  if (!control || !IsWindowVisible(window)) return;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  RECT border{};
  AdjustWindowRectEx(&border, static_cast<DWORD>(style & ~(WS_VSCROLL | WS_HSCROLL)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  const int thickness = -border.left;
  if (thickness <= 0) return;
  const bool enabled = IsWindowEnabled(window) != FALSE;
  const COLORREF frame = EditFrameColour(PaletteForStyle(Style().number), enabled, control->focused);
  RECT outer{};
  GetWindowRect(window, &outer);
  OffsetRect(&outer, -outer.left, -outer.top);
  WindowDc dc(window, GetWindowDC(window));
  if (!dc) return;
  HBRUSH background = EditBackground(window, dc.get(), !enabled || (style & ES_READONLY));
  PaintEditFrame(dc.get(), outer, thickness, frame, background);
}

void OnEditStateChanged(const Message& message) {
  NoteState(message);
  PaintEditFrameNow(message);
}

LRESULT EditMessage(const Message& message) {
  switch (message.id) {
    case WM_NCPAINT: return ForwardThen(message, &PaintEditFrameNow);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_STYLECHANGED: return ForwardThen(message, &OnEditStateChanged);
    default: return message.Forward();
  }
}

// --- the other kinds keep their drawing; only their state is recorded ---

LRESULT OtherControlMessage(const Message& message) {
  switch (message.id) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case BM_SETCHECK:
    case BM_SETSTYLE: return ForwardThen(message, &NoteState);
    default: return message.Forward();
  }
}

// --- taking over and giving back ---

LRESULT ForgetOnNcDestroy(const Message& message) {
  if (GetWindowLongPtrW(message.window, GWLP_WNDPROC) == kStyledProc) {
    SetWindowLongPtrW(message.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(message.oldProc));
  }
  Style().controls.erase(message.window);
  return message.Forward();
}

LRESULT CALLBACK StyledControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const StyledControl* control = Find(window);
  // Every window that runs this procedure has a record until WM_NCDESTROY.
  if (!control) return DefWindowProcW(window, message, wParam, lParam);
  const Message forwarded{window, message, wParam, lParam, control->oldProc};
  if (message == WM_NCDESTROY) return ForgetOnNcDestroy(forwarded);
  if (control->retired) return forwarded.Forward();
  if (DrawsOwnButton(window, control->kind)) return PushButtonMessage(forwarded);
  if (control->kind == ControlKind::kEdit) return EditMessage(forwarded);
  return OtherControlMessage(forwarded);
}

void TakeOver(HWND window) {
  if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return;
  if (StyledControl* known = Find(window)) {
    if (!known->retired) return;  // never twice
    // Ours is still in its chain of procedures: it only has to draw again.
    known->retired = false;
    ReadState(window, *known);
    Redraw(window);
    return;
  }
  const ControlKind kind = ClassifyWindow(window);
  if (!IsTakenOver(kind)) return;
  const auto oldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (!oldProc) return;
  StyledControl& control = Style().controls[window];
  control.kind = kind;
  control.oldProc = oldProc;
  control.focused = GetFocus() == window;
  ReadState(window, control);
  SetLastError(0);
  if (!SetWindowLongPtrW(window, GWLP_WNDPROC, kStyledProc) && GetLastError() != 0) {
    Style().controls.erase(window);
    return;
  }
  Redraw(window);
}

void TakeOverGuarded(HWND window) {
  try {
    TakeOver(window);
  } catch (...) {
    // No memory for its record: the control keeps the system's look.
  }
}

BOOL CALLBACK TakeOverChild(HWND window, LPARAM) {
  TakeOverGuarded(window);
  return TRUE;
}

// EnumChildWindows already walks the whole tree below the window.
BOOL CALLBACK TakeOverWindowTree(HWND window, LPARAM) {
  TakeOverGuarded(window);
  EnumChildWindows(window, &TakeOverChild, 0);
  return TRUE;
}

LRESULT CALLBACK TakeOverOnCreate(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->message == WM_CREATE) TakeOverGuarded(call->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int32_t SwitchOn() {
  VisualStyle& style = Style();
  style.hook.reset(SetWindowsHookExW(WH_CALLWNDPROC, &TakeOverOnCreate, nullptr, GetCurrentThreadId()));
  EnumThreadWindows(GetCurrentThreadId(), &TakeOverWindowTree, 0);
  return 1;
}

int32_t SwitchOff() {
  VisualStyle& style = Style();
  // The styling loads no module of its own (its drawing is plain GDI), so
  // there is none to release here.
  int32_t result = 0;
  if (style.hook) result = UnhookWindowsHookEx(style.hook.release()) ? 1 : 0;
  auto& controls = style.controls;
  for (auto it = controls.begin(); it != controls.end();) {
    const HWND window = it->first;
    if (!IsWindow(window)) {
      it = controls.erase(it);
      continue;
    }
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == kStyledProc) {
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.oldProc));
      it = controls.erase(it);
    } else {
      it->second.retired = true;
      ++it;
    }
    // Invalidating sends nothing now, so the loop is not re-entered.
    Redraw(window);
  }
  return result;
}

}  // namespace

int32_t SetVisualStyle(int32_t style) {
  Style().number = style;
  const int32_t offResult = SwitchOff();
  return style >= 1 && style <= 3 ? SwitchOn() : offResult;
}

bool IsStyledWindow(HWND window) {
  const StyledControl* control = Find(window);
  return control && !control->retired;
}

size_t StyledWindowCount() {
  size_t count = 0;
  for (const auto& [window, control] : Style().controls) count += control.retired ? 0 : 1;
  return count;
}

}  // namespace tavi
