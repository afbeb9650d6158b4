// PNG decoding into snapshot-shaped BMP bytes, and PNG encoding, over
// stb_image and stb_image_write (compiled in stb_impl.cpp).
#include "tools/inspect/png_codec.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "services/bmp_format.h"
#include "stb_image.h"
#include "stb_image_write.h"

namespace tavi::inspect {
namespace {

// Far above any screen (an 8K screenshot is 33 million pixels), low enough
// that the decoded pixels and their BMP copy fit in a 32-bit process.
constexpr int64_t kMaxPixels = 50'000'000;

// What EncodePng takes at most, filter bytes included: half of INT_MAX, so
// that the compressor's bound on its output still fits an int.
constexpr int64_t kMaxEncodedBytes = INT_MAX / 2;

// stb_image grows its buffer to the length a data chunk declares before it
// reads the chunk, so a file of a hundred bytes could make it ask for 2 GB.
// Every chunk must therefore lie inside the file (length, type, data and
// checksum) up to the image's end chunk.
bool ChunksLieInside(const ByteSet& png) {
  size_t at = 8;  // after the signature
  while (at < png.size()) {
    if (png.size() - at < 12) return false;
    const uint32_t length = static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
                            static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
    if (length > png.size() - at - 12) return false;
    if (std::memcmp(png.data() + at + 4, "IEND", 4) == 0) return true;
    at += 12 + static_cast<size_t>(length);
  }
  return false;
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
  if (!ChunksLieInside(png)) {
    reason = "not a readable PNG (a chunk runs past the end of the file)";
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
  constexpr size_t kPixelOffset = bmp::kFileHeaderSize + bmp::kInfoHeaderSize;
  const size_t stride = static_cast<size_t>(bmp::RowStride(24, static_cast<uint64_t>(width)));
  const size_t fileSize = kPixelOffset + stride * static_cast<size_t>(height);
  bmp.assign(fileSize, 0);
  bmp::WriteFileHeader(bmp.data(), {.fileSize = static_cast<uint32_t>(fileSize), .pixelOffset = kPixelOffset});
  bmp::WriteInfoHeader(bmp.data() + bmp::kFileHeaderSize, {.width = width, .height = height, .bitDepth = 24});
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = rgb.get() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    uint8_t* to = bmp.data() + kPixelOffset + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x, from += 3, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return true;
}

ByteSet EncodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  // stb_image_write sizes its filtered rows, (3 x width + 1) x height bytes,
  // in an int, and so does the compressor's output: stay well inside it.
  if (width < 1 || height < 1 || (static_cast<int64_t>(width) * 3 + 1) * height > kMaxEncodedBytes ||
      rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    return {};
  }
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
