// The capture file's name, the folder offered for it and the replacing write.
#include "services/capture_file.h"

#include <algorithm>
#include <cstdio>

namespace tavi {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The path of `name` inside `folder`, with one separator between them.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
  std::wstring path(folder);
  // An empty folder gets no separator, which would turn the bare name into a path from the root.
  if (!path.empty() && !IsSeparator(path.back())) path += L'\\';
  return path.append(name);
}

bool IsNameTaken(uint32_t error) { return error == kErrorFileExists || error == kErrorAlreadyExists; }

}  // namespace

std::wstring CaptureFileName(const CaptureTime& time) {
  // The widths in the format are only minimums: a year of 123456 or an hour of -1 would otherwise
  // change the name's shape.
  const auto field = [](int32_t value, int32_t low, int32_t high) { return std::clamp(value, low, high); };
  char name[64];
  std::snprintf(name, sizeof name, "tavi-capture-%04d%02d%02d-%02d%02d%02d.bmp", field(time.year, 0, 9999),
                field(time.month, 1, 12), field(time.day, 1, 31), field(time.hour, 0, 23), field(time.minute, 0, 59),
                field(time.second, 0, 59));
  // Widens char by char, which is right only because the name is plain ASCII.
  return std::wstring(name, name + std::char_traits<char>::length(name));
}

std::wstring OfferedCapturePath(const CaptureTime& time, std::wstring_view lastSavedFolder,
                                std::wstring_view picturesFolder) {
  return JoinPath(lastSavedFolder.empty() ? picturesFolder : lastSavedFolder, CaptureFileName(time));
}

std::wstring FolderOfPath(std::wstring_view path) {
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring_view::npos) return {};
  // The root keeps its separator: "C:" alone names the drive's current folder.
  const bool root = separator == 0 || (separator == 2 && path[1] == L':');
  return std::wstring(path.substr(0, root ? separator + 1 : separator));
}

std::wstring TemporaryPathBeside(std::wstring_view target, int32_t attempt) {
  const size_t separator = target.find_last_of(L"\\/");
  // Keeps the separator, so the name can follow directly; a bare target gives an empty folder.
  const std::wstring_view folder =
      separator == std::wstring_view::npos ? std::wstring_view{} : target.substr(0, separator + 1);
  return std::wstring(folder) + L"~tavi-save-" + std::to_wstring(attempt) + L".tmp";
}

uint32_t WriteReplacing(ReplacingWriteFiles& files, const std::wstring& target, std::span<const uint8_t> bytes) {
  std::wstring temporary;
  // Starts as "taken" so that the loop makes its first attempt.
  uint32_t error = kErrorFileExists;
  // Only a taken name leads to another attempt; success or any other error ends the loop at once.
  for (int32_t attempt = 1; attempt <= kTemporaryAttempts && IsNameTaken(error); ++attempt) {
    temporary = TemporaryPathBeside(target, attempt);
    error = files.CreateNew(temporary);
  }
  // No Discard here: `temporary` may name a file that belongs to another write.
  if (error != 0) return error;
  error = files.WriteAll(bytes);
  // The flush has to come before the rename, or the target's name could point at bytes not yet on
  // disk. After a failure the later steps are skipped and the first error is kept.
  if (error == 0) error = files.FlushAndClose();
  if (error == 0) error = files.ReplaceWith(temporary, target);
  if (error != 0) files.Discard(temporary);
  return error;
}

}  // namespace tavi
