// Starting another program: arguments quoted so that it reads back exactly
// what was given.
#pragma once

#include <string>
#include <string_view>

namespace tavi {

// `argument` in double quotes such that CommandLineToArgvW, and the C
// runtime's parser alike, give back exactly `argument` as one argument:
// a quote is escaped, and backslashes are doubled where a quote follows them.
std::wstring QuoteArgument(std::wstring_view argument);

}  // namespace tavi
