// What the session benchmarks share: the tool started past its opening
// notice, an item of its system menu chosen, its process time under Wine or
// Windows, and the order statistics they print.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/e2e_harness_win32.h"

namespace tavi::e2e {

// The tool's system-menu commands, as the README gives them to scripts.
inline constexpr WPARAM kAutoClearCommand = 0x0110;
inline constexpr WPARAM kPaceFullSpeedCommand = 0x0120;
inline constexpr WPARAM kPaceFivePairsCommand = 0x0130;

// A program named on the command line. The scripts hand over Unix paths,
// which Wine reaches through drive Z:.
std::wstring ProgramPath(const std::wstring& argument);

// Starts the tool, waits for its opening notice (up once the hot key is
// registered), dismisses it and returns the main window; nullptr when one
// of these did not come within `milliseconds`.
HWND StartToolPastNotice(Process& tool, const std::wstring& exe, DWORD milliseconds);

// Posts a system-menu command as a script would, and returns once the tool
// has taken it: a sent message is answered only between its handlers.
void ChooseMenuItem(HWND window, WPARAM command);

// A reading of the tool's process time (user and kernel). Under Wine it
// comes from the tool's Linux process: its total in clock ticks of 10 ms,
// which counts threads that ended too, and each live thread's run time to
// the nanosecond where the kernel shows it (/proc/PID/task/TID/sched); on
// Windows from GetProcessTimes.
struct ProcessTimeReading {
  int64_t total100ns = -1;                      // -1: nothing read
  std::map<std::string, double> threadMs = {};  // by thread id; empty where not shown
};
ProcessTimeReading ReadToolProcessTime(HANDLE process, const std::wstring& exe);

// Whether a Linux process of the tool started from `exe` is still there:
// one of an earlier turn was once found living on, idle, after it was
// ended. Asked only under Wine; elsewhere false.
bool ToolProcessRemains(const std::wstring& exe);

// The process time between two readings in milliseconds, or a negative
// value. From the threads' run times when every thread of the first reading
// is still there in the second (so none took its time away with it), and
// then `fine` is set; else from the totals, whose ticks make a stretch to be
// measured worth many of them.
double ProcessTimeBetweenMs(const ProcessTimeReading& from, const ProcessTimeReading& to, bool& fine);

// The median (the mean of the middle two for an even count) and the value
// at `fraction` of the sorted values by nearest rank; 0 for no values.
double Median(std::vector<double> values);
double Percentile(std::vector<double> values, double fraction);

}  // namespace tavi::e2e
