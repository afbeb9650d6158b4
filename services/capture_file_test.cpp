/*
 * Tests the naming functions against tables of literal paths, and WriteReplacing against a folder
 * held in memory. FakeFolder maps paths to contents and can be told to fail at one step with a
 * given error, so each failure is reached without a disk. The write tests then compare the whole
 * map, which catches a leftover temporary file as well as a damaged target. The fake also reports
 * a second open or a rename while open, so the order of calls is checked in each of these tests.
 */
#include "services/capture_file.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "host/values.h"

namespace tavi {
namespace {

TEST(CaptureFileName, TheCapturesTimeInAFixedShape) {
  struct Case {
    CaptureTime time;
    const wchar_t* name;
  };
  // In the last case 123456 becomes 9999, month 0 becomes 01, day 40 becomes 31, hour -1 becomes
  // 00, and minute 60 and second 99 both become 59.
  const Case cases[] = {
      {{2026, 12, 13, 14, 25, 1}, L"tavi-capture-20261213-142501.bmp"},
      {{2027, 1, 2, 0, 0, 0}, L"tavi-capture-20270102-000000.bmp"},
      {{999, 7, 9, 3, 4, 5}, L"tavi-capture-09990709-030405.bmp"},
      // Out of range: clamped, never a longer or shorter name.
      {{123456, 0, 40, -1, 60, 99}, L"tavi-capture-99990131-005959.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptureFileName(c.time), c.name);
}

TEST(CaptureFileName, OfferedInTheLastFolderSavedToElseInThePictures) {
  const CaptureTime time{2026, 12, 13, 14, 25, 1};
  struct Case {
    const wchar_t* lastSaved;
    const wchar_t* pictures;
    const wchar_t* offered;
  };
  // A folder that already ends in either separator gets no second one, and with both folders empty
  // the bare name is offered.
  const Case cases[] = {
      {L"", L"C:\\Users\\u\\Pictures", L"C:\\Users\\u\\Pictures\\tavi-capture-20261213-142501.bmp"},
      {L"D:\\logs", L"C:\\Users\\u\\Pictures", L"D:\\logs\\tavi-capture-20261213-142501.bmp"},
      {L"D:\\", L"C:\\P", L"D:\\tavi-capture-20261213-142501.bmp"},
      {L"", L"C:\\P/", L"C:\\P/tavi-capture-20261213-142501.bmp"},
      {L"", L"", L"tavi-capture-20261213-142501.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(OfferedCapturePath(time, c.lastSaved, c.pictures), c.offered);
}

TEST(CaptureFileName, FolderOfAPathKeepsTheRootsSeparator) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\a\\b.bmp", L"C:\\a"},
      {L"C:\\b.bmp", L"C:\\"},
      {L"\\\\server\\share\\b.bmp", L"\\\\server\\share"},
      {L"/tmp/b.bmp", L"/tmp"},
      {L"/b.bmp", L"/"},
      {L"b.bmp", L""},
      {L"C:/a/b.bmp", L"C:/a"},
      {L"C:\\a\\\u56fe.bmp", L"C:\\a"},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(FolderOfPath(path), folder) << path;
}

TEST(CaptureFileName, TemporaryFilesLieBesideTheTargetAndDifferByAttempt) {
  EXPECT_EQ(TemporaryPathBeside(L"C:\\a\\tavi-capture-20261213-142501.bmp", 1), L"C:\\a\\~tavi-save-1.tmp");
  EXPECT_EQ(TemporaryPathBeside(L"C:\\a\\x.bmp", 2), L"C:\\a\\~tavi-save-2.tmp");
  EXPECT_EQ(TemporaryPathBeside(L"/t/x.bmp", 7), L"/t/~tavi-save-7.tmp");
  EXPECT_EQ(TemporaryPathBeside(L"x.bmp", 1), L"~tavi-save-1.tmp");
}

// A folder in memory whose operations can be made to fail one at a time.
class FakeFolder final : public ReplacingWriteFiles {
 public:
  // The call that is to fail; the others work as usual.
  enum class Step { kNone, kCreate, kWrite, kFlush, kReplace };

  std::map<std::wstring, ByteSet> files;
  // Keeps the name of a created file after it was renamed or discarded, so a test can tell which
  // temporary names were used.
  std::set<std::wstring> created;
  Step failing = Step::kNone;
  uint32_t failure = 0;

  uint32_t CreateNew(const std::wstring& path) override {
    if (open_) ADD_FAILURE() << "a second file opened";
    // Comes before the forced failure, so a taken name is answered as taken in any case.
    if (files.contains(path)) return kErrorFileExists;
    if (failing == Step::kCreate) return failure;
    // Indexing the map is what creates the file, empty.
    files[path];
    created.insert(path);
    open_ = path;
    return 0;
  }
  uint32_t WriteAll(std::span<const uint8_t> bytes) override {
    if (!open_) return 6;  // ERROR_INVALID_HANDLE
    ByteSet& file = files[*open_];
    if (failing == Step::kWrite) {
      // Leaves a partial file, as a full disk would: 4 of the 8 bytes of `kNew`. Discard then has
      // something to remove.
      file.insert(file.end(), bytes.begin(), bytes.begin() + bytes.size() / 2);
      return failure;
    }
    file.insert(file.end(), bytes.begin(), bytes.end());
    return 0;
  }
  uint32_t FlushAndClose() override {
    if (!open_) return 6;
    // Closed before the failure is answered, as the interface promises for both outcomes.
    open_.reset();
    return failing == Step::kFlush ? failure : 0;
  }
  uint32_t ReplaceWith(const std::wstring& from, const std::wstring& to) override {
    if (open_) ADD_FAILURE() << "renamed while open";
    // A forced failure leaves both files as they were. Without one, a missing `from` answers 2,
    // ERROR_FILE_NOT_FOUND.
    if (failing == Step::kReplace || !files.contains(from)) return failing == Step::kReplace ? failure : 2;
    files[to] = std::move(files[from]);
    files.erase(from);
    return 0;
  }
  void Discard(const std::wstring& path) override {
    // With no file open the comparison is false, so discarding an already closed file only erases
    // it.
    if (open_ == path) open_.reset();
    files.erase(path);
  }
  bool Open() const { return open_.has_value(); }

 private:
  std::optional<std::wstring> open_;
};

const std::wstring kTarget = L"C:\\p\\tavi-capture-20261213-142501.bmp";
const ByteSet kOld = {'o', 'l', 'd'};
const ByteSet kNew = {'B', 'M', 1, 2, 3, 4, 5, 6};

TEST(WriteReplacing, PutsTheBytesUnderTheNameAndLeavesNothingElse) {
  for (const bool existed : {false, true}) {
    FakeFolder folder;
    if (existed) folder.files[kTarget] = kOld;
    EXPECT_EQ(WriteReplacing(folder, kTarget, kNew), 0u);
    // Comparing the whole map shows both the new contents and that no temporary file is left.
    EXPECT_EQ(folder.files, (std::map<std::wstring, ByteSet>{{kTarget, kNew}}));
    EXPECT_EQ(folder.created, std::set<std::wstring>{L"C:\\p\\~tavi-save-1.tmp"});
    EXPECT_FALSE(folder.Open());
  }
}

TEST(WriteReplacing, AFailingStepLeavesNoTemporaryFileAndTheOldFileAsItWas) {
  struct Case {
    FakeFolder::Step step;
    uint32_t error;
  };
  const Case cases[] = {
      {FakeFolder::Step::kCreate, 5},    // ERROR_ACCESS_DENIED: a folder that takes no new file
      {FakeFolder::Step::kWrite, 112},   // ERROR_DISK_FULL, half the bytes written
      {FakeFolder::Step::kFlush, 1117},  // ERROR_IO_DEVICE
      {FakeFolder::Step::kReplace, 32},  // ERROR_SHARING_VIOLATION: the old file held open
  };
  for (const Case& c : cases) {
    for (const bool existed : {false, true}) {
      FakeFolder folder;
      folder.failing = c.step;
      folder.failure = c.error;
      if (existed) folder.files[kTarget] = kOld;
      // The step's own code has to come back, not one from the tidying up after it.
      EXPECT_EQ(WriteReplacing(folder, kTarget, kNew), c.error);
      // With no old file the folder must end up empty: a failed write may not leave a target
      // behind.
      const std::map<std::wstring, ByteSet> before =
          existed ? std::map<std::wstring, ByteSet>{{kTarget, kOld}} : std::map<std::wstring, ByteSet>{};
      EXPECT_EQ(folder.files, before) << "step " << static_cast<int>(c.step);
      EXPECT_FALSE(folder.Open());
    }
  }
}

TEST(WriteReplacing, TakenTemporaryNamesAreSkippedAndNeverOverwritten) {
  FakeFolder folder;
  folder.files[L"C:\\p\\~tavi-save-1.tmp"] = kOld;
  folder.files[L"C:\\p\\~tavi-save-2.tmp"] = kOld;
  EXPECT_EQ(WriteReplacing(folder, kTarget, kNew), 0u);
  EXPECT_EQ(folder.created, std::set<std::wstring>{L"C:\\p\\~tavi-save-3.tmp"});
  EXPECT_EQ(folder.files.at(kTarget), kNew);
  EXPECT_EQ(folder.files.at(L"C:\\p\\~tavi-save-1.tmp"), kOld);
  // The two files that held the names and the target; the third temporary file became the target.
  EXPECT_EQ(folder.files.size(), 3u);

  // Every name taken: the write gives up with the system's answer, creating nothing.
  FakeFolder full;
  // Indexing alone puts an empty file under each of the 100 names.
  for (int32_t attempt = 1; attempt <= kTemporaryAttempts; ++attempt) full.files[TemporaryPathBeside(kTarget, attempt)];
  EXPECT_EQ(WriteReplacing(full, kTarget, kNew), kErrorFileExists);
  EXPECT_TRUE(full.created.empty());
  EXPECT_FALSE(full.files.contains(kTarget));
}

}  // namespace
}  // namespace tavi
