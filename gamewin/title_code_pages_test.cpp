// Titles read back through a code page: the game's GBK title found in the
// characters that a system whose code page is not Chinese made of its bytes.
#include "gamewin/title_code_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "gamewin/window_discovery.h"

namespace tavi {
namespace {

// 连连看角色 in GBK, as the tool searches it.
constexpr char kGameFragment[] = "\xc1\xac\xc1\xac\xbf\xb4\xbd\xc7\xc9\xab";
// Its bytes as code page 1252 reads them: Á¬Á¬¿´½ÇÉ«.
const std::u16string kGameIn1252 = u"\u00c1\u00ac\u00c1\u00ac\u00bf\u00b4\u00bd\u00c7\u00c9\u00ab";

// A stand-in for a system code page other than 1252: every byte read as the
// character of its value but 0xC1, read as Cyrillic Б as code page 1251
// reads it. Á then has no byte there.
const SingleByteCodePage& CyrillicC1() {
  static const SingleByteCodePage codePage = [] {
    std::array<char16_t, 256> characters{};
    for (size_t b = 0; b < characters.size(); ++b) characters[b] = static_cast<char16_t>(b);
    characters[0xC1] = u'\u0411';
    return SingleByteCodePage(characters);
  }();
  return codePage;
}

TEST(CodePage1252, ReadsBackAsWindowsReadsItsBytes) {
  struct Case {
    const char* what;
    std::u16string characters;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"ASCII", u"Tavi 3 - x'", "Tavi 3 - x'"},
      {"Latin-1 above 0xA0", u"\u00a0\u00c1\u00ff", "\xa0\xc1\xff"},
      {"0x80-0x9F", u"\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u017d",
       "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e"},
      {"0x91-0x9F", u"\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u017e\u0178",
       "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f"},
      // The five bytes 1252 leaves undefined read as the controls of their value.
      {"undefined bytes", u"\u0081\u008d\u008f\u0090\u009d", "\x81\x8d\x8f\x90\x9d"},
      {"empty", u"", ""},
      // No byte of 1252 reads as these: 0x80 reads as €, not as U+0080.
      {"a control 1252 reads as another character", u"a\u0080", std::nullopt},
      {"Chinese", u"\u8fde", std::nullopt},
      {"beyond Latin-1", u"\u0100", std::nullopt},
      {"a lone surrogate", u"\xd83d", std::nullopt},
      {"U+FFFF", u"\xffff", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CodePage1252().ToBytes(c.characters), c.bytes) << c.what;
}

// The title as the lister hands it on, read through 1252 and the stand-in
// system code page, searched as the tool searches for the game.
TEST(TitleReadings, TheGameIsFoundInItsTitleOrInItsGbkBytesReadInEitherCodePage) {
  struct Case {
    const char* what;
    std::u16string title;
    std::string gbkTitle;  // the title narrowed to GBK: the letters GBK lacks lost
    bool found;
  };
  const Case cases[] = {
      {"the title in Chinese", u"\u8fde\u8fde\u770b\u89d2\u8272", kGameFragment, true},
      {"the GBK bytes read in 1252", kGameIn1252, "??????????", true},
      // 亶彁悵亐 3 - 连连看角色 [7]: the four characters' bytes 81 8D 8F 90
      // 90 9D 81 80 hold every byte 1252 leaves undefined, and 0x80 (€).
      {"among other text, in 1252", u"\u0081\u008d\u008f\u0090\u0090\u009d\u0081\u20ac 3 - " + kGameIn1252 + u" [7]",
       "??????? 3 - ?????????? [7]", true},
      {"the GBK bytes read in the system's code page", u"\u0411\u00ac\u0411\u00ac\u00bf\u00b4\u00bd\u00c7\u00c9\u00ab",
       "??????????", true},
      {"one character short", kGameIn1252.substr(0, 9), "?????????", false},
      {"one byte off (\u00bb for \u00ab)", kGameIn1252.substr(0, 9) + u"\u00bb", "??????????", false},
      // · is 0xB7, a lead byte: read as GBK the bytes begin with another
      // character, and 连连看角色 starts in the middle of it.
      {"behind a lead byte", u"\u00b7" + kGameIn1252, "???????????", false},
      {"Latin-1, not 1252, for a byte of 0x80-0x9F", u"\u0080" + kGameIn1252, "???????????", false},
      {"a character neither code page maps", kGameIn1252 + u"\u8fde", "??????????\xc1\xac", false},
      {"both code pages' characters mixed", u"\u0411\u00ac\u00c1\u00ac\u00bf\u00b4\u00bd\u00c7\u00c9\u00ab",
       "??????????", false},
      {"empty", u"", "", false},
  };
  const std::vector<const CodePageMapping*> codePages = {&CodePage1252(), &CyrillicC1()};
  for (const Case& c : cases) {
    WindowEntry window{7, 1, "Cls", c.gbkTitle};
    window.titleReadings = TitleReadings(c.title, c.gbkTitle, codePages, kMaxWindowTextBytes);
    EXPECT_EQ(FirstMatchingWindow({}, {window}, "", "", kGameFragment), c.found ? 7 : -1) << c.what;
  }
}

TEST(TitleReadings, OneReadingPerDistinctByteFormCutAsTheGbkTitle) {
  const std::vector<const CodePageMapping*> both = {&CodePage1252(), &CyrillicC1()};
  // ASCII reads the same in every code page and as GBK: nothing to add.
  EXPECT_TRUE(TitleReadings(u"Tavi", "Tavi", both, 254).empty());
  EXPECT_TRUE(TitleReadings(u"", "", both, 254).empty());
  // ¬ reads as 0xAC in both code pages: one reading.
  EXPECT_EQ(TitleReadings(u"\u00ac", "?", both, 254), std::vector<TextValue>{"\xac"});
  // In the order of the code pages, each where it maps all characters.
  EXPECT_EQ(TitleReadings(u"\u00c1\u00ac", "??", both, 254), std::vector<TextValue>{"\xc1\xac"});
  EXPECT_EQ(TitleReadings(u"\u0411\u00ac", "??", both, 254), std::vector<TextValue>{"\xc1\xac"});
  // At the limit the cut never splits a GBK character: a lead byte that
  // would end the reading goes with its trail byte.
  const std::u16string longTitle = std::u16string(253, u'a') + u"\u00c1\u00ac";
  EXPECT_EQ(TitleReadings(longTitle, "", {&CodePage1252()}, 254), std::vector<TextValue>{std::string(253, 'a')});
  EXPECT_EQ(TitleReadings(longTitle, "", {&CodePage1252()}, 255),
            std::vector<TextValue>{std::string(253, 'a') + "\xc1\xac"});
}

}  // namespace
}  // namespace tavi
