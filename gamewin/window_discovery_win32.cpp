// The process snapshot and the z-order list behind window discovery.
#include "gamewin/window_discovery_win32.h"

#include <windows.h>
#include <dwmapi.h>
#include <tlhelp32.h>

#include <cwchar>
#include <iterator>
#include <string_view>

#include "host/dll_command_win32.h"
#include "host/gbk_win32.h"
#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

// TH32CS_SNAPPROCESS: the processes alone. Asking for everything (15) costs
// far more, and a 32-bit process under Wine 8 then gets no process at all.
constexpr DWORD kSnapshotFlags = TH32CS_SNAPPROCESS;

// Wide characters read per title or class name. Enough for 254 GBK bytes
// however the characters convert, so the byte limit alone decides the cut.
constexpr int kWindowTextChars = 512;

struct SystemFunctions {
  DllCommand<decltype(&::CreateToolhelp32Snapshot)> createToolhelp32Snapshot{"CreateToolhelp32Snapshot"};
  DllCommand<decltype(&::Process32FirstW)> process32First{"Process32FirstW"};
  DllCommand<decltype(&::Process32NextW)> process32Next{"Process32NextW"};
  DllCommand<decltype(&::EnumWindows)> enumWindows{"EnumWindows"};
  DllCommand<decltype(&::IsWindowVisible)> isWindowVisible{"IsWindowVisible"};
  DllCommand<decltype(&::GetWindowTextW)> getWindowText{"GetWindowTextW"};
  DllCommand<decltype(&::GetClassNameW)> getClassName{"GetClassNameW"};
  DllCommand<decltype(&::GetWindowThreadProcessId)> getWindowThreadProcessId{"GetWindowThreadProcessId"};
  DllCommand<decltype(&::GetWindowLongW)> getWindowLong{"GetWindowLongW"};
  DllCommand<decltype(&::GetWindowRect)> getWindowRect{"GetWindowRect"};
  DllCommand<decltype(&::EnumDisplayMonitors)> enumDisplayMonitors{"EnumDisplayMonitors"};
};

SystemFunctions& System() {
  static SystemFunctions functions;
  return functions;
}

// DwmGetWindowAttribute, looked up once, without error where dwmapi.dll or
// the function is missing.
using GetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
GetWindowAttribute DwmWindowAttribute() {
  static const auto get = reinterpret_cast<GetWindowAttribute>(
      reinterpret_cast<void*>(FindOptionalSystemFunction(L"dwmapi.dll", "DwmGetWindowAttribute")));
  return get;
}

// Whether the system cloaks the window: on another virtual desktop, or a
// suspended app's. Such a window is visible to IsWindowVisible and has its
// rectangle, yet a snapshot of it shows nothing. Nothing is cloaked where
// the system has no such attribute.
bool IsCloaked(HWND window) {
  const GetWindowAttribute get = DwmWindowAttribute();
  DWORD cloaked = 0;
  return get != nullptr && SUCCEEDED(get(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) && cloaked != 0;
}

// GetWindowTextW first asks whose window it is, and sends the tool's own
// windows WM_GETTEXT through every message hook of the thread; of any other
// program's window it reads the stored title. InternalGetWindowText reads
// the stored title of every window with one call: under Wine, where each
// call is a round trip to the server, that is a third of the calls for the
// same titles, and auto clear lists the windows four times a second. Where
// the system lacks it, GetWindowTextW reads the titles.
int WINAPI ReadStoredTitle(HWND window, LPWSTR buffer, int size) {
  using Internal = int(WINAPI*)(HWND, LPWSTR, int);
  static const auto internal = reinterpret_cast<Internal>(
      reinterpret_cast<void*>(FindOptionalSystemFunction(L"user32.dll", "InternalGetWindowText")));
  return internal != nullptr ? internal(window, buffer, size) : System().getWindowText(window, buffer, size);
}

// A title or class name, converted and cut to the byte limit.
template <typename Reader>
TextValue ReadWindowText(HWND window, Reader& read) {
  wchar_t buffer[kWindowTextChars] = {};
  const int length = read(window, buffer, kWindowTextChars);
  if (length <= 0) return {};
  return WideToGbkLimited(std::wstring_view(buffer, static_cast<size_t>(length)), kMaxWindowTextBytes);
}

// Where a title is read back in other code pages besides GBK: 1252, the
// code page of most systems whose code page is not Chinese, and the
// system's own, unless it is 1252 or GBK itself (then its reading is one
// already made) or UTF-8 (which has no bytes for what it could not read).
const std::vector<const CodePageMapping*>& TitleCodePages() {
  static const std::vector<const CodePageMapping*> codePages = [] {
    std::vector<const CodePageMapping*> pages{&CodePage1252()};
    const unsigned system = SystemAnsiCodePage();
    if (system != 1252 && system != kGbkCodePage && system != CP_UTF8) {
      static const WindowsCodePage systemPage(system);
      pages.push_back(&systemPage);
    }
    return pages;
  }();
  return codePages;
}

// The title in GBK and its readings in the other code pages, cut to the
// byte limit.
void ReadTitle(HWND window, WindowEntry& entry) {
  wchar_t buffer[kWindowTextChars] = {};
  const int length = ReadStoredTitle(window, buffer, kWindowTextChars);
  if (length <= 0) return;
  const std::wstring_view title(buffer, static_cast<size_t>(length));
  entry.title = WideToGbkLimited(title, kMaxWindowTextBytes);
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 titles");
  entry.titleReadings = TitleReadings(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), title.size()),
                                      entry.title, TitleCodePages(), kMaxWindowTextBytes);
}

