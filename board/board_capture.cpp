// A capture read once.
#include "board/board_capture.h"

#include "board/cell_samples.h"

namespace tavi {

BoardCapture::BoardCapture(ByteSet snapshot) : bytes_(std::move(snapshot)) {
  if (picture_.LoadData(bytes_)) samples_ = CellSamplesOf(picture_);
}

}  // namespace tavi
