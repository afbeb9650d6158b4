// Finding a top-level window by owning process, class and title: the
// matching rules over plain lists of processes and windows. Where the lists
// come from (the system, or a test) is behind WindowLister.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/values.h"

namespace tavi {

// One running process. The name is the image's file name in GBK, cut at its
// first NUL and to at most 256 bytes on a character boundary.
struct ProcessEntry {
  uint32_t processId = 0;
  TextValue executableName;
};

// One top-level window. Class name and title are GBK, at most 254 bytes each
// (cut on a character boundary); a window without a title has the empty text.
struct WindowEntry {
  int32_t handle = 0;
  uint32_t processId = 0;
  TextValue className;
  TextValue title;
};

inline constexpr size_t kMaxExecutableNameBytes = 256;
inline constexpr size_t kMaxWindowTextBytes = 254;

// The source of the two lists. Each call replaces the list's contents and
// returns the new number of entries.
class WindowLister {
 public:
  virtual ~WindowLister() = default;
  virtual int32_t ListProcesses(std::vector<ProcessEntry>& processes) = 0;
  // Top-level windows in z-order, the topmost first; with visibleOnly false
  // the hidden ones too.
  virtual int32_t ListTopLevelWindows(std::vector<WindowEntry>& windows, bool visibleOnly) = 0;
};

// The handle of the first window in `windows` that passes every non-empty
// criterion, or -1:
// - processName: some entry of `processes` with the window's process id has
//   this executable name, ASCII letters compared without case;
// - className: equal byte for byte;
// - titleFragment: found by FindText in the title wrapped in apostrophes, so
//   "'abc" matches titles that begin with abc and "'abc'" only the title abc.
int32_t FirstMatchingWindow(const std::vector<ProcessEntry>& processes, const std::vector<WindowEntry>& windows,
                            std::string_view processName, std::string_view className,
                            std::string_view titleFragment);

// -1 at once, listing nothing, when all three criteria are empty. Otherwise
// both lists are taken afresh (hidden windows included, the process list
// whether or not a process name is given) and searched by FirstMatchingWindow.
int32_t FindTopLevelWindow(WindowLister& lister, std::string_view processName, std::string_view className,
                           std::string_view titleFragment);

}  // namespace tavi
