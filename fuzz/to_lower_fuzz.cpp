// ToLower on arbitrary bytes: never longer than its input, never past it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/text_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string lowered = tavi::ToLower(text);
  if (lowered.size() > text.size()) __builtin_trap();
  if (tavi::ToLower(lowered) != lowered) __builtin_trap();
  return 0;
}
