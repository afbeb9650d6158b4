// Board layouts: the text form, the path check with and without the ring
// around the board, and the tool's clearing order used to predict its play.
#include "boardgen/board_layout.h"

#include <algorithm>
#include <cstdlib>

namespace tavi::boardgen {

int32_t BoardLayout::TileCount() const {
  return static_cast<int32_t>(std::count_if(kinds.begin(), kinds.end(), [](int32_t k) { return k != 0; }));
}

namespace {

std::string Quoted(std::string_view token) {
  constexpr size_t kShown = 20;
  std::string shown(token.substr(0, kShown));
  if (token.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits one line into its whitespace-separated tokens.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// A kind number: decimal digits only, at most kMaxKinds.
std::optional<int32_t> ParseKind(std::string_view token, std::string& error, const std::string& where) {
  int64_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') {
      error = where + ": " + Quoted(token) + " is not a number";
      return std::nullopt;
    }
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 40);
  }
  if (value > kMaxKinds) {
    error = where + ": kind " + Quoted(token) + " is out of range (0 to " + std::to_string(kMaxKinds) + ")";
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

}  // namespace

std::optional<BoardLayout> ParseBoardText(std::string_view text, std::string& error) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Blank lines after the last row are harmless (a final newline, an editor's habit).
  while (!lines.empty() && Tokens(lines.back()).empty()) lines.pop_back();
  if (lines.size() != static_cast<size_t>(kBoardRows)) {
    error = "the board has " + std::to_string(lines.size()) + " lines, expected " + std::to_string(kBoardRows);
    return std::nullopt;
  }
  BoardLayout layout;
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    const std::string lineName = "line " + std::to_string(row);
    std::vector<std::string_view> tokens = Tokens(lines[static_cast<size_t>(row - 1)]);
    if (tokens.size() != static_cast<size_t>(kBoardColumns)) {
      error =
          lineName + " has " + std::to_string(tokens.size()) + " numbers, expected " + std::to_string(kBoardColumns);
      return std::nullopt;
    }
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      std::optional<int32_t> kind =
          ParseKind(tokens[static_cast<size_t>(column - 1)], error, lineName + ", number " + std::to_string(column));
      if (!kind) return std::nullopt;
      layout.At(column, row) = *kind;
    }
  }
  return layout;
}

std::string FormatBoardText(const BoardLayout& layout) {
  std::string text;
  for (int32_t row = 1; row <= kBoardRows; ++row) {
    for (int32_t column = 1; column <= kBoardColumns; ++column) {
      if (column > 1) text += ' ';
      text += std::to_string(layout.At(column, row));
    }
    text += '\n';
  }
  return text;
}

namespace {

class PathFinder {
 public:
  PathFinder(const BoardLayout& layout, BoardPoint a, BoardPoint b, bool ringAllowed)
      : layout_(layout),
        a_(a),
        b_(b),
        low_(ringAllowed ? 0 : 1),
        highX_(kBoardColumns + (ringAllowed ? 1 : 0)),
        highY_(kBoardRows + (ringAllowed ? 1 : 0)) {}

  // Every path of at most two turns has a middle segment, possibly of length
  // zero, that is vertical at some column x or horizontal at some row y:
  // a -> (x, a.y) -> (x, b.y) -> b or a -> (a.x, y) -> (b.x, y) -> b.
  // A path that runs through a or b again only hides a shorter one.
  bool Joins() const {
    return Search([](BoardPoint, BoardPoint) { return true; });
  }

  // The shortest joining path's two middle points (equal to a or b, or to
  // each other, where it turns fewer times), the first found of equal length.
  std::optional<std::pair<BoardPoint, BoardPoint>> Shortest() const {
    std::optional<std::pair<BoardPoint, BoardPoint>> best;
    int32_t bestLength = 0;
    Search([&](BoardPoint p, BoardPoint q) {
      const int32_t length = Distance(a_, p) + Distance(p, q) + Distance(q, b_);
      if (!best || length < bestLength) {
        best = std::pair{p, q};
        bestLength = length;
      }
      return false;
    });
    return best;
  }

 private:
  static int32_t Distance(BoardPoint p, BoardPoint q) { return std::abs(p.x - q.x) + std::abs(p.y - q.y); }

