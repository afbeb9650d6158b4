// The drawing of the visual style: its colours and how a push button and
// the frame of an edit box are painted. Flat fills and 1-pixel lines, one
// accent colour per style number.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace tavi {

struct StylePalette {
  COLORREF accent;
  COLORREF accentHot;      // a default button under the mouse
  COLORREF accentPressed;  // a pressed default button, the default button's edge
  COLORREF tintHot;        // a normal button under the mouse
  COLORREF tintPressed;    // a pressed normal button
};

// Style 1 blue, 2 green, 3 graphite; any other number gets style 1's.
const StylePalette& PaletteForStyle(int32_t styleNumber);

struct PushButtonState {
  bool enabled = true;
  bool hot = false;
  bool pressed = false;
  bool focused = false;  // has the focus and the focus cues are shown
  bool isDefault = false;
};

// The colours of one push button state. A ring is a 1-pixel line drawn
// `ringInset` pixels inside the edge; 0 means no ring.
struct PushButtonLook {
  COLORREF fill;
  COLORREF edge;
  COLORREF text;
  COLORREF ring;
  int ringInset;
  bool operator==(const PushButtonLook&) const = default;
};

PushButtonLook LookOfPushButton(const StylePalette& palette, const PushButtonState& state);

// Paints the whole button into `box` of `dc` (off screen first, so it never
// flickers). `textFormat` holds the DrawText alignment flags.
void PaintPushButton(HDC dc, const RECT& box, const PushButtonLook& look, HFONT font, std::wstring_view text,
                     UINT textFormat);

COLORREF EditFrameColour(const StylePalette& palette, bool enabled, bool focused);

// Paints a border band of `thickness` pixels just inside `outer`: the outer
// line in `frame`, the rest in `background`, so that the box reads as one
// flat 1-pixel frame around its text area.
void PaintEditFrame(HDC dc, const RECT& outer, int thickness, COLORREF frame, HBRUSH background);

}  // namespace tavi
