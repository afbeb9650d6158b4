// What the cells a paced clear reads have shown, and since when.
#include "board/reading/at_rest.h"

#include <algorithm>

namespace tavi {

// Remembers, for each cell, a hash of its pixels and two times: when those pixels appeared, and
// when the cell stopped showing what it should. The See methods record a read, while the IfSeen
// methods judge one against earlier reads and store nothing.
void CellRest::Clear() {
  // Hashes and times stay behind, but go unread while both flags are false.
  std::fill(other_.begin(), other_.end(), false);
  std::fill(seen_.begin(), seen_.end(), false);
}

CellRest::Times CellRest::TimesIfSeen(size_t k, uint64_t hash, double nowMs) const {
  if (!other_[k]) return {nowMs, nowMs};
  if (hash_[k] == hash) return {otherSinceMs_[k], sinceMs_[k]};
  // New pixels restart only the second time: 11 told at 1000, then 12 at 1600, gives {1000, 1600}.
  return {otherSinceMs_[k], nowMs};
}

void CellRest::SeeFine(const BoardPoint& cell, uint64_t hash, double nowMs) {
  const size_t k = Index(cell);
  if (!seen_[k] || hash_[k] != hash) sinceMs_[k] = nowMs;
  other_[k] = false;
  seen_[k] = true;
  hash_[k] = hash;
}

bool CellRest::SteadyIfSeen(const BoardPoint& cell, uint64_t hash, double nowMs) const {
  const size_t k = Index(cell);
  // Pixels first told at 1000 are steady from 1020 on.
  return seen_[k] && hash_[k] == hash && nowMs - sinceMs_[k] >= kRepaintMs;
}

void CellRest::SeeOther(const BoardPoint& cell, uint64_t hash, double nowMs) {
  const size_t k = Index(cell);
  // Taken before the hash is overwritten, or changed pixels would pass for unchanged ones.
  const Times times = TimesIfSeen(k, hash, nowMs);
  other_[k] = true;
  seen_[k] = true;
  hash_[k] = hash;
  otherSinceMs_[k] = times.otherSinceMs;
  sinceMs_[k] = times.sinceMs;
}

bool CellRest::MayBeDrawing(const BoardPoint& cell, bool shouldBeEmpty, double nowMs) const {
  const size_t k = Index(cell);
  // Without other_, the stored times may be left from an earlier drawing.
  return other_[k] && tavi::MayBeDrawing(shouldBeEmpty, otherSinceMs_[k], sinceMs_[k], nowMs);
}

bool CellRest::MayBeDrawingIfSeen(const BoardPoint& cell, uint64_t hash, bool shouldBeEmpty, double nowMs,
                                  double crossedMs, double crossedDrawingMs, double pairDrawingMs) const {
  const Times times = TimesIfSeen(Index(cell), hash, nowMs);
  return tavi::MayBeDrawing(shouldBeEmpty, times.otherSinceMs, times.sinceMs, nowMs, crossedMs, crossedDrawingMs,
                            pairDrawingMs);
}

}  // namespace tavi
