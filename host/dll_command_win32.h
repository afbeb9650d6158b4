// System functions called by name and bound at their first call. Each entry
// is typed with the function's own pointer type, so a call always pushes and
// pops exactly what the function takes: the stack cannot come back unbalanced,
// and the "unbalanced stack" runtime error (code 6) has no way to arise here.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace tavi {

// Finds `functionName` ("Name" or "#ordinal") in the default libraries,
// searched in order: Kernel32, Gdi32, User32, Advapi32, Mpr, Shell32. The
// library that has it stays loaded (released by ReleaseDllCommandModules);
// the others are released at once. A name found nowhere is a fatal runtime
// error naming the function.
FARPROC BindDllCommand(const char* functionName);

// Finds `functionName` in `library`, a system DLL that some Windows lack
// (dwmapi.dll before Vista): null, and no error, where either is missing, so
// the program starts and runs without it. A library found stays loaded until
// the process ends.
FARPROC FindOptionalSystemFunction(const wchar_t* library, const char* functionName);

// Frees every module a DllCommand kept loaded; entries bound before then must
// not be called again. Part of the host's exit sequence.
void ReleaseDllCommandModules();

// How many entries are bound and modules held, for tests.
size_t BoundDllCommandModuleCount();

template <typename FunctionPointer>
class DllCommand {
 public:
  explicit constexpr DllCommand(const char* functionName) : name_(functionName) {}

  const char* name() const { return name_; }
  bool bound() const { return function_ != nullptr; }

  template <typename... Args>
  auto operator()(Args&&... args) {
    if (!function_) function_ = reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(BindDllCommand(name_)));
    return function_(std::forward<Args>(args)...);
  }

 private:
  const char* name_;
  FunctionPointer function_ = nullptr;
};

}  // namespace tavi
