// Command lines of started programs, and their owner.
#include "host/process_win32.h"

#include <utility>

#include "host/unique_handle_win32.h"

namespace tavi {

std::wstring QuoteArgument(std::wstring_view argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    quoted.push_back(c);
    backslashes = 0;
  }
  // ... and before the closing quote.
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

StartedProcess::StartedProcess(StartedProcess&& other) noexcept : info_(std::exchange(other.info_, {})) {}

StartedProcess& StartedProcess::operator=(StartedProcess&& other) noexcept {
  // The process held before passes to `other` and runs on until that object ends it or goes.
  std::swap(info_, other.info_);
  return *this;
}

StartedProcess::~StartedProcess() { End(); }

bool StartedProcess::Start(const std::wstring& program, const std::vector<std::wstring>& args,
                           const std::wstring& outputFile) {
  End();
  std::wstring commandLine = QuoteArgument(program);
  for (const std::wstring& arg : args) commandLine += L" " + QuoteArgument(arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // Closes this process's copy of the file handle on return; the child writes through the one it
  // inherited.
  UniqueFileHandle output;
  if (!outputFile.empty()) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    output.reset(CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = output.get();
    startup.hStdOutput = output.get();
  }
  // Handles are inherited only when the output file needs it.
  return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, outputFile.empty() ? FALSE : TRUE, 0, nullptr,
                        nullptr, &startup, &info_) != FALSE;
}

bool StartedProcess::Running() const {
  return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD StartedProcess::Wait(DWORD milliseconds) const {
  if (info_.hProcess == nullptr || WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) {
    return STILL_ACTIVE;
  }
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void StartedProcess::End() {
  if (info_.hProcess == nullptr) return;
  if (Running()) {
    // Termination is only requested here, so the wait gives the process up to five seconds to be
    // gone before its handle is closed.
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hProcess);
  CloseHandle(info_.hThread);
  // Back to the empty state, so a second End, or the destructor after it, does nothing.
  info_ = {};
}

}  // namespace tavi
