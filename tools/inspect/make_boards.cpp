// Writes the window images that tavi-inspect's golden test reads, into the
// current directory. Generated, so that no binary fixture is kept.
#include <cstdio>
#include <string>

#include "services/dib_image.h"
#include "boardgen/board_generator.h"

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

}  // namespace

int main() {
  using namespace tavi::boardgen;
  const tavi::ByteSet noise{'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p', '\n'};
  const tavi::ByteSet clearable =
      RenderBoardBmp(GenerateBoard({.seed = 2026, .kinds = 26, .pairs = 104, .clearable = true}));
  const BoardLayout mixed = GenerateBoard({.seed = 7, .kinds = 12, .pairs = 70});
  const bool ok = WriteFile("noise.txt", noise) && WriteFile("clearable.bmp", clearable) &&
                  WriteFile("mixed.bmp", RenderBoardBmp(mixed, 5)) &&
                  WriteFile("small.bmp", Cropped(RenderBoardBmp(mixed), 250, 260));
  if (!ok) std::fputs("tavi_inspect_boards: cannot write the board files\n", stderr);
  return ok ? 0 : 1;
}
