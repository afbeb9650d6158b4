// Opening a link target through the shell, or through the ".htm" program.
#include "forms/hyperlink_open_win32.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <vector>

#include "host/process_win32.h"

namespace tavi::forms {
namespace {

struct ArgvOwner {
  LPWSTR* argv = nullptr;
  ~ArgvOwner() { LocalFree(argv); }
};

// A text value of the merged class registry (the user's classes over the
// machine's). RRF_RT_REG_SZ takes REG_EXPAND_SZ values too, expanded.
std::optional<std::wstring> ClassesValue(const std::wstring& subKey) {
  DWORD bytes = 0;
  constexpr DWORD kFlags = RRF_RT_REG_SZ;
  if (RegGetValueW(HKEY_CLASSES_ROOT, subKey.c_str(), nullptr, kFlags, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CLASSES_ROOT, subKey.c_str(), nullptr, kFlags, nullptr, value.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

bool NeedsQuotes(std::wstring_view argument) {
  return argument.empty() || argument.find_first_of(L" \t\n\v\"") != std::wstring_view::npos;
}

}  // namespace

std::wstring CutAtTargetPlaceholder(std::wstring_view command) {
  size_t cut = command.find(L"\"%1\"");
  if (cut == std::wstring_view::npos) cut = command.find(L"%1");
  return std::wstring(command.substr(0, cut));
}

bool OpenWithHtmProgram(const std::wstring& target) {
  const std::optional<std::wstring> programClass = ClassesValue(L".htm");
  if (!programClass || programClass->empty()) return false;
  const std::optional<std::wstring> command = ClassesValue(*programClass + L"\\shell\\open\\command");
  if (!command) return false;
  const std::wstring cut = CutAtTargetPlaceholder(*command);
  // CommandLineToArgvW reads an empty line as this program's own name.
  if (cut.find_first_not_of(L" \t") == std::wstring::npos) return false;
  int count = 0;
  ArgvOwner parsed{CommandLineToArgvW(cut.c_str(), &count)};
  if (!parsed.argv || count < 1) return false;

  // The program is named outright, so that CreateProcessW never guesses at
  // a path with spaces; the command line is rebuilt argument by argument, so
  // that an open quote left by the cut cannot swallow the target.
  wchar_t program[MAX_PATH];
  const DWORD found = SearchPathW(nullptr, parsed.argv[0], L".exe", MAX_PATH, program, nullptr);
  if (found == 0 || found >= MAX_PATH) return false;
  std::wstring commandLine = QuoteArgument(parsed.argv[0]);
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument = parsed.argv[i];
    commandLine += L' ';
    commandLine += NeedsQuotes(argument) ? QuoteArgument(argument) : std::wstring(argument);
  }
  commandLine += L' ';
  commandLine += QuoteArgument(target);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool OpenLinkTarget(const std::wstring& target) {
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof(execute);
  // No error box of the shell's own: a failure goes on to the ".htm" program.
  execute.fMask = SEE_MASK_FLAG_NO_UI;
  execute.lpVerb = L"open";
  execute.lpFile = target.c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&execute) && reinterpret_cast<INT_PTR>(execute.hInstApp) > 32) return true;
  return OpenWithHtmProgram(target);
}

}  // namespace tavi::forms
