// Every GBK literal decodes to its readable form through code page 936, as
// the Win32 layer converts them, whatever the ANSI code page of the machine.
#include <gtest/gtest.h>

#include <string>

#include "host/gbk_win32.h"
#include "testing/all_system_texts.h"

namespace tavi {
namespace {

TEST(SystemTextsWin32, EveryGbkLiteralDecodesThroughCodePage936) {
  for (const SystemText& text : testing::AllSystemTexts()) {
    EXPECT_EQ(WideToUtf8(GbkToWide(text.gbk)), text.readable) << text.name;
  }
}

}  // namespace
}  // namespace tavi
