// GBK text commands and CompressData. Texts are byte strings: a byte of 0x80
// or above starts a two-byte character that is always stepped over whole.
#include "services/text_commands.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "services/service_texts.h"

namespace tavi {
namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x80; }

unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 0x20) : c; }

bool BytesMatch(const unsigned char* a, const unsigned char* b, size_t n, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(a, b, n) == 0;
  for (size_t i = 0; i < n; ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// zlib's working memory for one compression is about a quarter of a megabyte
// in a few blocks. Some heaps (Wine's among them) map and unmap blocks of that
// size on every call, which made a capture that compresses every cell image
// spend most of its time in the allocator; the blocks are kept for the next
// call instead. Allocation stays non-throwing: a failure is zlib's memory
// error, which gives the empty result.
class DeflateMemory {
 public:
  static voidpf Allocate(voidpf opaque, uInt items, uInt size) {
    auto* self = static_cast<DeflateMemory*>(opaque);
    const uint64_t wanted = uint64_t{items} * size;
    if (wanted == 0 || wanted > SIZE_MAX) return Z_NULL;
    for (Block& block : self->blocks_) {
      if (!block.inUse && block.size == wanted) {
        block.inUse = true;
        return block.data.get();
      }
    }
    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[static_cast<size_t>(wanted)]);
    if (!data) return Z_NULL;
    voidpf address = data.get();
    self->blocks_.push_back({static_cast<size_t>(wanted), std::move(data), true});
    return address;
  }

  static void Free(voidpf opaque, voidpf address) {
    auto* self = static_cast<DeflateMemory*>(opaque);
    for (size_t i = 0; i < self->blocks_.size(); ++i) {
      if (self->blocks_[i].data.get() != address) continue;
      if (self->blocks_.size() > kMaxKeptBlocks) {
        self->blocks_.erase(self->blocks_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        self->blocks_[i].inUse = false;
      }
      return;
    }
  }

 private:
  // One compression takes five blocks of fixed sizes; more would be a leak.
  static constexpr size_t kMaxKeptBlocks = 8;
  struct Block {
    size_t size;
    std::unique_ptr<unsigned char[]> data;
    bool inUse;
  };
  std::vector<Block> blocks_;
};

thread_local DeflateMemory t_deflateMemory;

}  // namespace

TextValue ToLower(std::string_view text) {
  TextValue out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) break;
    if (IsLeadByte(c)) {
      out.push_back(static_cast<char>(c));
      if (i + 1 >= text.size() || text[i + 1] == '\0') break;  // a lone lead byte ends the text
      out.push_back(text[++i]);
    } else {
      out.push_back(static_cast<char>(FoldAscii(c)));
    }
  }
  return out;
}

int32_t FindText(std::string_view searched, std::string_view sought, std::optional<int32_t> start,
                 bool ignoreCase) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(searched.data());
  const int64_t total = static_cast<int64_t>(searched.size());
  int64_t remaining = total;
  const int64_t soughtLength = static_cast<int64_t>(sought.size());
  int64_t offset = start ? std::max<int64_t>(int64_t{*start} - 1, 0) : 0;
  int64_t pos = 0;
  if (offset > 0) {
    if (offset < remaining) {
      pos = offset;
      remaining -= offset;
    } else {
      remaining = 0;
    }
  }
  if (soughtLength == 0) return remaining > 0 ? 1 : -1;
  const auto* soughtBytes = reinterpret_cast<const unsigned char*>(sought.data());
  while (remaining >= soughtLength) {
    if (BytesMatch(bytes + pos, soughtBytes, static_cast<size_t>(soughtLength), ignoreCase)) {
      return static_cast<int32_t>(pos + 1);
    }
    if (IsLeadByte(bytes[pos])) {
      if (pos + 1 >= total || bytes[pos + 1] == 0) return -1;
      pos += 2;
      remaining -= 2;
    } else {
      pos += 1;
      remaining -= 1;
    }
  }
  return -1;
}

TextValue ToText(const ByteSet& bytes) {
  const auto* data = reinterpret_cast<const char*>(bytes.data());
  const void* zero = std::memchr(data, 0, bytes.size());
  const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : bytes.size();
  return TextValue(data, length);
}

TextValue ToText(const ValueArray<uint8_t>& bytes) {
  if (bytes.DimensionCount() != 1) return {};
  ByteSet flat;
  flat.reserve(static_cast<size_t>(bytes.ElementCount()));
  for (int32_t k = 1; k <= bytes.ElementCount(); ++k) flat.push_back(bytes.At(k));
  return ToText(flat);
}

TextValue ToText(int32_t value) { return std::to_string(value); }
TextValue ToText(bool value) { return value ? texts::kTrue : texts::kFalse; }
TextValue ToText(std::string_view text) { return TextValue(text); }
TextValue ToText(const char* text) { return text ? TextValue(text) : TextValue(); }

TextValue SpaceText(int32_t count) { return count > 0 ? TextValue(static_cast<size_t>(count), ' ') : TextValue(); }

int32_t ByteSetLength(const ByteSet& bytes) { return static_cast<int32_t>(bytes.size()); }

int32_t ToInteger(bool value) { return value ? 1 : 0; }
int32_t ToInteger(int32_t value) { return value; }
int32_t ToInteger(double value) {
  // 2^63 bounds what a 64-bit truncation can hold; beyond it (and for NaN)
  // the conversion has no defined result, and the integer-indefinite value
  // the FPU gives there has zero low bits.
  if (!(std::fabs(value) < 9223372036854775808.0)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

int32_t BitAnd(std::initializer_list<int32_t> values) {
  int32_t result = -1;
  for (int32_t v : values) result &= v;
  return values.size() == 0 ? 0 : result;
}

ByteSet CompressData(const ByteSet& bytes) {
  const uint64_t length = bytes.size();
  if (length > 0xFFFFFFFFull) return {};
  const uint64_t capacity = 8 + (length / 1000 + length + 1024);
  // The temporary buffer comes from a non-throwing allocation: running out of
  // memory here gives the empty result instead of the fatal report.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]);
  if (!buffer) return {};
  const uint32_t magic = kCompressMagic;
  const auto length32 = static_cast<uint32_t>(length);
  for (int i = 0; i < 4; ++i) {
    buffer[i] = static_cast<uint8_t>(magic >> (8 * i));
    buffer[4 + i] = static_cast<uint8_t>(length32 >> (8 * i));
  }
  size_t streamLength = 0;
  if (length > 0) {
    // What zlib's compress() does, at its default level, with the working
    // memory kept between calls.
    z_stream stream{};
    stream.zalloc = &DeflateMemory::Allocate;
    stream.zfree = &DeflateMemory::Free;
    stream.opaque = &t_deflateMemory;
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return {};
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = buffer.get() + 8;
    stream.avail_out = static_cast<uInt>(capacity - 8);
    const int result = deflate(&stream, Z_FINISH);
    streamLength = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return {};
  }
  return ByteSet(buffer.get(), buffer.get() + 8 + streamLength);
}

}  // namespace tavi
