// FindText and ToLower on arbitrary bytes: the two-byte stepping must never
// read past the text, whatever the split and the start position.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/text_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int32_t start = static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
  const size_t split = data[4] % (size - 4);
  // Separate heap copies so that ASan sees any read past either text.
  const std::string searched(reinterpret_cast<const char*>(data + 5), split);
  const std::string sought(reinterpret_cast<const char*>(data + 5 + split), size - 5 - split);
  const int32_t found = tavi::FindText(searched, sought, start, (data[4] & 1) != 0);
  if (found != -1 && (found < 1 || static_cast<size_t>(found) > searched.size() + 1)) __builtin_trap();
  (void)tavi::FindText(searched, sought);
  return 0;
}
