// PNG decoding into snapshot-shaped BMP bytes, and PNG encoding, over
// stb_image and stb_image_write (compiled in stb_impl.cpp).
#include "tools/inspect/png_codec.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "stb_image.h"
#include "stb_image_write.h"

namespace tavi::inspect {
namespace {

// Far above any screen (an 8K screenshot is 33 million pixels), low enough
// that the decoded pixels and their BMP copy fit in a 32-bit process.
constexpr int64_t kMaxPixels = 50'000'000;

void PutLe(ByteSet& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

struct StbFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};

}  // namespace

bool IsPng(const ByteSet& bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool IsJpeg(const ByteSet& bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool PngToBmp(const ByteSet& png, ByteSet& bmp, std::string& reason) {
  if (png.size() > static_cast<size_t>(INT_MAX)) {
    reason = "too large";
    return false;
  }
  const int length = static_cast<int>(png.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(png.data(), length, &width, &height, &channels)) {
    reason = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
    return false;
  }
  if (stbi_is_16_bit_from_memory(png.data(), length)) {
    reason = "16 bits per channel; save the screenshot with 8 bits per channel";
    return false;
  }
  if (static_cast<int64_t>(width) * height > kMaxPixels) {
    reason = "too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
    return false;
  }
  std::unique_ptr<unsigned char, StbFree> rgb(stbi_load_from_memory(png.data(), length, &width, &height, &channels, 3));
  if (!rgb) {
    reason = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
    return false;
  }
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t fileSize = 54 + stride * static_cast<size_t>(height);
  bmp.assign(fileSize, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe(bmp, 2, static_cast<uint32_t>(fileSize), 4);
  PutLe(bmp, 10, 54, 4);
  PutLe(bmp, 14, 40, 4);
  PutLe(bmp, 18, static_cast<uint32_t>(width), 4);
  PutLe(bmp, 22, static_cast<uint32_t>(height), 4);
  PutLe(bmp, 26, 1, 2);
  PutLe(bmp, 28, 24, 2);
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = rgb.get() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    uint8_t* to = bmp.data() + 54 + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x, from += 3, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return true;
}

ByteSet EncodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  ByteSet png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<ByteSet*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) png.clear();
  return png;
}

}  // namespace tavi::inspect
