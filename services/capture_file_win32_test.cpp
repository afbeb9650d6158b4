// Saving a capture on real files and through the real Save As dialog.
// ctest: desktop
#include "services/capture_file_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "host/unique_handle_win32.h"
#include "host/values.h"
#include "testing/save_dialog_probe_win32.h"

namespace tavi {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with its files.
class Folder {
 public:
  Folder() {
    static int counter = 0;
    // The process id keeps test programs running at the same time apart, the counter the folders
    // within one.
    path_ = fs::temp_directory_path() /
            ("tavi-save-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    fs::create_directories(path_);
  }
  ~Folder() {
    // Takes the form that reports through an error code, since an exception must not leave a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path Path(const std::wstring& name) const { return path_ / name; }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().wstring());
    // A directory is listed in no promised order, so the names are sorted before tests compare
    // them.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

ByteSet ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return ByteSet(std::istreambuf_iterator<char>(in), {});
}

const ByteSet kBytes = [] {
  // Far longer than the 3 bytes written first, so the replacement has to grow the file. Values
  // wrap at 256: byte 37 is 259 - 256 = 3.
  ByteSet bytes(300000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}();

TEST(CaptureFileWin32, WritesAndReplacesLeavingOnlyTheFile) {
  Folder folder;
  const fs::path target = folder.Path(L"tavi-capture-\u56fe.bmp");
  EXPECT_EQ(WriteFileReplacing(target.wstring(), ByteSet{1, 2, 3}), 0u);
  EXPECT_EQ(ReadAll(target), (ByteSet{1, 2, 3}));
  // The second write meets an existing target and takes the replacing path; the first one met
  // none.
  EXPECT_EQ(WriteFileReplacing(target.wstring(), kBytes), 0u);
  EXPECT_EQ(ReadAll(target), kBytes);
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{target.filename().wstring()});
}

TEST(CaptureFileWin32, AFailedWriteLeavesNoFileAndTheOldOneAsItWas) {
  Folder folder;
  // No such folder: nothing can be created.
  EXPECT_EQ(WriteFileReplacing(folder.Path(L"missing\\x.bmp").wstring(), kBytes), ERROR_PATH_NOT_FOUND);
  // A folder of that name: the rename over it fails after the temporary
  // file was written, and the temporary file goes.
  fs::create_directory(folder.Path(L"taken.bmp"));
  // Only some error is asked for, not a particular code. The folder itself must survive.
  EXPECT_NE(WriteFileReplacing(folder.Path(L"taken.bmp").wstring(), kBytes), 0u);
  EXPECT_TRUE(fs::is_directory(folder.Path(L"taken.bmp")));
  // A file another program holds open, sharing nothing, is not replaced.
  const fs::path held = folder.Path(L"held.bmp");
  // The unnamed stream closes at the end of this statement; left open, it would get in the way of
  // the exclusive open below.
  std::ofstream(held) << "old";
  {
    // Lives only to the end of this block: while it is held, ReadAll below could not open the file
    // either.
    UniqueFileHandle holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    const uint32_t error = WriteFileReplacing(held.wstring(), kBytes);
    EXPECT_TRUE(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) << error;
  }
  EXPECT_EQ(ReadAll(held), (ByteSet{'o', 'l', 'd'}));
  // The listing would show a temporary file left by either of the failed renames.
  EXPECT_EQ(folder.Names(), (std::vector<std::wstring>{L"held.bmp", L"taken.bmp"}));
}

TEST(CaptureFileWin32, TheSystemsWordsForAnErrorHaveNoLineEnd) {
  const std::wstring text = SystemErrorText(ERROR_ACCESS_DENIED);
  // Ends the test here if the text is empty, as back() on an empty string is undefined.
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), L'\n');
  EXPECT_NE(text.back(), L'\r');
}

TEST(CaptureFileWin32, PicturesFolderExists) {
  const std::wstring pictures = PicturesFolder();
  ASSERT_FALSE(pictures.empty());
  EXPECT_TRUE(fs::is_directory(pictures)) << fs::path(pictures).string();
}

// The title in two forms: the narrow one is what AskSavePath converts from GBK, the wide one is
// what the probe looks for. Plain ASCII, so both name the same window.
constexpr char kTitle[] = "Tavi save test";
constexpr wchar_t kWideTitle[] = L"Tavi save test";

// Answers the dialog from another thread while this one runs it.
SaveDialogAnswer AskAndAnswer(const std::wstring& offered, const std::function<void(HWND)>& answer) {
  // AskSavePath does not return until the dialog is closed, so the answer has to come from a
  // second thread, started before the call. It borrows `answer` by reference, which the join below
  // makes valid.
  std::thread user([&] {
    const testing::MessageBoxView dialog = testing::WaitForMessageBox(GetCurrentProcessId(), kWideTitle, 20000);
    if (!dialog.box) {
      ADD_FAILURE() << "no dialog";
      return;
    }
    answer(dialog.box);
  });
  const SaveDialogAnswer result = AskSavePath(0, kTitle, "BMP (*.bmp)", L"bmp", offered);
  // Joined before returning, so whatever `answer` stored in the caller's variables can be read
  // without a lock.
  user.join();
  return result;
}

TEST(CaptureFileWin32, TheDialogOffersTheNameAndGivesTheChosenPathWithItsExtension) {
  Folder folder;
  std::wstring offeredName;
  const SaveDialogAnswer chosen =
      AskAndAnswer(folder.Path(L"tavi-capture-20261213-142501.bmp").wstring(), [&](HWND dialog) {
        // Read before ChooseFileName puts another name in its place.
        offeredName = testing::OfferedFileName(dialog);
        testing::ChooseFileName(dialog, folder.Path(L"chosen").wstring());
      });
  EXPECT_EQ(offeredName, L"tavi-capture-20261213-142501.bmp");
  EXPECT_EQ(chosen.error, 0u);
  // "chosen" was typed without an extension, so the dialog has to add the default one.
  EXPECT_EQ(fs::path(chosen.path), folder.Path(L"chosen.bmp"));
  EXPECT_TRUE(folder.Names().empty()) << "the dialog itself writes nothing";
}

TEST(CaptureFileWin32, CancelAnswersNoPathAndNoError) {
  Folder folder;
  // Goes through the dialog's own Cancel button, so the answer comes from GetSaveFileNameW
  // returning false with an extended error of 0.
  const SaveDialogAnswer cancelled = AskAndAnswer(
      folder.Path(L"x.bmp").wstring(), [](HWND dialog) { testing::PressMessageBoxButton(dialog, IDCANCEL); });
  EXPECT_TRUE(cancelled.path.empty());
  EXPECT_EQ(cancelled.error, 0u);
}

}  // namespace
}  // namespace tavi
