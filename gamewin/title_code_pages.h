// A window title read back in another code page: a program that is not
// Unicode gives the system its title as bytes, and the system keeps the
// characters those bytes mean in its own code page. A game that titles
// itself in GBK on a system whose code page is not Chinese therefore shows a
// title of other characters, and mapping them back to bytes through that code
// page gives the GBK title again.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "host/values.h"

namespace tavi {

// A code page's way from characters back to the bytes that read as them.
class CodePageMapping {
 public:
  virtual ~CodePageMapping() = default;
  // The bytes that read as `characters` (UTF-16 code units) in this code
  // page, or nothing when one of them has no bytes there.
  virtual std::optional<TextValue> ToBytes(std::u16string_view characters) const = 0;
};

// A code page of one byte per character, given by the character each byte
// reads as, kNoCharacter for a byte it does not read.
class SingleByteCodePage final : public CodePageMapping {
 public:
  static constexpr char16_t kNoCharacter = 0xFFFF;
  explicit SingleByteCodePage(const std::array<char16_t, 256>& characters) : characters_(characters) {}
  std::optional<TextValue> ToBytes(std::u16string_view characters) const override;

 private:
  std::array<char16_t, 256> characters_;
};

// Code page 1252 as Windows reads it (MultiByteToWideChar): Latin-1, but
// for 0x80-0x9F, whose five bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) read as the control characters of the same value.
const SingleByteCodePage& CodePage1252();

// The title's bytes in each of `codePages` that maps all its characters, in
// that order, each cut to maxBytes on a GBK character boundary as the GBK
// title is: the bytes are the game's own GBK title when it was read in that
// code page. Bytes equal to `gbkTitle` (the title's own GBK form, as of a
// title in ASCII) or to a reading already listed add nothing.
std::vector<TextValue> TitleReadings(std::u16string_view title, std::string_view gbkTitle,
                                     const std::vector<const CodePageMapping*>& codePages, size_t maxBytes);

}  // namespace tavi
