// Writes the seed corpora that are checked in under fuzz/corpus/: small
// snapshots cut from boards of the board generator, in the BMP forms the
// parsers take. libFuzzer starting from nothing never builds a BMP tall
// enough to hold a cell (row 1 starts 185 pixels down), so without seeds the
// capture target never reaches the pixel code.
//   build/fuzz/fuzz/fuzz_seeds fuzz/corpus
#include <cstdio>
#include <fstream>
#include <string>

#include "services/dib_image.h"
#include "boardgen/board_generator.h"

namespace {

using tavi::ByteSet;
using tavi::DibImage;

// Every seed stays below this, the -max_len that scripts/test.sh gives.
constexpr size_t kMaxSeedBytes = 65536;

// The width x height pixels of a picture from (left, top) on, at the given
// bit depth: colours of 1-, 4- and 8-bit images go through their colour table.
ByteSet Cut(const ByteSet& picture, int32_t width, int32_t height, int16_t bits, int32_t left = 0, int32_t top = 0) {
  DibImage from, to;
  from.LoadData(picture);
  to.Create(width, height, bits, 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) to.SetPixel(x, y, from.GetPixel(left + x, top + y));
  }
  return to.GetData();
}

// The same 24-bit file with the 12-byte header of the oldest BMP form.
ByteSet WithCoreHeader(const ByteSet& bmp) {
  ByteSet out(bmp.size() - 28, 0);
  for (size_t i = 0; i < 14; ++i) out[i] = bmp[i];
  const uint8_t core[12] = {12, 0, 0, 0, bmp[18], bmp[19], bmp[22], bmp[23], 1, 0, 24, 0};
  for (size_t i = 0; i < 12; ++i) out[14 + i] = core[i];
  for (size_t i = 54; i < bmp.size(); ++i) out[i - 28] = bmp[i];
  out[2] = static_cast<uint8_t>(out.size());
  out[3] = static_cast<uint8_t>(out.size() >> 8);
  out[4] = static_cast<uint8_t>(out.size() >> 16);
  out[10] = 26;
  return out;
}

bool Write(const std::string& path, const ByteSet& bytes, const char* prefix = "") {
  const std::string head(prefix);
  if (bytes.empty() || head.size() + bytes.size() > kMaxSeedBytes) {
    std::fprintf(stderr, "%s: %zu bytes, not a seed\n", path.c_str(), bytes.size());
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out << head;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_ROOT (with capture_board_fuzz/ and dib_image_fuzz/ in it)\n");
    return 2;
  }
  const std::string root = argv[1];
  using tavi::boardgen::GenerateBoard;
  using tavi::boardgen::RenderBoardBmp;
  const ByteSet board = RenderBoardBmp(GenerateBoard({.seed = 11, .kinds = 8, .pairs = 60}));
  const ByteSet emptyBoard = RenderBoardBmp(GenerateBoard({.seed = 11, .kinds = 1, .pairs = 0}));
  DibImage black;
  black.Create(90, 230, 24, 0);

  bool ok = true;
  // 90 x 230: columns 1 and 2 and row 1 whole, column 3 and row 2 cut by
  // the edge, the rest outside.
  const std::string capture = root + "/capture_board_fuzz/";
  ok &= Write(capture + "board-24bit", Cut(board, 90, 230, 24));
  ok &= Write(capture + "board-24bit-core-header", WithCoreHeader(Cut(board, 90, 230, 24)));
  ok &= Write(capture + "board-32bit", Cut(board, 64, 216, 32));
  ok &= Write(capture + "board-8bit", Cut(board, 200, 250, 8));
  ok &= Write(capture + "empty-board-24bit", Cut(emptyBoard, 90, 230, 24));
  ok &= Write(capture + "black-24bit", black.GetData());

  // The bitmap target takes a file as it is when its first byte is odd:
  // a corner of the board's first cells at every depth.
  const std::string dib = root + "/dib_image_fuzz/";
  const int16_t depths[] = {1, 4, 8, 16, 24, 32};
  for (int16_t bits : depths) {
    ok &= Write(dib + "board-" + std::to_string(bits) + "bit", Cut(board, 16, 12, bits, 14, 185), "\x01");
  }
  ok &= Write(dib + "board-24bit-core-header", WithCoreHeader(Cut(board, 16, 12, 24, 14, 185)), "\x01");
  return ok ? 0 : 1;
}
