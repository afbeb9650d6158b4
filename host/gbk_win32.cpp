// GBK <-> UTF-16 through code page 936, UTF-8 <-> UTF-16, and UTF-16 back to
// the bytes of another code page.
#include "host/gbk_win32.h"

#include <windows.h>

#include "host/gbk_text.h"

namespace tavi {

namespace {

// Converts in two calls: the first only measures, the second fills a string of exactly that
// length. The explicit size means `bytes` needs no terminator, and embedded nulls are converted
// too.
std::wstring ToWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  // A failed conversion gives an empty string, which callers cannot tell from empty input.
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string FromWide(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // With null for the default character, one the code page lacks is replaced by the system's
  // default, without a report.
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace

std::wstring GbkToWide(std::string_view gbk) { return ToWide(kGbkCodePage, gbk); }
std::string WideToGbk(std::wstring_view wide) { return FromWide(kGbkCodePage, wide); }
std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

std::string WideToGbkLimited(std::wstring_view wide, size_t maxBytes) {
  std::string gbk = WideToGbk(wide);
  gbk.resize(GbkCutLength(gbk, maxBytes));
  return gbk;
}

std::optional<std::string> WideToCodePageExactly(unsigned codePage, std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

unsigned SystemAnsiCodePage() { return GetACP(); }

}  // namespace tavi
