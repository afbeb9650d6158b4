/*
 * Pins down the 1-based indexing of ValueArray, its layout and growth, and the equality of byte
 * sets. Index errors are raised for real and compared as complete report texts, where an empty
 * report stands for an access that went through.
 */
#include "host/values.h"

#include <gtest/gtest.h>

#include "host/host_texts.h"
#include "testing/raised_runtime_error.h"

namespace tavi {
namespace {

using testing::RuntimeErrorReportOf;

TEST(ValueArray, IndexErrorsComeBeforeAnyAccess) {
  ValueArray<int32_t> grid({19, 11});
  const std::string below = RuntimeErrorReport(kErrorIndexBelowOne, texts::kIndexBelowOne);
  const std::string above = RuntimeErrorReport(kErrorIndexAboveCount, texts::kIndexAboveCount);
  struct Case {
    int32_t index;
    std::string report;
  };
  // 19 x 11 gives 209 elements, so 209 is the last valid index and 210 the first above the count;
  // 0 and -7 fail the lower check.
  for (const Case& c : {Case{0, below}, Case{-7, below}, Case{1, ""}, Case{209, ""}, Case{210, above}}) {
    EXPECT_EQ(RuntimeErrorReportOf([&] { grid.At(c.index) = 5; }), c.report) << c.index;
  }
  ValueArray<int32_t> empty;
  // With a count of 0 even index 1 is above it, not below one.
  EXPECT_EQ(RuntimeErrorReportOf([&] { (void)empty.At(1); }), above);
}

TEST(ValueArray, FirstDimensionVariesFastest) {
  ValueArray<int32_t> grid({19, 11});
  EXPECT_EQ(grid.ElementCount(), 209);
  EXPECT_EQ(grid.DimensionSize(1), 19);
  EXPECT_EQ(grid.DimensionSize(2), 11);
  EXPECT_EQ(grid.DimensionSize(3), 0);  // a dimension the array lacks counts as 0
  // One full row of 19 comes first, so this is index 20.
  grid.At((2 - 1) * 19 + 1) = 42;       // column 1 of row 2
  EXPECT_EQ(grid.At(20), 42);

  ValueArray<int32_t> list;
  EXPECT_EQ(list.ElementCount(), 0);
  list.Append(7);
  list.Append(9);
  // Append must raise the stored size along with the elements, since the count is computed from
  // the sizes.
  EXPECT_EQ(list.ElementCount(), 2);
  EXPECT_EQ(list.At(2), 9);
}

TEST(ByteSet, EqualityIsLengthAndBytes) {
  EXPECT_TRUE(ByteSetsEqual({}, {}));
  EXPECT_TRUE(ByteSetsEqual({1, 2}, {1, 2}));
  // A trailing zero byte counts: nothing is treated as a terminator.
  EXPECT_FALSE(ByteSetsEqual({1, 2}, {1, 2, 0}));
  EXPECT_FALSE(ByteSetsEqual({1, 2}, {2, 1}));
}

}  // namespace
}  // namespace tavi
