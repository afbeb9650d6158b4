// Saving a capture on Windows: the common file dialog, the shell's pictures
// folder and the file calls behind the replacing write.
#include "services/capture_file_win32.h"

#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "host/gbk_win32.h"
#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

// The file calls of a replacing write, one file open at a time.
class SystemFiles final : public ReplacingWriteFiles {
 public:
  uint32_t CreateNew(const std::wstring& path) override {
    // CREATE_NEW refuses a name that exists, which WriteReplacing relies on to go on to the next
    // one. The share mode of 0 keeps others from opening the file while it is written.
    file_.reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_ ? 0 : GetLastError();
  }

  uint32_t WriteAll(std::span<const uint8_t> bytes) override {
    while (!bytes.empty()) {
      // WriteFile counts in 32 bits, so a size_t must be cut down first. Pieces are at most 16
      // MiB: 40 MiB goes out as 16, 16 and 8 if each is written whole.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 24));
      DWORD written = 0;
      if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr)) return GetLastError();
      // A success that wrote nothing would otherwise repeat this loop forever.
      if (written == 0) return ERROR_WRITE_FAULT;
      bytes = bytes.subspan(written);
    }
    return 0;
  }

  uint32_t FlushAndClose() override {
    // The error is read before CloseHandle, which could overwrite it; a flush error also wins over
    // a close error.
    const uint32_t error = FlushFileBuffers(file_.get()) ? 0 : GetLastError();
    // Released first, so that neither Discard nor the destructor closes the handle a second time.
    HANDLE file = file_.release();
    if (!CloseHandle(file) && error == 0) return GetLastError();
    return error;
  }

  uint32_t ReplaceWith(const std::wstring& from, const std::wstring& to) override {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
    // which could stop halfway.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0
                                                                                                     : GetLastError();
  }

  void Discard(const std::wstring& path) override {
    // Closed before the delete, which would fail on a file held open without sharing.
    file_.reset();
    DeleteFileW(path.c_str());
  }

 private:
  UniqueFileHandle file_;
};

}  // namespace

CaptureTime LocalCaptureTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::wstring PicturesFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return folder;
}

SaveDialogAnswer AskSavePath(int32_t owner, std::string_view title, std::string_view filterName,
                             std::wstring_view extension, const std::wstring& offered) {
  // Pairs of description and pattern, each ended by a null, the list by one more.
  std::wstring filter = GbkToWide(filterName);
  // For "bmp" the list reads description, null, "*.bmp", null, null.
  filter.append(1, L'\0').append(L"*.").append(extension).append(2, L'\0');
  const std::wstring caption = GbkToWide(title);
  const std::wstring defaultExtension(extension);
  // Room for the longest path the system takes.
  std::vector<wchar_t> path(32768, L'\0');
  // Copies at most 32767 characters, so the last null of the zeroed buffer remains as the end.
  offered.copy(path.data(), std::min(offered.size(), path.size() - 1));

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = reinterpret_cast<HWND>(static_cast<intptr_t>(owner));
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrTitle = caption.c_str();
  dialog.lpstrDefExt = defaultExtension.c_str();
  dialog.Flags =
      OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_DONTADDTORECENT;
  // False means cancelled or failed; the extended error is 0 for a cancel and so tells them apart.
  if (GetSaveFileNameW(&dialog)) return {path.data(), 0};
  return {{}, static_cast<uint32_t>(CommDlgExtendedError())};
}

uint32_t WriteFileReplacing(const std::wstring& target, std::span<const uint8_t> bytes) {
  SystemFiles files;
  return WriteReplacing(files, target, bytes);
}

std::wstring SystemErrorText(uint32_t error) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer here, hence the cast of its
  // address. It is freed with LocalFree after the copy; if the call fails it stays null, which
  // LocalFree accepts.
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length != 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  return message;
}

}  // namespace tavi
