// The one conversion between the program's GBK texts and the UTF-16 of the
// W functions. Always code page 936, never the ANSI code page, which on a
// non-Chinese system (and under Wine's C locale) loses every Chinese character.
// Also the one UTF-8 conversion, for the tools' and tests' files and logs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavi {

inline constexpr unsigned kGbkCodePage = 936;

std::wstring GbkToWide(std::string_view gbk);
std::string WideToGbk(std::wstring_view wide);

// UTF-8 <-> UTF-16, for the files, logs and command lines of tools and tests.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// WideToGbk cut to at most maxBytes without splitting a two-byte character.
std::string WideToGbkLimited(std::wstring_view wide, size_t maxBytes);

// The bytes that read as `wide` in `codePage`, when each of its characters
// has its own there (no best fit, no default character), else nothing: what
// a program that is not Unicode gave the system, which read it in that code
// page. Nothing for a code page the system cannot convert this way.
std::optional<std::string> WideToCodePageExactly(unsigned codePage, std::wstring_view wide);

// The system's code page for programs that are not Unicode (GetACP).
unsigned SystemAnsiCodePage();

}  // namespace tavi
