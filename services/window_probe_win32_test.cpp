// The probe against a window this test paints: a call for each change of its
// pixels and for a window gone, none for a change elsewhere, none once stopped.
// ctest: desktop
#include "services/window_probe_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>

#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

constexpr wchar_t kProbedClass[] = L"TaviProbedWindow";
constexpr int32_t kPeriodMs = 20;
// A row and a column; the band below crosses the column only outside it.
constexpr PixelRect kPixels[] = {{.left = 0, .top = 5, .width = 100, .height = 1},
                                 {.left = 60, .top = 0, .width = 1, .height = 30}};

// The whole window in one colour, but for a band across it below the
// probed pixels.
COLORREF fill = RGB(10, 20, 30);
COLORREF bandColour = RGB(10, 20, 30);
RECT band{0, 40, 100, 50};

LRESULT CALLBACK ProbedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  UniqueHbrush all(CreateSolidBrush(fill)), across(CreateSolidBrush(bandColour));
  FillRect(dc, &client, all.get());
  FillRect(dc, &band, across.get());
  EndPaint(window, &paint);
  return 0;
}

UniqueHwnd MakeProbedWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ProbedProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kProbedClass;
  RegisterClassW(&windowClass);
  return UniqueHwnd(CreateWindowExW(WS_EX_NOACTIVATE, kProbedClass, L"probed", WS_POPUP | WS_VISIBLE, 2300, 1000, 100,
                                    60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// Handles this thread's messages (the window's paints) for `ms`.
void PumpFor(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(5);
  }
}

void Repaint(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  PumpFor(0);
}

TEST(WindowProbe, CallsOnceForEachChangeOfItsPixelsAndOnceWhenTheWindowGoes) {
  UniqueHwnd window = MakeProbedWindow();
  ASSERT_TRUE(window);
  Repaint(window.get());
  std::atomic<int> calls{0};
  std::unique_ptr<WindowProbe> probe = WindowProbe::Start(kPeriodMs, kPixels, [&] { ++calls; });
  ASSERT_TRUE(probe);
  PumpFor(10 * kPeriodMs);
  EXPECT_EQ(calls, 0) << "nothing watched";

  probe->Watch(HandleToInt(window.get()));
  PumpFor(10 * kPeriodMs);
  EXPECT_EQ(calls, 0) << "the first read is the reference";

  struct Change {
    const char* what;
    std::function<void()> paint;
    int calls;  // after it
  };
  const Change changes[] = {
      {"the whole window", [] { fill = RGB(200, 10, 10); }, 1},
      {"the band below the probed pixels", [] { bandColour = RGB(0, 200, 0); }, 1},
      {"back to the same colours", [] { bandColour = fill; }, 1},
      {"again", [] { fill = bandColour = RGB(1, 2, 3); }, 2},
  };
  for (const Change& c : changes) {
    c.paint();
    Repaint(window.get());
    PumpFor(10 * kPeriodMs);
    EXPECT_EQ(calls, c.calls) << c.what;
  }

  window.reset();
  PumpFor(10 * kPeriodMs);
  EXPECT_EQ(calls, 3) << "the window went";
  PumpFor(10 * kPeriodMs);
  EXPECT_EQ(calls, 3) << "said once";

  // Another window is a new reference; after the stop nothing is read.
  UniqueHwnd next = MakeProbedWindow();
  Repaint(next.get());
  probe->Watch(HandleToInt(next.get()));
  PumpFor(10 * kPeriodMs);
  EXPECT_EQ(calls, 3);
  probe.reset();
  fill = RGB(90, 90, 90);
  Repaint(next.get());
  PumpFor(10 * kPeriodMs);
  EXPECT_EQ(calls, 3) << "stopped";
}

TEST(WindowProbe, StartsOnlyWithSomethingToRead) {
  const auto nothing = [] {};
  EXPECT_FALSE(WindowProbe::Start(0, kPixels, nothing));
  EXPECT_FALSE(WindowProbe::Start(kPeriodMs, {}, nothing));
  for (const PixelRect wrong : {PixelRect{0, 0, 0, 5}, PixelRect{0, 0, 5, -1}, PixelRect{0, 0, 5, 1025}}) {
    const PixelRect areas[] = {kPixels[0], wrong};
    EXPECT_FALSE(WindowProbe::Start(kPeriodMs, areas, nothing)) << wrong.width << " x " << wrong.height;
  }
  EXPECT_FALSE(WindowProbe::Start(kPeriodMs, kPixels, nullptr));
}

}  // namespace
}  // namespace tavi
