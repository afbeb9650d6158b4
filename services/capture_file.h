// Saving a capture to a file the user chose: the name and folder offered
// for it, and a write that puts the file in place only once every byte is
// on disk, so that a failure leaves no partial file and an old file as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavi {

// A local time, as the clock gave it when a capture was taken.
struct CaptureTime {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// "tavi-capture-20261213-142501.bmp": names that sort by time in a folder
// listing. A field out of its range is clamped into it, so the name keeps
// its shape.
std::wstring CaptureFileName(const CaptureTime& time);

// What the Save As dialog offers: the capture's name in the folder of the
// last file saved in this run, else in the pictures folder, else the name
// alone (the dialog then opens where it likes). Both '\' and '/' separate.
std::wstring OfferedCapturePath(const CaptureTime& time, std::wstring_view lastSavedFolder,
                                std::wstring_view picturesFolder);

// The folder part of a path: "C:\a\b.bmp" gives "C:\a", "C:\b.bmp" gives
// "C:\"; a bare name gives nothing.
std::wstring FolderOfPath(std::wstring_view path);

// The temporary file of attempt `attempt` (from 1) beside `target`: in the
// same folder, so that the last step is a rename within one volume, and
// short, so that it fits wherever the target's own name fits.
std::wstring TemporaryPathBeside(std::wstring_view target, int32_t attempt);

// The file operations a replacing write needs. Each answers 0 or the
// system's error code; at most one file is open at a time.
class ReplacingWriteFiles {
 public:
  // Creates `path` for writing, never opening a file that exists (the
  // answer is then kErrorFileExists or kErrorAlreadyExists).
  virtual uint32_t CreateNew(const std::wstring& path) = 0;
  // Writes all of `bytes` to the file CreateNew opened.
  virtual uint32_t WriteAll(std::span<const uint8_t> bytes) = 0;
  // Puts every written byte on disk and closes the file (closed on failure too).
  virtual uint32_t FlushAndClose() = 0;
  // Renames `from` to `to`, replacing a file `to` in one step.
  virtual uint32_t ReplaceWith(const std::wstring& from, const std::wstring& to) = 0;
  // Closes `path` if it is open and deletes it; failures are not looked at.
  virtual void Discard(const std::wstring& path) = 0;

 protected:
  ~ReplacingWriteFiles() = default;
};

// The system's answers for a name that is taken (ERROR_FILE_EXISTS,
// ERROR_ALREADY_EXISTS).
inline constexpr uint32_t kErrorFileExists = 80;
inline constexpr uint32_t kErrorAlreadyExists = 183;

// How many temporary names a write tries before it gives up: names are
// taken only by writes running at the same time or by a machine that went
// down in the middle of one.
inline constexpr int32_t kTemporaryAttempts = 100;

// Writes `bytes` to a new temporary file beside `target`, puts it on disk
// and renames it over `target`. Returns 0, or the error code of the step
// that failed, after which the temporary file is gone and `target` is as it
// was.
uint32_t WriteReplacing(ReplacingWriteFiles& files, const std::wstring& target, std::span<const uint8_t> bytes);

}  // namespace tavi
