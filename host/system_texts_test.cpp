// Every GBK literal of the program decodes to its readable form, and every
// table matches the readable source it is made from. Natively the decoding is
// iconv's; the Windows build checks the same tables with
// MultiByteToWideChar(936) in system_texts_win32_test.cpp.
#include <gtest/gtest.h>

#include "testing/all_system_texts.h"

#if !defined(_WIN32)
#include <iconv.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

using NamedText = std::pair<std::string, std::string>;

// The source's lines NAME<TAB>TEXT with \r, \n and \\ undone, as the
// generator reads them; # starts a comment line.
std::vector<NamedText> ReadSource(const std::string& path) {
  std::vector<NamedText> rows;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    std::string text;
    for (size_t i = tab + 1; tab != std::string::npos && i < line.size(); ++i) {
      const char next = i + 1 < line.size() ? line[i + 1] : '\0';
      if (line[i] == '\\' && (next == 'r' || next == 'n' || next == '\\')) {
        text += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
        ++i;
      } else {
        text += line[i];
      }
    }
    rows.emplace_back(line.substr(0, tab), text);
  }
  return rows;
}

// A header edited by hand, or a source edited without running
// scripts/gbk_literals.py, shows up here.
TEST(SystemTexts, EveryTableMatchesItsReadableSource) {
  for (const testing::SystemTextTable& table : testing::SystemTextTables()) {
    SCOPED_TRACE(table.source);
    const std::vector<NamedText> source = ReadSource(std::string(TAVI_SOURCE_DIR) + "/" + table.source);
    ASSERT_FALSE(source.empty()) << "no texts read";
    std::vector<NamedText> header;
    for (const SystemText& text : table.texts) header.emplace_back(text.name, text.readable);
    EXPECT_EQ(header, source);
  }
}

}  // namespace
}  // namespace tavi
#endif
