// The window layer's brushes, text colours and font: a unit's own colour
// where its description gives one, else the system's.
#include "forms/unit_drawing_win32.h"

namespace tavi::forms {
namespace {

COLORREF TextColour(Colour colour) { return colour == kDefaultColour ? GetSysColor(COLOR_WINDOWTEXT) : colour; }

}  // namespace

HBRUSH BackgroundBrush(const UniqueHbrush& own) { return own ? own.get() : GetSysColorBrush(COLOR_BTNFACE); }

UniqueHbrush MakeBackgroundBrush(Colour colour) {
  return colour == kDefaultColour ? UniqueHbrush() : UniqueHbrush(CreateSolidBrush(colour));
}

void SetTextColours(HDC dc, const ControlDescription& description) {
  SetTextColor(dc, TextColour(description.textColour));
  SetBkColor(dc, description.background == kDefaultColour ? GetSysColor(COLOR_BTNFACE) : description.background);
}

HFONT TextFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace tavi::forms
