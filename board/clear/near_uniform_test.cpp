// The fast engine's shortcut around the near-uniform test: the bound on
// byte values it rests on, and its answers, which stay the literal walk's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "board/clear/board_engine.h"
#include "board/clear/board_test_support.h"
#include "boardgen/board_generator.h"
#include "services/text_commands.h"

namespace tavi {
namespace {

using testing::BoardAlgorithms;
using testing::NewWindowImage;
using testing::TestEngine;
using testing::PaintFlat;
using testing::PaintTile;
using testing::RecordingOutput;

// The fewest bits any deflate stream can spend on data holding `values`
// distinct byte values: each of them is a literal somewhere; the block that
// first sends n of them gives them and its end n + 1 distinct codewords of a
// prefix code (no fewer bits than the leaves of a balanced tree) after its
// 17 header bits, or 8 bits a literal in a fixed or stored block after 10 at
// least; the split into blocks is the cheapest one.
int64_t FewestDeflateBits(int32_t values) {
  const auto codewords = [](int64_t n) {
    int64_t depth = 0;  // floor(log2 n)
    while ((int64_t{2} << depth) <= n) ++depth;
    return n * (depth + 2) - (int64_t{2} << depth);
  };
  const auto block = [&](int64_t n) { return std::min(17 + codewords(n + 1), 10 + 8 * n); };
  std::vector<int64_t> fewest(static_cast<size_t>(values) + 1, 0);
  for (int32_t d = 1; d <= values; ++d) {
    fewest[d] = std::numeric_limits<int64_t>::max();
    for (int32_t m = 1; m <= d; ++m) fewest[d] = std::min(fewest[d], fewest[d - m] + block(m));
  }
  return fewest[values];
}

// CompressData's length for data holding `values` distinct byte values is
// at least this: 8 bytes in front, zlib's 2-byte header and 4-byte check.
int64_t FewestCompressedBytes(int32_t values) { return 8 + 2 + (FewestDeflateBits(values) + 7) / 8 + 4; }

// A cell image whose bytes, header included, hold exactly `values` distinct
// byte values, as compressible as that allows: the values missing from the
// header once each in a row, zeros after them.
ByteSet FewValuedCell(int32_t values) {
  DibImage cell;
  cell.Create(kCellSampleWidth, kCellSampleHeight, 24, 0);
  ByteSet image = cell.GetData();
  std::array<bool, 256> seen{};
  int32_t distinct = 0;
  for (const uint8_t b : image) {
    if (!seen[b]) ++distinct;
    seen[b] = true;
  }
  size_t at = image.size() / 2;  // among the pixels, with room for all 256
  for (int32_t b = 255; b >= 0 && distinct < values; --b) {
    if (seen[b]) continue;
    seen[b] = true;
    ++distinct;
    image[at++] = static_cast<uint8_t>(b);
  }
  return image;
}

TEST(NearUniform, ManyByteValuesNeverCompressBelowTheLimit) {
  EXPECT_GE(FewestCompressedBytes(kManyByteValues), kNearUniformCompressedLength);
  // The bound is no looser than it needs to be: one value fewer could not be shown.
  EXPECT_LT(FewestCompressedBytes(kManyByteValues - 1), kNearUniformCompressedLength);
  for (const int32_t values : {kManyByteValues, kManyByteValues + 1, 150, 256}) {
    const ByteSet image = FewValuedCell(values);
    EXPECT_GE(ByteSetLength(CompressData(image)), kNearUniformCompressedLength) << values << " values";
  }
  // Far fewer values do compress below it: the test above is not idle.
  EXPECT_LT(ByteSetLength(CompressData(FewValuedCell(20))), kNearUniformCompressedLength);
}

using Captures = std::vector<std::pair<std::string, ByteSet>>;

// Captures the snapshots in order with a fast and a literal engine and
// expects the same classes, blocking cells and empty-cell image after each;
// returns whether the fast engine has learned an empty cell.
bool CapturesAlike(const Captures& captures) {
  RecordingOutput out1, out2;
  TestEngine fast(BoardAlgorithms::kFast), literal(BoardAlgorithms::kLiteral);
  fast.InitBoardState();
  literal.InitBoardState();
  for (const auto& [what, snapshot] : captures) {
    fast.CaptureBoard(snapshot);
    literal.CaptureBoard(snapshot);
    EXPECT_EQ(fast.classifier.TileClassCount(), literal.classifier.TileClassCount()) << what;
    EXPECT_EQ(fast.classifier.EmptyCellImage(), literal.classifier.EmptyCellImage()) << what;
    for (int32_t k = 1; k <= kBoardCells; ++k) {
      EXPECT_EQ(fast.Cell(k).tileClass, literal.Cell(k).tileClass) << what << ", cell " << k;
      EXPECT_EQ(fast.Cell(k).neverPaired, literal.Cell(k).neverPaired) << what << ", cell " << k;
    }
  }
  return !fast.classifier.EmptyCellImage().empty();
}

// Paints a cell of the window image with `pixels` (26 x 30 colours, row by row).
void PaintCell(DibImage& window, int32_t column, int32_t row, const std::vector<int32_t>& pixels) {
  const PixelPoint origin = CellSampleOrigin(column, row);
  for (int32_t v = 0; v < kCellSampleHeight; ++v) {
    for (int32_t u = 0; u < kCellSampleWidth; ++u) {
      window.SetPixel(origin.x + u, origin.y + v, pixels[static_cast<size_t>(v * kCellSampleWidth + u)]);
    }
  }
}

// Where the shortcut decides: images met twice before the near-uniform one,
// tiles of few byte values that still compress too long, a near-uniform
// image that is no plain colour and comes late, and a plain one after it.
TEST(NearUniform, FastLearnsWhatTheLiteralWalkLearns) {
  std::vector<int32_t> twoColours(kCellSampleWidth * kCellSampleHeight), speck(twoColours.size(), 0x405060);
  uint32_t state = 7;
  for (int32_t& p : twoColours) p = ((state = state * 1664525u + 1013904223u) >> 31) != 0 ? 0x102030 : 0xF0E0D0;
  speck[300] = 0x415060;  // one pixel off: near-uniform, yet flat along no axis
  DibImage late = NewWindowImage();
  for (int32_t k = 1; k <= kBoardCells; ++k) {
    const int32_t column = (k - 1) % kBoardColumns + 1, row = (k - 1) / kBoardColumns + 1;
    if (k < 170) {
      if (k % 3 == 0) {
        PaintCell(late, column, row, twoColours);
      } else {
        // Cells 1 and 2 side by side and alike: a pair, so the capture is a
        // board and teaches its empty cell.
        PaintTile(late, column, row, k == 2 ? 1 : k % 5);
      }
    } else if (k == 170) {
      PaintCell(late, column, row, speck);
    } else if (k > 170) {
      PaintFlat(late, column, row, 0x405060);
    }
  }
  DibImage noEmpty = NewWindowImage();  // only tiles, twice each: nothing to learn
  for (int32_t k = 1; k <= kBoardCells; ++k)
    PaintTile(noEmpty, (k - 1) % kBoardColumns + 1, (k - 1) / kBoardColumns + 1, k / 2);
  EXPECT_TRUE(CapturesAlike({{"late speck", late.GetData()}, {"late speck again", late.GetData()}}));
  EXPECT_TRUE(CapturesAlike({{"no empty cell", noEmpty.GetData()}, {"late speck after it", late.GetData()}}));
  // Full boards whose one empty cell lies anywhere, and fuller kinds.
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    const ByteSet snapshot = boardgen::RenderBoardBmp(
        boardgen::GenerateBoard({.seed = seed, .kinds = static_cast<int32_t>(seed * 24), .pairs = 104}));
    EXPECT_TRUE(CapturesAlike({{"seed " + std::to_string(seed), snapshot}}));
  }
}

#if !defined(_WIN32)
// The capture fuzzer's seeds (the tree's own files: natively only), each
// captured twice, so that the second capture runs with what the first learned.
TEST(NearUniform, FastEqualsLiteralOnTheCaptureFuzzSeeds) {
  const std::filesystem::path seeds = std::filesystem::path(TAVI_SOURCE_DIR) / "fuzz/corpus/capture_board_fuzz";
  int32_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const ByteSet snapshot{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string name = entry.path().filename().string();
    CapturesAlike({{name + ", capture 1", snapshot}, {name + ", capture 2", snapshot}});
    ++files;
  }
  EXPECT_GT(files, 0) << "no seeds in " << seeds;
}
#endif

}  // namespace
}  // namespace tavi
