// RegisterHotKeyEvent with real keys: Home and modifier combinations pressed
// with SendInput reach the label as 0x8075, the window still sees its hot
// key, and a key held by another process is refused while ids move on.
// ctest: desktop
#include "services/hot_key_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/unique_handle_win32.h"
#include "host/window_procedure_win32.h"
#include "testing/child_roles_win32.h"
#include "testing/keyboard_win32.h"

namespace tavi {
namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Records the messages a test cares about: 0x8075 for labels, WM_HOTKEY for
// the registering window.
class RecordingWindow {
 public:
  explicit RecordingWindow(UINT recorded) : recorded_(recorded) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ObjectWindowProcedure<RecordingWindow, &Handle>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TaviHotKeyTestWindow";
    RegisterClassExW(&windowClass);
    window_.reset(CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this));
  }
  HWND get() const { return window_.get(); }
  int32_t handle() const { return HandleToInt(window_.get()); }
  std::vector<Received> received;

  void OnRecorded(UINT message, WPARAM wParam, LPARAM lParam) { received.push_back({message, wParam, lParam}); }

  static LRESULT Handle(RecordingWindow& self, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == self.recorded_) self.OnRecorded(message, wParam, lParam);
    return DefWindowProcW(self.hwnd, message, wParam, lParam);
  }
  HWND hwnd = nullptr;

 private:
  UINT recorded_;
  UniqueHwnd window_;
};

// The hot-key filter goes on the first window only, for the whole process:
// every test of this program shares these windows.
struct HotKeyWindows {
  RecordingWindow target{WM_HOTKEY};
  RecordingWindow label1{kHotKeyFeedbackMessage};
  RecordingWindow label2{kHotKeyFeedbackMessage};
  void Clear() {
    target.received.clear();
    label1.received.clear();
    label2.received.clear();
  }
};

HotKeyWindows& Windows() {
  static HotKeyWindows* windows = new HotKeyWindows;
  return *windows;
}

void PumpUntil(const std::vector<Received>& watched, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  MSG message;
  while (GetTickCount64() < end && watched.empty()) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
  // A little longer, to see a second delivery if there is one.
  const ULONGLONG settle = GetTickCount64() + 200;
  while (GetTickCount64() < settle) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

TEST(RegisterHotKeyEvent, HomeReachesTheLatestLabelAsFeedbackAndStillReachesTheWindow) {
  HotKeyWindows& windows = Windows();
  windows.Clear();
  const int32_t home = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_HOME);
  ASSERT_GE(home, kFirstHotKeyId);
  // A later registration moves every notification to its label.
  const int32_t next = RegisterHotKeyEvent(windows.target.handle(), windows.label2.handle(), 1, VK_F9);
  EXPECT_EQ(next, home + 1);

  testing::PressKeys({VK_HOME});
  PumpUntil(windows.label2.received, 5000);
  ASSERT_EQ(windows.label2.received.size(), 1u);
  EXPECT_EQ(windows.label2.received[0].wParam, static_cast<WPARAM>(home));
  EXPECT_EQ(windows.label2.received[0].lParam, 0);
  EXPECT_TRUE(windows.label1.received.empty());
  ASSERT_EQ(windows.target.received.size(), 1u) << "the window's own procedure gets the hot key after the label";
  EXPECT_EQ(windows.target.received[0].wParam, static_cast<WPARAM>(home));

  UnregisterHotKey(windows.target.get(), home);
  UnregisterHotKey(windows.target.get(), next);
}

TEST(RegisterHotKeyEvent, ModifierCodesMeanTheirKeyCombinations) {
  HotKeyWindows& windows = Windows();
  const struct {
    int32_t code;
    std::vector<WORD> keys;
  } cases[] = {
      {1, {VK_CONTROL, VK_F8}},
      {2, {VK_SHIFT, VK_F8}},
      {3, {VK_CONTROL, VK_SHIFT, VK_F8}},
      {4, {VK_MENU, VK_F8}},
      {5, {VK_CONTROL, VK_MENU, VK_F8}},
      {6, {VK_SHIFT, VK_MENU, VK_F8}},
      {MOD_CONTROL | MOD_SHIFT | MOD_ALT, {VK_CONTROL, VK_SHIFT, VK_MENU, VK_F8}},  // other codes are MOD_* bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("modifier code " + std::to_string(c.code));
    windows.Clear();
    const int32_t id = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), c.code, VK_F8);
    ASSERT_NE(id, 0);
    testing::PressKeys({VK_F8});  // the bare key is not the registered combination
    testing::PressKeys(c.keys);
    PumpUntil(windows.label1.received, 5000);
    ASSERT_EQ(windows.label1.received.size(), 1u);
    EXPECT_EQ(windows.label1.received[0].wParam, static_cast<WPARAM>(id));
    UnregisterHotKey(windows.target.get(), id);
  }
}

