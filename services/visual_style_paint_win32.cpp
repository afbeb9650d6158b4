// Colours and painting of the visual style's push buttons and edit frames.
#include "services/visual_style_paint_win32.h"

#include "host/unique_handle_win32.h"

namespace tavi {
namespace {

constexpr StylePalette kPalettes[] = {
    {RGB(0, 120, 215), RGB(30, 140, 230), RGB(0, 84, 153), RGB(229, 241, 251), RGB(204, 228, 247)},
    {RGB(16, 124, 16), RGB(38, 148, 38), RGB(10, 90, 10), RGB(231, 244, 231), RGB(206, 233, 206)},
    {RGB(72, 80, 92), RGB(98, 107, 121), RGB(46, 52, 61), RGB(236, 238, 241), RGB(218, 222, 228)},
};

constexpr COLORREF kFace = RGB(253, 253, 253);
constexpr COLORREF kEdge = RGB(173, 173, 173);
constexpr COLORREF kText = RGB(32, 32, 32);
constexpr COLORREF kTextOnAccent = RGB(255, 255, 255);
constexpr COLORREF kDisabledFace = RGB(244, 244, 244);
constexpr COLORREF kDisabledEdge = RGB(204, 204, 204);
constexpr COLORREF kDisabledText = RGB(160, 160, 160);
constexpr COLORREF kEditEdge = RGB(160, 163, 168);

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  // ExtTextOut with ETO_OPAQUE fills with the background colour and needs no brush.
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void FrameSolid(HDC dc, RECT rect, COLORREF colour) {
  if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1) return;
  FillSolid(dc, {rect.left, rect.top, rect.right, rect.top + 1}, colour);
  FillSolid(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
  FillSolid(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
  FillSolid(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

void DrawButton(HDC dc, const RECT& box, const PushButtonLook& look, HFONT font, std::wstring_view text,
                UINT textFormat) {
  FillSolid(dc, box, look.fill);
  FrameSolid(dc, box, look.edge);
  if (look.ringInset > 0) {
    RECT ring = box;
    InflateRect(&ring, -look.ringInset, -look.ringInset);
    FrameSolid(dc, ring, look.ring);
  }
  if (text.empty()) return;
  RECT textBox = box;
  InflateRect(&textBox, -4, -2);
  SelectedObject selectedFont(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.text);
  const int length = static_cast<int>(text.size());
  if (textFormat & DT_WORDBREAK) {
    // DrawText centres only single lines vertically: measure, then centre.
    RECT measured = textBox;
    DrawTextW(dc, text.data(), length, &measured, textFormat | DT_CALCRECT);
    const int offset = ((textBox.bottom - textBox.top) - (measured.bottom - measured.top)) / 2;
    if (offset > 0) textBox.top += offset;
  }
  DrawTextW(dc, text.data(), length, &textBox, textFormat);
}

}  // namespace

const StylePalette& PaletteForStyle(int32_t styleNumber) {
  return styleNumber >= 1 && styleNumber <= 3 ? kPalettes[styleNumber - 1] : kPalettes[0];
}

PushButtonLook LookOfPushButton(const StylePalette& palette, const PushButtonState& state) {
  if (!state.enabled) return {kDisabledFace, kDisabledEdge, kDisabledText, kDisabledEdge, 0};
  if (state.isDefault) {
    // The default button is the one filled with the accent colour; its focus
    // ring is a white line inside it.
    const COLORREF fill = state.pressed ? palette.accentPressed : state.hot ? palette.accentHot : palette.accent;
    return {fill, palette.accentPressed, kTextOnAccent, kTextOnAccent, state.focused ? 2 : 0};
  }
  // A normal button shows the accent in its edge when it is touched and a
  // doubled edge when it has the focus.
  const COLORREF fill = state.pressed ? palette.tintPressed : state.hot ? palette.tintHot : kFace;
  const COLORREF edge = state.focused || state.pressed ? palette.accentPressed : state.hot ? palette.accent : kEdge;
  return {fill, edge, kText, palette.accentPressed, state.focused ? 1 : 0};
}

void PaintPushButton(HDC dc, const RECT& box, const PushButtonLook& look, HFONT font, std::wstring_view text,
                     UINT textFormat) {
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  if (width <= 0 || height <= 0) return;
  UniqueHdc memory(CreateCompatibleDC(dc));
  UniqueHbitmap bitmap(memory ? CreateCompatibleBitmap(dc, width, height) : nullptr);
  if (!bitmap) {
    // No memory for the off-screen copy: draw in place, leaving the caller's
    // DC settings as they were.
    const int saved = SaveDC(dc);
    DrawButton(dc, box, look, font, text, textFormat);
    RestoreDC(dc, saved);
    return;
  }
  {
    SelectedObject selectedBitmap(memory.get(), bitmap.get());
    DrawButton(memory.get(), {0, 0, width, height}, look, font, text, textFormat);
    BitBlt(dc, box.left, box.top, width, height, memory.get(), 0, 0, SRCCOPY);
  }
}

COLORREF EditFrameColour(const StylePalette& palette, bool enabled, bool focused) {
  if (!enabled) return kDisabledEdge;
  return focused ? palette.accent : kEditEdge;
}

void PaintEditFrame(HDC dc, const RECT& outer, int thickness, COLORREF frame, HBRUSH background) {
  if (thickness <= 0) return;
  RECT ring = outer;
  FrameSolid(dc, ring, frame);
  for (int i = 1; i < thickness; ++i) {
    InflateRect(&ring, -1, -1);
    if (ring.right - ring.left < 1 || ring.bottom - ring.top < 1) return;
    FrameRect(dc, &ring, background);
  }
}

}  // namespace tavi
