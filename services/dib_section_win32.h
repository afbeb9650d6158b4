// DibSection: a 24-bit top-down DIB section selected into a memory DC of its
// own, kept from one copy to the next, so that a window's pixels blitted into
// the DC can be read straight from the section's rows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tavi {

// Under Wine a fresh section's pages cost more than a small copy into it:
// readers that copy often keep theirs and grow it only when it falls short.
// Moving it hands over the section, its DC and the selection together.
class DibSection {
 public:
  DibSection();
  ~DibSection();
  DibSection(DibSection&&) noexcept;
  DibSection& operator=(DibSection&&) noexcept;

  // Makes sure a section `width` pixels wide and at least `height` rows tall
  // is held: the one held when it is so, else a new one of just that size,
  // the old one let go first. False, with none held, for a size of 0 or less
  // or when GDI cannot make one.
  bool Fit(int32_t width, int32_t height);

  // The memory DC that the section is selected into; null when none is held.
  HDC Dc() const;

  // `count` rows from row `first`, 0 being the top, as they follow one
  // another in the section: 3 bytes a pixel (blue, green, red), each row
  // padded to a multiple of 4 bytes. Cut at the last row held; empty when
  // none is held. Call GdiFlush after the last blit before reading.
  std::span<const uint8_t> Rows(size_t first, size_t count) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tavi
