// WindowSnapshot: window DC -> 24-bit DIB section -> BMP file bytes, or, to
// stretch, window DC -> compatible bitmap -> stretched bitmap -> 24-bit DIB
// rows. WindowBandsReader: window DC -> a kept DibSection, band by band ->
// rows. Every GDI object is owned by a wrapper, so each early return
// releases what was taken.
#include "services/window_snapshot_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "host/dll_command_win32.h"
#include "host/unique_handle_win32.h"
#include "services/bmp_format.h"
#include "services/dib_section_win32.h"

namespace tavi {
namespace {

constexpr uint32_t kInfoHeaderSize = bmp::kInfoHeaderSize;
constexpr uint32_t kPixelOffset = bmp::kFileHeaderSize + bmp::kInfoHeaderSize;

// 0 keeps the source size, -p is p percent (at least 10), a positive size
// stays as given.
int32_t TargetSize(int32_t requested, int32_t source) {
  if (requested == 0) return source;
  if (requested > 0) return requested;
  const int64_t percent = -static_cast<int64_t>(requested);
  const int32_t bounded = percent > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                        : static_cast<int32_t>(percent);
  return MulDiv(source, bounded < 10 ? 10 : bounded, 100);
}

struct Source {
  WindowDc dc;
  int32_t width = 0;
  int32_t height = 0;
  // Read the second way, the window's picture printed into this.
  std::unique_ptr<DibSection> printed;
  HDC Dc() const { return printed ? printed->Dc() : dc.get(); }
};

Source OpenScreen() {
  return Source{WindowDc(nullptr, GetDC(nullptr)), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                nullptr};
}

// The null handle is refused here rather than left to the system, whose DC
// of no window is the screen's.
std::optional<Source> OpenWindow(int32_t window) {
  if (window == 0) return std::nullopt;
  // GetWindowRect fails for a handle that names no window: no IsWindow
  // first, which would cost auto clear's looks one more call each.
  const HWND handle = IntToHandle(window);
  RECT rect{};
  if (!GetWindowRect(handle, &rect)) return std::nullopt;
  return Source{WindowDc(handle, GetWindowDC(handle)), rect.right - rect.left, rect.bottom - rect.top, nullptr};
}

// A bitmap compatible with the source DC holding its pixels at the
// target size.
UniqueHbitmap CopyPixels(const Source& source, int32_t width, int32_t height) {
  const HDC sourceDc = source.Dc();
  UniqueHdc copyDc(CreateCompatibleDC(sourceDc));
  UniqueHbitmap copy(CreateCompatibleBitmap(sourceDc, source.width, source.height));
  if (!copyDc || !copy) return {};
  {
    SelectedObject selected(copyDc.get(), copy.get());
    if (!BitBlt(copyDc.get(), 0, 0, source.width, source.height, sourceDc, 0, 0, SRCCOPY)) return {};
  }
  if (width == source.width && height == source.height) return copy;

  UniqueHdc fromDc(CreateCompatibleDC(sourceDc));
  UniqueHdc toDc(CreateCompatibleDC(sourceDc));
  UniqueHbitmap stretched(CreateCompatibleBitmap(sourceDc, width, height));
  if (!fromDc || !toDc || !stretched) return {};
  SelectedObject from(fromDc.get(), copy.get());
  SelectedObject to(toDc.get(), stretched.get());
  // Whole source pixels, no blending: the same image always gives the same bytes.
  SetStretchBltMode(toDc.get(), COLORONCOLOR);
  if (!StretchBlt(toDc.get(), 0, 0, width, height, fromDc.get(), 0, 0, source.width, source.height, SRCCOPY)) {
    return {};
  }
  return stretched;
}

BITMAPINFO RowsInfo(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = kInfoHeaderSize;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The source's pixels, unstretched, after the headers' room in `file`: the
// window's pixels are blitted straight into the 24-bit rows of a DIB
// section, one copy and conversion, and its rows appended as they are.
bool AppendSourceRows(const Source& source, ByteSet& file, size_t pixelBytes) {
  const BITMAPINFO info = RowsInfo(source.width, source.height);
  void* rows = nullptr;
  UniqueHbitmap section(CreateDIBSection(source.Dc(), &info, DIB_RGB_COLORS, &rows, nullptr, 0));
  UniqueHdc copyDc(CreateCompatibleDC(source.Dc()));
  if (!section || !copyDc || rows == nullptr) return false;
  {
    SelectedObject selected(copyDc.get(), section.get());
    if (!BitBlt(copyDc.get(), 0, 0, source.width, source.height, source.Dc(), 0, 0, SRCCOPY)) return false;
  }
  // The rows are read without GDI: whatever it batched must be done first.
  GdiFlush();
  const auto* first = static_cast<const uint8_t*>(rows);
  file.insert(file.end(), first, first + pixelBytes);
  return true;
}

// The pixels at a size other than the source's after the headers' room in
// `file`.
bool AppendStretchedRows(const Source& source, int32_t targetWidth, int32_t targetHeight, ByteSet& file,
                         size_t pixelBytes) {
  UniqueHbitmap bitmap = CopyPixels(source, targetWidth, targetHeight);
  if (!bitmap) return false;
  BITMAPINFO info = RowsInfo(targetWidth, targetHeight);
  file.resize(kPixelOffset + pixelBytes);
  // GetDIBits wants the bitmap selected into no DC: CopyPixels has let go of it.
  return GetDIBits(source.Dc(), bitmap.get(), 0, static_cast<UINT>(targetHeight), file.data() + kPixelOffset, &info,
                   DIB_RGB_COLORS) == targetHeight;
}

// The source's pixels at the target size as a BMP file; empty when the
// size is 0 or less, too large for the header, or the read fails.
ByteSet SnapshotFile(const Source& source, int32_t targetWidth, int32_t targetHeight) {
  if (targetWidth <= 0 || targetHeight <= 0 || source.width <= 0 || source.height <= 0) return {};

  const uint64_t stride = bmp::RowStride(24, static_cast<uint64_t>(targetWidth));
  const uint64_t pixelBytes = stride * static_cast<uint64_t>(targetHeight);
  // The file size must fit the header's 32-bit field.
  if (pixelBytes > std::numeric_limits<uint32_t>::max() - kPixelOffset) return {};

  // Room for the headers, written last; the rows are appended once, never
  // zero-filled first.
  ByteSet file(kPixelOffset);
  file.reserve(static_cast<size_t>(kPixelOffset + pixelBytes));
  const bool read = targetWidth == source.width && targetHeight == source.height
                        ? AppendSourceRows(source, file, static_cast<size_t>(pixelBytes))
                        : AppendStretchedRows(source, targetWidth, targetHeight, file, static_cast<size_t>(pixelBytes));
  if (!read) return {};

  bmp::WriteFileHeader(file.data(), {static_cast<uint32_t>(file.size()), kPixelOffset});
  // Compression, image size, resolutions and colour counts stay 0.
  bmp::WriteInfoHeader(file.data() + bmp::kFileHeaderSize,
                       {.width = targetWidth, .height = targetHeight, .bitDepth = 24});
  return file;
}

// The source's pixels at the requested size (see WindowSnapshot).
ByteSet SizedSnapshot(const std::optional<Source>& source, std::optional<int32_t> width,
                      std::optional<int32_t> height) {
  if (!source || !source->Dc()) return {};
  return SnapshotFile(*source, TargetSize(width.value_or(0), source->width),
                      TargetSize(height.value_or(0), source->height));
}

// PW_RENDERFULLCONTENT: the window's picture as the compositor holds it,
// what a surface of the graphics card shows included (Windows 8.1 and later;
// older systems take the flag for 0).
constexpr UINT kRenderFullContent = 2;

// PrintWindow, looked up once: user32 has it from XP on, but a system
// without it must still start.
using PrintWindowFunction = BOOL(WINAPI*)(HWND, HDC, UINT);
PrintWindowFunction SystemPrintWindow() {
  static const auto print = reinterpret_cast<PrintWindowFunction>(
      reinterpret_cast<void*>(FindOptionalSystemFunction(L"user32.dll", "PrintWindow")));
  return print;
}

}  // namespace

bool CanPrintWindows() { return SystemPrintWindow() != nullptr; }

// The bitmap is only the corner's size: what the window draws beyond it is
// clipped, so a huge window costs no more than the board.
bool PrintWindowCorner(int32_t window, int32_t maxWidth, int32_t maxHeight, DibSection& into) {
  const PrintWindowFunction print = SystemPrintWindow();
  const HWND handle = IntToHandle(window);
  RECT rect{};
  if (print == nullptr || window == 0 || !GetWindowRect(handle, &rect)) return false;
  const int32_t width = std::min<int32_t>(rect.right - rect.left, maxWidth);
  const int32_t height = std::min<int32_t>(rect.bottom - rect.top, maxHeight);
  if (width <= 0 || height <= 0 || !into.Fit(width, height)) return false;
  // Whatever the window leaves unpainted reads black, as through its DC.
  PatBlt(into.Dc(), 0, 0, width, height, BLACKNESS);
  const bool printed = print(handle, into.Dc(), kRenderFullContent) != FALSE;
  GdiFlush();
  return printed;
}

ByteSet PrintedCornerSnapshot(int32_t window, int32_t maxWidth, int32_t maxHeight) {
  Source source;
  source.printed = std::make_unique<DibSection>();
  if (!PrintWindowCorner(window, maxWidth, maxHeight, *source.printed)) return {};
  RECT rect{};
  GetWindowRect(IntToHandle(window), &rect);
  source.width = std::min<int32_t>(rect.right - rect.left, maxWidth);
  source.height = std::min<int32_t>(rect.bottom - rect.top, maxHeight);
  return SnapshotFile(source, source.width, source.height);
}

ByteSet WindowSnapshot(std::optional<int32_t> window, std::optional<int32_t> width, std::optional<int32_t> height) {
  const int32_t handle = window.value_or(kWholeScreen);
  return SizedSnapshot(handle == kWholeScreen ? OpenScreen() : OpenWindow(handle), width, height);
}

ByteSet WindowCornerSnapshot(int32_t window, int32_t maxWidth, int32_t maxHeight) {
  std::optional<Source> source = OpenWindow(window);
  if (!source || !source->Dc()) return {};
  // Copying only the corner is what keeps a huge window cheap: the copy
  // starts at the source's (0, 0) either way, so its pixels are the same.
  source->width = std::min(source->width, maxWidth);
  source->height = std::min(source->height, maxHeight);
  return SnapshotFile(*source, source->width, source->height);
}

WindowBandsReader::WindowBandsReader() = default;
WindowBandsReader::~WindowBandsReader() = default;
WindowBandsReader::WindowBandsReader(WindowBandsReader&&) noexcept = default;
WindowBandsReader& WindowBandsReader::operator=(WindowBandsReader&&) noexcept = default;

bool WindowBandsReader::Read(int32_t window, int32_t width, int32_t height, std::span<const int32_t> tops,
                             ByteSet& out) {
  if (!Copy(window, width, height, tops, out)) {
    out.clear();
    return false;
  }
  return true;
}

bool WindowBandsReader::Copy(int32_t window, int32_t width, int32_t height, std::span<const int32_t> tops,
                             ByteSet& out) {
  if (width <= 0 || height <= 0 || tops.empty()) return false;
  const uint64_t rowCount = static_cast<uint64_t>(height) * tops.size();
  const uint64_t rowBytes = 3 * static_cast<uint64_t>(width);
  if (rowBytes * rowCount > (uint64_t{1} << 28)) return false;
  std::optional<Source> source = OpenWindow(window);
  if (!source || !source->Dc()) return false;
  if (printing_) {
    // The bands' pixels as the window draws them for Tavi; below the last
    // band nothing is printed.
    int32_t bottom = 0;
    for (const int32_t top : tops)
      bottom =
          std::max<int32_t>(bottom, static_cast<int32_t>(std::min<int64_t>(int64_t{top} + height, source->height)));
    if (!printed_) printed_ = std::make_unique<DibSection>();
    if (bottom <= 0 || !PrintWindowCorner(window, width, bottom, *printed_)) return false;
    source->dc = WindowDc();
    source->height = bottom;
    source->width = std::min(width, source->width);
  }
  const HDC from = printing_ ? printed_->Dc() : source->Dc();

  // A section tall enough is kept: a paced clear reads two to four bands
  // before each pair, and making a section anew costs more than the read.
  if (!section_) section_ = std::make_unique<DibSection>();
  if (!section_->Fit(width, static_cast<int32_t>(rowCount))) return false;
  // Only what lies inside the outer rectangle is copied; the rest is black.
  const size_t inside = static_cast<size_t>(std::max(0, std::min(width, source->width)));
  for (size_t band = 0; band < tops.size(); ++band) {
    const int32_t top = tops[band];
    const int32_t first = std::max(top, 0);
    const auto last = static_cast<int32_t>(std::min<int64_t>(int64_t{top} + height, source->height));
    if (inside == 0 || first >= last) continue;
    const auto y = static_cast<int32_t>(band * static_cast<size_t>(height)) + (first - top);
    if (!BitBlt(section_->Dc(), 0, y, static_cast<int>(inside), last - first, from, 0, first, SRCCOPY)) {
      return false;
    }
  }
  GdiFlush();
  // Every byte is written below: `out` keeps its memory and is not cleared first.
  out.resize(static_cast<size_t>(rowBytes * rowCount));
  for (size_t band = 0; band < tops.size(); ++band) {
    for (int32_t v = 0; v < height; ++v) {
      const size_t row = band * static_cast<size_t>(height) + static_cast<size_t>(v);
      uint8_t* to = out.data() + row * rowBytes;
      const int64_t y = int64_t{tops[band]} + v;
      const size_t copied = y >= 0 && y < source->height ? 3 * inside : 0;
      std::memcpy(to, section_->Rows(row, 1).data(), copied);
      std::memset(to + copied, 0, static_cast<size_t>(rowBytes) - copied);
    }
  }
  return true;
}

}  // namespace tavi
