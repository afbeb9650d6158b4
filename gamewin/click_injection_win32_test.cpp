// Posted clicks as a window receives them, and the handles that must receive
// nothing: -1 (HWND_TOPMOST, a broadcast for posted messages) and a window
// that is gone, watched by a bystander window in another process.
// ctest: desktop
#include "gamewin/click_injection_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gamewin/click_messages.h"
#include "gamewin/window_discovery_win32.h"
#include "host/gbk_win32.h"
#include "host/unique_handle_win32.h"
#include "host/window_procedure_win32.h"
#include "testing/child_roles_win32.h"

namespace tavi {
namespace {

struct Received {
  UINT id;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Received&, const Received&) = default;
};

// A top-level window that records the mouse messages it is sent or posted.
class ClickRecorder {
 public:
  ClickRecorder(const std::wstring& title, int x, int y, bool visible = true) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &ObjectWindowProcedure<ClickRecorder, &Handle>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    window_.reset(CreateWindowExW(WS_EX_NOACTIVATE, kClassName, title.c_str(), WS_POPUP | (visible ? WS_VISIBLE : 0), x,
                                  y, 80, 60, nullptr, nullptr, GetModuleHandleW(nullptr), this));
  }
  ClickRecorder(const ClickRecorder&) = delete;
  ClickRecorder& operator=(const ClickRecorder&) = delete;

  HWND Handle() const { return window_.get(); }
  int32_t Handle32() const { return HandleToInt(window_.get()); }
  const std::vector<Received>& Messages() const { return messages_; }
  void Destroy() { window_.reset(); }
  HWND hwnd = nullptr;

 private:
  static constexpr wchar_t kClassName[] = L"TaviClickRecorder";

  static LRESULT Handle(ClickRecorder& self, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP: self.Record(message, wParam, lParam); return 0;
      case WM_CLOSE: DestroyWindow(self.hwnd); return 0;
      default: return DefWindowProcW(self.hwnd, message, wParam, lParam);
    }
  }

  void Record(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
      messages_.push_back({message, wParam, lParam});
    } catch (...) {}
  }

  UniqueHwnd window_;
  std::vector<Received> messages_;
};

void DispatchPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

std::vector<Received> ClickOf(int32_t x, int32_t y) {
  const LPARAM position = static_cast<LPARAM>(MessagePosition(x, y));
  return {{WM_MOUSEMOVE, 2, position}, {WM_LBUTTONDOWN, MK_LBUTTON, position}, {WM_LBUTTONUP, 0, position}};
}

// The click that reaches the bystander directly, to show its channel works;
// every other posted point is a stray.
constexpr int32_t kControlX = 33;
constexpr int32_t kControlY = 44;

