// The program's value kinds: GBK texts, byte sets and 1-based arrays whose
// element access raises the host's two index errors before any read or write.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/runtime_error.h"

namespace tavi {

// A GBK byte string. The empty string is the null text: no operation hands
// back anything else for "nothing".
using TextValue = std::string;

// A run of bytes; the empty vector is the null byte set.
using ByteSet = std::vector<uint8_t>;

// Same length and same bytes in the same order; two empty sets are equal.
inline bool ByteSetsEqual(const ByteSet& a, const ByteSet& b) { return a == b; }

// Tests a 1-based index against an element count the way every array access
// of the program does: below 1 is error 4, above the count error 1.
inline void CheckElementIndex(int64_t index, int64_t count) {
  if (index - 1 < 0) ReportRuntimeError(kErrorIndexBelowOne);
  if (index - 1 >= count) ReportRuntimeError(kErrorIndexAboveCount);
}

// An array of one or more dimensions, the first dimension varying fastest;
// elements are addressed by one 1-based index over the product of the sizes.
template <typename T>
class ValueArray {
 public:
  // A new empty array has one dimension of size 0.
  ValueArray() : sizes_{0} {}

  explicit ValueArray(std::vector<int32_t> sizes) : sizes_(std::move(sizes)) {
    elements_.resize(static_cast<size_t>(ElementCount()));
  }

  int32_t DimensionCount() const { return static_cast<int32_t>(sizes_.size()); }

  // 1-based dimension number; a dimension the array does not have is size 0.
  int32_t DimensionSize(int32_t dimension) const {
    if (dimension < 1 || dimension > DimensionCount()) return 0;
    return sizes_[static_cast<size_t>(dimension - 1)];
  }

  int32_t ElementCount() const {
    if (sizes_.empty()) return 0;
    int64_t count = 1;
    for (int32_t size : sizes_) count *= size < 0 ? 0 : size;
    return static_cast<int32_t>(count);
  }

  T& At(int32_t index) {
    CheckElementIndex(index, ElementCount());
    return elements_[static_cast<size_t>(index - 1)];
  }
  const T& At(int32_t index) const {
    CheckElementIndex(index, ElementCount());
    return elements_[static_cast<size_t>(index - 1)];
  }

  // Grows a one-dimensional array by one element at its end.
  void Append(T value) {
    if (sizes_.size() != 1) sizes_.assign(1, ElementCount());
    elements_.push_back(std::move(value));
    ++sizes_[0];
  }

 private:
  std::vector<int32_t> sizes_;
  std::vector<T> elements_;
};

}  // namespace tavi
