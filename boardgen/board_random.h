// The generator's random numbers: splitmix64, the same sequence everywhere.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tavi::boardgen {

class Random {
 public:
  explicit Random(uint64_t seed, uint64_t stream = 0) : state_(seed ^ (stream * 0xD1B54A32D192ED03ull)) { Next(); }

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // 0 to n - 1; the bias of the modulo is far below anything a board shows.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }

  template <typename T>
  void Shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[Below(static_cast<uint32_t>(i))]);
  }

 private:
  uint64_t state_;
};

}  // namespace tavi::boardgen
