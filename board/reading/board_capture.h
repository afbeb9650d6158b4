// One snapshot of the game's board corner, read once: the bytes as taken
// (what the save item writes), the picture the classification reads, and the
// samples that auto clear and the clear session compare the game with. Every
// user of a capture shares this one value, so a look or a Home press parses
// the snapshot's BMP exactly once.
#pragma once

#include <memory>

#include "host/values.h"
#include "services/dib_image.h"

namespace tavi {

class BoardCapture {
 public:
  // Parses `snapshot` (a BMP file; anything unreadable gives a capture
  // without picture and without samples).
  explicit BoardCapture(ByteSet snapshot);
  BoardCapture(const BoardCapture&) = delete;
  BoardCapture& operator=(const BoardCapture&) = delete;

  static std::shared_ptr<BoardCapture> Take(ByteSet snapshot) {
    return std::make_shared<BoardCapture>(std::move(snapshot));
  }

  const ByteSet& Bytes() const { return bytes_; }
  bool HasPicture() const { return picture_.HasImage(); }
  // The picture as the bitmap object holds it; the classification reads its
  // pixels and nothing writes them.
  DibImage& Picture() { return picture_; }
  const DibImage& Picture() const { return picture_; }
  // CellSamples of the snapshot; empty without picture.
  const ByteSet& Samples() const { return samples_; }

 private:
  ByteSet bytes_;
  DibImage picture_;
  ByteSet samples_;
};

}  // namespace tavi
