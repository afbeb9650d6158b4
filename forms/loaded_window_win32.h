// Inside the window layer: a loaded window with its controls, shared by the
// window procedure and the control procedures.
#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "forms/fine_ticks_win32.h"
#include "forms/forms_win32.h"
#include "forms/window_templates.h"
#include "host/unique_handle_win32.h"
#include "host/window_procedure_win32.h"

namespace tavi::forms {

struct LoadedWindow;

struct LoadedControl {
  LoadedWindow* window = nullptr;
  const ControlDescription* description = nullptr;
  EventHandlers handlers{};
  int id = 0;
  HWND hwnd = nullptr;
  UnitRect rect;                          // the stored rectangle, kept in step with the window
  UniqueHbrush background;                // empty: the button-face brush of the system
  int32_t interval = 0;                   // Timer: the running interval, 0 when stopped
  std::unique_ptr<FineTicker> fineTicks;  // Timer: the ticks of an interval below the window timer's minimum
  bool ticking = false;                   // Timer: its tick handler is running
  bool hovered = false;                   // HyperLinker
  bool visited = false;                   // HyperLinker: its latest open succeeded
};

struct LoadedWindow {
  const WindowDescription* description = nullptr;
  EventHandlers handlers{};
  HWND hwnd = nullptr;
  UniqueHbrush background;
  HWND focus = nullptr;                                  // the control that had the focus when the window was left
  std::vector<std::unique_ptr<LoadedControl>> controls;  // stable addresses for GWLP_USERDATA
};

// Fires `event` of a window (control null) or of one of its controls, as
// FireEvent does; the record's unit names come from the descriptions.
int32_t FireUnitEvent(const LoadedWindow& window, const LoadedControl* control, UnitEvent event,
                      std::span<const int32_t> arguments = {}, int32_t* result = nullptr);

// The brush that fills a unit's background: its own colour, else the system's
// button face.
HBRUSH BackgroundBrush(const UniqueHbrush& own);
UniqueHbrush MakeBackgroundBrush(Colour colour);
COLORREF TextColour(Colour colour);

// The font of every control with text: the stock GUI font, the system's
// default user-interface font that the windows are laid out for (on a
// Chinese system 9-point SimSun, lower than the message font, whose taller
// lines would push the last lines of a notes box out of it).
HFONT TextFont();

// Creates the control's window, child of its loaded window; false on failure.
bool CreateControl(LoadedControl& control);

// The Timer rule applied to a live Timer.
void WriteTimerInterval(LoadedControl& timer, int32_t value);

// Window procedures must not let an exception out: it is held here and
// rethrown by RunMessageLoop or LoadStartWindow, back in the program's code.
void HoldBackException(std::exception_ptr exception);
void RethrowHeldBackException();

// A failure inside a window procedure of the window layer: held back.
template <typename Object>
LRESULT HoldBackFailure(Object&) {
  HoldBackException(std::current_exception());
  return 0;
}

// The window procedure of a class of the window layer: the house's one
// procedure, `Forget` letting go of the object at WM_NCDESTROY and every
// exception held back for the program's code.
template <typename Object, LRESULT (*Handle)(Object&, UINT, WPARAM, LPARAM), void (*Forget)(Object&)>
inline constexpr WNDPROC FormWindowProcedure = &ObjectWindowProcedure<Object, Handle, Forget, &HoldBackFailure<Object>>;

}  // namespace tavi::forms
