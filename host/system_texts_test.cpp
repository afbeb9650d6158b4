// Every GBK literal of the program decodes to its readable form. Natively the
// decoding is iconv's; the Windows build checks the same tables with
// MultiByteToWideChar(936) in system_texts_win32_test.cpp.
#include <gtest/gtest.h>

#include "testing/all_system_texts.h"

#if !defined(_WIN32)
#include <iconv.h>

#include <string>

namespace tavi {
namespace {

std::string GbkToUtf8(const std::string& gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no GBK converter>";
  std::string in = gbk;
  std::string out(in.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return "<invalid GBK>";
  out.resize(out.size() - outLeft);
  return out;
}

TEST(SystemTexts, EveryGbkLiteralDecodesToItsReadableForm) {
  for (const SystemText& text : testing::AllSystemTexts()) {
    EXPECT_EQ(GbkToUtf8(text.gbk), text.readable);
  }
}

}  // namespace
}  // namespace tavi
#endif