TEST(RegisterHotKeyEvent, FilterAnswersOnlyTheIdsThisProcessIssued) {
  HotKeyWindows& windows = Windows();
  const int32_t id = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_F7);
  ASSERT_NE(id, 0);
  UnregisterHotKey(windows.target.get(), id);
  windows.Clear();
  for (WPARAM foreign : {WPARAM{5}, WPARAM{kFirstHotKeyId - 1}, static_cast<WPARAM>(id + 1)}) {
    SendMessageW(windows.target.get(), WM_HOTKEY, foreign, 0);
  }
  SendMessageW(windows.target.get(), WM_HOTKEY, static_cast<WPARAM>(kFirstHotKeyId), 0);
  SendMessageW(windows.target.get(), WM_HOTKEY, static_cast<WPARAM>(id), 0);
  ASSERT_EQ(windows.label1.received.size(), 2u);
  EXPECT_EQ(windows.label1.received[0].wParam, static_cast<WPARAM>(kFirstHotKeyId));
  EXPECT_EQ(windows.label1.received[1].wParam, static_cast<WPARAM>(id));
  EXPECT_EQ(windows.target.received.size(), 5u) << "every message goes on to the window";
}

// A run of presses of one key waiting in the queue is answered once, even
// with other messages (a clear's fine tick) queued between them. A press of
// another key ends the run.
TEST(RegisterHotKeyEvent, QueuedPressesOfOneKeyAreAnsweredOnce) {
  HotKeyWindows& windows = Windows();
  const int32_t f4 = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_F4);
  const int32_t f3 = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_F3);
  ASSERT_NE(f4, 0);
  ASSERT_NE(f3, 0);
  windows.Clear();
  constexpr int32_t kOther = 0;  // another message, as a fine tick would be
  const std::vector<int32_t> queued = {f4, f4, kOther, f4, f4, f4, f3, f4, kOther, f4};
  for (int32_t id : queued) {
    const UINT message = id == kOther ? WM_APP : WM_HOTKEY;
    PostMessageW(windows.target.get(), message, static_cast<WPARAM>(id), 0);
  }
  PumpUntil(windows.label1.received, 5000);
  std::vector<WPARAM> answered;
  for (const Received& r : windows.label1.received) answered.push_back(r.wParam);
  EXPECT_EQ(answered, (std::vector<WPARAM>{static_cast<WPARAM>(f4), static_cast<WPARAM>(f3), static_cast<WPARAM>(f4)}));
  EXPECT_EQ(windows.target.received.size(), 3u) << "the answered presses go on to the window";
  UnregisterHotKey(windows.target.get(), f4);
  UnregisterHotKey(windows.target.get(), f3);
}

// Holding a key down makes the keyboard repeat its key-down: the hold is
// one press. (Windows drops the repeats of a hot key registered with
// MOD_NOREPEAT; Wine 8 takes the flag but still repeats, and there the
// repeats that queue up are answered once.)
TEST(RegisterHotKeyEvent, HoldingTheKeyIsOnePress) {
  HotKeyWindows& windows = Windows();
  const int32_t id = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_HOME);
  ASSERT_NE(id, 0);
  windows.Clear();
  std::vector<INPUT> held(6, testing::KeyInput(VK_HOME, false));
  held.push_back(testing::KeyInput(VK_HOME, true));
  SendInput(static_cast<UINT>(held.size()), held.data(), sizeof(INPUT));
  PumpUntil(windows.label1.received, 5000);
  EXPECT_EQ(windows.label1.received.size(), 1u);
  // Let go and pressed again, it fires again.
  testing::PressKeys({VK_HOME});
  PumpUntil(windows.label2.received, 1000);
  EXPECT_EQ(windows.label1.received.size(), 2u);
  UnregisterHotKey(windows.target.get(), id);
}

