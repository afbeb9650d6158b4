// The window layer's runtime errors in a whole process: the host's report box
// with the message, then the end of the process with -1.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "forms/forms_win32.h"
#include "forms/window_templates.h"
#include "host/gbk_win32.h"
#include "host/host_texts.h"
#include "host/host_win32.h"
#include "host/runtime_error.h"
#include "testing/child_roles_win32.h"
#include "testing/message_box_probe_win32.h"

namespace tavi {
namespace {

constexpr char kWindow[] = "FormsErrorsWindow";
constexpr char kTimer[] = "timer";

void Nothing() {}

constexpr HandlerBinding kHandlers[] = {BindHandler<&Nothing>("Nothing")};
constexpr ControlDescription kControls[] = {{.name = kTimer, .type = UnitType::kTimer}};
constexpr WindowDescription kWindows[] = {{.name = kWindow, .width = 200, .height = 100, .controls = kControls}};
// "Missing" has no entry in kHandlers, which binds only "Nothing". Loading the templates of
// kUnreadable therefore meets an event whose handler cannot be found, which is the failure the
// "templates" case wants.
constexpr EventBinding kUnknownHandler[] = {{UnitEvent::kCreated, "Missing"}};
constexpr WindowDescription kUnreadable[] = {{.name = kWindow, .events = kUnknownHandler}};
constexpr HostStep kHostSteps[] = {{.start = &LoadWindowTemplates}};

// Writes the timer's interval while the timer's window is being made.
LRESULT CALLBACK WriteIntervalDuringCreation(int code, WPARAM wParam, LPARAM lParam) {
  // HCBT_CREATEWND arrives inside the system's create call, before that call has returned a
  // handle. LoadStartWindow has already listed the window by then, so WriteProperty finds the
  // timer but not its handle and reports kWindowNotCreated instead of kWindowNotLoaded.
  if (code == HCBT_CREATEWND) {
    wchar_t name[32] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), name, 32);
    if (std::wstring_view(name) == L"TaviTimer") WriteProperty({kWindow, kTimer}, UnitProperty::kInterval, 1);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// argv[0] names the failure; the process must not get past it.
TAVI_CHILD_ROLE(forms_runtime_error) {
  const std::string failure = argc > 0 ? argv[0] : "";
  if (failure == "templates") {
    SetProgramWindows(kUnreadable, kHandlers);
  } else {
    SetProgramWindows(kWindows, kHandlers);
  }
  // The only host step is LoadWindowTemplates, so the "templates" case has to end in here. The
  // other cases use readable descriptions and must come through to reach their own failure below.
  InitializeHost(kHostSteps);
  if (failure == "start_window") LoadStartWindow("FormsNoSuchWindow");
  if (failure == "not_loaded") WriteProperty({kWindow}, UnitProperty::kLeft, 20);
  if (failure == "not_created") {
    // The hook has to be in place before LoadStartWindow creates the timer. It covers this thread
    // only, and its procedure lies in this process, so no module handle is needed.
    SetWindowsHookExW(WH_CBT, &WriteIntervalDuringCreation, nullptr, GetCurrentThreadId());
    LoadStartWindow(kWindow);
  }
  // Reached only when no error ended the process. The exit code then differs from the 0xFFFFFFFF
  // that the test expects, which is -1 read as an unsigned DWORD.
  return 0;
}

TEST(FormsRuntimeErrors, ReportBoxThenExitMinusOne) {
  const struct {
    const char* failure;
    const char* message;
  } cases[] = {
      {"templates", texts::kTemplatesUnreadable},
      {"start_window", texts::kStartWindowFailed},
      {"not_loaded", texts::kWindowNotLoaded},
      {"not_created", texts::kWindowNotCreated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    auto child = testing::StartChildRole("forms_runtime_error",
                                         {std::wstring(c.failure, c.failure + std::strlen(c.failure))});
    ASSERT_TRUE(child.Started());
    const testing::MessageBoxView box = testing::WaitForMessageBox(child.Id(), GbkToWide(texts::kErrorCaption));
    ASSERT_NE(box.box, nullptr) << "no error box; child exit code " << child.Wait(0);
    EXPECT_EQ(box.text, GbkToWide(RuntimeErrorReport(0, c.message)));
    ASSERT_TRUE(testing::PressMessageBoxButton(box.box, IDOK));
    EXPECT_EQ(child.Wait(10000), 0xFFFFFFFFu);
  }
}

}  // namespace
}  // namespace tavi
