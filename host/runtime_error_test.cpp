/*
 * Checks how the report text is put together from code and message, how the message patterns are
 * filled, and that a raised error arrives as that same text. The first two are compared as
 * returned strings; the last goes through ReportRuntimeError and is caught by the testing helper.
 */
#include "host/runtime_error.h"

#include <gtest/gtest.h>

#include "host/host_texts.h"
#include "testing/raised_runtime_error.h"

namespace tavi {
namespace {

TEST(RuntimeErrorReport, IsBuiltByteForByte) {
  // Spelled out as bytes, so a changed heading or label constant fails here instead of changing
  // both sides of the comparison.
  const std::string heading = "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed!\r\n\r\n";
  const std::string codeLabel = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba";
  const std::string messageLabel = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba";
  EXPECT_EQ(RuntimeErrorReport(1, RuntimeErrorMessage(1)),
            heading + codeLabel + "1\r\n\r\n" + messageLabel + texts::kIndexAboveCount + "\r\n");
  // Code 0 drops the whole code part, label included.
  EXPECT_EQ(RuntimeErrorReport(0, texts::kStartWindowFailed), heading + messageLabel + texts::kStartWindowFailed + "\r\n");
  EXPECT_EQ(RuntimeErrorReport(6, ""), heading + codeLabel + "6\r\n\r\n");
  EXPECT_EQ(RuntimeErrorReport(0, ""), heading);
}

TEST(RuntimeErrorReport, FillsInTheBlanks) {
  EXPECT_EQ(AllocationFailureMessage(1234), "\xb7\xd6\xc5\xe4 1234 \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!");
  const std::string missing = MissingDllCommandMessage("NoSuchThing");
  EXPECT_NE(missing.find("\xa1\xb0NoSuchThing\xa1\xb1"), std::string::npos);
  EXPECT_EQ(missing.find("%s"), std::string::npos);
  EXPECT_EQ(RuntimeErrorMessage(4), texts::kIndexBelowOne);
  EXPECT_EQ(RuntimeErrorMessage(6), texts::kStackUnbalanced);
  // 2 lies between known codes but has no message of its own.
  EXPECT_EQ(RuntimeErrorMessage(2), "");
}

TEST(RuntimeErrorReport, GoesToTheInstalledHook) {
  // The one-argument form looks up the message itself, hence the full text expected below.
  const std::string report = testing::RuntimeErrorReportOf([] { ReportRuntimeError(4); });
  EXPECT_EQ(report, RuntimeErrorReport(4, texts::kIndexBelowOne));
}

}  // namespace
}  // namespace tavi
