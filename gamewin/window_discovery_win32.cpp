// The process snapshot and the z-order walk behind window discovery.
#include "gamewin/window_discovery_win32.h"

#include <windows.h>
#include <dwmapi.h>
#include <tlhelp32.h>

#include <cwchar>

#include "host/dll_command_win32.h"
#include "host/gbk_win32.h"
#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

// TH32CS_SNAPPROCESS: the processes alone. Asking for everything (15) costs
// far more, and a 32-bit process under Wine 8 then gets no process at all.
constexpr DWORD kSnapshotFlags = TH32CS_SNAPPROCESS;

// Windows documents that a GetWindow walk can run in circles when windows are
// reordered during it; the walk ends after more steps than a desktop can
// hold windows (the USER handle table has 65536 entries).
constexpr int kMaxWindowWalkSteps = 65536 * 2;

// Wide characters read per title or class name. Enough for 254 GBK bytes
// however the characters convert, so the byte limit alone decides the cut.
constexpr int kWindowTextChars = 512;

struct SystemFunctions {
  DllCommand<decltype(&::CreateToolhelp32Snapshot)> createToolhelp32Snapshot{"CreateToolhelp32Snapshot"};
  DllCommand<decltype(&::Process32FirstW)> process32First{"Process32FirstW"};
  DllCommand<decltype(&::Process32NextW)> process32Next{"Process32NextW"};
  DllCommand<decltype(&::GetDesktopWindow)> getDesktopWindow{"GetDesktopWindow"};
  DllCommand<decltype(&::GetWindow)> getWindow{"GetWindow"};
  DllCommand<decltype(&::IsWindowVisible)> isWindowVisible{"IsWindowVisible"};
  DllCommand<decltype(&::GetWindowTextW)> getWindowText{"GetWindowTextW"};
  DllCommand<decltype(&::GetClassNameW)> getClassName{"GetClassNameW"};
  DllCommand<decltype(&::GetWindowThreadProcessId)> getWindowThreadProcessId{"GetWindowThreadProcessId"};
  DllCommand<decltype(&::IsIconic)> isIconic{"IsIconic"};
  DllCommand<decltype(&::GetWindowRect)> getWindowRect{"GetWindowRect"};
  DllCommand<decltype(&::EnumDisplayMonitors)> enumDisplayMonitors{"EnumDisplayMonitors"};
  DllCommand<decltype(&::GetMonitorInfoW)> getMonitorInfo{"GetMonitorInfoW"};
};

SystemFunctions& System() {
  static SystemFunctions functions;
  return functions;
}

// Whether the system cloaks the window: on another virtual desktop, or a
// suspended app's. Such a window is visible to IsWindowVisible and has its
// rectangle, yet a snapshot of it shows nothing. Looked up once, without
// error where dwmapi.dll or the function is missing: nothing is cloaked there.
bool IsCloaked(HWND window) {
  using GetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
  static const auto get = reinterpret_cast<GetWindowAttribute>(
      reinterpret_cast<void*>(FindOptionalSystemFunction(L"dwmapi.dll", "DwmGetWindowAttribute")));
  DWORD cloaked = 0;
  return get != nullptr && SUCCEEDED(get(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) && cloaked != 0;
}

// GetWindowTextW or GetClassNameW, converted and cut to the byte limit.
template <typename Reader>
TextValue ReadWindowText(HWND window, Reader& read) {
  wchar_t buffer[kWindowTextChars] = {};
  const int length = read(window, buffer, kWindowTextChars);
  if (length <= 0) return {};
  return WideToGbkLimited(std::wstring_view(buffer, static_cast<size_t>(length)), kMaxWindowTextBytes);
}

// EnumDisplayMonitors' callback: appends the monitor's rectangle to the
// list `data` points to. No exception may leave it.
BOOL CALLBACK AddScreen(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!System().getMonitorInfo(monitor, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  try {
    reinterpret_cast<std::vector<ScreenRect>*>(data)->push_back({r.left, r.top, r.right, r.bottom});
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int32_t ListProcesses(std::vector<ProcessEntry>& processes) {
  SystemFunctions& system = System();
  std::vector<ProcessEntry> collected;
  UniqueFileHandle snapshot(system.createToolhelp32Snapshot(kSnapshotFlags, 0));
  if (snapshot) {
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = system.process32First(snapshot.get(), &entry); more;
         more = system.process32Next(snapshot.get(), &entry)) {
      if (entry.th32ProcessID == 0) continue;
      const size_t length = wcsnlen(entry.szExeFile, MAX_PATH);
      collected.push_back({entry.th32ProcessID, WideToGbkLimited(std::wstring_view(entry.szExeFile, length),
                                                                  kMaxExecutableNameBytes)});
    }
  }
  processes = std::move(collected);
  return static_cast<int32_t>(processes.size());
}

int32_t ListTopLevelWindows(std::vector<WindowEntry>& windows, bool visibleOnly, WindowFields fields) {
  SystemFunctions& system = System();
  std::vector<WindowEntry> collected;
  HWND window = system.getWindow(system.getDesktopWindow(), GW_CHILD);
  for (int step = 0; window && step < kMaxWindowWalkSteps; ++step) {
    const bool visible = system.isWindowVisible(window) != FALSE;
    if (!visibleOnly || visible) {
      WindowEntry entry{HandleToInt(window), 0, {}, {}, visible};
      RECT rect{};
      if (visible && system.getWindowRect(window, &rect)) {
        entry.minimised = system.isIconic(window) != FALSE;
        entry.rect = {rect.left, rect.top, rect.right, rect.bottom};
        entry.cloaked = IsCloaked(window);
      }
      if (fields.processId) {
        DWORD processId = 0;
        system.getWindowThreadProcessId(window, &processId);
        entry.processId = processId;
      }
      if (fields.className) entry.className = ReadWindowText(window, system.getClassName);
      if (fields.title) entry.title = ReadWindowText(window, system.getWindowText);
      collected.push_back(std::move(entry));
    }
    window = system.getWindow(window, GW_HWNDNEXT);
  }
  windows = std::move(collected);
  return static_cast<int32_t>(windows.size());
}

int32_t ListScreens(std::vector<ScreenRect>& screens) {
  std::vector<ScreenRect> collected;
  System().enumDisplayMonitors(nullptr, nullptr, &AddScreen, reinterpret_cast<LPARAM>(&collected));
  screens = std::move(collected);
  return static_cast<int32_t>(screens.size());
}

int32_t SystemWindowLister::ReadProcesses(std::vector<ProcessEntry>& processes) {
  return tavi::ListProcesses(processes);
}

int32_t SystemWindowLister::ReadTopLevelWindows(std::vector<WindowEntry>& windows, bool visibleOnly,
                                                WindowFields fields) {
  return tavi::ListTopLevelWindows(windows, visibleOnly, fields);
}

int32_t SystemWindowLister::ReadScreens(std::vector<ScreenRect>& screens) { return tavi::ListScreens(screens); }

int32_t FindTopLevelWindow(std::string_view processName, std::string_view className, std::string_view titleFragment) {
  SystemWindowLister lister;
  return SearchTopLevelWindows(lister, processName, className, titleFragment);
}

}  // namespace tavi
