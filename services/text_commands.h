// The text and data commands: GBK-aware lower-casing and searching, value to
// text and integer conversions, and the self-describing compression.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "host/values.h"

namespace tavi {

// ASCII capitals lowered; a two-byte GBK character is copied whole.
TextValue ToLower(std::string_view text);

// 1-based byte position of the first occurrence of `sought` in `searched`
// at a character boundary, or -1. `start` is 1-based; ignoreCase folds ASCII
// letters only.
int32_t FindText(std::string_view searched, std::string_view sought,
                 std::optional<int32_t> start = std::nullopt, bool ignoreCase = false);

// Bytes up to the first zero byte (all of them when there is none).
TextValue ToText(const ByteSet& bytes);
// A byte array: as a byte set when it has one dimension, else empty.
TextValue ToText(const ValueArray<uint8_t>& bytes);
// An array of any other kind converts to the empty text.
template <typename T>
TextValue ToText(const ValueArray<T>&) {
  return {};
}
TextValue ToText(int32_t value);
TextValue ToText(bool value);  // "真" or "假"
TextValue ToText(std::string_view text);
TextValue ToText(const char* text);

// n spaces; empty for n of 0 or below.
TextValue SpaceText(int32_t count);

int32_t ByteSetLength(const ByteSet& bytes);

int32_t ToInteger(bool value);
int32_t ToInteger(int32_t value);
// Truncated toward zero, keeping the low 32 bits of the 64-bit result; a
// value with no 64-bit truncation (NaN, out of range) gives 0.
int32_t ToInteger(double value);

int32_t BitAnd(std::initializer_list<int32_t> values);

// The 8-byte header (magic 0x033E0F0D, the input length) and the zlib stream
// at the default level; empty when memory or the compressor fails.
ByteSet CompressData(const ByteSet& bytes);

inline constexpr uint32_t kCompressMagic = 0x033E0F0Du;

}  // namespace tavi