// A bystander in a process of its own: records until its window is closed,
// then exits with 100 x stray messages + control messages.
TAVI_CHILD_ROLE(click_bystander) {
  if (argc < 1) return 90;
  ClickRecorder bystander(GbkToWide(argv[0]), 2440, 40);
  if (!bystander.Handle()) return 91;
  MSG message;
  while (IsWindow(bystander.Handle()) && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  const LPARAM control = static_cast<LPARAM>(MessagePosition(kControlX, kControlY));
  int strays = 0;
  int controls = 0;
  for (const Received& r : bystander.Messages()) (r.lParam == control ? controls : strays)++;
  return 100 * strays + controls;
}

TEST(PostLeftClickWin32, APairArrivesAsSixMessagesInOrderWithoutMovingTheCursor) {
  ClickRecorder game(L"game", 2300, 1150);
  ASSERT_TRUE(game.Handle());
  DispatchPending();
  POINT cursorBefore{};
  GetCursorPos(&cursorBefore);
  const HWND foregroundBefore = GetForegroundWindow();

  EXPECT_EQ(ClickTarget(game.Handle32()).PostTilePair(BoardPoint{1, 1}, BoardPoint{19, 11}), PostResult::kPosted);
  DispatchPending();

  std::vector<Received> expected = ClickOf(29, 197);
  for (const Received& r : ClickOf(587, 537)) expected.push_back(r);
  EXPECT_EQ(game.Messages(), expected);
  EXPECT_EQ(expected[0].lParam, 197 * 65536 + 29);
  POINT cursorAfter{};
  GetCursorPos(&cursorAfter);
  EXPECT_EQ(cursorAfter.x, cursorBefore.x);
  EXPECT_EQ(cursorAfter.y, cursorBefore.y);
  EXPECT_EQ(GetForegroundWindow(), foregroundBefore);
}

TEST(PostLeftClickWin32, NoWindowOrAGoneWindowGetsNothingAndNeitherDoesAnyoneElse) {
  const std::string title = "bystander " + std::to_string(GetCurrentProcessId());
  StartedProcess child = testing::StartChildRole("click_bystander", {GbkToWide(title)});
  ASSERT_TRUE(child.Started());
  int32_t bystander = -1;
  for (int tries = 0; tries < 200 && bystander == -1; ++tries) {
    bystander = FindTopLevelWindow("", "", "'" + title + "'");
    if (bystander == -1) Sleep(25);
  }
  ASSERT_NE(bystander, -1) << "the bystander never showed its window";

  ClickRecorder local(L"local bystander", 2300, 1150);
  // Hidden: a visible window takes Wine about 2 s to destroy without a window manager.
  ClickRecorder gone(L"gone", 2300, 1050, false);
  const int32_t goneHandle = gone.Handle32();
  // A target taken while its window lived, for a tick in which it goes.
  ClickRecorder goneLater(L"gone later", 2300, 950, false);
  const ClickTarget staleTarget(goneLater.Handle32());
  gone.Destroy();
  goneLater.Destroy();
  ASSERT_FALSE(IsWindow(IntToHandle(goneHandle)));

  // Lost, each of them, and none taken for a refusal: the clear goes on.
  EXPECT_EQ(ClickTarget(-1).PostLeftClick(11, 22), PostResult::kLost);
  EXPECT_EQ(ClickTarget(-1).PostTilePair(BoardPoint{1, 1}, BoardPoint{19, 11}), PostResult::kLost);
  EXPECT_EQ(ClickTarget(goneHandle).PostLeftClick(11, 22), PostResult::kLost);
  EXPECT_EQ(ClickTarget(0).PostLeftClick(11, 22), PostResult::kLost);
  EXPECT_EQ(staleTarget.PostTilePair(BoardPoint{1, 1}, BoardPoint{19, 11}), PostResult::kLost);
  EXPECT_EQ(ClickTarget(bystander).PostLeftClick(kControlX, kControlY), PostResult::kPosted);
  // Posted after everything else, so the bystander has seen all of it first.
  PostMessageW(IntToHandle(bystander), WM_CLOSE, 0, 0);
  DispatchPending();

  EXPECT_EQ(child.Wait(10000), 3u) << "100 x strays + controls";
  EXPECT_TRUE(local.Messages().empty());
}

// Windows, and Wine, call a window hung once its thread has taken no message
// for 5 seconds; one whose thread goes on taking them never is.
TEST(IsWindowHungWin32, OnlyAWindowWhoseThreadStoppedTakingMessages) {
  EXPECT_FALSE(IsWindowHung(-1));
  EXPECT_FALSE(IsWindowHung(0));
  ClickRecorder awake(L"awake", 2300, 1150, false);
  ASSERT_TRUE(awake.Handle());

  UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle resume(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int32_t> stalled{0};
  std::thread thread([&] {
    ClickRecorder recorder(L"stalled", 2300, 1050, false);
    stalled = recorder.Handle32();
    SetEvent(ready.get());
    // Not a message wait: the thread takes no message until it resumes.
    WaitForSingleObject(resume.get(), INFINITE);
    DispatchPending();
  });
  WaitForSingleObject(ready.get(), 10000);
  ASSERT_NE(stalled.load(), 0);
  EXPECT_FALSE(IsWindowHung(stalled)) << "not yet: it took its messages a moment ago";
  bool hung = false;
  const ULONGLONG end = GetTickCount64() + 15000;
  while (!hung && GetTickCount64() < end) {
    DispatchPending();
    Sleep(100);
    hung = IsWindowHung(stalled);
  }
  EXPECT_TRUE(hung);
  EXPECT_FALSE(IsWindowHung(awake.Handle32()));
  SetEvent(resume.get());
  thread.join();
  EXPECT_FALSE(IsWindowHung(stalled)) << "gone with its thread";
}

// A window answers while its thread takes messages, and not the moment it
// stops, long before the system would call it hung; no window never does.
TEST(WindowAnswersWin32, WhileItsThreadTakesMessages) {
  EXPECT_EQ(WindowAnswers(-1, 100), GameReply::kSilent);
  EXPECT_EQ(WindowAnswers(0, 100), GameReply::kSilent);
  UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle stall(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle resume(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int32_t> window{0};
  std::atomic<bool> done{false};
  std::thread thread([&] {
    ClickRecorder recorder(L"answering", 2300, 950, false);
    window = recorder.Handle32();
    SetEvent(ready.get());
    const HANDLE stallEvent = stall.get();
    while (WaitForSingleObject(stallEvent, 0) != WAIT_OBJECT_0) {
      MsgWaitForMultipleObjects(1, &stallEvent, FALSE, 50, QS_ALLINPUT);
      DispatchPending();
    }
    WaitForSingleObject(resume.get(), INFINITE);
    while (!done) {
      DispatchPending();
      Sleep(5);
    }
  });
  WaitForSingleObject(ready.get(), 10000);
  ASSERT_NE(window.load(), 0);
  EXPECT_EQ(WindowAnswers(window, 2000), GameReply::kAnswers);
  SetEvent(stall.get());
  Sleep(100);
  EXPECT_EQ(WindowAnswers(window, 200), GameReply::kSilent) << "its thread takes no message";
  SetEvent(resume.get());
  EXPECT_EQ(WindowAnswers(window, 2000), GameReply::kAnswers) << "and again once it does";
  done = true;
  thread.join();
  EXPECT_EQ(WindowAnswers(window, 100), GameReply::kSilent) << "gone with its thread";
}

}  // namespace
}  // namespace tavi
