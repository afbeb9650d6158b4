// PixelRect: a rectangle of pixels, where it starts and how large it is.
// What its coordinates are counted from (a window's outer rectangle, its
// client area, the screen) is said by the name of the field or variable
// that holds it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tavi {

struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;

  // Just outside it, in 64 bits: the coordinates of a window far off the
  // screen may lie near the ends of the 32-bit range.
  constexpr int64_t Right() const { return int64_t{left} + width; }
  constexpr int64_t Bottom() const { return int64_t{top} + height; }

  // The rectangle between two corners as the system gives them, right and
  // bottom just outside it. A size beyond the 32-bit range is cut to it.
  static constexpr PixelRect FromCorners(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left, top, Span(left, right), Span(top, bottom)};
  }

  friend bool operator==(const PixelRect&, const PixelRect&) = default;

 private:
  static constexpr int32_t Span(int32_t from, int32_t to) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  }
};

}  // namespace tavi
