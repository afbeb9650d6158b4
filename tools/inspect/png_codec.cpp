// PNG decoding into snapshot-shaped BMP bytes, and PNG encoding, over
// stb_image and stb_image_write (compiled in stb_impl.cpp).
#include "tools/inspect/png_codec.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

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

uint32_t ReadBigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// What the walk over a PNG's chunks finds.
struct PngLayout {
  const uint8_t* header = nullptr;                             // the 13 bytes of the image header, once found
  bool rawDeflate = false;                                     // Apple's CgBI variant: deflate without zlib's wrapper
  std::vector<std::pair<const uint8_t*, uint32_t>> imageData;  // each data chunk's bytes, in order
};

// stb_image grows its buffer to the length a data chunk declares before it
// reads the chunk, so a file of a hundred bytes could make it ask for 2 GB.
// Every chunk must therefore lie inside the file (length, type, data and
// checksum) up to the image's end chunk.
bool WalkChunks(const ByteSet& png, PngLayout& layout) {
  size_t at = 8;  // after the signature
  while (at < png.size()) {
    if (png.size() - at < 12) return false;
    const uint32_t length = ReadBigEndian32(png.data() + at);
    if (length > png.size() - at - 12) return false;
    const uint8_t* type = png.data() + at + 4;
    const uint8_t* data = type + 4;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    if (std::memcmp(type, "IHDR", 4) == 0 && length == 13 && layout.header == nullptr) layout.header = data;
    if (std::memcmp(type, "CgBI", 4) == 0) layout.rawDeflate = true;
    if (std::memcmp(type, "IDAT", 4) == 0) layout.imageData.emplace_back(data, length);
    at += 12 + static_cast<size_t>(length);
  }
  return false;
}

// The bytes the image data must inflate to: each row's pixels, whole bytes,
// plus one filter byte, over the seven passes of an interlaced image. 0 for a
// header stb_image refuses anyway.
uint64_t InflatedSize(const uint8_t* header) {
  const uint64_t width = ReadBigEndian32(header), height = ReadBigEndian32(header + 4);
  const uint32_t depth = header[8], colourType = header[9], interlace = header[12];
  uint32_t samples = 0;
  switch (colourType) {
    case 0: samples = 1; break;  // grey
    case 2: samples = 3; break;  // RGB
    case 3: samples = 1; break;  // palette index
    case 4: samples = 2; break;  // grey and alpha
    case 6: samples = 4; break;  // RGBA
    default: return 0;
  }
  const uint64_t bitsPerPixel = uint64_t{depth} * samples;
  auto rows = [bitsPerPixel](uint64_t w, uint64_t h) { return w == 0 ? 0 : h * ((w * bitsPerPixel + 7) / 8 + 1); };
  if (interlace != 1) return rows(width, height);
  struct Pass {
    uint64_t x, y, dx, dy;  // first column and row, and their steps
  };
  static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const Pass& p : kAdam7) {
    const uint64_t w = width > p.x ? (width - p.x + p.dx - 1) / p.dx : 0;
    const uint64_t h = height > p.y ? (height - p.y + p.dy - 1) / p.dy : 0;
    total += rows(w, h);
  }
  return total;
}

// stb_image inflates the image data into a buffer that it doubles for as
// long as the data goes on, whatever the header says: a 2 MB file declaring
// one pixel took 2 GB. It has no limit to set on that buffer, so the data is
// first inflated here with zlib into a small buffer that is thrown away,
// stopping as soon as the output passes `bound`. Only a stream that zlib
// inflates to its end within the bound reaches stb: both implement the one
// deflate format, so stb gets the same bytes, into a buffer it first sizes
// from the header and, where an interlaced image's passes need more than that
// first guess, doubles to less than twice the bound. The cost is a second
// inflate of the image.
bool InflatesWithin(const PngLayout& layout, uint64_t bound, std::string& reason) {
  z_stream stream{};
  if (inflateInit2(&stream, layout.rawDeflate ? -MAX_WBITS : MAX_WBITS) != Z_OK) {
    reason = "out of memory";
    return false;
  }
  struct End {
    z_stream& stream;
    ~End() { inflateEnd(&stream); }
  } end{stream};
  uint8_t scratch[16384];
  uint64_t total = 0;
  for (const auto& [data, length] : layout.imageData) {
    stream.next_in = const_cast<Bytef*>(data);  // zlib's interface predates const
    stream.avail_in = length;
    do {
      stream.next_out = scratch;
      stream.avail_out = sizeof scratch;
      const int status = inflate(&stream, Z_NO_FLUSH);
      total += sizeof scratch - stream.avail_out;
      if (total > bound) {
        reason = "not a readable PNG (its image data inflates beyond the " + std::to_string(bound) +
                 " bytes its header implies)";
        return false;
      }
      if (status == Z_STREAM_END) return true;
      // Z_BUF_ERROR only says that this call could make no progress: with
      // input and room left, that cannot happen, so it ends the loop too.
      const bool stuck = status == Z_BUF_ERROR && stream.avail_in > 0 && stream.avail_out > 0;
      if ((status != Z_OK && status != Z_BUF_ERROR) || stuck) {
        reason = std::string("not a readable PNG (corrupt image data: ") + (stream.msg ? stream.msg : "inflate") + ")";
        return false;
      }
    } while (stream.avail_in > 0 || stream.avail_out == 0);
  }
  reason = "not a readable PNG (its image data ends early)";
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
  PngLayout layout;
  if (!WalkChunks(png, layout)) {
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
  const uint64_t inflatedSize = layout.header ? InflatedSize(layout.header) : 0;
  if (inflatedSize == 0) {
    reason = "not a readable PNG (no valid image header)";
    return false;
  }
  if (!InflatesWithin(layout, inflatedSize, reason)) return false;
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
