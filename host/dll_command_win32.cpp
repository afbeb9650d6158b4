// Binding of late-bound system functions and the modules they keep loaded.
#include "host/dll_command_win32.h"

#include <cstdlib>
#include <vector>

#include "host/runtime_error.h"
#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

// Looks up system functions by name at run time. A required one is sought library by library in
// the order below, and the module that has it stays in a shared list until that is cleared; an
// optional one is sought in a single library, and null reports its absence.
constexpr const wchar_t* kDefaultLibraries[] = {L"Kernel32.dll", L"Gdi32.dll", L"User32.dll",
                                                L"Advapi32.dll", L"Mpr.dll",   L"Shell32.dll"};

std::vector<UniqueHmodule>& HeldModules() {
  static std::vector<UniqueHmodule> modules;
  return modules;
}

// "#123" names the export with ordinal 123.
LPCSTR ProcName(const char* functionName) {
  if (functionName[0] == '#' && functionName[1] != '\0') {
    char* end = nullptr;
    const unsigned long ordinal = std::strtoul(functionName + 1, &end, 10);
    // Ordinals are 16 bits wide: "#65535" passes, while "#0", "#65536" and "#12x" are looked up as
    // plain names.
    if (*end == '\0' && ordinal > 0 && ordinal <= 0xFFFF) return MAKEINTRESOURCEA(ordinal);
  }
  return functionName;
}

}  // namespace

FARPROC BindDllCommand(const char* functionName) {
  for (const wchar_t* library : kDefaultLibraries) {
    UniqueHmodule module(LoadLibraryW(library));
    if (!module) continue;
    if (FARPROC function = GetProcAddress(module.get(), ProcName(functionName))) {
      // Keeps the library's reference past this loop pass, so the returned pointer stays valid.
      HeldModules().push_back(std::move(module));
      return function;
    }
  }
  ReportRuntimeError(0, MissingDllCommandMessage(functionName));
}

FARPROC FindOptionalSystemFunction(const wchar_t* library, const char* functionName) {
  // This reference is never released, so callers may cache the pointer.
  const HMODULE module = LoadLibraryW(library);
  return module != nullptr ? GetProcAddress(module, ProcName(functionName)) : nullptr;
}

void ReleaseDllCommandModules() { HeldModules().clear(); }

// Counts bindings, not distinct libraries: two functions found in User32.dll count as 2.
size_t BoundDllCommandModuleCount() { return HeldModules().size(); }

}  // namespace tavi
