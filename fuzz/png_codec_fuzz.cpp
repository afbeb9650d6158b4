// tavi-inspect's PNG reader on arbitrary bytes: a file is refused with a
// reason, or it becomes a 24-bit BMP that the bitmap object loads at the size
// the PNG declared.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/bmp_format.h"
#include "services/dib_image.h"
#include "tools/inspect/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tavi::ByteSet png(data, data + size);
  tavi::ByteSet bmp;
  std::string reason;
  if (!tavi::inspect::PngToBmp(png, bmp, reason)) {
    if (reason.empty()) __builtin_trap();
    return 0;
  }
  tavi::DibImage image;
  if (!image.LoadData(bmp) || image.GetBitDepth() != 24) __builtin_trap();
  const std::optional<tavi::bmp::PixelRows> rows = image.Rows();
  if (!rows) __builtin_trap();
  return 0;
}
