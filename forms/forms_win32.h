// The window layer: loads a window from its template, fires the events of
// the window and its controls, writes their properties, runs the message loop.
// Window handles come out as 32-bit integers, so the header names no Win32 type.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "forms/unit_messages.h"
#include "forms/window_description.h"

namespace tavi {

// Names a loaded window (by its description's name) and one of its controls
// (by stored name); an empty control names the window itself.
struct UnitReference {
  std::string_view window{};
  std::string_view control{};
};

// Creates the window `window` from its template, centred on the screen and
// made topmost when described so, creates each control with its stored
// properties, shows the window and fires kCreated, then kLoadCompleted and
// kFirstShown while the window still exists. A window that is loaded already
// is only brought to the front. When there is no such template or the window
// cannot be created, reports "载入启动窗口失败" as a runtime error.
void LoadStartWindow(std::string_view window);

// Dispatches messages until the last program window is gone; returns at
// once when none is loaded. Keyboard messages of a program window go
// through the dialog manager first, so Tab moves between tab stops and
// Enter presses the default button. A handler's exception that a window
// procedure had to hold back is rethrown here.
void RunMessageLoop();

// The properties WriteProperty writes.
enum class UnitProperty {
  kLeft,  // screen pixels for a window, client pixels of its window for a control
  kTop,
  kWidth,
  kHeight,
  kInterval,  // a Timer's interval in milliseconds
};

// The program's end: stops every Timer of the loaded windows as writing
// its interval 0 would, and with it the timer-queue timer that posts a fine
// Timer's ticks, so that nothing ticks while the program's state is released.
void StopTimers();

// Writes one property. Edges are clamped to -32627..32627 and sizes to
// 0..32627; the unit moves or resizes keeping its other edges, and is
// repainted. The interval follows the Timer rule (ChangeTimerInterval); it
// is no property of other units and is ignored there, as is an unknown
// control. Runtime errors: "未载入欲访问窗口组件所在的窗口" when the window
// is not loaded, "指定窗口尚未载入" when the Timer's own window does not
// exist yet.
void WriteProperty(const UnitReference& unit, UnitProperty property, int32_t value);

// Greys a system-menu item of a loaded window (enabled false), or makes it
// choosable again. Nothing happens when the window is not loaded or has no
// such item.
void EnableSystemMenuItem(std::string_view window, uint32_t commandId, bool enabled);

// What a unit hands over to fire one of its events.
struct EventRecord {
  UnitReference unit{};
  UnitEvent event = UnitEvent::kCreated;
  std::span<const int32_t> arguments{};  // handed to the handler in order
  int32_t result = 0;                    // set, with hasResult, when the handler gives a result
  bool hasResult = false;
};

// Calls the handler bound to the record's event: 1 when one ran, 0 when
// the window is not loaded, the control does not exist or nothing is bound.
// Clears the result and its flag first.
int32_t FireEvent(EventRecord& record);

// The system handle of a loaded window or of one of its controls; 0 when the
// window is not loaded, the control does not exist or has no window.
int32_t GetUnitHandle(const UnitReference& unit);

// A Timer ticks through messages to its own window: the window timer's for
// an interval of 10 ms or more, and for a finer one messages that a
// timer-queue timer posts at that interval. Either way whichever loop runs on
// the thread dispatches them, a message box's as well as RunMessageLoop, at
// the same pace. A tick never starts while the Timer's previous tick still
// runs, not even from a modal loop that tick opened, and none runs after
// the interval has been written 0, not even one already queued.

}  // namespace tavi
