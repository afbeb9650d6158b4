// The controls of a loaded window: the standard edit box and button, and
// the window layer's own Label, HyperLinker and Timer classes.
#include "forms/controls_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "forms/hyperlink_open_win32.h"
#include "forms/unit_drawing_win32.h"
#include "forms/unit_events_win32.h"
#include "forms/unit_messages.h"
#include "host/gbk_win32.h"

namespace tavi::forms {
namespace {

constexpr wchar_t kLabelClass[] = L"TaviLabel";
constexpr wchar_t kHyperLinkerClass[] = L"TaviHyperLinker";
constexpr wchar_t kTimerClass[] = L"TaviTimer";

constexpr COLORREF kLinkHoverColour = RGB(51, 153, 255);
constexpr COLORREF kLinkVisitedColour = RGB(128, 0, 0);
constexpr COLORREF kLinkColour = RGB(0, 0, 255);

std::wstring WindowText(HWND hwnd) {
  // One more than the length, for the terminator that GetWindowTextW writes. The count it returns
  // then cuts the string to the real text, also when the length was an overestimate.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Only the address of the current mode counts. If it is empty the result is empty too, never a
// bare "mailto:", and callers take that as no link.
std::wstring LinkTarget(const ControlDescription& description) {
  std::string_view address = description.mailMode ? description.mailAddress : description.webAddress;
  if (address.empty()) return {};
  return (description.mailMode ? L"mailto:" : L"") + GbkToWide(address);
}

// Stops whichever source ticks a running Timer; once this returns, neither
// delivers another tick.
void StopTicks(LoadedControl& timer) {
  // Reads the interval still in force, so callers must stop the ticks before they store a new one.
  if (timer.interval > 0) KillTimer(timer.hwnd, kTimerId);
  timer.fineTicks.reset();
}

// Whether `hwnd` is still the window of `control`: a handler may close the
// window and so free the control.
bool StillWindowOf(HWND hwnd, const LoadedControl& control) {
  // Only the address of `control` is compared, never its contents, so the test works after the
  // control was freed. A new window that got the same handle fails the comparison.
  return IsWindow(hwnd) && GetWindowLongPtrW(hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(&control);
}

// The window layer's own control classes, one procedure for all three.
class OwnControl {
 public:
  // A fresh OwnControl serves each message, so anything that must last between messages belongs in
  // LoadedControl.
  static LRESULT Dispatch(LoadedControl& control, UINT message, WPARAM wParam, LPARAM lParam) {
    return OwnControl(control).Handle(message, wParam, lParam);
  }

 private:
  explicit OwnControl(LoadedControl& control) : control_(control), hwnd_(control.hwnd) {}
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd_, message, wParam, lParam); }
  UnitType Type() const { return control_.description->type; }

  LRESULT OnPaint();
  LRESULT OnPrintClient(HDC dc);
  LRESULT OnSetText(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnFeedback(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimer(WPARAM id);
  LRESULT OnTimerNudge();
  LRESULT OnFineTick(WPARAM serial, LPARAM number);
  LRESULT OnFineTickCheck(WPARAM serial);
  void Tick();
  LRESULT OnMouseMove();
  LRESULT OnMouseLeave();
  LRESULT OnLeftButtonDown();
  LRESULT OnDestroy();
  void Draw(HDC dc);
  void DrawLabel(HDC dc, RECT box);
  void DrawLink(HDC dc, RECT box);

  LoadedControl& control_;
  HWND hwnd_;
};

// Given to the window procedure template so that the control drops its handle.
void ForgetWindow(LoadedControl& control) { control.hwnd = nullptr; }

LRESULT OwnControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: return OnPaint();
    case WM_PRINTCLIENT: return OnPrintClient(reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND: return 1;  // painting fills the whole box
    case WM_SETFONT: return 0;     // every text control keeps the stock GUI font
    case WM_GETFONT: return reinterpret_cast<LRESULT>(TextFont());
    case WM_SETTEXT: return OnSetText(message, wParam, lParam);
    case kLabelFeedbackMessage:
      return Type() == UnitType::kLabel ? OnFeedback(wParam, lParam) : Default(message, wParam, lParam);
    case WM_TIMER: return OnTimer(wParam);
    case kTimerNudgeMessage: return OnTimerNudge();
    case kFineTickMessage: return OnFineTick(wParam, lParam);
    case kFineTickCheckMessage: return OnFineTickCheck(wParam);
    case WM_MOUSEMOVE: return OnMouseMove();
    case WM_MOUSELEAVE: return OnMouseLeave();
    case WM_LBUTTONDOWN: return OnLeftButtonDown();
    case WM_DESTROY: return OnDestroy();
    default: return Default(message, wParam, lParam);
  }
}

LRESULT OwnControl::OnPaint() {
  PAINTSTRUCT paint;
  // BeginPaint also marks the box as painted; without it Windows would send WM_PAINT again and
  // again.
  HDC dc = BeginPaint(hwnd_, &paint);
  Draw(dc);
  EndPaint(hwnd_, &paint);
  return 0;
}

LRESULT OwnControl::OnPrintClient(HDC dc) {
  Draw(dc);
  return 0;
}

LRESULT OwnControl::OnSetText(UINT message, WPARAM wParam, LPARAM lParam) {
  // The default procedure stores the text first, since the repaint reads it back from the window.
  // No erase is asked for, as Draw fills the background.
  const LRESULT result = Default(message, wParam, lParam);
  InvalidateRect(hwnd_, nullptr, FALSE);
  return result;
}

// Message 0x8075 comes from the hot-key filter (or anyone else): the label
// turns it into its feedback event and answers with the handler's result.
LRESULT OwnControl::OnFeedback(WPARAM wParam, LPARAM lParam) {
  // Both parameters are cut to 32 bits for the event's arguments.
  const int32_t arguments[] = {static_cast<int32_t>(wParam), static_cast<int32_t>(lParam)};
  int32_t result = 0;
  // The handler may close the window, so only the local result is read afterwards. It stays 0 if
  // nothing writes it.
  FireUnitEvent(*control_.window, &control_, UnitEvent::kFeedback, arguments, &result);
  return result;
}

LRESULT OwnControl::OnTimer(WPARAM id) {
  if (Type() == UnitType::kTimer && id == kTimerId) Tick();
  return 0;
}

LRESULT OwnControl::OnTimerNudge() {
  // An extra tick between the regular ones. A stopped timer ignores it, and the running one keeps
  // its schedule.
  if (Type() == UnitType::kTimer && control_.interval > 0) Tick();
  return 0;
}

// A fine tick posted before the interval was written (0, or another value)
// is no tick of the running timer: writing 0 stops the ticks at once. Nor is
// one that the ticker has posted again since.
LRESULT OwnControl::OnFineTick(WPARAM serial, LPARAM number) {
  // TakeTick comes last because it changes state: once it succeeds, the ticker posts nothing more
  // until TickEnded. A message that fails an earlier test must not get that far.
  if (Type() != UnitType::kTimer || !control_.fineTicks || !control_.fineTicks->Posted(serial) ||
      !control_.fineTicks->TakeTick(number)) {
    return 0;
  }
  LoadedControl& control = control_;
  const HWND hwnd = hwnd_;
  Tick();
  // The ticker may be gone with the window, or replaced by the handler.
  if (StillWindowOf(hwnd, control) && control.fineTicks && control.fineTicks->Posted(serial)) {
    // Needed even if Tick returned at once because another tick was running; otherwise the ticker
    // would wait for an end that never comes.
    control.fineTicks->TickEnded();
  }
  return 0;
}

// Runs no tick itself; it lets the ticker post a lost message again, which then arrives through
// OnFineTick. The serial keeps out checks sent by a former ticker.
LRESULT OwnControl::OnFineTickCheck(WPARAM serial) {
  if (Type() == UnitType::kTimer && control_.fineTicks && control_.fineTicks->Posted(serial)) {
    control_.fineTicks->CheckLostTick();
  }
  return 0;
}

// Ticks of one Timer never overlap: a tick whose handler opens a modal loop
// (a message box) would otherwise start the next tick inside it.
void OwnControl::Tick() {
  // A tick arriving during another is dropped, not kept for later.
  if (control_.ticking) return;
  // Clears the flag however Tick is left, but only if the control still exists, as the handler may
  // have freed it.
  struct EndTick {
    LoadedControl& control;
    HWND hwnd;
    ~EndTick() {
      if (StillWindowOf(hwnd, control)) control.ticking = false;
    }
  } endTick{control_, hwnd_};
  // Set before the event fires, so that a modal loop inside the handler already finds it.
  control_.ticking = true;
  FireUnitEvent(*control_.window, &control_, UnitEvent::kTick);
}

LRESULT OwnControl::OnMouseMove() {
  // Only the first move after entering counts; later ones would just repaint the same colour.
  if (Type() != UnitType::kHyperLinker || control_.hovered) return 0;
  control_.hovered = true;
  // Windows sends WM_MOUSELEAVE only on request, and one request covers one leaving. So it is made
  // again on each entry; without it the hover colour would stay.
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
  TrackMouseEvent(&track);
  InvalidateRect(hwnd_, nullptr, FALSE);
  return 0;
}

LRESULT OwnControl::OnMouseLeave() {
  control_.hovered = false;
  InvalidateRect(hwnd_, nullptr, FALSE);
  return 0;
}

LRESULT OwnControl::OnLeftButtonDown() {
  if (Type() != UnitType::kHyperLinker) return 0;
  const std::wstring target = LinkTarget(*control_.description);
  // A link without an address ignores the click and keeps its colour.
  if (target.empty()) return 0;
  LoadedControl& control = control_;
  const HWND hwnd = hwnd_;
  const bool opened = OpenLinkTarget(target);
  // Opening may wait on other programs; the link may be gone meanwhile.
  if (!StillWindowOf(hwnd, control)) return 0;
  // Follows the latest attempt: the visited colour shows only if that one opened the target.
  control.visited = opened;
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OwnControl::OnDestroy() {
  // Must come before the interval is cleared: StopTicks kills the window timer only for an
  // interval above 0.
  if (Type() == UnitType::kTimer) StopTicks(control_);
  control_.interval = 0;
  return 0;
}

void OwnControl::Draw(HDC dc) {
  RECT box;
  GetClientRect(hwnd_, &box);
  // Since WM_ERASEBKGND is answered without painting, this fill is what removes the old text.
  FillRect(dc, &box, BackgroundBrush(control_.background));
  SelectedObject font(dc, TextFont());
  if (Type() == UnitType::kLabel) DrawLabel(dc, box);
  if (Type() == UnitType::kHyperLinker) DrawLink(dc, box);
}

void OwnControl::DrawLabel(HDC dc, RECT box) {
  const ControlDescription& description = *control_.description;
  SetTextColours(dc, description);
  SetBkMode(dc, description.transparentTextBackground ? TRANSPARENT : OPAQUE);
  UINT format = DT_NOPREFIX;
  format |= description.alignment == HorizontalAlignment::kCentre  ? DT_CENTER
            : description.alignment == HorizontalAlignment::kRight ? DT_RIGHT
                                                                   : DT_LEFT;
  if (description.wordWrap) {
    format |= DT_WORDBREAK;
  } else {
    format |= DT_SINGLELINE | (description.verticallyCentred ? DT_VCENTER : DT_TOP);
  }
  const std::wstring text = WindowText(hwnd_);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
}

void OwnControl::DrawLink(HDC dc, RECT box) {
  SetTextColor(dc, control_.hovered ? kLinkHoverColour : control_.visited ? kLinkVisitedColour : kLinkColour);
  SetBkMode(dc, TRANSPARENT);
  std::wstring text = WindowText(hwnd_);
  if (text.empty()) text = LinkTarget(*control_.description);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void RegisterOwnClass(const wchar_t* name, LPCWSTR cursor) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  // Called for every control created, but a class name can be registered only once per module, so
  // later calls end here.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &windowClass)) return;
  // Ties the class to LoadedControl: the template passes each message on to Dispatch with the
  // window's control.
  windowClass.lpfnWndProc = FormWindowProcedure<LoadedControl, &OwnControl::Dispatch, &ForgetWindow>;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  // The system's hand has its hot spot at the fingertip.
  windowClass.hCursor = LoadCursorW(nullptr, cursor);
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD exStyle;
};

DWORD EditStyle(const ControlDescription& description) {
  DWORD style = description.alignment == HorizontalAlignment::kCentre  ? ES_CENTER
                : description.alignment == HorizontalAlignment::kRight ? ES_RIGHT
                                                                       : ES_LEFT;
  if (description.multiLine) style |= ES_MULTILINE;
  if (description.readOnly) style |= ES_READONLY;
  if (description.autoVerticalScroll) style |= ES_AUTOVSCROLL;
  if (!description.hideSelection) style |= ES_NOHIDESEL;
  const bool vertical = description.scrollBars == ScrollBars::kVertical || description.scrollBars == ScrollBars::kBoth;
  const bool horizontal =
      description.scrollBars == ScrollBars::kHorizontal || description.scrollBars == ScrollBars::kBoth;
  if (vertical) style |= WS_VSCROLL;
  if (horizontal) style |= WS_HSCROLL;
  // A one-line box scrolls sideways as the text grows; a multi-line one
  // breaks its lines at the edge unless it has a horizontal scroll bar.
  if (!description.multiLine || horizontal) style |= ES_AUTOHSCROLL;
  return style;
}

ControlClass ClassOf(const ControlDescription& description) {
  const DWORD border = description.border == Border::kSunken ? WS_EX_CLIENTEDGE : 0;
  switch (description.type) {
    case UnitType::kLabel: RegisterOwnClass(kLabelClass, IDC_ARROW); return {kLabelClass, 0, border};
    case UnitType::kHyperLinker: RegisterOwnClass(kHyperLinkerClass, IDC_HAND); return {kHyperLinkerClass, 0, 0};
    case UnitType::kTimer: RegisterOwnClass(kTimerClass, IDC_ARROW); return {kTimerClass, 0, 0};
    case UnitType::kEditBox: return {L"Edit", EditStyle(description), border};
    case UnitType::kButton:
      return {
          L"Button",
          static_cast<DWORD>((description.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_CENTER | BS_VCENTER),
          0};
  }
  return {};
}

}  // namespace

bool CreateControl(LoadedControl& control) {
  const ControlDescription& description = *control.description;
  const ControlClass controlClass = ClassOf(description);
  const bool timer = description.type == UnitType::kTimer;
  DWORD style = WS_CHILD | controlClass.style;
  if (description.visible && !timer) style |= WS_VISIBLE;
  if (description.tabStop) style |= WS_TABSTOP;
  if (!description.enabled) style |= WS_DISABLED;
  control.background = MakeBackgroundBrush(description.background);
  const bool own = description.type != UnitType::kEditBox && description.type != UnitType::kButton;
  HWND hwnd = CreateWindowExW(
      controlClass.exStyle, controlClass.name, GbkToWide(description.text).c_str(), style, control.rect.left,
      control.rect.top, std::max(control.rect.width, 0), std::max(control.rect.height, 0), control.window->hwnd,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), GetModuleHandleW(nullptr), own ? &control : nullptr);
  if (!hwnd) return false;
  control.hwnd = hwnd;
  if (!own) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  if (description.type == UnitType::kEditBox) SendMessageW(hwnd, EM_SETSEL, 0, 0);
  if (timer) WriteTimerInterval(control, description.interval);
  return true;
}

// Starts, changes and stops a timer. A tick handler may call it too: OnFineTick checks the serial
// again after the tick, so a ticker replaced meanwhile does no harm.
void WriteTimerInterval(LoadedControl& timer, int32_t value) {
  const TimerIntervalChange change = ChangeTimerInterval(timer.interval, value);
  // Without a change the running timer is left alone and its current period is not started afresh.
  if (!change.changed) return;
  StopTicks(timer);
  timer.interval = change.interval;
  if (!change.start) return;
  // Below 10 ms the fine ticker is used, so an interval of 5 goes there and one of 10 to SetTimer.
  if (NeedsFineTicks(change.interval)) timer.fineTicks = FineTicker::Start(timer.hwnd, change.interval);
  // StopTicks has emptied fineTicks, so it is null here if no fine ticks were needed or their
  // timer could not be had. The window timer then takes over, at 10 ms or slower.
  if (!timer.fineTicks) SetTimer(timer.hwnd, kTimerId, static_cast<UINT>(change.interval), nullptr);
}

}  // namespace tavi::forms
