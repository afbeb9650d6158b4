// A capture read once.
#include "board/reading/board_capture.h"

#include "board/reading/cell_samples.h"

namespace tavi {

BoardCapture::BoardCapture(ByteSet snapshot) : bytes_(std::move(snapshot)) {
  if (picture_.LoadData(bytes_)) samples_ = CellSamplesOf(picture_);
}

}  // namespace tavi
