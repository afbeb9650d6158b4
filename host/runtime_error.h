// Runtime errors: the fatal report of the host. The core builds the report
// text; how it is shown and how the process ends is the installed hook's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavi {

inline constexpr int32_t kErrorIndexAboveCount = 1;
inline constexpr int32_t kErrorIndexBelowOne = 4;
inline constexpr int32_t kErrorStackUnbalanced = 6;

// The GBK message of a numbered runtime error; empty for an unknown code.
std::string RuntimeErrorMessage(int32_t code);

// The report as shown: the heading, the code part for a non-zero code and the
// message part for a non-empty message.
std::string RuntimeErrorReport(int32_t code, std::string_view message);

// Code-0 messages with their blanks filled in.
std::string AllocationFailureMessage(int64_t byteCount);
std::string MissingDllCommandMessage(std::string_view functionName);

// Receives the report text and must not return: the Windows host shows it and
// ends the process with -1, tests throw. Null restores the default hook,
// which writes the report to stderr and aborts.
using RuntimeErrorHook = void (*)(const std::string& report);
RuntimeErrorHook SetRuntimeErrorHook(RuntimeErrorHook hook);

[[noreturn]] void ReportRuntimeError(int32_t code);
[[noreturn]] void ReportRuntimeError(int32_t code, std::string_view message);

}  // namespace tavi
