// Child roles of the Win32 test program: a test file registers a role with
// TAVI_CHILD_ROLE(name) { ... return code; } and starts it with
// StartChildRole, which runs this same executable as `--child name args`.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/process_win32.h"

namespace tavi::testing {

using ChildRole = int (*)(int argc, char** argv);

inline std::map<std::string, ChildRole>& ChildRoles() {
  static std::map<std::string, ChildRole> roles;
  return roles;
}

inline int RunChildRole(const std::string& name, int argc, char** argv) {
  auto it = ChildRoles().find(name);
  return it == ChildRoles().end() ? 97 : it->second(argc, argv);
}

struct ChildRoleRegistrar {
  ChildRoleRegistrar(const char* name, ChildRole role) { ChildRoles()[name] = role; }
};

#define TAVI_CHILD_ROLE(name)                                                           \
  static int ChildRole_##name(int argc, char** argv);                                  \
  static ::tavi::testing::ChildRoleRegistrar childRoleRegistrar_##name(#name, ChildRole_##name); \
  static int ChildRole_##name([[maybe_unused]] int argc, [[maybe_unused]] char** argv)

// A started child process; the handle is closed when the object goes.
class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(PROCESS_INFORMATION info) : info_(info) {}
  ChildProcess(ChildProcess&& other) noexcept : info_(other.info_) { other.info_ = {}; }
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    std::swap(info_, other.info_);
    return *this;
  }
  ~ChildProcess() {
    if (info_.hProcess) {
      if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
      CloseHandle(info_.hProcess);
      CloseHandle(info_.hThread);
    }
  }
  bool Started() const { return info_.hProcess != nullptr; }
  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }
  // The exit code, or STILL_ACTIVE when it did not end within the time.
  DWORD Wait(DWORD milliseconds) const {
    if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
};

inline ChildProcess StartChildRole(const std::string& role, const std::vector<std::wstring>& args = {}) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = QuoteArgument(self) + L" --child " + std::wstring(role.begin(), role.end());
  for (const auto& arg : args) commandLine += L" " + QuoteArgument(arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return {};
  }
  return ChildProcess(info);
}

}  // namespace tavi::testing
