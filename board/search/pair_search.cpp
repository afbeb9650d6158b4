// The pair search walked literally: runs of empty cells along one row or one
// column, combined into straight, one-corner and two-corner paths.
#include "board/search/pair_search.h"

namespace tavi {
namespace {

bool HasTile(const BoardCells& grid, int32_t column, int32_t row) {
  return grid.At(CellIndex(column, row)).tileClass != 0;
}

// A run from (excluded) `from` to (included) `to` along row `row`: clear when
// it examined at least one cell and every examined cell was empty.
bool RowRunClear(const BoardCells& grid, int32_t row, int32_t from, int32_t to) {
  if (from == to) return false;
  const int32_t step = from > to ? -1 : 1;
  for (int32_t x = from + step;; x += step) {
    if (HasTile(grid, x, row)) return false;
    if (x == to) return true;
  }
}

bool ColumnRunClear(const BoardCells& grid, int32_t column, int32_t from, int32_t to) {
  if (from == to) return false;
  const int32_t step = from > to ? -1 : 1;
  for (int32_t y = from + step;; y += step) {
    if (HasTile(grid, column, y)) return false;
    if (y == to) return true;
  }
}

}  // namespace

bool CollectSameClass(const BoardCells& grid, CellIndex first, int32_t tileClass, std::vector<BoardPoint>& candidates) {
  bool found = false;
  for (int32_t y = 1; y <= grid.DimensionSize(2); ++y) {
    for (int32_t x = 1; x <= grid.DimensionSize(1); ++x) {
      const CellIndex k(x, y);
      const BoardCell& cell = grid.At(k);
      if (k > first && cell.tileClass == tileClass && !cell.neverPaired) {
        candidates.push_back({x, y});
        found = true;
      }
    }
  }
  return found;
}

bool CanLinkStraight(const BoardCells& grid, const BoardPoint& p, const BoardPoint& q) {
  // The walk stops at the first tile it meets; the pair links when that tile
  // is q. An empty q lets the walk run past it, so that fails too.
  if (p.y == q.y) {
    if (p.x == q.x) return false;
    const int32_t step = p.x > q.x ? -1 : 1;
    for (int32_t x = p.x + step;; x += step) {
      if (HasTile(grid, x, p.y)) return x == q.x;
      if (x == q.x) return false;
    }
  }
  if (p.x == q.x) {
    const int32_t step = p.y > q.y ? -1 : 1;
    for (int32_t y = p.y + step;; y += step) {
      if (HasTile(grid, p.x, y)) return y == q.y;
      if (y == q.y) return false;
    }
  }
  return false;
}

bool CanLinkOneCorner(const BoardCells& grid, const BoardPoint& p, const BoardPoint& q) {
  // Corner K1 = (q.x, p.y) joins rp and cq, corner K2 = (p.x, q.y) joins rq
  // and cp; each corner is examined by both runs of its path.
  const bool rp = RowRunClear(grid, p.y, p.x, q.x);
  const bool rq = RowRunClear(grid, q.y, q.x, p.x);
  const bool cp = ColumnRunClear(grid, p.x, p.y, q.y);
  const bool cq = ColumnRunClear(grid, q.x, q.y, p.y);
  return (rp && cq) || (rq && cp);
}

bool CanLinkTwoCorners(const BoardCells& grid, const BoardPoint& p, const BoardPoint& q) {
  // Every empty cell that q sees along its row or column may be the corner
  // next to q; the walks end at the grid's edges, never beyond.
  struct Direction {
    int32_t dx, dy;
  };
  for (const Direction d : {Direction{0, 1}, Direction{0, -1}, Direction{1, 0}, Direction{-1, 0}}) {
    for (BoardPoint m{q.x + d.dx, q.y + d.dy}; m.x >= 1 && m.x <= kBoardColumns && m.y >= 1 && m.y <= kBoardRows;
         m.x += d.dx, m.y += d.dy) {
      if (HasTile(grid, m.x, m.y)) break;
      if (CanLinkOneCorner(grid, p, m)) return true;
    }
  }
  return false;
}

bool CanLink(const BoardCells& grid, const BoardPoint& p, const BoardPoint& q) {
  return CanLinkStraight(grid, p, q) || CanLinkOneCorner(grid, p, q) || CanLinkTwoCorners(grid, p, q);
}

std::optional<TilePair> SelectPair(const BoardCells& grid) {
  std::vector<BoardPoint> candidates;
  for (int32_t y = 1; y <= grid.DimensionSize(2); ++y) {
    for (int32_t x = 1; x <= grid.DimensionSize(1); ++x) {
      const CellIndex k(x, y);
      const int32_t tileClass = grid.At(k).tileClass;
      if (tileClass == 0 || grid.At(k).neverPaired) continue;
      candidates.clear();
      if (!CollectSameClass(grid, k, tileClass, candidates)) continue;
      const BoardPoint first{x, y};
      for (const BoardPoint& second : candidates) {
        if (CanLink(grid, first, second)) return TilePair{first, second};
      }
    }
  }
  return std::nullopt;
}

}  // namespace tavi
