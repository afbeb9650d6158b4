// WindowSnapshot of windows that paint a known pattern: the BMP headers, every
// pixel, the outer rectangle, the size rules and the empty results; the
// bands WindowBandsReader reads of them, against the snapshot.
// ctest: desktop
#include "services/window_snapshot_win32.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

constexpr wchar_t kPatternClass[] = L"TaviSnapshotPattern";

// Every client pixel has its own colour, so a shifted row, a swapped
// channel or a top-down image shows up.
COLORREF PatternColour(int x, int y) { return RGB((x * 7) & 0xFF, (y * 11) & 0xFF, (x + y * 3) & 0xFF); }

class PatternWindow {
 public:
  void OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    Paint(window, dc);
    EndPaint(window, &paint);
  }

  static void Paint(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const COLORREF c = PatternColour(x, y);
        pixels[static_cast<size_t>(y) * width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static PatternWindow painter;
    switch (message) {
      case WM_PAINT: painter.OnPaint(window); return 0;
      case WM_ERASEBKGND: return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

// A window its DC reads black, as one whose picture the graphics card
// draws: it paints black, and draws its pattern only into the DC it is
// handed to print itself into (WM_PRINTCLIENT, which Wine's PrintWindow
// sends it by way of WM_PRINT).
LRESULT CALLBACK PrintOnlyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT: PatternWindow::Paint(window, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void PumpMessages(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  MSG message;
  while (GetTickCount64() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

// Test windows sit in the top-left corner, well away from the screen
// centre where message boxes appear.
UniqueHwnd ShowPatternWindow(int x, int y, int width, int height, DWORD style = 0) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &PatternWindow::Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kPatternClass;
  RegisterClassExW(&windowClass);
  UniqueHwnd window(CreateWindowExW(WS_EX_TOOLWINDOW, kPatternClass, L"", WS_POPUP | WS_VISIBLE | style, x, y, width,
                                    height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  UpdateWindow(window.get());
  PumpMessages(200);
  return window;
}

uint32_t ReadLittleEndian(const ByteSet& bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

size_t RowStride(int width) { return (static_cast<size_t>(width) * 3 + 3) / 4 * 4; }

// The colour at (x, y) counted from the image's top-left corner.
COLORREF PixelAt(const ByteSet& bmp, int x, int y) {
  const int width = static_cast<int>(ReadLittleEndian(bmp, 18, 4));
  const int height = static_cast<int>(ReadLittleEndian(bmp, 22, 4));
  const size_t at = 54 + RowStride(width) * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
  return RGB(bmp[at + 2], bmp[at + 1], bmp[at]);
}

// The exact 54 header bytes of a 24-bit bottom-up BMP file.
ByteSet ExpectedHeaders(int width, int height) {
  const uint32_t fileSize = static_cast<uint32_t>(54 + RowStride(width) * height);
  ByteSet header(54, 0);
  auto put = [&](size_t at, uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) header[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  header[0] = 'B';
  header[1] = 'M';
  put(2, fileSize, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  return header;
}

// How many pixels of the image's rectangle at (left, top) differ from the
// pattern; the first one is described in `first`.
int PatternMismatches(const ByteSet& bmp, int left, int top, int width, int height, std::string& first) {
  int mismatches = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (PixelAt(bmp, left + x, top + y) != PatternColour(x, y) && mismatches++ == 0) {
        first = "client pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return mismatches;
}

// A stretched image's top-left pixel is one of the source pixels its span
// covers (which one depends on the system's sampling).
bool IsSourcePixelOfTopLeftSpan(COLORREF colour, int sourceWidth, int sourceHeight, int width, int height) {
  for (int y = 0; y * height < sourceHeight; ++y) {
    for (int x = 0; x * width < sourceWidth; ++x) {
      if (PatternColour(x, y) == colour) return true;
    }
  }
  return false;
}

TEST(WindowSnapshot, FramelessWindowGivesItsExactPixelsInA24BitBottomUpBmp) {
  // 37 pixels make rows of 111 bytes, padded to 112.
  UniqueHwnd window = ShowPatternWindow(40, 40, 37, 23);
  const ByteSet bmp = WindowSnapshot(HandleToInt(window.get()));
  ASSERT_EQ(bmp.size(), 54u + 112u * 23u);
  EXPECT_EQ(ByteSet(bmp.begin(), bmp.begin() + 54), ExpectedHeaders(37, 23));
  std::string first;
  EXPECT_EQ(PatternMismatches(bmp, 0, 0, 37, 23, first), 0) << "first wrong: " << first;
  for (size_t row = 0; row < 23; ++row) EXPECT_EQ(bmp[54 + row * 112 + 111], 0) << "row padding";
}

TEST(WindowSnapshot, FramedWindowIsReadOverItsWholeOuterRectangle) {
  UniqueHwnd window = ShowPatternWindow(120, 40, 60, 40, WS_BORDER);
  RECT outer;
  GetWindowRect(window.get(), &outer);
  POINT clientOrigin{0, 0};
  ClientToScreen(window.get(), &clientOrigin);
  RECT client;
  GetClientRect(window.get(), &client);
  ASSERT_LT(client.right, outer.right - outer.left) << "the window has a frame";

  const ByteSet bmp = WindowSnapshot(HandleToInt(window.get()));
  ASSERT_FALSE(bmp.empty());
  EXPECT_EQ(ReadLittleEndian(bmp, 18, 4), static_cast<uint32_t>(outer.right - outer.left));
  EXPECT_EQ(ReadLittleEndian(bmp, 22, 4), static_cast<uint32_t>(outer.bottom - outer.top));
  std::string first;
  EXPECT_EQ(PatternMismatches(bmp, clientOrigin.x - outer.left, clientOrigin.y - outer.top, client.right, client.bottom,
                              first),
            0)
      << "first wrong: " << first;
}

TEST(WindowSnapshot, WidthAndHeightKeepScaleByPercentOrSetTheSize) {
  UniqueHwnd window = ShowPatternWindow(40, 120, 205, 105);
  const struct {
    int32_t width, height;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {0, 0, 205, 105},      {-5, 0, 21, 105},      // below 10 percent counts as 10; 20.5 rounds up
      {-1, -9, 21, 11},      {-50, -10, 103, 11},   // 102.5 and 10.5 round up
      {300, -200, 300, 210}, {205, 105, 205, 105},  // a given size equal to the source
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const ByteSet bmp = WindowSnapshot(HandleToInt(window.get()), c.width, c.height);
    ASSERT_EQ(bmp.size(), 54 + RowStride(c.expectedWidth) * c.expectedHeight);
    EXPECT_EQ(ByteSet(bmp.begin(), bmp.begin() + 54), ExpectedHeaders(c.expectedWidth, c.expectedHeight));
    EXPECT_TRUE(IsSourcePixelOfTopLeftSpan(PixelAt(bmp, 0, 0), 205, 105, c.expectedWidth, c.expectedHeight))
        << "the stretched image holds the window's pixels";
  }
  // Left-out arguments count as 0.
  EXPECT_EQ(WindowSnapshot(HandleToInt(window.get())), WindowSnapshot(HandleToInt(window.get()), 0, 0));
}

TEST(WindowSnapshot, WindowZeroIsTheWholeScreen) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const ByteSet bmp = WindowSnapshot(0, -10, -10);
  ASSERT_FALSE(bmp.empty());
  EXPECT_EQ(ReadLittleEndian(bmp, 18, 4), static_cast<uint32_t>(MulDiv(width, 10, 100)));
  EXPECT_EQ(ReadLittleEndian(bmp, 22, 4), static_cast<uint32_t>(MulDiv(height, 10, 100)));
  const ByteSet full = WindowSnapshot();
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(ReadLittleEndian(full, 18, 4), static_cast<uint32_t>(width));
  EXPECT_EQ(ReadLittleEndian(full, 22, 4), static_cast<uint32_t>(height));
}

TEST(WindowSnapshot, NoWindowOrNoPixelsGivesTheEmptyByteSet) {
  UniqueHwnd destroyed = ShowPatternWindow(300, 40, 20, 20);
  const int32_t destroyedHandle = HandleToInt(destroyed.get());
  destroyed.reset();
  UniqueHwnd tiny = ShowPatternWindow(340, 40, 4, 4);
  EXPECT_TRUE(WindowSnapshot(-1).empty());
  EXPECT_TRUE(WindowSnapshot(destroyedHandle).empty());
  EXPECT_TRUE(WindowSnapshot(HandleToInt(tiny.get()), -10).empty()) << "10 percent of 4 pixels is 0";
  EXPECT_TRUE(WindowSnapshot(HandleToInt(tiny.get()), 0, -10).empty());
  EXPECT_EQ(WindowSnapshot(HandleToInt(tiny.get())).size(), 54u + 12u * 4u);
}

TEST(WindowCornerSnapshot, IsTheWholeSnapshotCutAtTheLimits) {
  UniqueHwnd window = ShowPatternWindow(40, 260, 90, 70, WS_BORDER);
  const int32_t handle = HandleToInt(window.get());
  const ByteSet whole = WindowSnapshot(handle);
  ASSERT_EQ(ReadLittleEndian(whole, 18, 4), 90u);
  const struct {
    int32_t maxWidth, maxHeight;
    int width, height;
  } cases[] = {{60, 50, 60, 50}, {90, 70, 90, 70}, {1000, 1000, 90, 70}, {1000, 1, 90, 1}, {37, 1000, 37, 70}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxWidth) + " x " + std::to_string(c.maxHeight));
    const ByteSet corner = WindowCornerSnapshot(handle, c.maxWidth, c.maxHeight);
    ASSERT_EQ(corner.size(), 54 + RowStride(c.width) * c.height);
    EXPECT_EQ(ByteSet(corner.begin(), corner.begin() + 54), ExpectedHeaders(c.width, c.height));
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) mismatches += PixelAt(corner, x, y) != PixelAt(whole, x, y) ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0) << "the frame and the client, pixel for pixel";
  }
  EXPECT_EQ(WindowCornerSnapshot(handle, 90, 70), whole);
  EXPECT_TRUE(WindowCornerSnapshot(handle, 0, 50).empty());
  EXPECT_TRUE(WindowCornerSnapshot(handle, 60, -1).empty());
  EXPECT_TRUE(WindowCornerSnapshot(-1, 60, 50).empty());
  EXPECT_TRUE(WindowCornerSnapshot(0, 60, 50).empty()) << "the null handle is no window, never the screen";
}

// The bands are the snapshot's own pixels, black beyond the window, read
// after read through the same kept bitmap (also when fewer rows are read),
// or a new one for a new width or more rows.
TEST(WindowBandsReader, GivesTheSnapshotsPixelsOfEachBandAndBlackBeyondTheWindow) {
  UniqueHwnd window = ShowPatternWindow(40, 340, 90, 70, WS_BORDER);
  const int32_t handle = HandleToInt(window.get());
  const ByteSet whole = WindowSnapshot(handle);
  ASSERT_EQ(ReadLittleEndian(whole, 18, 4), 90u);
  WindowBandsReader reader;
  ByteSet bands;
  const struct {
    int32_t width, height;
    std::vector<int32_t> tops;
  } cases[] = {
      {37, 5, {0, 20, 65}},        // 111-byte rows, unpadded; the last band ends at the bottom edge
      {37, 5, {64, 1, 1}},         // the same bitmap: a band beyond the bottom, one read twice
      {100, 8, {-3, 30, 66, 90}},  // wider than the window, above it and below it
      {90, 70, {0}},               // the whole window
      {90, 5, {10, 60}},           // fewer rows: the taller bitmap kept, its first rows read
      {90, 1, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " from " + std::to_string(c.tops[0]));
    ASSERT_TRUE(reader.Read(handle, c.width, c.height, c.tops, bands));
    ASSERT_EQ(bands.size(), 3u * c.width * c.height * c.tops.size());
    int mismatches = 0;
    for (size_t band = 0; band < c.tops.size(); ++band) {
      for (int v = 0; v < c.height; ++v) {
        const int y = c.tops[band] + v;
        for (int x = 0; x < c.width; ++x) {
          const size_t at = 3 * ((band * c.height + v) * static_cast<size_t>(c.width) + x);
          const COLORREF read = RGB(bands[at + 2], bands[at + 1], bands[at]);
          const bool inside = y >= 0 && y < 70 && x < 90;
          mismatches += read != (inside ? PixelAt(whole, x, y) : RGB(0, 0, 0)) ? 1 : 0;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }

  const std::vector<int32_t> tops{0, 10};
  bands.assign(5, 1);
  EXPECT_FALSE(reader.Read(-1, 37, 5, tops, bands));
  EXPECT_TRUE(bands.empty()) << "a failed read leaves nothing behind";
  EXPECT_FALSE(reader.Read(0, 37, 5, tops, bands)) << "the null handle is no window, never the screen";
  EXPECT_FALSE(reader.Read(handle, 0, 5, tops, bands));
  EXPECT_FALSE(reader.Read(handle, 37, 0, tops, bands));
  EXPECT_FALSE(reader.Read(handle, 37, 5, {}, bands));
  EXPECT_FALSE(reader.Read(handle, 1 << 20, 100, tops, bands)) << "600 MB is refused before any bitmap";
  EXPECT_TRUE(reader.Read(handle, 37, 5, tops, bands)) << "a refused size does not spoil the reader";
}

// A window whose DC reads black: read the second way, the corner and the
// bands hold what it draws when asked to print itself, in the same form as
// a read through its DC; its DC's read stays black.
TEST(PrintedCornerSnapshot, ReadsWhatAWindowBlackThroughItsDcDrawsWhenPrinted) {
  ASSERT_TRUE(CanPrintWindows()) << "user32 has PrintWindow since XP";
  constexpr wchar_t kPrintOnlyClass[] = L"TaviSnapshotPrintOnly";
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &PrintOnlyProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kPrintOnlyClass;
  RegisterClassExW(&windowClass);
  UniqueHwnd window(CreateWindowExW(WS_EX_TOOLWINDOW, kPrintOnlyClass, L"", WS_POPUP | WS_VISIBLE, 40, 440, 90, 70,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  UpdateWindow(window.get());
  PumpMessages(200);
  const int32_t handle = HandleToInt(window.get());

  const ByteSet byDc = WindowCornerSnapshot(handle, 60, 50);
  ASSERT_EQ(byDc.size(), 54 + RowStride(60) * 50);
  EXPECT_EQ(PixelAt(byDc, 30, 20), RGB(0, 0, 0)) << "black through its DC";

  const ByteSet printed = PrintedCornerSnapshot(handle, 60, 50);
  ASSERT_EQ(printed.size(), byDc.size());
  EXPECT_EQ(ByteSet(printed.begin(), printed.begin() + 54), ExpectedHeaders(60, 50));
  std::string first;
  EXPECT_EQ(PatternMismatches(printed, 0, 0, 60, 50, first), 0) << first;
  EXPECT_EQ(PrintedCornerSnapshot(handle, 200, 200).size(), 54 + RowStride(90) * 70) << "cut at the window";
  EXPECT_TRUE(PrintedCornerSnapshot(-1, 60, 50).empty());

  WindowBandsReader reader;
  reader.ReadByPrinting(true);
  ByteSet bands;
  const std::vector<int32_t> tops = {3, 40};
  ASSERT_TRUE(reader.Read(handle, 60, 4, tops, bands));
  ASSERT_EQ(bands.size(), 3u * 60 * 4 * tops.size());
  int mismatches = 0;
  for (size_t band = 0; band < tops.size(); ++band)
    for (int v = 0; v < 4; ++v)
      for (int x = 0; x < 60; ++x) {
        const size_t at = 3 * ((band * 4 + v) * 60 + x);
        mismatches += RGB(bands[at + 2], bands[at + 1], bands[at]) != PatternColour(x, tops[band] + v) ? 1 : 0;
      }
  EXPECT_EQ(mismatches, 0);
  reader.ReadByPrinting(false);
  ASSERT_TRUE(reader.Read(handle, 60, 4, tops, bands));
  EXPECT_EQ(bands[3 * 30], 0) << "through its DC again";
}

}  // namespace
}  // namespace tavi
