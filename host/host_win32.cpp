// Start and end of the Windows process, the hidden HostWindow, the
// runtime-error box and the replaced global allocation functions.
#include "host/host_win32.h"

#include <malloc.h>
#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "host/dll_command_win32.h"
#include "host/gbk_win32.h"
#include "host/host_texts.h"
#include "host/runtime_error.h"
#include "host/window_procedure_win32.h"

namespace tavi {
namespace {

constexpr wchar_t kHostWindowClass[] = L"TaviHostWindow";

using ExitRoutine = void (*)();

// Written on the user-interface thread, read by EndProgram and the error
// report from any thread: hence atomics.
struct HostState {
  std::atomic<bool> initialized{false};
  std::atomic<bool> shuttingDown{false};
  std::atomic<DWORD> userInterfaceThread{0};
  std::atomic<HWND> hostWindow{nullptr};
  std::atomic<ExitRoutine> exitRoutine{nullptr};
  bool comStarted = false;
  std::vector<HostStep> steps;  // of the layers above, in the order they run
  std::string directory;
  std::string fileName;
};

HostState& Host() {
  static HostState host;
  return host;
}

[[noreturn]] void EndProcess(int32_t exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

// Exceptions cannot leave it: it also runs inside HostWindow's procedure.
[[noreturn]] void RunExitSequence(int32_t exitCode) noexcept {
  HostState& host = Host();
  host.shuttingDown = true;
  if (ExitRoutine routine = host.exitRoutine.exchange(nullptr)) routine();
  for (const HostStep& step : host.steps) {
    if (step.end) step.end();
  }
  ReleaseDllCommandModules();
  if (HWND window = host.hostWindow.exchange(nullptr)) DestroyWindow(window);
  if (host.comStarted) CoUninitialize();
  host.comStarted = false;
  std::fflush(nullptr);
  EndProcess(exitCode);
}

// HostWindow's only work: the end requests of other threads.
struct HostWindowObject {
  HWND hwnd = nullptr;

  static LRESULT Handle(HostWindowObject& self, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case kEndProgramMessage: RunExitSequence(static_cast<int32_t>(static_cast<uint32_t>(wParam)));
      default: return DefWindowProcW(self.hwnd, message, wParam, lParam);
    }
  }
};

HWND CreateHostWindow() {
  static HostWindowObject object;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &ObjectWindowProcedure<HostWindowObject, &HostWindowObject::Handle>;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kHostWindowClass;
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, kHostWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, &object);
}

// The whole path, however long: a path cut at 260 bytes would name some
// other directory.
std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void EnterProgramDirectory(HostState& host) {
  const std::wstring path = ExecutablePath();
  const size_t slash = path.rfind(L'\\');
  const std::wstring directory = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
  const std::wstring fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
  host.directory = WideToGbk(directory);
  host.fileName = WideToGbk(fileName);
  if (directory.empty()) return;
  // "C:" alone would mean the drive's own current directory, not its root.
  SetCurrentDirectoryW(directory.back() == L':' ? (directory + L"\\").c_str() : directory.c_str());
}

// The error box runs on a thread of its own while the failing thread waits
// without dispatching: a box on the failing thread would run the program's
// timer ticks and paints inside its modal loop, and a handler that keeps
// failing would stack one box on another.
struct ErrorBox {
  std::wstring text;
  std::wstring caption;
};

DWORD WINAPI ShowErrorBox(void* parameter) {
  const auto* box = static_cast<const ErrorBox*>(parameter);
  MessageBoxW(nullptr, box->text.c_str(), box->caption.c_str(), MB_ICONHAND | MB_OK);
  return 0;
}

std::atomic<bool> g_reporting{false};
thread_local bool t_reportingAllocationFailure = false;

[[noreturn]] void ReportAllocationFailure(size_t byteCount) {
  // The report itself allocates; failing again while building it means the
  // heap is exhausted and nothing more can be shown.
  if (t_reportingAllocationFailure) EndProcess(-1);
  // Reset when a test's hook throws the report instead of ending.
  struct Reporting {
    Reporting() { t_reportingAllocationFailure = true; }
    ~Reporting() { t_reportingAllocationFailure = false; }
  } reporting;
  constexpr size_t kLargest = static_cast<size_t>(std::numeric_limits<int64_t>::max());
  ReportRuntimeError(0, AllocationFailureMessage(static_cast<int64_t>(byteCount < kLargest ? byteCount : kLargest)));
}

void* HeapBlock(size_t byteCount) {
  // A zero-byte request still needs a distinct block.
  return HeapAlloc(GetProcessHeap(), 0, byteCount ? byteCount : 1);
}

void FreeHeapBlock(void* block) {
  if (block) HeapFree(GetProcessHeap(), 0, block);
}

void* AlignedBlock(size_t byteCount, std::align_val_t alignment) {
  return _aligned_malloc(byteCount ? byteCount : 1, static_cast<size_t>(alignment));
}

}  // namespace