  // Calls `found` with the middle points of each joining path in turn until
  // it returns true; returns whether it did.
  template <typename Found>
  bool Search(Found found) const {
    for (int32_t x = low_; x <= highX_; ++x) {
      BoardPoint p{x, a_.y}, q{x, b_.y};
      if (Clear(a_, p) && Clear(p, q) && Clear(q, b_) && found(p, q)) return true;
    }
    for (int32_t y = low_; y <= highY_; ++y) {
      BoardPoint p{a_.x, y}, q{b_.x, y};
      if (Clear(a_, p) && Clear(p, q) && Clear(q, b_) && found(p, q)) return true;
    }
    return false;
  }

  bool Passable(BoardPoint p) const {
    if (p == a_ || p == b_) return true;
    if (p.x < low_ || p.x > highX_ || p.y < low_ || p.y > highY_) return false;
    if (p.x < 1 || p.x > kBoardColumns || p.y < 1 || p.y > kBoardRows) return true;  // the ring
    return layout_.At(p) == 0;
  }

  // All cells of a straight segment, both ends included.
  bool Clear(BoardPoint from, BoardPoint to) const {
    int32_t dx = (to.x > from.x) - (to.x < from.x);
    int32_t dy = (to.y > from.y) - (to.y < from.y);
    for (BoardPoint p = from;; p = {p.x + dx, p.y + dy}) {
      if (!Passable(p)) return false;
      if (p == to) return true;
    }
  }

  const BoardLayout& layout_;
  BoardPoint a_, b_;
  int32_t low_, highX_, highY_;
};

}  // namespace

bool PathJoins(const BoardLayout& layout, BoardPoint a, BoardPoint b, bool ringAllowed) {
  if (a == b) return false;
  return PathFinder(layout, a, b, ringAllowed).Joins();
}

std::optional<std::vector<BoardPoint>> PathCorners(const BoardLayout& layout, BoardPoint a, BoardPoint b,
                                                   bool ringAllowed) {
  if (a == b) return std::nullopt;
  const std::optional<std::pair<BoardPoint, BoardPoint>> middle = PathFinder(layout, a, b, ringAllowed).Shortest();
  if (!middle) return std::nullopt;
  std::vector<BoardPoint> corners;
  for (BoardPoint p : {a, middle->first, middle->second, b}) {
    if (!corners.empty() && corners.back() == p) continue;
    // A point straight between the last two is no corner.
    if (corners.size() >= 2) {
      const BoardPoint o = corners[corners.size() - 2], m = corners.back();
      if ((o.x == m.x && m.x == p.x) || (o.y == m.y && m.y == p.y)) corners.pop_back();
    }
    corners.push_back(p);
  }
  return corners;
}

std::optional<CellPair> FirstPairInScanOrder(const BoardLayout& layout) {
  for (int32_t i = 1; i <= kBoardCells; ++i) {
    int32_t kind = layout.kinds[static_cast<size_t>(i - 1)];
    if (kind == 0) continue;
    for (int32_t j = i + 1; j <= kBoardCells; ++j) {
      if (layout.kinds[static_cast<size_t>(j - 1)] != kind) continue;
      if (PathJoins(layout, CellPoint(i), CellPoint(j), false)) return CellPair{CellPoint(i), CellPoint(j)};
    }
  }
  return std::nullopt;
}

std::vector<CellPair> ClearInScanOrder(BoardLayout& layout) {
  std::vector<CellPair> pairs;
  while (std::optional<CellPair> pair = FirstPairInScanOrder(layout)) {
    layout.At(pair->first) = 0;
    layout.At(pair->second) = 0;
    pairs.push_back(*pair);
  }
  return pairs;
}

int32_t CellAtClientPoint(int32_t x, int32_t y) {
  const PixelPoint origin = CellSampleOrigin(1, 1);
  if (x < origin.x || y < origin.y) return 0;
  int32_t column = (x - origin.x) / kCellBoxWidth + 1;
  int32_t row = (y - origin.y) / kCellBoxHeight + 1;
  if (column > kBoardColumns || row > kBoardRows) return 0;
  return CellIndex(column, row);
}

}  // namespace tavi::boardgen
