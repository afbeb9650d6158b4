// ShowMessageBox shown for real: a second thread finds the box, reads it,
// looks at the modality and presses a button.
// ctest: desktop
#include "services/message_box_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <thread>

#include "host/gbk_win32.h"
#include "host/unique_handle_win32.h"
#include "testing/message_box_probe_win32.h"

namespace tavi {
namespace {

struct Observed {
  bool found = false;
  std::wstring text;
  bool ownerless = false;
  bool otherWindowEnabled = false;
};

BOOL CALLBACK CloseAnyBoxOfThisProcess(HWND window, LPARAM) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == GetCurrentProcessId() && testing::detail::ClassName(window) == L"#32770") {
    for (int id : {IDOK, IDCANCEL, IDNO}) PostMessageW(window, WM_COMMAND, id, 0);
  }
  return TRUE;
}

// Shows a box with `show` while another thread presses `button` in the box
// captioned `caption`; `otherWindow` tells whether the box disabled the
// thread's other windows.
int32_t ShowAndPress(const std::function<int32_t()>& show, const std::wstring& caption, int button, HWND otherWindow,
                     Observed& observed) {
  std::thread presser([&] {
    const testing::MessageBoxView view = testing::WaitForMessageBox(GetCurrentProcessId(), caption, 10000);
    if (!view.box) {
      // Never leave the test hanging in a box it could not recognise.
      EnumWindows(&CloseAnyBoxOfThisProcess, 0);
      return;
    }
    observed.found = true;
    observed.text = view.text;
    observed.ownerless = GetWindow(view.box, GW_OWNER) == nullptr;
    observed.otherWindowEnabled = IsWindowEnabled(otherWindow) != FALSE;
    testing::PressMessageBoxButton(view.box, button);
  });
  const int32_t result = show();
  presser.join();
  return result;
}

TEST(ShowMessageBox, ShowsEachKindOfMessageAndReturnsThePressedButton) {
  // A window of this thread, away from the screen centre where the box sits.
  UniqueHwnd other(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 50, 50, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr));
  const std::string test = "\xb2\xe2\xca\xd4";  // 测试
  const std::string captionT2 = "\xb1\xea\xcc\xe2" "2";  // 标题2
  const struct {
    const char* name;
    std::function<int32_t()> show;
    std::wstring caption;
    std::wstring text;
    int button;
    int32_t result;
    bool taskModal;
  } cases[] = {
      {"text, information icon", [&] { return ShowMessageBox(test, 0x40); }, L"信息：", L"测试", IDOK, 0, true},
      {"integer", [] { return ShowMessageBox(-42, MB_OKCANCEL, "T1"); }, L"T1", L"-42", IDCANCEL, 1, true},
      {"logical true", [&] { return ShowMessageBox(true, MB_ABORTRETRYIGNORE, captionT2); }, L"标题2", L"真",
       IDABORT, 2, true},
      {"logical false", [] { return ShowMessageBox(false, MB_ABORTRETRYIGNORE, "T3"); }, L"T3", L"假", IDRETRY, 3,
       true},
      {"C string", [] { return ShowMessageBox("abc", MB_ABORTRETRYIGNORE, "T4"); }, L"T4", L"abc", IDIGNORE, 4, true},
      {"empty text", [] { return ShowMessageBox("", MB_YESNO, "T5"); }, L"T5", L"", IDYES, 5, true},
      {"flags left out", [] { return ShowMessageBox("no", {}, "T6"); }, L"T6", L"no", IDOK, 0, true},
      {"no button", [] { return ShowMessageBox("yes or no", MB_YESNO, "T7"); }, L"T7", L"yes or no", IDNO, 6, true},
      {"system modal", [] { return ShowMessageBox("sys", MB_SYSTEMMODAL, "T8"); }, L"T8", L"sys", IDOK, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Observed observed;
    const int32_t result = ShowAndPress(c.show, c.caption, c.button, other.get(), observed);
    ASSERT_TRUE(observed.found) << "no box captioned as expected";
    EXPECT_EQ(observed.text, c.text);
    EXPECT_TRUE(observed.ownerless);
    EXPECT_EQ(observed.otherWindowEnabled, !c.taskModal) << "task-modal disables the thread's windows";
    EXPECT_EQ(result, c.result);
  }
}

}  // namespace
}  // namespace tavi
