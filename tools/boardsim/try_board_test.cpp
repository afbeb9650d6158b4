// The board the release zip carries in try/ for a first look at Tavi: a
// full board, read as the simulator reads it, that the tool's pair order
// clears to the last tile. A board it left stuck would greet a new player
// with a failure that is no fault of theirs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "boardgen/board_layout.h"

namespace tavi::boardgen {
namespace {

TEST(TryBoard, IsAFullBoardTheToolClearsWhole) {
  std::ifstream in(std::string(TAVI_SOURCE_DIR) + "/app/try/board.txt", std::ios::binary);
  ASSERT_TRUE(in) << "app/try/board.txt";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  std::optional<BoardLayout> layout = ParseBoardText(text, error);
  ASSERT_TRUE(layout) << error;
  int32_t tiles = 0;
  for (int32_t kind : layout->kinds) tiles += kind != 0 ? 1 : 0;
  EXPECT_EQ(tiles, 208);
  const std::vector<CellPair> pairs = ClearInScanOrder(*layout);
  EXPECT_EQ(pairs.size(), 104u);
  for (int32_t kind : layout->kinds) EXPECT_EQ(kind, 0);
}

}  // namespace
}  // namespace tavi::boardgen
