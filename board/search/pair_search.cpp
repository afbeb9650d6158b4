// The pair search walked literally: runs of empty cells along one row or one
// column, combined into straight, one-corner and two-corner paths.
#include "board/search/pair_search.h"

#include <algorithm>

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

void MarkPathCells(const BoardCells& grid, const TilePair& pair, std::vector<bool>& onPath) {
  const BoardPoint p = pair.first, q = pair.second;
  const auto inGrid = [](int32_t x, int32_t y) { return x >= 1 && x <= kBoardColumns && y >= 1 && y <= kBoardRows; };
  // Walks the straight run from a to b, both included, asking each cell
  // in the grid but the pair's own to be empty, or marking it.
  const auto walk = [&](BoardPoint a, const BoardPoint& b, bool mark) {
    const int32_t dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
    for (;; a.x += dx, a.y += dy) {
      if (inGrid(a.x, a.y)) {
        if (mark) {
          onPath[static_cast<size_t>(CellIndex(a.x, a.y))] = true;
        } else if (a != p && a != q && HasTile(grid, a.x, a.y)) {
          return false;
        }
      }
      if (a == b) return true;
    }
  };
  // Every path of at most two turns runs p, a corner in line with it, a
  // corner in line with q, q, the corners on one row or one column, the
  // ring outside the grid included; straight and one-turn paths among them.
  // A game draws a path with as few turns as it has, so only those count.
  struct Route {
    BoardPoint c1, c2;
    int32_t turns;
  };
  std::vector<Route> routes;
  const auto consider = [&](const BoardPoint& c1, const BoardPoint& c2, int32_t turns) {
    if (walk(p, c1, false) && walk(c1, c2, false) && walk(c2, q, false)) routes.push_back({c1, c2, turns});
  };
  for (int32_t y = 0; y <= kBoardRows + 1; ++y) {
    // Out along the column and back along it is no path.
    if (p.x == q.x && y != p.y && y != q.y) continue;
    consider({p.x, y}, {q.x, y}, p.x == q.x ? 0 : (y != p.y) + (y != q.y));
  }
  for (int32_t x = 0; x <= kBoardColumns + 1; ++x) {
    if (p.y == q.y && x != p.x && x != q.x) continue;
    consider({x, p.y}, {x, q.y}, p.y == q.y ? 0 : (x != p.x) + (x != q.x));
  }
  int32_t fewest = 3;
  for (const Route& r : routes) fewest = std::min(fewest, r.turns);
  for (const Route& r : routes) {
    if (r.turns != fewest) continue;
    walk(p, r.c1, true);
    walk(r.c1, r.c2, true);
    walk(r.c2, q, true);
  }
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
