// Finding a top-level window by owning process, class and title: the
// matching rules over plain lists of processes and windows. Where the lists
// come from (the system, or a test) is behind WindowLister.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "host/values.h"
#include "services/pixel_rect.h"

namespace tavi {

// One running process. The name is the image's file name in GBK, cut at its
// first NUL and to at most 256 bytes on a character boundary.
struct ProcessEntry {
  uint32_t processId = 0;
  TextValue executableName;
};

// One top-level window. Class name and title are GBK, at most 254 bytes each
// (cut on a character boundary); a window without a title has the empty text.
// A lister leaves out (empty, 0) what it was not asked to read. Whether it is
// minimised, where it lies and whether it is cloaked are read for visible
// windows only; whether it is a stand-in, for every window listed.
struct WindowEntry {
  int32_t handle = 0;
  uint32_t processId = 0;
  TextValue className;
  TextValue title;
  bool visible = true;
  bool minimised = false;
  PixelRect screenRect{};  // the outer rectangle, in screen coordinates
  // Cloaked by the system (on another virtual desktop, or a suspended app's):
  // visible to the window calls, yet nothing of it is on the screen.
  bool cloaked = false;
  // The system's stand-in for a window that stopped answering (class Ghost):
  // it takes the hung window's place on the screen with the same title and a
  // suffix, shows its faded picture and answers clicks itself. Never the game.
  bool standIn = false;
  // The title's characters mapped back to bytes through code page 1252 and
  // the system's own, where each maps them all (see TitleReadings), read
  // with the title: a game that is not Unicode, titled in GBK, shows its
  // title only here on a system whose code page is not Chinese.
  std::vector<TextValue> titleReadings{};
};

// What a window list reads of each window besides its handle and
// visibility. Each costs a system call per window, so a search reads only
// what its criteria test.
struct WindowFields {
  bool processId = true;
  bool className = true;
  bool title = true;
  // When set, a window it answers false for, given what was read of it so
  // far (its handle and the fields above that were asked for), is left out
  // before whether it is a stand-in, its visibility, place and cloak are
  // read: a search passes its own criteria, so that a window that cannot
  // match costs no more calls.
  std::function<bool(const WindowEntry&)> keep = nullptr;
  // When set, the list ends with the first window kept and read in full that
  // it answers true for: a search that has its answer reads nothing further
  // down the z-order.
  std::function<bool(const WindowEntry&)> last = nullptr;
};

inline constexpr size_t kMaxExecutableNameBytes = 256;
inline constexpr size_t kMaxWindowTextBytes = 254;

// The source of the two lists. Each call replaces the list's contents and
// returns the new number of entries.
class WindowLister {
 public:
  virtual ~WindowLister() = default;
  virtual int32_t ReadProcesses(std::vector<ProcessEntry>& processes) = 0;
  // Top-level windows in z-order, the topmost first; with visibleOnly false
  // the hidden ones too. Only the fields asked for are read.
  virtual int32_t ReadTopLevelWindows(std::vector<WindowEntry>& windows, bool visibleOnly, WindowFields fields) = 0;
  // The rectangles of the screens (monitors) of the desktop, in screen
  // coordinates.
  virtual int32_t ReadScreens(std::vector<PixelRect>& screens) = 0;
};

// Whether the window can show a board: visible, not cloaked, not minimised,
// and some of the part of its rectangle where the cells lie (from the first
// cell's sample rectangle to the last one's) on one of `screens`.
bool CanShowBoard(const WindowEntry& window, const std::vector<PixelRect>& screens);

// The handle of the first window in `windows` that passes every non-empty
// criterion and can show a board, else of the first visible one that
// passes, else of the first hidden or cloaked one, else -1. A window with the
// game's title that cannot show the board (a hidden helper window of its
// client, a second client minimised or on another virtual desktop, a window
// of no size or off the screen) must not win over the board behind it; a
// game whose only match is such a window is still found. A stand-in never
// passes, whatever the criteria: the hung game behind it is found, and a
// stand-in alone gives -1. Without `screens` no window can show a board. The
// criteria:
// - processName: some entry of `processes` with the window's process id has
//   this executable name, ASCII letters compared without case;
// - className: equal byte for byte;
// - titleFragment: found by FindText in the title wrapped in apostrophes, so
//   "'abc" matches titles that begin with abc and "'abc'" only the title abc;
//   or found so in one of the title's readings in other code pages.
int32_t FirstMatchingWindow(const std::vector<ProcessEntry>& processes, const std::vector<WindowEntry>& windows,
                            std::string_view processName, std::string_view className, std::string_view titleFragment,
                            const std::vector<PixelRect>& screens = {});

// -1 at once, listing nothing, when all three criteria are empty. Otherwise
// the windows are listed afresh (hidden windows included, reading only the
// fields the criteria test), from the top down to the first that passes the
// criteria, is no stand-in and can show a board: the windows below it cannot
// change the answer. The screens are read afresh once a window passes, the
// processes only when a process name is given, and all are searched by
// FirstMatchingWindow.
int32_t SearchTopLevelWindows(WindowLister& lister, std::string_view processName, std::string_view className,
                              std::string_view titleFragment);

}  // namespace tavi
