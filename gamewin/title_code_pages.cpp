// Window titles mapped back to bytes through a code page, and the one code
// page Tavi always tries besides the system's.
#include "gamewin/title_code_pages.h"

#include <algorithm>

#include "host/gbk_text.h"

namespace tavi {
namespace {

// Bytes 0x80-0x9F of code page 1252, as Windows' table reads them.
constexpr char16_t kCodePage1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::array<char16_t, 256> CodePage1252Characters() {
  std::array<char16_t, 256> characters{};
  for (size_t b = 0; b < characters.size(); ++b) characters[b] = static_cast<char16_t>(b);
  std::copy(std::begin(kCodePage1252High), std::end(kCodePage1252High), characters.begin() + 0x80);
  return characters;
}

}  // namespace

std::optional<TextValue> SingleByteCodePage::ToBytes(std::u16string_view characters) const {
  TextValue bytes;
  bytes.reserve(characters.size());
  for (const char16_t c : characters) {
    // Most code pages read most bytes below 0x100 as the character of the
    // same value: those need no search.
    size_t b = c;
    if (c >= characters_.size() || characters_[c] != c) {
      if (c == kNoCharacter) return std::nullopt;
      b = static_cast<size_t>(std::find(characters_.begin(), characters_.end(), c) - characters_.begin());
      if (b == characters_.size()) return std::nullopt;
    }
    bytes += static_cast<char>(static_cast<unsigned char>(b));
  }
  return bytes;
}

const SingleByteCodePage& CodePage1252() {
  static const SingleByteCodePage codePage(CodePage1252Characters());
  return codePage;
}

std::vector<TextValue> TitleReadings(std::u16string_view title, std::string_view gbkTitle,
                                     const std::vector<const CodePageMapping*>& codePages, size_t maxBytes) {
  std::vector<TextValue> readings;
  for (const CodePageMapping* codePage : codePages) {
    std::optional<TextValue> bytes = codePage->ToBytes(title);
    if (!bytes) continue;
    bytes->resize(GbkCutLength(*bytes, maxBytes));
    if (*bytes == gbkTitle || std::find(readings.begin(), readings.end(), *bytes) != readings.end()) continue;
    readings.push_back(std::move(*bytes));
  }
  return readings;
}

}  // namespace tavi
