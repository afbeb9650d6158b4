// PNG in and out for tavi-inspect: a screenshot saved as PNG becomes the
// same BMP bytes a window snapshot gives, and pictures are written as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/values.h"

namespace tavi::inspect {

bool IsPng(const ByteSet& bytes);
bool IsJpeg(const ByteSet& bytes);

// Decodes an 8-bit PNG (RGB or RGBA, grey or palette, interlaced or not)
// into a 24-bit BMP file laid out exactly as a window snapshot: a 14-byte
// file header and a 40-byte information header (width, positive height,
// 1 plane, 24 bits, the rest 0), then the rows bottom-up as blue, green,
// red, each padded with zeros to a multiple of 4 bytes. Alpha is dropped:
// a window snapshot has none. False with a one-line reason otherwise.
bool PngToBmp(const ByteSet& png, ByteSet& bmp, std::string& reason);

// An 8-bit RGB PNG of `rgb` (rows top-down, 3 bytes a pixel, no padding);
// empty when the encoder fails.
ByteSet EncodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

}  // namespace tavi::inspect
