// Writes the window images that tavi-inspect's golden test reads, into the
// current directory. Generated, so that no binary fixture is kept.
#include <cstdio>
#include <string>

#include "boardgen/board_generator.h"
#include "services/dib_image.h"
#include "tools/inspect/deadend_boards.h"
#include "tools/inspect/png_codec.h"

namespace {

bool WriteFile(const std::string& name, const tavi::ByteSet& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

// The top-left corner of a window image: a window too small for the board.
tavi::ByteSet Cropped(const tavi::ByteSet& bmp, int32_t width, int32_t height) {
  tavi::DibImage full, part;
  full.LoadData(bmp);
  part.Create(width, height, 24);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) part.SetPixel(x, y, full.GetPixel(x, y));
  }
  return part.GetData();
}

// The same pixels as a PNG, as a snipping tool would save them.
tavi::ByteSet AsPng(const tavi::ByteSet& bmp) {
  tavi::DibImage image;
  image.LoadData(bmp);
  std::vector<uint8_t> rgb;
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (int32_t x = 0; x < image.Width(); ++x) {
      const int32_t c = image.GetPixel(x, y);
      rgb.insert(rgb.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)});
    }
  }
  return tavi::inspect::EncodePng(image.Width(), image.Height(), rgb);
}

}  // namespace

int main() {
  using namespace tavi::boardgen;
  using tavi::ByteSet;
  const ByteSet noise{'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p', '\n'};
  const ByteSet clearable = RenderBoardBmp(GenerateBoard({.seed = 2026, .kinds = 26, .pairs = 104, .clearable = true}));
  const BoardLayout mixed = GenerateBoard({.seed = 7, .kinds = 12, .pairs = 70});
  const ByteSet reordered = RenderBoardBmp(tavi::inspect::ReorderedDeadEnd());
  // A PNG signature over bytes that are no PNG, and the start of a JPEG.
  ByteSet broken{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const ByteSet jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
  // A window read black, as a board drawn by the graphics card may read.
  tavi::DibImage black;
  black.Create(kWindowWidth, kWindowHeight, 24, 0);
  const bool ok = WriteFile("noise.txt", noise) && WriteFile("clearable.bmp", clearable) &&
                  WriteFile("mixed.bmp", RenderBoardBmp(mixed, 5)) &&
                  WriteFile("small.bmp", Cropped(RenderBoardBmp(mixed), 250, 260)) &&
                  WriteFile("reordered.bmp", reordered) &&
                  WriteFile("crossed.bmp", RenderBoardBmp(tavi::inspect::CrossedDeadEnd())) &&
                  WriteFile("reordered.png", AsPng(reordered)) && WriteFile("broken.png", broken) &&
                  WriteFile("photo.jpg", jpeg) && WriteFile("black.bmp", black.GetData());
  if (!ok) std::fputs("tavi_inspect_boards: cannot write the board files\n", stderr);
  return ok ? 0 : 1;
}
