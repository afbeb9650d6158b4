// The system-menu item 保存截图…: the last capture, exactly the bytes the
// engine classified, into a BMP file that the user names.
#include <string>

#include "app/app_texts.h"
#include "app/application_win32.h"
#include "host/gbk_win32.h"
#include "services/capture_file_win32.h"
#include "services/message_box_win32.h"

namespace tavi {
namespace {

constexpr int32_t kErrorOk = 16;  // MB_ICONERROR, one OK button

// Names the file and gives the system's reason with its code, so that a
// user can look the code up when the reason is in another language.
void ShowSaveFailure(const std::wstring& path, uint32_t error, const std::wstring& reason) {
  std::string message = texts::kSaveCaptureFailed;
  message += "\r\n" + WideToGbk(path) + "\r\n\r\n";
  if (!reason.empty()) message += WideToGbk(reason) + "\r\n";
  message += std::string(texts::kErrorCodeLabel) + " " + std::to_string(error);
  ShowMessageBox(message, kErrorOk, texts::kSaveCaptureFailedCaption);
}

}  // namespace

void SaveLastCapture() {
  Application& app = App();
  // This moment's capture: a Home pressed while the dialog is open takes a
  // new one and starts its clear, and this choice still saves this one.
  const std::shared_ptr<const BoardCapture> capture = app.control.LastCapture();
  // The dialog keeps dispatching messages, so the command can come again
  // (posted) while it is open: one save at a time.
  if (!capture || app.saving) return;
  app.saving = true;
  struct SaveEnds {
    ~SaveEnds() { App().saving = false; }
  } saveEnds;
  const std::wstring offered = OfferedCapturePath(app.lastCaptureTime, app.lastSaveFolder, PicturesFolder());
  const SaveDialogAnswer answer = AskSavePath(GetUnitHandle({kMainWindowName, ""}), texts::kSaveCaptureTitle,
                                              texts::kBmpFilterName, L"bmp", offered);
  if (answer.path.empty()) {
    if (answer.error != 0) ShowSaveFailure(offered, answer.error, {});
    return;
  }
  if (const uint32_t error = WriteFileReplacing(answer.path, capture->Bytes()); error != 0) {
    ShowSaveFailure(answer.path, error, SystemErrorText(error));
    return;
  }
  app.lastSaveFolder = FolderOfPath(answer.path);
}

}  // namespace tavi