// argv: the event to set once Home is held, the event that lets go.
TAVI_CHILD_ROLE(hot_key_holder) {
  RecordingWindow window(WM_HOTKEY);
  RecordingWindow label(kHotKeyFeedbackMessage);
  const std::string heldName = argv[0], releaseName = argv[1];
  UniqueHandle held(OpenEventA(EVENT_MODIFY_STATE, FALSE, heldName.c_str()));
  UniqueHandle release(OpenEventA(SYNCHRONIZE, FALSE, releaseName.c_str()));
  if (!held || !release) return 2;
  if (RegisterHotKeyEvent(window.handle(), label.handle(), 0, VK_HOME) != kFirstHotKeyId) return 3;
  SetEvent(held.get());
  WaitForSingleObject(release.get(), 30000);
  return 0;
}

// Another process that holds Home from its start until LetGo.
class HomeHolder {
 public:
  explicit HomeHolder(const std::string& tag) {
    const std::string suffix = std::to_string(GetCurrentProcessId()) + tag;
    const std::string heldName = "TaviHotKeyHeld-" + suffix, releaseName = "TaviHotKeyRelease-" + suffix;
    held_.reset(CreateEventA(nullptr, TRUE, FALSE, heldName.c_str()));
    release_.reset(CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str()));
    child_ = testing::StartChildRole("hot_key_holder", {std::wstring(heldName.begin(), heldName.end()),
                                                        std::wstring(releaseName.begin(), releaseName.end())});
  }
  // Whether it holds Home now.
  bool Holds() {
    const bool holds = child_.Started() && WaitForSingleObject(held_.get(), 20000) == WAIT_OBJECT_0;
    if (!holds) ADD_FAILURE() << "child exit code " << child_.Wait(0);
    return holds;
  }
  // Lets go of Home and ends; its exit code.
  DWORD LetGo() {
    SetEvent(release_.get());
    return child_.Wait(20000);
  }

 private:
  UniqueHandle held_, release_;
  StartedProcess child_;
};

TEST(RegisterHotKeyEvent, KeyHeldByAnotherProcessIsRefusedAndItsIdStaysUsed) {
  HotKeyWindows& windows = Windows();
  HomeHolder holder("");
  ASSERT_TRUE(holder.Holds());

  const int32_t before = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_F6);
  EXPECT_NE(before, 0);
  EXPECT_EQ(RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_HOME), 0);
  const int32_t after = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_F5);
  EXPECT_EQ(after, before + 2);

  UnregisterHotKey(windows.target.get(), before);
  UnregisterHotKey(windows.target.get(), after);
  EXPECT_EQ(holder.LetGo(), 0u);
}

// The key refused while another process holds it is got again, under the
// id the refused call issued, once that process lets go; and then it works.
TEST(RegisterHotKeyEvent, ARefusedKeyIsGotAgainUnderItsIdOnceTheOtherProcessLetsGo) {
  HotKeyWindows& windows = Windows();
  windows.Clear();
  HomeHolder holder("-again");
  ASSERT_TRUE(holder.Holds());

  const int32_t before = RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_F6);
  ASSERT_NE(before, 0);
  EXPECT_EQ(RegisterHotKeyEvent(windows.target.handle(), windows.label1.handle(), 0, VK_HOME), 0);
  EXPECT_EQ(RegisterHotKeyAgain(windows.target.handle(), 0, VK_HOME), 0) << "still held";
  EXPECT_EQ(holder.LetGo(), 0u);

  const int32_t got = RegisterHotKeyAgain(windows.target.handle(), 0, VK_HOME);
  EXPECT_EQ(got, before + 1) << "the refused call's id, no new one";
  testing::PressKeys({VK_HOME});
  PumpUntil(windows.label1.received, 5000);
  ASSERT_EQ(windows.label1.received.size(), 1u);
  EXPECT_EQ(windows.label1.received[0].wParam, static_cast<WPARAM>(got));
  UnregisterHotKey(windows.target.get(), before);
  UnregisterHotKey(windows.target.get(), got);
}

}  // namespace
}  // namespace tavi
