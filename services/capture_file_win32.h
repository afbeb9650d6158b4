// The Windows side of saving a capture: the local time, the user's
// pictures folder, the Save As dialog, the replacing write on real files
// and the system's words for an error code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/capture_file.h"

namespace tavi {

// The clock's local time now.
CaptureTime LocalCaptureTime();

// The user's pictures folder; empty when the system names none.
std::wstring PicturesFolder();

// What the Save As dialog answered: the chosen path; an empty path with
// error 0 when the user cancelled, or the dialog's own error code
// (CommDlgExtendedError) when it could not run.
struct SaveDialogAnswer {
  std::wstring path;
  uint32_t error = 0;
};

// The system's Save As dialog, owned by window `owner` (modal to it: the
// thread's messages keep being dispatched while it is open), titled `title`
// (GBK), offering `offered` and listing the files of `filterName` (GBK)
// matching "*.<extension>"; a name typed without an extension gets it. It
// asks before it lets an existing file be chosen, needs the folder to
// exist, and leaves the current directory and the recent documents alone.
SaveDialogAnswer AskSavePath(int32_t owner, std::string_view title, std::string_view filterName,
                             std::wstring_view extension, const std::wstring& offered);

// WriteReplacing on the file system: the temporary file created new,
// written, flushed to disk, then moved over `target` with the move itself
// written through. Returns 0 or the system's error code.
uint32_t WriteFileReplacing(const std::wstring& target, std::span<const uint8_t> bytes);

// The system's message for an error code, without the line end it carries;
// empty when it has none.
std::wstring SystemErrorText(uint32_t error);

}  // namespace tavi
