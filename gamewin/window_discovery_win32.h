// Window discovery on the real desktop: the process snapshot and the list
// of the top-level windows, read through the W functions and converted to
// GBK with code page 936, so Chinese titles survive on any system locale;
// each title is also read back through code page 1252 and the system's, in
// which a game that is not Unicode has its GBK title read.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gamewin/title_code_pages.h"
#include "gamewin/window_discovery.h"

namespace tavi {

// Replaces `processes` with the processes of a fresh snapshot (process id 0
// left out) and returns their number; an empty list when no snapshot can be
// taken.
int32_t ListProcesses(std::vector<ProcessEntry>& processes);

// Replaces `windows` with the desktop's top-level windows in z-order, the
// topmost first, only the visible ones unless visibleOnly is false, and
// returns their number. A title read comes with its readings in the other
// code pages. Only the fields asked for are read, and a window that
// fields.keep leaves out costs no more than those; whether a kept one is a
// stand-in costs a class name read into a few characters, none when the
// class name was asked for.
int32_t ListTopLevelWindows(std::vector<WindowEntry>& windows, bool visibleOnly = true, WindowFields fields = {});

// Replaces `screens` with the rectangles of the desktop's monitors and
// returns their number.
int32_t ListScreens(std::vector<PixelRect>& screens);

// A code page of the system's, read back as the system converts: each
// character to its own bytes, with no best fit. Titles are read back through
// code page 1252 and the system's code page (GetACP).
class WindowsCodePage final : public CodePageMapping {
 public:
  explicit WindowsCodePage(unsigned codePage) : codePage_(codePage) {}
  std::optional<TextValue> ToBytes(std::u16string_view characters) const override;

 private:
  unsigned codePage_;
};

class SystemWindowLister final : public WindowLister {
 public:
  int32_t ReadProcesses(std::vector<ProcessEntry>& processes) override;
  int32_t ReadTopLevelWindows(std::vector<WindowEntry>& windows, bool visibleOnly, WindowFields fields) override;
  int32_t ReadScreens(std::vector<PixelRect>& screens) override;
};

// The handle of the first top-level window in z-order that passes every
// non-empty criterion and can show a board, else of the first visible one
// that passes, else of the first hidden one, else -1 (see
// FirstMatchingWindow): the owning process's executable name without ASCII
// case, the exact class name, a fragment of the title or of one of its
// readings ("'abc" for a title beginning with abc, "'abc'" for the title
// abc). The system's stand-in for a hung window (class Ghost) is never taken. All three empty: -1 without
// looking. Every call reads the desktop afresh. The texts are GBK.
int32_t FindTopLevelWindow(std::string_view processName, std::string_view className, std::string_view titleFragment);
// Loads now what a search loads at its first match (dwmapi.dll, for whether
// the window is cloaked), so that the first Home does not wait for it: under
// Wine the load took about 1.4 ms of that Home.
void PrepareWindowDiscovery();

}  // namespace tavi
