// What the cells a paced clear reads have shown, and since when.
#include "board/reading/at_rest.h"

#include <algorithm>

namespace tavi {

void CellRest::Clear() { std::fill(other_.begin(), other_.end(), false); }

void CellRest::SeeOther(const BoardPoint& cell, uint64_t hash, double nowMs) {
  const size_t k = Index(cell);
  if (!other_[k]) {
    other_[k] = true;
    otherSinceMs_[k] = nowMs;
  } else if (hash_[k] == hash) {
    return;
  }
  hash_[k] = hash;
  sinceMs_[k] = nowMs;
}

bool CellRest::MayBeDrawing(const BoardPoint& cell, bool shouldBeEmpty, double nowMs) const {
  const size_t k = Index(cell);
  return other_[k] && tavi::MayBeDrawing(shouldBeEmpty, otherSinceMs_[k], sinceMs_[k], nowMs);
}

}  // namespace tavi
