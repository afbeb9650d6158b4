// The tool as the session benchmarks drive it, and its process time.
#include "bench/e2e/bench_tool_win32.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tavi::e2e {
namespace {

constexpr wchar_t kNoticeCaption[] = L"\u8FDC\u821F\u63D0\u793A";  // 远舟提示

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fields of /proc/PID/stat from the third on (the state), after the
// command's closing parenthesis: a command may hold spaces.
std::vector<std::string> StatFields(const std::filesystem::path& process) {
  const std::string stat = ReadWhole(process / L"stat");
  std::vector<std::string> fields;
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return fields;
  std::istringstream text(stat.substr(close + 1));
  for (std::string field; text >> field;) fields.push_back(field);
  return fields;
}

// Field n of /proc/PID/stat as counted in proc(5), from StatFields.
int64_t StatField(const std::vector<std::string>& fields, size_t n) {
  return n >= 3 && n - 3 < fields.size() ? std::strtoll(fields[n - 3].c_str(), nullptr, 10) : 0;
}

// Under Wine a process is a Linux process too, and GetProcessTimes of
// another process reads 0 there: the tool's times come from the Linux
// process whose program is `exe`, as Z:\proc\PID; empty when none is. Of
// several, the one started last: a tool of an earlier turn can live on for
// a while after it was ended, idle.
std::filesystem::path LinuxProcessOf(const std::wstring& exe) {
  // The path as Wine writes it as the program's name, without its drive:
  // the tools of other trees may run beside this one.
  std::string name = std::filesystem::path(exe).string();
  std::replace(name.begin(), name.end(), '/', '\\');
  if (name.size() > 2 && name[1] == ':') name.erase(0, 2);
  std::filesystem::path found;
  int64_t foundStart = -1;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(L"Z:\\proc", error)) {
    const std::wstring pid = entry.path().filename().wstring();
    if (pid.empty() || pid.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    const std::string args = ReadWhole(entry.path() / L"cmdline");
    const std::string program = args.substr(0, args.find('\0'));
    if (program.size() < name.size() || program.compare(program.size() - name.size(), name.size(), name) != 0) {
      continue;
    }
    const int64_t start = StatField(StatFields(entry.path()), 22);  // starttime
    if (start > foundStart) {
      found = entry.path();
      foundStart = start;
    }
  }
  return found;
}

ProcessTimeReading ReadLinuxProcessTime(const std::filesystem::path& process) {
  ProcessTimeReading reading;
  const std::vector<std::string> fields = StatFields(process);
  if (fields.size() < 13) return reading;
  // utime and stime, in 100 ticks a second
  reading.total100ns = (StatField(fields, 14) + StatField(fields, 15)) * 100000;
  // A kernel built with scheduler debugging shows each thread's run time in
  // milliseconds with six decimals.
  std::error_code error;
  for (const auto& thread : std::filesystem::directory_iterator(process / L"task", error)) {
    std::istringstream lines(ReadWhole(thread.path() / L"sched"));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("se.sum_exec_runtime", 0) != 0) continue;
      const size_t colon = line.find(':');
      if (colon != std::string::npos)
        reading.threadMs[thread.path().filename().string()] = std::strtod(line.c_str() + colon + 1, nullptr);
    }
  }
  return reading;
}

}  // namespace

std::wstring ProgramPath(const std::wstring& argument) {
  if (argument.empty() || argument[0] != L'/') return argument;
  std::wstring path = L"Z:" + argument;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

HWND StartToolPastNotice(Process& tool, const std::wstring& exe, DWORD milliseconds) {
  HWND notice = nullptr, window = nullptr;
  if (!tool.Start(exe, {}) ||
      !WaitUntil([&] { return (notice = FindProcessWindow(tool.Id(), kNoticeCaption)) != nullptr; }, milliseconds)) {
    return nullptr;
  }
  PostMessageW(notice, WM_COMMAND, IDOK, 0);
  if (!WaitUntil([&] { return !IsWindow(notice); }, milliseconds) ||
      !WaitUntil([&] { return (window = FindProcessWindow(tool.Id())) != nullptr; }, milliseconds)) {
    return nullptr;
  }
  return window;
}

void ChooseMenuItem(HWND window, WPARAM command) {
  PostMessageW(window, WM_SYSCOMMAND, command, 0);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
}

ProcessTimeReading ReadToolProcessTime(HANDLE process, const std::wstring& exe) {
  if (std::filesystem::exists(L"Z:\\proc\\self\\stat")) {
    const std::filesystem::path found = LinuxProcessOf(exe);
    return found.empty() ? ProcessTimeReading{} : ReadLinuxProcessTime(found);
  }
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return {};
  auto value = [](const FILETIME& t) { return static_cast<int64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
  return {.total100ns = value(kernel) + value(user)};
}

bool ToolProcessRemains(const std::wstring& exe) {
  return std::filesystem::exists(L"Z:\\proc\\self\\stat") && !LinuxProcessOf(exe).empty();
}

double ProcessTimeBetweenMs(const ProcessTimeReading& from, const ProcessTimeReading& to, bool& fine) {
  fine = !from.threadMs.empty() && std::all_of(from.threadMs.begin(), from.threadMs.end(), [&](const auto& thread) {
    return to.threadMs.count(thread.first) != 0;
  });
  if (fine) {
    double ms = 0;
    for (const auto& [id, runMs] : to.threadMs) {
      const auto before = from.threadMs.find(id);
      ms += runMs - (before != from.threadMs.end() ? before->second : 0.0);
    }
    return ms;
  }
  if (from.total100ns < 0 || to.total100ns < 0) return -1;
  return static_cast<double>(to.total100ns - from.total100ns) / 10000.0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

}  // namespace tavi::e2e
