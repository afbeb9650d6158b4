// Inside the window layer: a loaded window with its controls, shared by the
// window procedure and the control procedures.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "forms/fine_ticks_win32.h"
#include "forms/window_templates.h"
#include "host/unique_handle_win32.h"

namespace tavi::forms {

struct LoadedWindow;

struct LoadedControl {
  LoadedWindow* window = nullptr;
  const ControlDescription* description = nullptr;
  EventHandlers handlers{};
  int id = 0;
  HWND hwnd = nullptr;
  PixelRect rect;                         // the stored rectangle in the window's client area, kept in step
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

}  // namespace tavi::forms
