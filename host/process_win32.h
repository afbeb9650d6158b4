// Starting another program: arguments quoted so that it reads back exactly
// what was given, and the owner of the started process.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavi {

// `argument` in double quotes such that CommandLineToArgvW, and the C
// runtime's parser alike, give back exactly `argument` as one argument:
// a quote is escaped, and backslashes are doubled where a quote follows them.
std::wstring QuoteArgument(std::wstring_view argument);

// A started program, ended (if it still runs) when the object goes.
class StartedProcess {
 public:
  StartedProcess() = default;
  StartedProcess(StartedProcess&& other) noexcept;
  StartedProcess& operator=(StartedProcess&& other) noexcept;
  ~StartedProcess();

  // Ends what this object held, then starts `program` with `args`, each
  // quoted; `outputFile`, when given, receives the program's standard output
  // and error. False when the program cannot be started.
  bool Start(const std::wstring& program, const std::vector<std::wstring>& args, const std::wstring& outputFile = {});
  bool Started() const { return info_.hProcess != nullptr; }
  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }
  bool Running() const;
  // The exit code, or STILL_ACTIVE when it did not end within the time (or
  // was never started).
  DWORD Wait(DWORD milliseconds) const;
  // Terminates the program (exit code 99) if it still runs and lets go of it.
  void End();

 private:
  PROCESS_INFORMATION info_{};
};

}  // namespace tavi