// The class of the stand-in the system shows in place of a window that
// stopped answering, as the system spells it.
constexpr wchar_t kStandInClass[] = L"Ghost";
constexpr std::string_view kStandInClassGbk = "Ghost";

// Whether the window is a stand-in, from its class name read into room for
// one character more than kStandInClass: a longer name reads longer, and no
// window costs a full class name read.
bool IsStandIn(HWND window) {
  constexpr int kLength = static_cast<int>(std::size(kStandInClass)) - 1;
  wchar_t buffer[kLength + 2] = {};
  return System().getClassName(window, buffer, kLength + 2) == kLength &&
         std::wmemcmp(buffer, kStandInClass, kLength) == 0;
}

// One listing of the top-level windows: what to read of each, and the
// windows read so far.
struct Listing {
  bool visibleOnly = false;
  const WindowFields* fields = nullptr;
  std::vector<WindowEntry> windows;
};

// Reads one window into the listing; false once the listing is complete.
bool ReadWindow(HWND window, Listing& listing) {
  SystemFunctions& system = System();
  const WindowFields& fields = *listing.fields;
  if (listing.visibleOnly && !system.isWindowVisible(window)) return true;
  WindowEntry entry;
  entry.handle = HandleToInt(window);
  if (fields.processId) {
    DWORD processId = 0;
    system.getWindowThreadProcessId(window, &processId);
    entry.processId = processId;
  }
  if (fields.className) entry.className = ReadWindowText(window, system.getClassName);
  if (fields.title) ReadTitle(window, entry);
  if (fields.keep && !fields.keep(entry)) return true;
  // Only here, past `keep`: of the windows whose title does not match, none
  // pays for the class name a title-only search leaves unread.
  entry.standIn = fields.className ? entry.className == kStandInClassGbk : IsStandIn(window);
  // A top-level window's parent is the desktop, so its own style says both
  // what IsWindowVisible and what IsIconic would: one call instead of three
  // round trips to the Wine server.
  const LONG style = system.getWindowLong(window, GWL_STYLE);
  entry.visible = listing.visibleOnly || (style & WS_VISIBLE) != 0;
  RECT rect{};
  if (entry.visible && system.getWindowRect(window, &rect)) {
    entry.minimised = (style & WS_MINIMIZE) != 0;
    entry.screenRect = PixelRect::FromCorners(rect.left, rect.top, rect.right, rect.bottom);
    entry.cloaked = IsCloaked(window);
  }
  listing.windows.push_back(std::move(entry));
  return !fields.last || !fields.last(listing.windows.back());
}

// EnumWindows' callback: reads the window into the Listing `data` points to,
// and ends the enumeration once the listing is complete, which leaves the
// windows below unasked. No exception may leave it: should memory run out,
// the windows read so far are the list.
BOOL CALLBACK ListWindow(HWND window, LPARAM data) {
  try {
    return ReadWindow(window, *reinterpret_cast<Listing*>(data)) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

// EnumDisplayMonitors' callback: appends the monitor's rectangle to the
// list `data` points to. No exception may leave it. Enumerated without a DC,
// each monitor comes with its whole rectangle: no GetMonitorInfo is needed.
BOOL CALLBACK AddScreen(HMONITOR, HDC, LPRECT monitor, LPARAM data) {
  if (monitor == nullptr) return TRUE;
  const RECT& r = *monitor;
  try {
    reinterpret_cast<std::vector<PixelRect>*>(data)->push_back(
        PixelRect::FromCorners(r.left, r.top, r.right, r.bottom));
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
  // EnumWindows takes the list at once, in z-order, and hands it out one
  // window at a time; a walk with GetWindow can run in circles when windows
  // are reordered during it, or reach a window destroyed in between. Each
  // window is read as it is handed out, so a listing that ends early asks
  // nothing of the windows below.
  Listing listing{.visibleOnly = visibleOnly, .fields = &fields, .windows = {}};
  System().enumWindows(&ListWindow, reinterpret_cast<LPARAM>(&listing));
  windows = std::move(listing.windows);
  return static_cast<int32_t>(windows.size());
}

int32_t ListScreens(std::vector<PixelRect>& screens) {
  std::vector<PixelRect> collected;
  System().enumDisplayMonitors(nullptr, nullptr, &AddScreen, reinterpret_cast<LPARAM>(&collected));
  screens = std::move(collected);
  return static_cast<int32_t>(screens.size());
}

std::optional<TextValue> WindowsCodePage::ToBytes(std::u16string_view characters) const {
  return WideToCodePageExactly(
      codePage_, std::wstring_view(reinterpret_cast<const wchar_t*>(characters.data()), characters.size()));
}

int32_t SystemWindowLister::ReadProcesses(std::vector<ProcessEntry>& processes) {
  return tavi::ListProcesses(processes);
}

int32_t SystemWindowLister::ReadTopLevelWindows(std::vector<WindowEntry>& windows, bool visibleOnly,
                                                WindowFields fields) {
  return tavi::ListTopLevelWindows(windows, visibleOnly, fields);
}

int32_t SystemWindowLister::ReadScreens(std::vector<PixelRect>& screens) { return tavi::ListScreens(screens); }

void PrepareWindowDiscovery() { (void)DwmWindowAttribute(); }

int32_t FindTopLevelWindow(std::string_view processName, std::string_view className, std::string_view titleFragment) {
  SystemWindowLister lister;
  return SearchTopLevelWindows(lister, processName, className, titleFragment);
}

}  // namespace tavi
