// Late-bound system functions: binding at the first call, the default
// library search, ordinals and the report for a name found nowhere.
#include "host/dll_command_win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/runtime_error.h"
#include "testing/raised_runtime_error.h"

namespace tavi {
namespace {

// The ordinal under which `module` exports `name`, read from its export
// table; 0 when it has no such export.
WORD ExportOrdinal(HMODULE module, const char* name) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    if (std::strcmp(reinterpret_cast<const char*>(base + names[i]), name) == 0) {
      return static_cast<WORD>(exports->Base + ordinals[i]);
    }
  }
  return 0;
}

TEST(DllCommand, BindsAtTheFirstCallAndCallsTheFunction) {
  DllCommand<decltype(&::GetCurrentProcessId)> getProcessId{"GetCurrentProcessId"};
  EXPECT_FALSE(getProcessId.bound());
  EXPECT_EQ(getProcessId(), ::GetCurrentProcessId());
  EXPECT_TRUE(getProcessId.bound());
  EXPECT_EQ(getProcessId(), ::GetCurrentProcessId());

  DllCommand<decltype(&::IsWindow)> isWindow{"IsWindow"};
  EXPECT_FALSE(isWindow(nullptr));
  EXPECT_TRUE(isWindow(GetDesktopWindow()));
}

TEST(DllCommand, FindsEachFunctionInItsDefaultLibraryAndKeepsThatLibraryLoaded) {
  const struct {
    const char* function;
    const wchar_t* library;
  } cases[] = {
      {"GetTickCount", L"kernel32.dll"},  {"GetStockObject", L"gdi32.dll"},
      {"GetDesktopWindow", L"user32.dll"}, {"WNetGetConnectionW", L"mpr.dll"},
      {"DragQueryFileW", L"shell32.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    const size_t heldBefore = BoundDllCommandModuleCount();
    const FARPROC bound = BindDllCommand(c.function);
    EXPECT_EQ(BoundDllCommandModuleCount(), heldBefore + 1);
    const HMODULE library = GetModuleHandleW(c.library);
    ASSERT_NE(library, nullptr) << "the library that has the function stays loaded";
    EXPECT_EQ(bound, GetProcAddress(library, c.function));
  }
}

TEST(DllCommand, HashAndNumberBindsTheExportWithThatOrdinal) {
  const WORD ordinal = ExportOrdinal(GetModuleHandleW(L"kernel32.dll"), "GetCurrentProcessId");
  ASSERT_NE(ordinal, 0);
  std::string name = "#";  // not "#" + ...: GCC 12 -O3 reports a false -Wrestrict
  name += std::to_string(ordinal);
  DllCommand<decltype(&::GetCurrentProcessId)> byOrdinal{name.c_str()};
  EXPECT_EQ(byOrdinal(), ::GetCurrentProcessId());
  EXPECT_EQ(BindDllCommand(name.c_str()), GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetCurrentProcessId"));
}

TEST(DllCommand, ANameFoundNowhereFailsAtItsFirstCallWithTheReport) {
  // Only texts of the exact "#" + decimal ordinal form are ordinals; the
  // rest are names, and no library exports them.
  const char* const names[] = {"TaviNoSuchExport", "#0", "#", "#12x", "#70000", "#-3"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const size_t heldBefore = BoundDllCommandModuleCount();
    DllCommand<void(WINAPI*)()> missing{name};  // declaring it is harmless
    EXPECT_FALSE(missing.bound());
    EXPECT_EQ(testing::RuntimeErrorReportOf([&] { missing(); }),
              RuntimeErrorReport(0, MissingDllCommandMessage(name)));
    EXPECT_FALSE(missing.bound());
    EXPECT_EQ(BoundDllCommandModuleCount(), heldBefore) << "libraries without it are released";
  }
}

// A function of a library that some Windows lack is looked up without a
// report: null where the library or the function is missing.
TEST(DllCommand, AnOptionalFunctionIsNullWhereItOrItsLibraryIsMissing) {
  EXPECT_EQ(FindOptionalSystemFunction(L"tavi-no-such-library.dll", "DwmGetWindowAttribute"), nullptr);
  EXPECT_EQ(FindOptionalSystemFunction(L"kernel32.dll", "TaviNoSuchFunction"), nullptr);
  EXPECT_EQ(FindOptionalSystemFunction(L"kernel32.dll", "GetCurrentProcessId"),
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetCurrentProcessId"));
}

}  // namespace
}  // namespace tavi
