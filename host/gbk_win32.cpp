// GBK <-> UTF-16 through code page 936.
#include "host/gbk_win32.h"

#include <windows.h>

namespace tavi {

std::wstring GbkToWide(std::string_view gbk) {
  if (gbk.empty()) return {};
  const int size = static_cast<int>(gbk.size());
  const int length = MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), size, wide.data(), length);
  return wide;
}

std::string WideToGbk(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(kGbkCodePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string gbk(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(kGbkCodePage, 0, wide.data(), size, gbk.data(), length, nullptr, nullptr);
  return gbk;
}

std::string WideToGbkLimited(std::wstring_view wide, size_t maxBytes) {
  std::string gbk = WideToGbk(wide);
  if (gbk.size() <= maxBytes) return gbk;
  // Walk whole characters so the cut never leaves a lone lead byte.
  size_t end = 0;
  while (end < gbk.size()) {
    const size_t step = static_cast<unsigned char>(gbk[end]) >= 0x80 ? 2 : 1;
    if (end + step > maxBytes) break;
    end += step;
  }
  gbk.resize(end);
  return gbk;
}

}  // namespace tavi
