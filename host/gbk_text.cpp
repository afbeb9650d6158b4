// The GBK cut, shared by the Win32 conversions and the portable readings of
// window titles.
#include "host/gbk_text.h"

namespace tavi {

size_t GbkCutLength(std::string_view gbk, size_t maxBytes) {
  if (gbk.size() <= maxBytes) return gbk.size();
  // Walk whole characters so the cut never leaves a lone lead byte; each
  // step stays within maxBytes, below the text's size.
  size_t end = 0;
  while (end < gbk.size()) {
    const size_t step = static_cast<unsigned char>(gbk[end]) >= 0x80 ? 2 : 1;
    if (end + step > maxBytes) break;
    end += step;
  }
  return end;
}

}  // namespace tavi
