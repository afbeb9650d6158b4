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

#define TAVI_CHILD_ROLE(name)                                                                    \
  static int ChildRole_##name(int argc, char** argv);                                            \
  static ::tavi::testing::ChildRoleRegistrar childRoleRegistrar_##name(#name, ChildRole_##name); \
  static int ChildRole_##name([[maybe_unused]] int argc, [[maybe_unused]] char** argv)

// Starts this test program as `--child role args...`; ended, if it still
// runs, when the returned object goes.
inline StartedProcess StartChildRole(const std::string& role, const std::vector<std::wstring>& args = {}) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<std::wstring> childArgs = {L"--child", std::wstring(role.begin(), role.end())};
  childArgs.insert(childArgs.end(), args.begin(), args.end());
  StartedProcess child;
  child.Start(self, childArgs);
  return child;
}

}  // namespace tavi::testing
