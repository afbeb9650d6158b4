// The QueryPerformanceCounter clock in microseconds. Every process of one
// machine (and of one Wine server) reads the same clock, so a test can time
// a key press in its own process against a click the simulator received.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tavi {

inline int64_t QpcMicroseconds() {
  LARGE_INTEGER counter{}, frequency{};
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  const int64_t f = frequency.QuadPart;
  // Split so that counter * 1000000 cannot overflow on a fast counter.
  return counter.QuadPart / f * 1000000 + counter.QuadPart % f * 1000000 / f;
}

}  // namespace tavi
