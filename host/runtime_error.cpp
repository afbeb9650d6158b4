// Builds the runtime-error report and hands it to the installed hook.
#include "host/runtime_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host_texts.h"

namespace tavi {
namespace {

void DefaultHook(const std::string& report) {
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::abort();
}

RuntimeErrorHook g_hook = DefaultHook;

// Built by appending: std::string::replace here makes GCC 12 at -O3 report a
// false -Wrestrict overlap in the 32-bit build.
std::string ReplaceFirst(std::string_view pattern, std::string_view marker, std::string_view value) {
  const size_t at = pattern.find(marker);
  if (at == std::string_view::npos) return std::string(pattern);
  std::string text(pattern.substr(0, at));
  text += value;
  text += pattern.substr(at + marker.size());
  return text;
}

}  // namespace

std::string RuntimeErrorMessage(int32_t code) {
  switch (code) {
    case kErrorIndexAboveCount: return texts::kIndexAboveCount;
    case kErrorIndexBelowOne: return texts::kIndexBelowOne;
    case kErrorStackUnbalanced: return texts::kStackUnbalanced;
    default: return {};
  }
}

std::string RuntimeErrorReport(int32_t code, std::string_view message) {
  std::string report = texts::kReportHeading;
  if (code != 0) {
    report += texts::kReportCodeLabel;
    report += std::to_string(code);
    report += "\r\n\r\n";
  }
  if (!message.empty()) {
    report += texts::kReportMessageLabel;
    report += message;
    report += "\r\n";
  }
  return report;
}

std::string AllocationFailureMessage(int64_t byteCount) {
  return ReplaceFirst(texts::kAllocationFailed, "%d", std::to_string(byteCount));
}

std::string MissingDllCommandMessage(std::string_view functionName) {
  return ReplaceFirst(texts::kDllCommandMissing, "%s", functionName);
}

RuntimeErrorHook SetRuntimeErrorHook(RuntimeErrorHook hook) {
  RuntimeErrorHook previous = g_hook;
  g_hook = hook ? hook : DefaultHook;
  return previous;
}

void ReportRuntimeError(int32_t code) { ReportRuntimeError(code, RuntimeErrorMessage(code)); }

void ReportRuntimeError(int32_t code, std::string_view message) {
  g_hook(RuntimeErrorReport(code, message));
  // A hook that returns would let the program run on past a fatal error.
  std::abort();
}

}  // namespace tavi
