// The Windows host seen from outside: child processes start the host, fail
// or end, and the test reads their error box, exit code and exit routine.
// ctest: desktop
#include "host/host_win32.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <string>

#include "host/dll_command_win32.h"
#include "host/gbk_win32.h"
#include "host/host_texts.h"
#include "host/runtime_error.h"
#include "testing/child_roles_win32.h"
#include "testing/message_box_probe_win32.h"
#include "testing/raised_runtime_error.h"

namespace tavi {
namespace {

// Beyond any heap on 32 and 64 bits alike (half the address space), yet a
// size an array may have.
constexpr size_t kImpossibleAllocation = static_cast<size_t>(std::numeric_limits<ptrdiff_t>::max()) - 0xFFFF;

// The exit routine of the children appends its name to this file, so the
// test can count how often it ran.
std::string g_routineLog;

void AppendToRoutineLog(const char* line) {
  std::ofstream(g_routineLog, std::ios::app | std::ios::binary) << line << "\n";
}

void RoutineA() { AppendToRoutineLog("A"); }
// Ending again from inside the exit routine must not run it a second time.
void RoutineB() {
  AppendToRoutineLog("B");
  EndProgram(0);
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::wstring TemporaryPath(const wchar_t* stem) {
  static int counter = 0;
  wchar_t directory[MAX_PATH];
  GetTempPathW(MAX_PATH, directory);
  return std::wstring(directory) + stem + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

// The file a child's exit routine appends to; removed when the test is done.
class RoutineLog {
 public:
  RoutineLog() : path_(TemporaryPath(L"tavi-routine-")) {}
  ~RoutineLog() { DeleteFileW(path_.c_str()); }
  RoutineLog(const RoutineLog&) = delete;
  RoutineLog& operator=(const RoutineLog&) = delete;
  const std::wstring& path() const { return path_; }
  std::string Text() const { return ReadFileText(path_); }

 private:
  std::wstring path_;
};

DWORD WINAPI RaiseIndexBelowOne(void*) { ReportRuntimeError(kErrorIndexBelowOne); }
DWORD WINAPI EndWith42(void*) { EndProgram(42); }

void* volatile g_sink;

// argv: the failure to raise, the routine log.
TAVI_CHILD_ROLE(host_runtime_error) {
  InitializeHost();
  g_routineLog = argv[1];
  SetExitRoutine(&RoutineA);
  const std::string failure = argv[0];
  if (failure == "index_ui") ReportRuntimeError(kErrorIndexAboveCount);
  if (failure == "index_ui_active_window") {
    // The usual case: the failing thread owns the active window while the
    // box takes the activation away.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    ReportRuntimeError(kErrorIndexAboveCount);
  }
  if (failure == "index_worker") {
    HANDLE thread = CreateThread(nullptr, 0, &RaiseIndexBelowOne, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
  }
  if (failure == "missing_dll") {
    DllCommand<void(WINAPI*)()> missing{"TaviNoSuchExport"};
    missing();
  }
  if (failure == "allocation") g_sink = new char[kImpossibleAllocation];
  return 3;
}

// argv: the routine log.
TAVI_CHILD_ROLE(host_normal_end) {
  InitializeHost();
  g_routineLog = argv[0];
  SetExitRoutine(&RoutineA);
  SetExitRoutine(&RoutineB);
  EndProgram(0);
}

// argv: the routine log.
TAVI_CHILD_ROLE(host_end_from_thread) {
  InitializeHost();
  g_routineLog = argv[0];
  SetExitRoutine(&RoutineA);
  CloseHandle(CreateThread(nullptr, 0, &EndWith42, nullptr, 0, nullptr));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 3;
}

// Returns a bit for each fact about the started host that does not hold.
TAVI_CHILD_ROLE(host_started) {
  wchar_t windowsDirectory[MAX_PATH];
  GetWindowsDirectoryW(windowsDirectory, MAX_PATH);
  SetCurrentDirectoryW(windowsDirectory);
  InitializeHost();
  int failed = 0;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path = self;
  const size_t slash = path.rfind(L'\\');
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  if (std::wstring(current) != path.substr(0, slash)) failed |= 1;
  if (ProgramDirectory() != WideToGbk(path.substr(0, slash))) failed |= 2;
  if (ProgramFileName() != WideToGbk(path.substr(slash + 1))) failed |= 4;
  const HWND host = HostWindow();
  if (!IsWindow(host) || IsWindowVisible(host) || GetWindowTextLengthW(host) != 0) failed |= 8;
  if (GetAncestor(host, GA_PARENT) != GetDesktopWindow()) failed |= 16;
  if (GetWindowThreadProcessId(host, nullptr) != GetCurrentThreadId()) failed |= 32;
  if (UserInterfaceThreadId() != GetCurrentThreadId() || HostShuttingDown()) failed |= 64;
  InitializeHost();  // a second call changes nothing
  if (HostWindow() != host) failed |= 128;
  return failed;
}

TEST(HostStart, EntersTheProgramDirectoryAndCreatesAHiddenHostWindow) {
  auto child = testing::StartChildRole("host_started");
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.Wait(30000), 0u) << "bits of the facts that failed";
}

TEST(HostEnd, RuntimeErrorShowsTheReportThenExitsMinusOneWithoutTheExitRoutine) {
  const struct {
    const char* failure;
    std::string report;
  } cases[] = {
      {"index_ui", RuntimeErrorReport(kErrorIndexAboveCount, texts::kIndexAboveCount)},
      {"index_ui_active_window", RuntimeErrorReport(kErrorIndexAboveCount, texts::kIndexAboveCount)},
      {"index_worker", RuntimeErrorReport(kErrorIndexBelowOne, texts::kIndexBelowOne)},
      {"missing_dll", RuntimeErrorReport(0, MissingDllCommandMessage("TaviNoSuchExport"))},
      {"allocation", RuntimeErrorReport(0, AllocationFailureMessage(static_cast<int64_t>(kImpossibleAllocation)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    RoutineLog log;
    auto child = testing::StartChildRole("host_runtime_error",
                                         {std::wstring(c.failure, c.failure + std::strlen(c.failure)), log.path()});
    ASSERT_TRUE(child.Started());
    const testing::MessageBoxView box = testing::WaitForMessageBox(child.Id(), GbkToWide(texts::kErrorCaption));
    ASSERT_NE(box.box, nullptr) << "no error box; child exit code " << child.Wait(0);
    EXPECT_EQ(box.text, GbkToWide(c.report));
    EXPECT_EQ(GetWindow(box.box, GW_OWNER), nullptr);
    EXPECT_EQ(GetDlgItem(box.box, IDCANCEL), nullptr) << "OK is the only button";
    EXPECT_EQ(child.Wait(0), STILL_ACTIVE) << "the process waits for the box";
    ASSERT_TRUE(testing::PressMessageBoxButton(box.box, IDOK));
    EXPECT_EQ(child.Wait(10000), 0xFFFFFFFFu);
    EXPECT_EQ(log.Text(), "");
  }
}

TEST(HostEnd, EndRunsTheLastExitRoutineOnceAndExitsWithTheCode) {
  const struct {
    const char* role;
    DWORD exitCode;
    const char* routinesRun;
  } cases[] = {
      // The later SetExitRoutine replaced the first; ending again inside the
      // routine does not run it twice.
      {"host_normal_end", 0, "B\n"},
      // Only the user-interface thread runs the exit routine: that it ran
      // shows the request went through HostWindow.
      {"host_end_from_thread", 42, "A\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    RoutineLog log;
    auto child = testing::StartChildRole(c.role, {log.path()});
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(30000), c.exitCode);
    EXPECT_EQ(log.Text(), c.routinesRun);
  }
}

TEST(AllocationFailure, EveryFailedAllocationIsReportedWithItsByteCount) {
  const size_t sizes[] = {kImpossibleAllocation, kImpossibleAllocation + 12345};
  for (size_t size : sizes) {
    const std::string expected = RuntimeErrorReport(0, AllocationFailureMessage(static_cast<int64_t>(size)));
    EXPECT_EQ(testing::RuntimeErrorReportOf([&] { g_sink = ::operator new(size); }), expected);
    EXPECT_EQ(testing::RuntimeErrorReportOf([&] { g_sink = new char[size]; }), expected);
  }
}

TEST(AllocationFailure, NothrowAllocationGivesNullAndOrdinaryAllocationStillWorks) {
  EXPECT_EQ(testing::RuntimeErrorReportOf([] {
              g_sink = new (std::nothrow) char[kImpossibleAllocation];
              EXPECT_EQ(g_sink, nullptr);
            }),
            "");
  auto* value = new std::string(1000, 'x');
  EXPECT_EQ(value->size(), 1000u);
  delete value;
}

}  // namespace
}  // namespace tavi
