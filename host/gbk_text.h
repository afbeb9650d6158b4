// Cutting a GBK text to a byte limit without splitting a two-byte character:
// one rule for every text the system hands over at a limited length.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavi {

// The length of the longest start of `gbk` that holds at most maxBytes and
// ends on a character boundary: a byte from 0x80 up opens a two-byte
// character. All of it when it is no longer than maxBytes.
size_t GbkCutLength(std::string_view gbk, size_t maxBytes);

}  // namespace tavi
