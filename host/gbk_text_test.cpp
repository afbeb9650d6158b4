// The GBK cut: never past the limit, never through a character.
#include "host/gbk_text.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(GbkCutLength, CutsAtTheLimitOnACharacterBoundary) {
  struct Case {
    std::string_view gbk;
    size_t maxBytes, length;
  };
  const Case cases[] = {
      {"abc", 3, 3},
      {"abc", 2, 2},
      {"", 0, 0},
      {"\xc1\xac"
       "a",
       1, 0},  // 连's lead byte alone is never kept
      {"\xc1\xac"
       "a",
       2, 2},
      {"a\xc1\xac", 2, 1},
      {"a\xc1\xac\xc1\xac", 4, 3},
      // Within the limit the text is kept as it is, a lone lead byte at its
      // end included: nothing past it is read.
      {"a\xc1", 5, 2},
      {"a\xc1", 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(GbkCutLength(c.gbk, c.maxBytes), c.length) << c.gbk.size() << " " << c.maxBytes;
}

}  // namespace
}  // namespace tavi
