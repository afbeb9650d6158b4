// Every GBK literal decodes to its readable form through code page 936, as
// the Win32 layer converts them, whatever the ANSI code page of the machine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/all_system_texts.h"

namespace tavi {
namespace {

std::string GbkToUtf8(const std::string& gbk) {
  if (gbk.empty()) return {};
  const int wideLength = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  if (wideLength <= 0) return "<invalid GBK>";
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()), wide.data(), wideLength);
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

TEST(SystemTextsWin32, EveryGbkLiteralDecodesThroughCodePage936) {
  for (const SystemText& text : testing::AllSystemTexts()) {
    EXPECT_EQ(GbkToUtf8(text.gbk), text.readable);
  }
}

}  // namespace
}  // namespace tavi
