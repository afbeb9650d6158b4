// Helpers of the window layer's tests: reading a test's own descriptions,
// pumping messages for a while, rendering a control, closing what is left.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "forms/forms_win32.h"
#include "forms/window_templates.h"
#include "host/unique_handle_win32.h"

namespace tavi::testing {

inline void UseWindows(std::span<const WindowDescription> windows, std::span<const HandlerBinding> handlers) {
  SetProgramWindows(windows, handlers);
  ASSERT_TRUE(ResolveProgramWindows());
}

inline HWND UnitHandle(std::string_view window, std::string_view control = {}) {
  return IntToHandle(GetUnitHandle({window, control}));
}

// Dispatches this thread's messages until `done` holds or the time is up;
// returns whether it held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

inline void PumpFor(DWORD milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

// Destroys every window of `windows` still loaded and drops whatever the
// queue holds, a quit message included, so the next test starts clean.
inline void CloseWindows(std::span<const WindowDescription> windows) {
  for (const WindowDescription& window : windows) {
    if (HWND hwnd = UnitHandle(window.name)) DestroyWindow(hwnd);
  }
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// A window's client area as the window draws it (WM_PRINTCLIENT), top-down
// rows of COLORREF values.
struct Rendering {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  // Text is drawn smoothed: a text pixel lies on the line from the
  // background towards the text colour, at least half way.
  static bool Tinted(COLORREF pixel, COLORREF colour, COLORREF background) {
    const double p[] = {double(GetRValue(pixel)), double(GetGValue(pixel)), double(GetBValue(pixel))};
    const double c[] = {double(GetRValue(colour)), double(GetGValue(colour)), double(GetBValue(colour))};
    const double b[] = {double(GetRValue(background)), double(GetGValue(background)), double(GetBValue(background))};
    double along = 0, length = 0;
    for (int i = 0; i < 3; ++i) {
      along += (p[i] - b[i]) * (c[i] - b[i]);
      length += (c[i] - b[i]) * (c[i] - b[i]);
    }
    const double t = length > 0 ? along / length : 0;
    if (t < 0.5) return false;
    double off = 0;
    for (int i = 0; i < 3; ++i) off += (p[i] - b[i] - t * (c[i] - b[i])) * (p[i] - b[i] - t * (c[i] - b[i]));
    return off < 20.0 * 20.0;
  }

  int CountTinted(COLORREF colour, COLORREF background) const {
    int count = 0;
    for (COLORREF pixel : pixels) count += Tinted(pixel, colour, background);
    return count;
  }

  // The box around the pixels tinted with `colour`; empty when there are none.
  RECT TintedBounds(COLORREF colour, COLORREF background) const {
    RECT bounds{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!Tinted(At(x, y), colour, background)) continue;
        bounds.left = std::min<LONG>(bounds.left, x);
        bounds.top = std::min<LONG>(bounds.top, y);
        bounds.right = std::max<LONG>(bounds.right, x + 1);
        bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
      }
    }
    return bounds;
  }
};

inline Rendering RenderClient(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  Rendering rendering;
  rendering.width = client.right;
  rendering.height = client.bottom;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = rendering.width;
  info.bmiHeader.biHeight = -rendering.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
  GdiFlush();
  const auto* source = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < static_cast<size_t>(rendering.width) * rendering.height; ++i) {
    const uint32_t bgr = source[i];  // blue in the low byte
    rendering.pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return rendering;
}

}  // namespace tavi::testing