void InitializeHost(std::span<const HostStep> steps) {
  HostState& host = Host();
  if (host.initialized.exchange(true)) return;
  SetRuntimeErrorHook(&ShowRuntimeErrorAndExit);
  // Values live on the process's default heap: the replaced operator new
  // below takes every block from GetProcessHeap().
  // The shell's "open" of the hyperlinks needs the component object services.
  host.comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  EnterProgramDirectory(host);
  host.userInterfaceThread = GetCurrentThreadId();
  host.hostWindow = CreateHostWindow();
  // The late-bound system functions are typed DllCommand objects that start
  // unbound (constant-initialised): there is no table to fill here.
  host.steps.assign(steps.begin(), steps.end());
  for (const HostStep& step : host.steps) {
    if (step.start) step.start();
  }
}

void SetExitRoutine(void (*routine)()) { Host().exitRoutine = routine; }

void (*RegisteredExitRoutine())() { return Host().exitRoutine.load(); }

void EndProgram(int32_t exitCode) {
  HostState& host = Host();
  const DWORD userInterfaceThread = host.userInterfaceThread;
  if (userInterfaceThread == 0 || GetCurrentThreadId() == userInterfaceThread) RunExitSequence(exitCode);
  // Another thread: the user-interface thread runs the sequence and ends the
  // process; this one ends it itself only if that did not happen.
  if (HWND window = host.hostWindow; window && IsWindow(window)) {
    SendMessageW(window, kEndProgramMessage, static_cast<WPARAM>(static_cast<uint32_t>(exitCode)), 0);
  }
  if (!host.shuttingDown) EndProcess(exitCode);
  // Already shutting down: the user-interface thread ends the process with
  // its own code.
  for (;;) Sleep(INFINITE);
}

HWND HostWindow() { return Host().hostWindow; }

DWORD UserInterfaceThreadId() { return Host().userInterfaceThread; }

bool HostShuttingDown() { return Host().shuttingDown; }

const std::string& ProgramDirectory() { return Host().directory; }

const std::string& ProgramFileName() { return Host().fileName; }

void ShowRuntimeErrorAndExit(const std::string& report) {
  // The first report ends the process; any other that comes meanwhile, from
  // this thread's box or another thread, waits for that end.
  if (g_reporting.exchange(true)) {
    for (;;) Sleep(INFINITE);
  }
  ErrorBox box{GbkToWide(report), GbkToWide(texts::kErrorCaption)};
  if (HANDLE thread = CreateThread(nullptr, 0, &ShowErrorBox, &box, 0, nullptr)) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  } else {
    ShowErrorBox(&box);
  }
  Host().exitRoutine = nullptr;
  // Straight to the end, from whichever thread: the exit sequence could
  // itself be what failed, and the system reclaims all it would release.
  EndProcess(-1);
}

}  // namespace tavi

// Replaced global allocation functions (see host_win32.h).
void* operator new(std::size_t byteCount) {
  if (void* block = tavi::HeapBlock(byteCount)) return block;
  tavi::ReportAllocationFailure(byteCount);
}
void* operator new[](std::size_t byteCount) {
  if (void* block = tavi::HeapBlock(byteCount)) return block;
  tavi::ReportAllocationFailure(byteCount);
}
void* operator new(std::size_t byteCount, const std::nothrow_t&) noexcept { return tavi::HeapBlock(byteCount); }
void* operator new[](std::size_t byteCount, const std::nothrow_t&) noexcept { return tavi::HeapBlock(byteCount); }
void operator delete(void* block) noexcept { tavi::FreeHeapBlock(block); }
void operator delete[](void* block) noexcept { tavi::FreeHeapBlock(block); }
void operator delete(void* block, std::size_t) noexcept { tavi::FreeHeapBlock(block); }
void operator delete[](void* block, std::size_t) noexcept { tavi::FreeHeapBlock(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { tavi::FreeHeapBlock(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { tavi::FreeHeapBlock(block); }

void* operator new(std::size_t byteCount, std::align_val_t alignment) {
  if (void* block = tavi::AlignedBlock(byteCount, alignment)) return block;
  tavi::ReportAllocationFailure(byteCount);
}
void* operator new[](std::size_t byteCount, std::align_val_t alignment) {
  if (void* block = tavi::AlignedBlock(byteCount, alignment)) return block;
  tavi::ReportAllocationFailure(byteCount);
}
void* operator new(std::size_t byteCount, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return tavi::AlignedBlock(byteCount, alignment);
}
void* operator new[](std::size_t byteCount, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return tavi::AlignedBlock(byteCount, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(block); }
