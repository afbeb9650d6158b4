// One move-only owner for every kind of Win32 handle: a traits type says how
// the handle is released and which value means "none"; each kind is a
// one-line alias.
#pragma once

#include <windows.h>

#include <utility>

namespace tavi {

template <typename Traits>
class UniqueAny {
 public:
  using Handle = typename Traits::Handle;

  UniqueAny() = default;
  explicit UniqueAny(Handle handle) : handle_(handle) {}
  UniqueAny(UniqueAny&& other) noexcept : handle_(other.release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  ~UniqueAny() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Invalid(); }
  Handle release() { return std::exchange(handle_, Traits::Invalid()); }
  void reset(Handle handle = Traits::Invalid()) {
    Handle old = std::exchange(handle_, handle);
    if (old != Traits::Invalid()) Traits::Close(old);
  }

 private:
  Handle handle_ = Traits::Invalid();
};

template <typename H, auto CloseFn, H InvalidValue = H{}>
struct HandleTraits {
  using Handle = H;
  static Handle Invalid() { return InvalidValue; }
  static void Close(Handle h) { CloseFn(h); }
};

struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { CloseHandle(h); }
};

using UniqueHandle = UniqueAny<HandleTraits<HANDLE, &CloseHandle>>;
// Snapshots and files use INVALID_HANDLE_VALUE, not null, for "none".
using UniqueFileHandle = UniqueAny<FileHandleTraits>;
using UniqueHdc = UniqueAny<HandleTraits<HDC, &DeleteDC>>;
using UniqueHbitmap = UniqueAny<HandleTraits<HBITMAP, &DeleteObject>>;
using UniqueHfont = UniqueAny<HandleTraits<HFONT, &DeleteObject>>;
using UniqueHbrush = UniqueAny<HandleTraits<HBRUSH, &DeleteObject>>;
using UniqueHpen = UniqueAny<HandleTraits<HPEN, &DeleteObject>>;
using UniqueHmodule = UniqueAny<HandleTraits<HMODULE, &FreeLibrary>>;
using UniqueHwnd = UniqueAny<HandleTraits<HWND, &DestroyWindow>>;

// A window or screen DC from GetDC/GetWindowDC: it must go back to
// ReleaseDC with the window it came from, so it keeps that window.
class WindowDc {
 public:
  WindowDc() = default;
  WindowDc(HWND window, HDC dc) : window_(window), dc_(dc) {}
  WindowDc(WindowDc&& other) noexcept
      : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
  WindowDc& operator=(WindowDc&& other) noexcept {
    if (this != &other) {
      Release();
      window_ = std::exchange(other.window_, nullptr);
      dc_ = std::exchange(other.dc_, nullptr);
    }
    return *this;
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() { Release(); }

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  void Release() {
    if (dc_) ReleaseDC(window_, dc_);
    dc_ = nullptr;
  }
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// Selects an object into a DC and puts the previous one back on scope exit.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Window handles cross into the portable core as 32-bit integers: USER
// handles are 32-bit significant on every Windows, 64-bit included.
inline int32_t HandleToInt(HWND window) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
}
inline HWND IntToHandle(int32_t handle) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
}

}  // namespace tavi
